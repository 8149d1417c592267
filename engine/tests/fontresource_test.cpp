/*
 * Checks how FontResource builds a face for each pixel height. Glyphs are packed on shelves into a
 * one-channel atlas, and each glyph with texels is uploaded to its own place. The atlas width is a
 * power of two from ATLAS_WIDTH up, and its height is the next power of two over the packed
 * shelves. Tests through the test engine read the device log of textures and uploads and the
 * captured console. The FontPacking tests call the Impl packing functions directly with hand-made
 * boxes. TearDown requires every loaded font to be released and no device proxy to remain, so each
 * test releases what it loads.
 */
#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"
#include "resources/fontresource.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace VornTests;

namespace
{
	const char* const FONT_PATH = VORN_GENERATED_ENGINE_ASSETS_PATH "Fonts/Raleway/Raleway-Regular.ttf";
	// Its glyphs at 512 pixels need far more than a 512-texel-wide atlas of 16384 rows.
	const char* const BOLD_FONT_PATH = VORN_BOLD_TEST_FONT_PATH;

	// A glyph's rectangle in atlas texels, recovered from its record.
	struct TexelRect
	{
		long X = 0;
		long Y = 0;
		long Width = 0;
		long Rows = 0;
	};

	// Texture coordinates are fractions of the atlas size, so multiplying by that size and
	// rounding gives the texel origin, while Size is already in texels. For example, a min x of
	// 0.25 in a 512-wide atlas is texel 128.
	TexelRect ToTexels(const FontGlyph& glyph, const FontResource::FontFace& face)
	{
		const float width = static_cast<float>(face.AtlasWidth);
		const float height = static_cast<float>(face.AtlasHeight);
		return {std::lround(glyph.TextureMinCoord.x * width), std::lround(glyph.TextureMinCoord.y * height),
		        std::lround(glyph.Size.x), std::lround(glyph.Size.y)};
	}

	// True when the two rectangles are at least `gap` texels apart along x or along y.
	bool AreApart(const TexelRect& a, const TexelRect& b, long gap)
	{
		// Touching or overlapping rectangles fail all four clauses. With gap 8, a at X 0 with
		// Width 10 and b at X 18 give 0 + 10 + 8 = 18 <= 18, so they count as apart even if their
		// rows overlap.
		return a.X + a.Width + gap <= b.X || b.X + b.Width + gap <= a.X || a.Y + a.Rows + gap <= b.Y ||
		       b.Y + b.Rows + gap <= a.Y;
	}

	// Every glyph with texels lies inside the face's atlas, at least GLYPH_GAP texels from every other, and was
	// uploaded once at its own place into `atlas`; nothing else was. Returns the glyph rectangles.
	std::vector<TexelRect> ExpectGlyphsPackedAndUploaded(const FontResource::FontFace& face,
	                                                     const TestRenderingDeviceLog::TextureRecord& atlas)
	{
		// The texture the device recorded for this face must have exactly the face's atlas size.
		EXPECT_EQ(atlas.Width, face.AtlasWidth);
		EXPECT_EQ(atlas.Height, face.AtlasHeight);
		EXPECT_EQ(face.AtlasHeight & (face.AtlasHeight - 1), 0u) << "a power of two";
		std::vector<TexelRect> rects;
		for (const auto& [character, glyph] : face.Characters)
		{
			// Glyphs without texels, such as space, have no place in the atlas, so they are
			// neither checked nor expected among the uploads.
			if (glyph.Size.x == 0.0f || glyph.Size.y == 0.0f)
				continue;
			const TexelRect rect = ToTexels(glyph, face);
			EXPECT_GE(rect.X, 0);
			EXPECT_GE(rect.Y, 0);
			EXPECT_LE(static_cast<std::size_t>(rect.X + rect.Width), face.AtlasWidth);
			EXPECT_LE(static_cast<std::size_t>(rect.Y + rect.Rows), face.AtlasHeight);
			// The max coordinate must land on the far edge of the rounded rectangle, within a
			// thousandth of a texel, so min, max and Size all agree.
			EXPECT_NEAR(glyph.TextureMaxCoord.x * static_cast<float>(face.AtlasWidth), rect.X + rect.Width, 1e-3);
			EXPECT_NEAR(glyph.TextureMaxCoord.y * static_cast<float>(face.AtlasHeight), rect.Y + rect.Rows, 1e-3);
			rects.push_back(rect);
		}
		// Each pair is compared once. The first pair closer than GLYPH_GAP ends the check, so a
		// bad packing reports one failure instead of one per pair.
		for (std::size_t i = 0; i < rects.size(); ++i)
			for (std::size_t j = i + 1; j < rects.size(); ++j)
				if (!AreApart(rects[i], rects[j], FontResource::GLYPH_GAP))
				{
					ADD_FAILURE() << "glyphs " << i << " and " << j << " are closer than the gap";
					return rects;
				}

		// There must be one upload per glyph with texels. Each upload must also match some glyph's
		// rectangle exactly in offset and size, which ties the uploads to the glyphs.
		EXPECT_EQ(atlas.SubContentRects.size(), rects.size());
		for (const TestRenderingDeviceLog::SubContentRect& upload : atlas.SubContentRects)
		{
			bool isAGlyph = false;
			for (const TexelRect& rect : rects)
				isAGlyph |=
				    static_cast<long>(upload.OffsetX) == rect.X && static_cast<long>(upload.OffsetY) == rect.Y &&
				    static_cast<long>(upload.Width) == rect.Width && static_cast<long>(upload.Height) == rect.Rows;
			EXPECT_TRUE(isAGlyph) << "upload at " << upload.OffsetX << ", " << upload.OffsetY;
		}
		return rects;
	}

	// The lowest texel row below any glyph's gap: how high the packing reaches.
	long PackedRows(const std::vector<TexelRect>& rects)
	{
		// Returns 0 for no rectangles. The largest bottom edge is where the last shelf's tallest
		// glyph ends, and adding GLYPH_GAP gives the packer's shelves height.
		long rows = 0;
		for (const TexelRect& rect : rects)
			rows = std::max(rows, rect.Y + rect.Rows);
		return rows;
	}

	class FontResourceTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Engine.Init();
			Console = std::make_unique<ConsoleCapture>();
		}
		void TearDown() override
		{
			// A font left in the resource map, or a texture proxy still alive, fails every test
			// that did not release what it loaded.
			EXPECT_TRUE(Impl::gFontResourcesMap.empty()) << "a test kept a font";
			EXPECT_EQ(Engine.DeviceLog.LiveProxies, 0);
		}

		FontResource* LoadFont(const char* path = FONT_PATH)
		{
			// No asset source is given, so the path is used as passed, and the error messages
			// checked later quote it unchanged.
			return ResourceManager<FontResource>::Load(path, eResourceSource::NONE);
		}

		int CountErrors() const
		{
			// Counts every "[ERROR]" in the capture so far, searching again from one past each
			// match.
			int count = 0;
			for (std::size_t at = Console->GetText().find("[ERROR]"); at != std::string::npos;
			     at = Console->GetText().find("[ERROR]", at + 1))
				++count;
			return count;
		}

		TestEngine Engine;
		std::unique_ptr<ConsoleCapture> Console;
	};
} // namespace

TEST_F(FontResourceTest, EachHeightIsBuiltOnceOnFirstUse)
{
	FontResource* font = LoadFont();
	ASSERT_NE(font, nullptr);
	// Loading a font makes no texture: a height's atlas is built the first time that height is
	// asked for.
	EXPECT_TRUE(Engine.DeviceLog.Textures.empty()) << "no face before one is asked for";

	const FontResource::FontFace& first = font->GetFace(20);
	const FontResource::FontFace& second = font->GetFace(20);
	// Both calls return the same reference and only one texture is recorded, so the second call
	// built nothing.
	EXPECT_EQ(&first, &second);
	ASSERT_EQ(Engine.DeviceLog.Textures.size(), 1u);
	const TestRenderingDeviceLog::TextureRecord& atlas = Engine.DeviceLog.Textures[0];
	EXPECT_EQ(atlas.Width, FontResource::ATLAS_WIDTH);
	EXPECT_EQ(atlas.Height, first.AtlasHeight);
	EXPECT_EQ(atlas.Channels, 1u);
	EXPECT_EQ(atlas.Usage, eTextureUsageType::FONT);

	// 20 is already built and 32 is listed twice, so only one more atlas is created.
	font->LoadFaces({20, 32, 32});
	EXPECT_EQ(Engine.DeviceLog.Textures.size(), 2u) << "only 32 was new";
	EXPECT_EQ(CountErrors(), 0) << Console->GetText();
	ResourceManager<FontResource>::Release(font);
}

TEST_F(FontResourceTest, GlyphsLieInsideTheAtlasWithEightTexelGapsAndAreUploadedAtTheirPlace)
{
	FontResource* font = LoadFont();
	ASSERT_NE(font, nullptr);
	for (std::size_t height : {8u, 20u, 48u, 96u})
	{
		SCOPED_TRACE(height);
		// The face's atlas is the next texture the device records, so its index is taken before
		// GetFace builds it.
		const std::size_t textureIndex = Engine.DeviceLog.Textures.size();
		const FontResource::FontFace& face = font->GetFace(height);
		ASSERT_NE(face.TextureProxy, nullptr);
		const std::vector<TexelRect> rects =
		    ExpectGlyphsPackedAndUploaded(face, Engine.DeviceLog.Textures[textureIndex]);
		// The printable ASCII set alone has 94 glyphs with texels, hence well over 90.
		EXPECT_GT(rects.size(), 90u) << "the printable characters at least";
	}
	ResourceManager<FontResource>::Release(font);
}

TEST_F(FontResourceTest, FacesThatFitTheNarrowestAtlasKeepIt)
{
	// Whatever larger textures the device takes, such faces keep a 512-texel-wide atlas no higher than needed.
	for (std::size_t maxTextureSize : {std::size_t(16384), std::size_t(1) << 20})
	{
		// The limit must be set before the font is loaded and the faces laid out. Both limits are
		// far above what these heights need, so the narrowest width wins either way.
		Engine.DeviceLog.MaxTextureSize = maxTextureSize;
		FontResource* font = LoadFont();
		ASSERT_NE(font, nullptr);
		for (std::size_t height : {8u, 20u, 48u, 96u, 200u})
		{
			SCOPED_TRACE(testing::Message() << "size " << height << ", device textures up to " << maxTextureSize);
			const std::size_t textureIndex = Engine.DeviceLog.Textures.size();
			const FontResource::FontFace& face = font->GetFace(height);
			ASSERT_NE(face.TextureProxy, nullptr);
			EXPECT_EQ(face.AtlasWidth, FontResource::ATLAS_WIDTH);
			const long rows = PackedRows(ExpectGlyphsPackedAndUploaded(face, Engine.DeviceLog.Textures[textureIndex]));
			EXPECT_LE(static_cast<std::size_t>(rows), face.AtlasHeight);
			// PackedRows plus the final gap is the shelves height. Being above half the atlas
			// shows the height is the smallest power of two that holds them: shelves of 600 rows
			// give 1024 rows, and 600 > 512.
			EXPECT_GT(static_cast<std::size_t>(rows + static_cast<long>(FontResource::GLYPH_GAP)), face.AtlasHeight / 2)
			    << "half the atlas would not have held the glyphs and their gap";
		}
		ResourceManager<FontResource>::Release(font);
	}
	EXPECT_EQ(CountErrors(), 0) << Console->GetText();
}

TEST_F(FontResourceTest, AFaceTooLargeForTheNarrowestAtlasGetsAWiderOne)
{
	struct Case
	{
		const char* Path;
		std::size_t Height;
	};
	// DejaVu Sans Bold at the largest text size: its widest glyphs alone are wider than 512 texels.
	const Case cases[] = {{BOLD_FONT_PATH, 512}, {FONT_PATH, 512}};
	// At 512 pixels neither font fits ATLAS_WIDTH, so each must get a wider power-of-two atlas
	// that stays within the device limit.
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testing::Message() << testCase.Path << " at " << testCase.Height);
		// Each case starts with an empty capture, so its error count and size line are its own.
		Console->Clear();
		FontResource* font = LoadFont(testCase.Path);
		ASSERT_NE(font, nullptr);
		const std::size_t textureIndex = Engine.DeviceLog.Textures.size();
		const FontResource::FontFace& face = font->GetFace(testCase.Height);
		ASSERT_NE(face.TextureProxy, nullptr) << Console->GetText();
		EXPECT_GT(face.AtlasWidth, FontResource::ATLAS_WIDTH);
		EXPECT_LE(face.AtlasWidth, Engine.DeviceLog.MaxTextureSize);
		EXPECT_LE(face.AtlasHeight, Engine.DeviceLog.MaxTextureSize);
		EXPECT_EQ(face.AtlasWidth & (face.AtlasWidth - 1), 0u) << "a power of two";
		const std::vector<TexelRect> rects =
		    ExpectGlyphsPackedAndUploaded(face, Engine.DeviceLog.Textures[textureIndex]);

		// Every printable letter is there, with a bitmap, drawn where the text layout will look for it.
		for (char character = '!'; character <= '~'; ++character)
		{
			const auto found = face.Characters.find(character);
			ASSERT_NE(found, face.Characters.end()) << character;
			EXPECT_GT(found->second.Size.x, 0.0f) << character;
			EXPECT_GT(found->second.Size.y, 0.0f) << character;
			EXPECT_GT(found->second.Advance, 0.0f) << character;
		}
		// '!' through '~' are the 94 printable ASCII codes other than space, and each was checked
		// above to have texels.
		EXPECT_GE(rects.size(), 94u) << "the 94 printable characters at least, each uploaded";
		// A 'W' wider than half the narrowest atlas shows that the glyphs really are large at this
		// height.
		EXPECT_GT(face.Characters.at('W').Size.x, static_cast<float>(FontResource::ATLAS_WIDTH) / 2.0f);
		EXPECT_EQ(CountErrors(), 0) << Console->GetText();
		// The log reports the chosen atlas size as width x height.
		EXPECT_TRUE(Console->Contains("Texture size: " + std::to_string(face.AtlasWidth) + " x " +
		                              std::to_string(face.AtlasHeight)))
		    << Console->GetText();
		ResourceManager<FontResource>::Release(font);
	}
}

TEST_F(FontResourceTest, SpaceHasAnAdvanceButNoTexelsAndCodesFrom128UpHaveNoGlyph)
{
	FontResource* font = LoadFont();
	ASSERT_NE(font, nullptr);
	const FontResource::FontFace& face = font->GetFace(24);

	// Space has an entry with an advance for layout but zero size, so it takes no atlas texels and
	// gets no upload.
	const auto space = face.Characters.find(' ');
	ASSERT_NE(space, face.Characters.end());
	EXPECT_EQ(space->second.Size.x, 0.0f);
	EXPECT_EQ(space->second.Size.y, 0.0f);
	EXPECT_GT(space->second.Advance, 0.0f);

	const auto letter = face.Characters.find('M');
	ASSERT_NE(letter, face.Characters.end());
	EXPECT_GT(letter->second.Size.x, 0.0f);
	EXPECT_GT(letter->second.Bearing.y, 0.0f) << "a capital stands on the baseline";
	EXPECT_GE(letter->second.Advance, letter->second.Size.x);

	int glyphsWithTexels = 0;
	for (const auto& [character, glyph] : face.Characters)
	{
		// Only codes below 128 are kept. The cast to unsigned char makes a negative char count as
		// 128 or above, so such a char would fail here.
		EXPECT_LT(static_cast<unsigned char>(character), 128u);
		if (glyph.Size.x > 0.0f && glyph.Size.y > 0.0f)
			++glyphsWithTexels;
	}
	EXPECT_LE(face.Characters.size(), 128u);
	// Exactly one SetSubContent call is made per glyph with texels, on the last texture recorded,
	// which is this face's atlas. Zero-size glyphs are not uploaded.
	EXPECT_EQ(Engine.DeviceLog.Textures.back().SetSubContentCalls, glyphsWithTexels);
	ResourceManager<FontResource>::Release(font);
}

TEST_F(FontResourceTest, AFontThatCannotBeUsedLogsOneErrorAndGivesAnEmptyFace)
{
	{
		// A text file with a .ttf name, closed at the end of this block before any font is loaded
		// from it.
		std::ofstream notAFont("notafont.ttf", std::ios::binary);
		notAFont << "this is no TrueType file";
	}
	struct Case
	{
		const char* Path;
		std::size_t Height;
		const char* Reason;
	};
	const Case cases[] = {
	    {"Fonts/missing.ttf", 16, "Font: Fonts/missing.ttf cannot be used at size 16"},
	    {"notafont.ttf", 16, "Font: notafont.ttf cannot be used at size 16: not a font FreeType can open"},
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.Path);
		Console->Clear();
		FontResource* font = LoadFont(testCase.Path);
		ASSERT_NE(font, nullptr);
		// A face that cannot be built is still returned, but empty: no texture, no characters and
		// zero height.
		const FontResource::FontFace& face = font->GetFace(testCase.Height);
		EXPECT_EQ(face.TextureProxy, nullptr);
		EXPECT_TRUE(face.Characters.empty());
		EXPECT_EQ(face.AtlasHeight, 0u);
		// A second request for the same height logs no second error, so the error count stays at
		// one.
		font->GetFace(testCase.Height);
		EXPECT_EQ(CountErrors(), 1) << Console->GetText();
		EXPECT_TRUE(Console->Contains(testCase.Reason)) << Console->GetText();
		ResourceManager<FontResource>::Release(font);
	}
	// Neither unusable font created a texture.
	EXPECT_TRUE(Engine.DeviceLog.Textures.empty());
}

TEST_F(FontResourceTest, AFaceNoAtlasOfTheDeviceCanHoldIsRefusedWithAnError)
{
	struct Case
	{
		const char* Path;
		std::size_t MaxTextureSize;
		std::size_t Height;
		const char* Reason;
		const char* Details;
	};
	// Each refusal logs two errors: one saying the glyphs need a larger atlas, and one naming the
	// width tried and the device limit. The width tried is WidestAtlasWidth of the limit: 2048 for
	// a limit of 2048 or 4000, and 512 for a limit of 256, which is below even the narrowest
	// atlas.
	const Case cases[] = {
	    {BOLD_FONT_PATH, 2048, 512, " cannot be used at size 512: its glyphs need an atlas ",
	     " at size 512: that is with an atlas 2048 texels wide, and the device's textures reach 2048 texels"},
	    {FONT_PATH, 4000, 512, " cannot be used at size 512: its glyphs need an atlas ",
	     " at size 512: that is with an atlas 2048 texels wide, and the device's textures reach 4000 texels"},
	    {FONT_PATH, 256, 16, " cannot be used at size 16: its glyphs need an atlas ",
	     " at size 16: that is with an atlas 512 texels wide, and the device's textures reach 256 texels"},
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testing::Message() << testCase.Path << " at " << testCase.Height << " on a device of "
		                                << testCase.MaxTextureSize);
		Console->Clear();
		// The limit carries over to later cases and is set before loading, so each face is laid
		// out against it.
		Engine.DeviceLog.MaxTextureSize = testCase.MaxTextureSize;
		FontResource* font = LoadFont(testCase.Path);
		ASSERT_NE(font, nullptr);
		const FontResource::FontFace& face = font->GetFace(testCase.Height);
		EXPECT_EQ(face.TextureProxy, nullptr);
		EXPECT_TRUE(face.Characters.empty());
		// A refused face reports zero width as well as zero height.
		EXPECT_EQ(face.AtlasWidth, 0u);
		EXPECT_EQ(face.AtlasHeight, 0u);
		EXPECT_TRUE(Console->Contains("[ERROR] Font: " + std::string(testCase.Path) + testCase.Reason))
		    << Console->GetText();
		EXPECT_TRUE(Console->Contains("[ERROR] Font: " + std::string(testCase.Path) + testCase.Details))
		    << Console->GetText();
		EXPECT_EQ(CountErrors(), 2) << Console->GetText();
		ResourceManager<FontResource>::Release(font);
	}
	EXPECT_TRUE(Engine.DeviceLog.Textures.empty());
}

TEST(FontPackingTest, ShelvesFillLeftToRightWithGapsAndStartAnewAtTheAtlasEdge)
{
	using Impl::GlyphBox;
	using Impl::GlyphPlacement;
	struct Case
	{
		const char* Name;
		std::vector<GlyphBox> Boxes;
		std::vector<std::pair<std::size_t, std::size_t>> Places;
		std::size_t ShelvesHeight;
		std::size_t AtlasHeight;
	};
	// Worked placements with GLYPH_GAP 8 on 512-wide shelves. First case: x runs 0, 10 + 8 = 18
	// and 18 + 30 + 8 = 56, and the shelf is 20 + 8 = 28 rows, giving a 32-row atlas. Second:
	// after the 496-wide glyph the cursor is at 504, and 504 + 1 + 8 = 513 > 512, so the next
	// glyph opens a shelf at 4 + 8 = 12. Third: 308 + 300 + 8 > 512 opens a shelf at 38, where the
	// 100-wide glyph fits at 308.
	const Case cases[] = {
	    {"one shelf of glyphs at most 20 rows", {{10, 20}, {30, 12}, {5, 20}}, {{0, 0}, {18, 0}, {56, 0}}, 28, 32},
	    {"a glyph that ends the shelf exactly with its gap", {{496, 4}, {1, 4}}, {{0, 0}, {0, 12}}, 24, 32},
	    {"the next shelf is as high as its own tallest glyph",
	     {{300, 30}, {300, 10}, {100, 10}},
	     {{0, 0}, {0, 38}, {308, 38}},
	     56,
	     64},
	    {"empty glyphs take only the gap", {{0, 0}, {0, 0}}, {{0, 0}, {8, 0}}, 8, 8},
	    {"nothing to pack", {}, {}, 0, 1},
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.Name);
		Dynarray<GlyphBox> boxes;
		for (const GlyphBox& box : testCase.Boxes)
			boxes.PushBack(box);
		Dynarray<GlyphPlacement> placements;
		// Without a width argument the narrowest atlas width is used, and the result includes the
		// final gap. AtlasHeightFor rounds it up to a power of two, and 0 becomes 1.
		const std::size_t shelvesHeight = Impl::PackGlyphShelves(boxes, placements);
		EXPECT_EQ(shelvesHeight, testCase.ShelvesHeight);
		EXPECT_EQ(Impl::AtlasHeightFor(shelvesHeight), testCase.AtlasHeight);
		ASSERT_EQ(placements.GetSize(), testCase.Places.size());
		for (std::size_t i = 0; i < testCase.Places.size(); ++i)
		{
			EXPECT_EQ(placements[i].X, testCase.Places[i].first) << "glyph " << i;
			EXPECT_EQ(placements[i].Y, testCase.Places[i].second) << "glyph " << i;
		}
	}
}

TEST(FontPackingTest, TheNarrowestAtlasThatTheDeviceCanHoldIsChosen)
{
	using Impl::GlyphBox;
	struct Case
	{
		const char* Name;
		std::vector<GlyphBox> Boxes;
		std::size_t MaxTextureSize;
		Impl::AtlasLayout Expected;
	};
	const std::vector<GlyphBox> sixSquares(6, GlyphBox{300, 300});
	const std::vector<GlyphBox> twelveSquares(12, GlyphBox{300, 300});
	// Six squares at 512 need 6 × 308 = 1848 rows, so 2048. Under a 1024 limit that is too high,
	// so 1024 is tried: three squares a shelf and two shelves fill 616 rows, so 1024. A 1500 limit
	// also caps the width at 1024. Twelve squares at 1024 need four shelves, 1232 rows, so 2048,
	// and Fits is false. A 600-wide glyph cannot fit 512, since 600 + 8 > 512, so it gets 1024.
	const Case cases[] = {
	    // At 512 texels one square fits a shelf: six shelves of 308 rows, a 2048-row atlas.
	    {"fits the narrowest atlas", sixSquares, 2048, {512, 2048, true}},
	    {"three squares a shelf at 1024", sixSquares, 1024, {1024, 1024, true}},
	    {"a device size between two widths", sixSquares, 1500, {1024, 1024, true}},
	    {"too high even at the widest", twelveSquares, 1024, {1024, 2048, false}},
	    {"a device smaller than the narrowest atlas", {{10, 10}}, 256, {512, 32, false}},
	    {"a glyph wider than the narrowest atlas", {{600, 10}, {10, 10}}, 16384, {1024, 32, true}},
	    {"nothing to pack", {}, 16384, {512, 1, true}},
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.Name);
		Dynarray<GlyphBox> boxes;
		for (const GlyphBox& box : testCase.Boxes)
			boxes.PushBack(box);
		Dynarray<Impl::GlyphPlacement> placements;
		const Impl::AtlasLayout layout = Impl::LayOutAtlas(boxes, testCase.MaxTextureSize, placements);
		EXPECT_EQ(layout.Width, testCase.Expected.Width);
		EXPECT_EQ(layout.Height, testCase.Expected.Height);
		EXPECT_EQ(layout.Fits, testCase.Expected.Fits);
		// The placements are those of the atlas chosen.
		Dynarray<Impl::GlyphPlacement> expectedPlacements;
		// Packing again at the chosen width must give the same placements, so LayOutAtlas returns
		// the placements of the layout it reports, not those of a narrower attempt.
		Impl::PackGlyphShelves(boxes, expectedPlacements, layout.Width);
		ASSERT_EQ(placements.GetSize(), expectedPlacements.GetSize());
		for (u64 i = 0; i < placements.GetSize(); ++i)
		{
			EXPECT_EQ(placements[i].X, expectedPlacements[i].X) << "glyph " << i;
			EXPECT_EQ(placements[i].Y, expectedPlacements[i].Y) << "glyph " << i;
		}
	}

	// Three 300-texel squares a shelf at 1024: the fourth opens the second shelf.
	Dynarray<GlyphBox> boxes;
	for (const GlyphBox& box : sixSquares)
		boxes.PushBack(box);
	Dynarray<Impl::GlyphPlacement> placements;
	Impl::LayOutAtlas(boxes, 1024, placements);
	// The third square sits at 2 × 308 = 616. The fourth would end at 924 + 300 + 8 = 1232 > 1024,
	// so it starts the second shelf at y 308.
	EXPECT_EQ(placements[2].X, 616u);
	EXPECT_EQ(placements[3].X, 0u);
	EXPECT_EQ(placements[3].Y, 308u);
}

TEST(FontPackingTest, TheWidestAtlasDoublesTheNarrowestWithinTheDevicesSize)
{
	// The width is the largest of 512, 1024, 2048 and so on that does not exceed the device size,
	// or 512 when the device is smaller: 4000 gives 2048, and 16385 gives 16384.
	const std::pair<std::size_t, std::size_t> cases[] = {{0, 512},     {256, 512},   {512, 512},     {1023, 512},
	                                                     {1024, 1024}, {4000, 2048}, {16384, 16384}, {16385, 16384}};
	for (const auto& [maxTextureSize, widest] : cases)
		EXPECT_EQ(Impl::WidestAtlasWidth(maxTextureSize), widest) << "device textures up to " << maxTextureSize;
}

TEST(FontPackingDeathTest, AGlyphWiderThanAnEmptyShelfIsAProgrammingError)
{
	Dynarray<Impl::GlyphBox> boxes;
	boxes.PushBack({505, 10});
	Dynarray<Impl::GlyphPlacement> placements;
	// 505 plus the 8-texel gap is 513, more than an empty 512-wide shelf holds, so the packer
	// aborts with this message.
	EXPECT_DEATH(Impl::PackGlyphShelves(boxes, placements), "Texture packing for font failed!");
}
