/*
 * Builds per-height faces of a font with FreeType and uploads their glyphs into atlases on the
 * rendering device. LoadFace reads the file once into FontBytes and opens a face from those bytes
 * at the pixel height. It measures each character code, sorts the glyphs by area and asks
 * LayOutAtlas for an atlas width and placements. It then renders each glyph again, uploads it at
 * its placement and records its texture coordinates and metrics. LayOutAtlas tries widths from
 * ATLAS_WIDTH upwards by doubling, each one packed by PackGlyphShelves and rounded up to a
 * power-of-two height. Any failure logs and leaves that height's map entry empty, so the height is
 * not tried again.
 */
#include "resources/fontresource.hpp"

#include "engine.hpp"
#include "io/regularfile.hpp"
#include "rendering/irenderingdevice.hpp"
#include "utils/check.hpp"
#include "utils/console.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <exception>

VORN_DEFINE_RESOURCE_REGISTRY(FontResource, gFontResourcesMap)

namespace Vorn
{
	namespace
	{
		// One library for every font of the process, made with the first font and kept until the process ends.
		FT_Library GetFreeTypeLibrary()
		{
			// A function-local static runs this initialiser once, on the first call; a failed
			// initialisation is a fatal check.
			static FT_Library library = []
			{
				FT_Library created = nullptr;
				VORN_CHECK(FT_Init_FreeType(&created) == 0, "Freetype initialization failed!");
				return created;
			}();
			return library;
		}

		struct SurveyedGlyph
		{
			char Character = 0;
			Impl::GlyphBox Box;
		};

		// The glyph slot holds an 8-bit grey bitmap of the character afterwards.
		void RenderAsBitmap(FT_GlyphSlot slot)
		{
			if (slot->format != FT_GLYPH_FORMAT_BITMAP)
				FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
		}
	} // namespace

	FontResource::FontResource(const String& path) : FontPath(path)
	{
		// Only makes sure the library exists; the file is not read here.
		GetFreeTypeLibrary();
		gConsole.LogDebug("Font: {} loaded sucesfully!", FontPath);
	}

	FontResource::~FontResource()
	{
		// Runs before the members are destroyed, so every face is closed while FontBytes, which it
		// reads from, still exists; empty faces hold no FTFace.
		for (auto& [height, face] : Faces)
		{
			if (face.FTFace)
				FT_Done_Face(face.FTFace);
		}
		Faces.clear();
	}

	const FontResource::FontFace& FontResource::GetFace(std::size_t height) const
	{
		auto found = Faces.find(height);
		if (found == Faces.end())
		{
			// LoadFace leaves an entry even when it fails, so this second find succeeds and
			// returns an empty face.
			LoadFace(height);
			found = Faces.find(height);
		}
		VORN_CHECK(found != Faces.end(), "Face not loaded!?");
		return found->second;
	}

	void FontResource::LoadFaces(std::initializer_list<std::size_t> heights) const
	{
		for (std::size_t height : heights)
			LoadFace(height);
	}

	void FontResource::LoadFace(std::size_t height) const
	{
		// A height already tried, whether it succeeded or not, is not built again.
		if (Faces.count(height) > 0)
			return;
		// The entry exists before any failure can return, and it is filled only at the end, once
		// the atlas exists.
		FontFace& face = Faces[height];

		// Read for the first face only; a failed read clears the buffer so that the next height
		// reads the file again.
		if (FontBytes.empty())
		{
			const RegularFileResult read = ReadRegularFile(FontPath, MAX_FONT_FILE_BYTES, FontBytes);
			if (!read.IsOk())
			{
				FontBytes.clear();
				gConsole.LogError("Font: {} cannot be used at size {}: {}", FontPath, height, read.Problem);
				return;
			}
		}
		FT_Face ftFace = nullptr;
		if (FT_New_Memory_Face(GetFreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(FontBytes.data()),
		                       static_cast<FT_Long>(FontBytes.size()), 0, &ftFace) != 0)
		{
			gConsole.LogError("Font: {} cannot be used at size {}: not a font FreeType can open", FontPath, height);
			return;
		}
		// A width of 0 tells FreeType to use the height for both.
		if (FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(height)) != 0)
		{
			FT_Done_Face(ftFace);
			gConsole.LogError("Font: {} cannot be used at size {}: the font has no such size", FontPath, height);
			return;
		}

		IRenderingDevice* device = gEngine->GetRenderingDevice();
		const std::size_t maxTextureSize = device->GetMaxTextureSize();
		// Glyphs that do not fit this width with GLYPH_GAP are dropped below, which keeps
		// LayOutAtlas's precondition.
		const std::size_t widestAtlas = Impl::WidestAtlasWidth(maxTextureSize);
		Dynarray<SurveyedGlyph> glyphs;
		// A code that fails to load or is too wide gets no FontGlyph in this face.
		for (int code = 0; code < CHARACTER_COUNT; ++code)
		{
			const char character = static_cast<char>(code);
			if (FT_Load_Char(ftFace, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
			{
				gConsole.LogError("Glyph {} of size {} failed to load", character, height);
				continue;
			}
			const FT_Bitmap& bitmap = ftFace->glyph->bitmap;
			// Only a font asked for a huge size can draw a glyph this wide; it is bad data, not a reason to stop.
			if (bitmap.width + GLYPH_GAP > widestAtlas)
			{
				gConsole.LogError("Glyph {} of size {} is too wide for the font atlas", character, height);
				continue;
			}
			glyphs.PushBack({character, {bitmap.width, bitmap.rows}});
		}
		// Largest area first; the sort is stable, so glyphs of equal area keep their code order.
		std::stable_sort(glyphs.GetData(), glyphs.GetData() + glyphs.GetSize(),
		                 [](const SurveyedGlyph& lhs, const SurveyedGlyph& rhs)
		                 { return lhs.Box.Width * lhs.Box.Rows > rhs.Box.Width * rhs.Box.Rows; });

		// boxes has the order of glyphs, so placements[i] belongs to glyphs[i].
		Dynarray<Impl::GlyphBox> boxes;
		boxes.Reserve(glyphs.GetSize());
		for (const SurveyedGlyph& glyph : glyphs)
			boxes.PushBack(glyph.Box);
		Dynarray<Impl::GlyphPlacement> placements;
		const Impl::AtlasLayout atlas = Impl::LayOutAtlas(boxes, maxTextureSize, placements);
		if (!atlas.Fits)
		{
			FT_Done_Face(ftFace);
			gConsole.LogError("Font: {} cannot be used at size {}: its glyphs need an atlas {} texels high", FontPath,
			                  height, atlas.Height);
			gConsole.LogError("Font: {} at size {}: that is with an atlas {} texels wide, and the device's textures "
			                  "reach {} texels",
			                  FontPath, height, atlas.Width, maxTextureSize);
			return;
		}

		try
		{
			// One channel: the atlas holds the 8-bit grey coverage of each glyph.
			face.TextureProxy = device->CreateTexture(atlas.Width, atlas.Height, 1, eTextureUsageType::FONT);
		}
		catch (const std::exception&)
		{
			FT_Done_Face(ftFace);
			gConsole.LogError("Font: {} cannot be used at size {}: the device made no atlas", FontPath, height);
			return;
		}
		// The FreeType face is kept only from here on; every earlier return closed it.
		face.FTFace = ftFace;
		face.AtlasWidth = atlas.Width;
		face.AtlasHeight = atlas.Height;
		// FreeType metrics are 26.6 fixed point, so dividing by 64 gives pixels, e.g. 1216 becomes
		// 19.
		face.Ascender = static_cast<float>(ftFace->size->metrics.ascender) / 64.0f;
		face.Descender = static_cast<float>(ftFace->size->metrics.descender) / 64.0f;

		const float atlasWidth = static_cast<float>(atlas.Width);
		const float atlasRows = static_cast<float>(atlas.Height);
		for (u64 i = 0; i < glyphs.GetSize(); ++i)
		{
			// The slot holds only the last loaded glyph, so each glyph is loaded again here in
			// packing order; failing now, after loading in the first pass, is fatal.
			VORN_CHECK(FT_Load_Char(ftFace, static_cast<FT_ULong>(static_cast<unsigned char>(glyphs[i].Character)),
			                        FT_LOAD_RENDER) == 0,
			           "Glyph loading failed!");
			FT_GlyphSlot slot = ftFace->glyph;
			RenderAsBitmap(slot);
			const FT_Bitmap& bitmap = slot->bitmap;
			const float x = static_cast<float>(placements[i].X);
			const float y = static_cast<float>(placements[i].Y);
			const float width = static_cast<float>(bitmap.width);
			const float rows = static_cast<float>(bitmap.rows);

			FontGlyph glyph;
			// Normalised by the atlas size; e.g. a 20x30 glyph at (40, 0) in a 512x128 atlas spans
			// u from 0.078 to 0.117 and v from 0 to 0.234.
			glyph.TextureMinCoord = Vector(x / atlasWidth, y / atlasRows, 0.0f);
			glyph.TextureMaxCoord = Vector((x + width) / atlasWidth, (y + rows) / atlasRows, 0.0f);
			glyph.Size = Vector(width, rows, 0.0f);
			glyph.Bearing = Vector(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top), 0.0f);
			glyph.Advance = static_cast<float>(slot->advance.x) / 64.0f;
			face.Characters[glyphs[i].Character] = glyph;

			VORN_CHECK(bitmap.pixel_mode == FT_PIXEL_MODE_GRAY, "Unsupported pixel mode!");
			VORN_CHECK(bitmap.pitch >= 0, "Negative pitch is not supported!");
			// An empty bitmap, such as a space's, has nothing to upload but keeps its FontGlyph
			// for the advance.
			if (bitmap.width == 0 || bitmap.rows == 0)
				continue;
			// Rows of a FreeType bitmap may be padded; the atlas upload takes them packed.
			if (static_cast<unsigned int>(bitmap.pitch) == bitmap.width)
				face.TextureProxy->SetSubContent(bitmap.width, bitmap.rows, placements[i].X, placements[i].Y,
				                                 bitmap.buffer);
			else
			{
				// e.g. width 10 and pitch 12: two padding bytes are skipped per row, giving 10 *
				// rows bytes.
				Dynarray<unsigned char> packed;
				packed.Reserve(static_cast<u64>(bitmap.width) * bitmap.rows);
				for (unsigned int row = 0; row < bitmap.rows; ++row)
					for (unsigned int column = 0; column < bitmap.width; ++column)
						packed.PushBack(bitmap.buffer[row * static_cast<unsigned int>(bitmap.pitch) + column]);
				face.TextureProxy->SetSubContent(bitmap.width, bitmap.rows, placements[i].X, placements[i].Y,
				                                 packed.GetData());
			}
		}
		gConsole.LogDebug("Face of size {} for font {} loaded sucessfully! Texture size: {} x {}", height, FontPath,
		                  atlas.Width, atlas.Height);
	}

	std::size_t Impl::PackGlyphShelves(const Dynarray<GlyphBox>& boxes, Dynarray<GlyphPlacement>& placements,
	                                   std::size_t atlasWidth)
	{
		// Cleared first so that placements match boxes one to one when LayOutAtlas calls again for
		// a wider atlas.
		placements.Clear();
		placements.Reserve(boxes.GetSize());
		std::size_t x = 0;
		std::size_t y = 0;
		std::size_t shelfHeight = 0;
		for (const GlyphBox& box : boxes)
		{
			if (x + box.Width + FontResource::GLYPH_GAP <= atlasWidth)
			{
				placements.PushBack({x, y});
				shelfHeight = std::max(shelfHeight, box.Rows + FontResource::GLYPH_GAP);
				x += box.Width + FontResource::GLYPH_GAP;
				continue;
			}
			// The glyph does not fit beside the current shelf; a zero shelf height means the shelf
			// is empty, so the glyph alone is too wide for the atlas.
			VORN_CHECK(shelfHeight > 0, "Texture packing for font failed!");
			y += shelfHeight;
			placements.PushBack({0, y});
			shelfHeight = box.Rows + FontResource::GLYPH_GAP;
			x = box.Width + FontResource::GLYPH_GAP;
		}
		// With width 512 and gap 8, boxes 300x20 and 250x10 go to (0,0) and (0,28), since 308 +
		// 258 > 512, and the result is 28 + 18 = 46.
		return y + shelfHeight;
	}

	std::size_t Impl::AtlasHeightFor(std::size_t shelvesHeight)
	{
		// e.g. 46 becomes 64, and an empty packing gives 1.
		std::size_t height = 1;
		while (height < shelvesHeight)
			height *= 2;
		return height;
	}

	std::size_t Impl::WidestAtlasWidth(std::size_t maxTextureSize)
	{
		std::size_t width = FontResource::ATLAS_WIDTH;
		// e.g. a device reaching 4096 gives 4096, and one reaching 300 keeps 512.
		while (width * 2 <= maxTextureSize)
			width *= 2;
		return width;
	}

	Impl::AtlasLayout Impl::LayOutAtlas(const Dynarray<GlyphBox>& boxes, std::size_t maxTextureSize,
	                                    Dynarray<GlyphPlacement>& placements)
	{
		const std::size_t widest = WidestAtlasWidth(maxTextureSize);
		std::size_t widestGlyph = 0;
		for (const GlyphBox& box : boxes)
			widestGlyph = std::max(widestGlyph, box.Width);
		AtlasLayout layout;
		// The widest width is packed even when a glyph is too wide for it, so that the layout
		// always has a size to report.
		for (std::size_t width = FontResource::ATLAS_WIDTH; width <= widest; width *= 2)
		{
			// An atlas narrower than a glyph cannot hold it at any height.
			if (widestGlyph + FontResource::GLYPH_GAP > width && width < widest)
				continue;
			layout.Width = width;
			layout.Height = AtlasHeightFor(PackGlyphShelves(boxes, placements, width));
			// Checked against the device even at ATLAS_WIDTH, so a device whose textures stay
			// below 512 texels never fits.
			layout.Fits = width <= maxTextureSize && layout.Height <= maxTextureSize;
			if (layout.Fits)
				break;
		}
		return layout;
	}
} // namespace Vorn
