/*
 * Tests how Text2D lays out, measures and uploads a string of letters, first through the pure
 * layout function on hand-made glyphs and then through a TestEngine whose device log counts text
 * uploads, live proxies and created textures. A Text2D loads its font only on its first
 * UpdateDeviceBuffers, and it rebuilds its letters only when the text, size or font changed. The
 * fixture's TearDown requires every font reference to be given back and every device proxy to be
 * freed, so each test must destroy or release whatever it loads. Measuring is checked against
 * FreeType itself, opened separately on the same font file.
 */
#include "ecs/world.hpp"
#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"
#include "resources/fontresource.hpp"
#include "text/screenspacetextcomponent.hpp"
#include "text/text2d.hpp"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace VornTests;

namespace
{
	// Adjacent string literals concatenate, so the macro must expand to a string literal that ends
	// in a path separator.
	const char* const FONT_PATH = VORN_GENERATED_ENGINE_ASSETS_PATH "Fonts/Raleway/Raleway-Regular.ttf";

	// Builds a glyph from the metrics the layout reads: the bearing is the offset from the pen to
	// the glyph's left edge and top, the size is width by rows, and advance is how far the pen
	// moves. The atlas coordinates are left at their defaults.
	FontGlyph MakeGlyph(float bearingX, float bearingY, float width, float rows, float advance)
	{
		FontGlyph glyph;
		glyph.Bearing = Vector(bearingX, bearingY, 0.0f);
		glyph.Size = Vector(width, rows, 0.0f);
		glyph.Advance = advance;
		return glyph;
	}

	// Holds one letter's expected quad: its bottom-left corner relative to the pen's start on the
	// baseline, and its size.
	struct ExpectedLetter
	{
		float PosX;
		float PosY;
		float SizeX;
		float SizeY;
	};

	class Text2DTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Engine.Init();
			Console = std::make_unique<ConsoleCapture>();
		}
		// Runs after each test body. The font map and LiveProxies are global to the engine, so a
		// test that leaks one fails here rather than in the next test.
		void TearDown() override
		{
			EXPECT_TRUE(Impl::gFontResourcesMap.empty()) << "a text kept its font";
			EXPECT_EQ(Engine.DeviceLog.LiveProxies, 0);
		}

		// Counts the text uploads the device has received across the whole test. Steps compare
		// this running total, not a per-step delta.
		int TextSetCalls() const { return Engine.DeviceLog.TextSetCalls; }

		TestEngine Engine;
		std::unique_ptr<ConsoleCapture> Console;
	};
} // namespace

TEST(Text2DLayoutTest, LettersFollowThePenFromTheBearingsAndAdvances)
{
	std::map<char, FontGlyph> glyphs;
	glyphs['a'] = MakeGlyph(1.0f, 10.0f, 8.0f, 10.0f, 9.0f);
	glyphs['b'] = MakeGlyph(2.0f, 7.0f, 5.0f, 7.0f, 6.0f);
	glyphs['g'] = MakeGlyph(0.0f, 3.0f, 4.0f, 7.0f, 5.0f);
	glyphs[' '] = MakeGlyph(0.0f, 0.0f, 0.0f, 0.0f, 4.0f);

	struct Case
	{
		const char* Text;
		std::vector<ExpectedLetter> Letters;
	};
	// Traced: in "ab", 'a' sits at pen 0 plus bearing 1, and PosY is bearingY 10 minus rows 10, so
	// 0. The pen moves by 9, so 'b' is at 9+2=11. In "a b", the space adds 4, so 'b' is at 15.
	// Spaces and empty text emit no letter. A byte with no glyph ('\x80', 'z') is skipped without
	// moving the pen. For 'g', PosY is 3-7=-4, below the baseline.
	const Case cases[] = {
	    {"ab", {{1.0f, 0.0f, 8.0f, 10.0f}, {11.0f, 0.0f, 5.0f, 7.0f}}},
	    {"a b", {{1.0f, 0.0f, 8.0f, 10.0f}, {15.0f, 0.0f, 5.0f, 7.0f}}},
	    {"   ", {}},
	    {"", {}},
	    {"a\x80"
	     "b",
	     {{1.0f, 0.0f, 8.0f, 10.0f}, {11.0f, 0.0f, 5.0f, 7.0f}}},
	    {"zb", {{2.0f, 0.0f, 5.0f, 7.0f}}},
	    {"g", {{0.0f, -4.0f, 4.0f, 7.0f}}},
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.Text);
		Dynarray<TextFieldLetter> letters;
		// Letters are appended to the given array, so each case starts from a fresh one.
		Impl::LayOutLetters(glyphs, testCase.Text, &letters);
		ASSERT_EQ(letters.GetSize(), testCase.Letters.size());
		for (std::size_t i = 0; i < testCase.Letters.size(); ++i)
		{
			EXPECT_EQ(letters[i].PosX, testCase.Letters[i].PosX) << "letter " << i;
			EXPECT_EQ(letters[i].PosY, testCase.Letters[i].PosY) << "letter " << i;
			EXPECT_EQ(letters[i].SizeX, testCase.Letters[i].SizeX) << "letter " << i;
			EXPECT_EQ(letters[i].SizeY, testCase.Letters[i].SizeY) << "letter " << i;
		}
	}
}

TEST(Text2DLayoutTest, LettersTakeTheGlyphsAtlasCoordinates)
{
	std::map<char, FontGlyph> glyphs;
	glyphs['x'] = MakeGlyph(0.0f, 5.0f, 5.0f, 5.0f, 6.0f);
	// The glyph's minimum and maximum atlas coordinates map x to U and y to V, as the four
	// expectations below check.
	glyphs['x'].TextureMinCoord = Vector(0.25f, 0.5f, 0.0f);
	glyphs['x'].TextureMaxCoord = Vector(0.375f, 0.75f, 0.0f);
	Dynarray<TextFieldLetter> letters;
	Impl::LayOutLetters(glyphs, "x", &letters);
	ASSERT_EQ(letters.GetSize(), 1u);
	EXPECT_EQ(letters[0].MinU, 0.25f);
	EXPECT_EQ(letters[0].MaxU, 0.375f);
	EXPECT_EQ(letters[0].MinV, 0.5f);
	EXPECT_EQ(letters[0].MaxV, 0.75f);
}

TEST_F(Text2DTest, LettersAreRebuiltOnlyAfterTheTextSizeOrFontChanged)
{
	// The constructor only records its arguments. No buffer, texture or font load exists until the
	// first UpdateDeviceBuffers.
	Text2D text(FONT_PATH, eResourceSource::NONE, 20, "Vorn", Color::WHITE);
	EXPECT_TRUE(Impl::gFontResourcesMap.empty()) << "the font is loaded by the first rebuild";
	EXPECT_EQ(text.GetTextFieldBuffer(), nullptr);
	EXPECT_EQ(text.GetFontTextureProxy(), nullptr);

	text.UpdateDeviceBuffers();
	EXPECT_EQ(TextSetCalls(), 1);
	ASSERT_NE(text.GetTextFieldBuffer(), nullptr);
	// The buffer holds one entry per letter, so "Vorn" gives 4.
	EXPECT_EQ(text.GetTextFieldBuffer()->GetResourceSize(), 4u);
	EXPECT_NE(text.GetFontTextureProxy(), nullptr);

	struct Step
	{
		const char* Name;
		void (*Change)(Text2D&);
		int SetTextCalls;
	};
	// The steps run in order on the same text, and each expected count is the running total. A
	// colour change does not re-upload. Two SetText calls before one update give one rebuild.
	// Repeating the current text gives none. A new size or a SetFont call rebuilds even though the
	// path is the same.
	const Step steps[] = {
	    {"nothing changed", [](Text2D&) {}, 1},
	    {"only the colour", [](Text2D& t) { t.SetFontColor(Color::RED); }, 1},
	    {"the text, twice",
	     [](Text2D& t)
	     {
		     t.SetText("A");
		     t.SetText("AB");
	     },
	     2},
	    {"the same text again", [](Text2D& t) { t.SetText("AB"); }, 2},
	    {"the size", [](Text2D& t) { t.SetFontSize(32); }, 3},
	    {"the font", [](Text2D& t) { t.SetFont(FONT_PATH, eResourceSource::NONE); }, 4},
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.Name);
		step.Change(text);
		text.UpdateDeviceBuffers();
		EXPECT_EQ(TextSetCalls(), step.SetTextCalls);
	}
	// "AB" from the third step is the last text uploaded, with 2 letters.
	EXPECT_EQ(Engine.DeviceLog.LastText.size(), 2u);
	EXPECT_EQ(Impl::gFontResourcesMap.size(), 1u) << "SetFont gave back the reference it replaced";
	// Each font size gets its own face and atlas texture. Re-setting the same font at size 32
	// reuses that face's texture instead of creating a third one.
	EXPECT_EQ(Engine.DeviceLog.Textures.size(), 2u) << "faces of sizes 20 and 32";
}

TEST_F(Text2DTest, ATextWithoutLettersClearsWhatAnEarlierTextShowed)
{
	// Both the empty string and a string of spaces lay out to zero letters.
	for (const char* blank : {"", "    "})
	{
		SCOPED_TRACE(std::string("'") + blank + "'");
		ScreenSpaceTextComponent component(Vector2i(10, 20), FONT_PATH, eResourceSource::NONE, 16, "shown",
		                                   Color::WHITE);
		component.GetText().UpdateDeviceBuffers();
		ASSERT_NE(component.GetText().GetTextFieldBuffer(), nullptr);
		// The count is taken after the first upload, so the comparison isolates what the blank
		// text frees.
		const int liveProxies = Engine.DeviceLog.LiveProxies;

		component.SetText(blank);
		component.GetText().UpdateDeviceBuffers();
		EXPECT_EQ(component.GetText().GetTextFieldBuffer(), nullptr);
		// Only the text field buffer's proxy is freed. The font texture proxy stays alive for the
		// next text.
		EXPECT_EQ(Engine.DeviceLog.LiveProxies, liveProxies - 1);

		component.SetText("again");
		component.GetText().UpdateDeviceBuffers();
		ASSERT_NE(component.GetText().GetTextFieldBuffer(), nullptr);
		// After being cleared, the buffer is created again with one entry per letter of "again".
		EXPECT_EQ(component.GetText().GetTextFieldBuffer()->GetResourceSize(), 5u);
	}
}

TEST_F(Text2DTest, ATextInAFontThatCannotBeUsedDrawsNothing)
{
	// The path does not exist, so the font cannot load on the first update.
	Text2D text("Fonts/none.ttf", eResourceSource::NONE, 16, "lost", Color::WHITE);
	text.UpdateDeviceBuffers();
	text.SetText("still lost");
	text.UpdateDeviceBuffers();
	EXPECT_EQ(text.GetTextFieldBuffer(), nullptr);
	EXPECT_EQ(text.GetFontTextureProxy(), nullptr);
	// Neither update uploads anything. The second one, after SetText, does not retry into a
	// working state either.
	EXPECT_EQ(TextSetCalls(), 0);
	EXPECT_TRUE(Console->Contains("[ERROR] Font: Fonts/none.ttf cannot be used at size 16")) << Console->GetText();
}

TEST_F(Text2DTest, TooLongTextsAndTooLargeSizesAreClampedWithAWarning)
{
	// Ten characters past the limit, so the warning below reports 4106 against 4096.
	const std::string longText(Text2D::MAX_TEXT_LENGTH + 10, 'x');
	struct Case
	{
		const char* Name;
		std::string Text;
		std::size_t Size;
		u64 KeptLength;
		std::size_t KeptSize;
		const char* Warning;
	};
	const Case cases[] = {
	    {"at the limits", std::string(Text2D::MAX_TEXT_LENGTH, 'x'), Text2D::MAX_FONT_SIZE, Text2D::MAX_TEXT_LENGTH,
	     Text2D::MAX_FONT_SIZE, nullptr},
	    {"too long", longText, 16, Text2D::MAX_TEXT_LENGTH, 16,
	     "[WARNING] Text2D: a text of 4106 characters is longer than 4096; only the first 4096 are kept"},
	    {"too large", "x", 100000, 1, Text2D::MAX_FONT_SIZE,
	     "[WARNING] Text2D: font size 100000 is larger than 512; 512 is used"},
	};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.Name);
		// Each case runs twice: once with the values given to the constructor, and once
		// constructing with an empty text and size 16, then applying the values through SetText
		// and SetFontSize. Both paths must clamp and warn alike.
		for (int viaSetters = 0; viaSetters < 2; ++viaSetters)
		{
			// Cleared per pass, so a warning from the first pass cannot satisfy the second.
			Console->Clear();
			Text2D text(FONT_PATH, eResourceSource::NONE, viaSetters ? 16 : testCase.Size,
			            viaSetters ? "" : testCase.Text.c_str(), Color::WHITE);
			if (viaSetters)
			{
				text.SetText(testCase.Text.c_str());
				text.SetFontSize(testCase.Size);
			}
			EXPECT_EQ(text.GetText().GetLength(), testCase.KeptLength);
			EXPECT_EQ(text.GetFontSize(), testCase.KeptSize);
			if (testCase.Warning)
				EXPECT_TRUE(Console->Contains(testCase.Warning)) << Console->GetText();
			else
				EXPECT_FALSE(Console->Contains("[WARNING]")) << Console->GetText();
		}
	}
}

TEST_F(Text2DTest, SizeIsTheSumOfFreeTypesAdvancesAndTheFacesAscenderToDescender)
{
	FT_Library library = nullptr;
	ASSERT_EQ(FT_Init_FreeType(&library), 0);
	FT_Face face = nullptr;
	ASSERT_EQ(FT_New_Face(library, FONT_PATH, 0, &face), 0);

	// "caf\xC3\xA9" is "café" in UTF-8: the two bytes of the accent have no glyph and take no room.
	const char* const texts[] = {"", "A", "   ", "GAME OVER", "  x  ", "caf\xC3\xA9", "Score: 1250 / 9999"};
	// The sizes run from small up to MAX_FONT_SIZE (512), so the comparison also covers the
	// largest face allowed.
	for (std::size_t size : {8u, 16u, 32u, 100u, 512u})
	{
		ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)), 0);
		// FreeType reports these metrics in 26.6 fixed point, so dividing by 64 gives pixels. The
		// descender is negative, below the baseline.
		const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
		const float descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
		for (const char* string : texts)
		{
			SCOPED_TRACE(testing::Message() << "'" << string << "' at " << size);
			float advances = 0.0f;
			for (const char* at = string; *at; ++at)
			{
				const unsigned char code = static_cast<unsigned char>(*at);
				// Bytes of 128 and above are skipped, as the layout skips them, so the reference
				// width matches Text2D's rule.
				if (code >= 128)
					continue;
				ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_DEFAULT), 0);
				advances += static_cast<float>(face->glyph->advance.x) / 64.0f;
			}

			// GetSize is called without any UpdateDeviceBuffers, so measuring must load the font
			// on its own.
			Text2D text(FONT_PATH, eResourceSource::NONE, size, string, Color::WHITE);
			const TextSize measured = text.GetSize();
			EXPECT_FLOAT_EQ(measured.Width, advances);
			EXPECT_FLOAT_EQ(measured.Ascender, ascender);
			EXPECT_FLOAT_EQ(measured.Descender, descender);
			EXPECT_FLOAT_EQ(measured.Height, ascender - descender);
			EXPECT_GT(measured.Ascender, 0.0f);
			EXPECT_LT(measured.Descender, 0.0f);
			// Only a non-empty string must have positive width. All the test strings contain at
			// least one character with a non-zero advance.
			if (*string)
			{
				EXPECT_GT(measured.Width, 0.0f);
			}
		}
	}
	FT_Done_Face(face);
	FT_Done_FreeType(library);
	EXPECT_FALSE(Console->Contains("[ERROR]")) << Console->GetText();
}

TEST_F(Text2DTest, SizeFollowsTheTextAndSizeBeforeAnyDrawAndEndsAtTheDrawnLettersPen)
{
	Text2D text(FONT_PATH, eResourceSource::NONE, 20, "Vorn", Color::WHITE);
	const TextSize small = text.GetSize();
	// GetSize loads and measures but must not upload letters.
	EXPECT_EQ(TextSetCalls(), 0) << "measuring draws nothing";

	text.SetFontSize(40);
	const TextSize large = text.GetSize();
	// Doubling the pixel size should roughly double both dimensions. The 10% tolerance allows for
	// hinting, which does not scale exactly.
	EXPECT_NEAR(large.Width, 2.0f * small.Width, 0.1f * small.Width);
	EXPECT_NEAR(large.Height, 2.0f * small.Height, 0.1f * small.Height);

	text.SetText("Vorn!");
	EXPECT_GT(text.GetSize().Width, large.Width);
	// Height comes from the face's ascender and descender, not from the glyphs in the text, so the
	// added '!' leaves it unchanged.
	EXPECT_EQ(text.GetSize().Height, large.Height) << "the face's height, whatever the letters";

	// The letters drawn end at the measured pen: the last one's left edge minus its bearing, plus its advance.
	text.UpdateDeviceBuffers();
	ASSERT_EQ(Engine.DeviceLog.LastText.size(), 5u);
	// This Load adds a second reference to the font the text already holds. The Release below
	// gives it back so TearDown finds the map empty.
	FontResource* font = ResourceManager<FontResource>::Load(FONT_PATH, eResourceSource::NONE);
	const FontGlyph& bang = font->GetFace(40).Characters.at('!');
	// A letter's PosX is the pen plus its bearing. Subtracting the bearing and adding the advance
	// gives the pen after the last letter, which must equal the measured width.
	EXPECT_FLOAT_EQ(Engine.DeviceLog.LastText.back().PosX - bang.Bearing.x + bang.Advance, text.GetSize().Width);
	ResourceManager<FontResource>::Release(font);
}

TEST_F(Text2DTest, ATextInAFontThatCannotBeUsedMeasuresNothing)
{
	struct Case
	{
		const char* Name;
		const char* Path;
		std::size_t MaxTextureSize;
	};
	const Case cases[] = {{"a missing file", "Fonts/none.ttf", 16384},
	                      {"a face no atlas of the device holds", FONT_PATH, 256}};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testCase.Name);
		// The limit is read from the device log when the face is built, so it is set before the
		// Text2D is created.
		Engine.DeviceLog.MaxTextureSize = testCase.MaxTextureSize;
		Text2D text(testCase.Path, eResourceSource::NONE, 16, "lost", Color::WHITE);
		const TextSize size = text.GetSize();
		EXPECT_EQ(size.Width, 0.0f);
		EXPECT_EQ(size.Height, 0.0f);
		EXPECT_EQ(size.Ascender, 0.0f);
		EXPECT_EQ(size.Descender, 0.0f);
	}
	// Only the missing-file case is checked for this exact message. The atlas case's wording is
	// not asserted.
	EXPECT_TRUE(Console->Contains("[ERROR] Font: Fonts/none.ttf cannot be used at size 16")) << Console->GetText();
}
