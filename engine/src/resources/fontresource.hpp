#pragma once

#include "collections/dynarray.hpp"
#include "defines.hpp"
#include "math/vector.hpp"
#include "rendering/itexturedeviceproxy.hpp"
#include "resources/resourcemanager.hpp"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

// FreeType's face record, named here only so the header needs none of FreeType's own.
struct FT_FaceRec_;

namespace Vorn
{
	// Where one glyph lies in its face's atlas and how it sits on the baseline, in pixels.
	struct FontGlyph
	{
		// Atlas coordinates of the glyph's top-left texel and of its bottom-right corner.
		Vector TextureMinCoord;
		Vector TextureMaxCoord;
		// Bitmap width and rows.
		Vector Size;
		// Left bearing and top bearing (from the baseline up to the bitmap's top row).
		Vector Bearing;
		float Advance = 0.0f;
	};

	// A TrueType font file, shared per path through ResourceManager<FontResource>. Each pixel height it is asked for
	// gets a face of its own on first use: the character codes 0 to 127 rasterised into an atlas on the device, with
	// a FontGlyph per character. The atlas is 512 texels wide; a face whose glyphs do not fit in that width within the
	// device's largest texture height gets the narrowest wider atlas that holds them (512 doubled, up to the device's
	// largest texture). Faces stay until the resource goes.
	//
	// A file that cannot be read, opened or set to a height, or whose glyphs no atlas of the device can hold, logs an
	// ERROR naming the file and the height; that face stays empty (no atlas, no glyphs), so texts using it draw
	// nothing and nothing is thrown at their draw.
	class FontResource : public ResourceBase
	{
	public:
		// The width of every atlas whose face fits in it; only larger faces get wider ones.
		static constexpr std::size_t ATLAS_WIDTH = 512;
		// Empty texels between neighbouring glyphs and below every shelf.
		static constexpr std::size_t GLYPH_GAP = 8;
		static constexpr int CHARACTER_COUNT = 128;
		// Font files larger than this are refused unread.
		static constexpr std::size_t MAX_FONT_FILE_BYTES = 64 * 1024 * 1024;

		struct FontFace
		{
			// Null for a face whose font could not be opened at its height.
			std::unique_ptr<ITextureDeviceProxy> TextureProxy;
			FT_FaceRec_* FTFace = nullptr;
			std::map<char, FontGlyph> Characters;
			// The atlas size in texels; 0 without an atlas.
			std::size_t AtlasWidth = 0;
			std::size_t AtlasHeight = 0;
			// The font's ascender and descender at this height, in pixels from the baseline: up to where its tall
			// letters reach (positive) and down to where its descending ones do (negative); 0 for an empty face.
			float Ascender = 0.0f;
			float Descender = 0.0f;
		};

		// `path` is the full path. The file is first read when a face is built.
		explicit FontResource(const String& path);

		// The face of that pixel height, built first if missing.
		const FontFace& GetFace(std::size_t height) const;
		void LoadFace(std::size_t height) const;
		void LoadFaces(std::initializer_list<std::size_t> heights) const;

		const String& GetFontPath() const { return FontPath; }

	protected:
		~FontResource() override;

	private:
		String FontPath;
		// The file's bytes, read for the first face; FreeType's faces read from them as long as they live.
		mutable std::string FontBytes;
		mutable std::unordered_map<u64, FontFace> Faces;
	};

	namespace Impl
	{
		// A glyph bitmap's size, as the atlas packing sees it.
		struct GlyphBox
		{
			std::size_t Width = 0;
			std::size_t Rows = 0;
		};

		struct GlyphPlacement
		{
			std::size_t X = 0;
			std::size_t Y = 0;
		};

		// Shelf packing in the given order: glyphs go left to right with GLYPH_GAP texels after each, a new shelf
		// starts when the next glyph would pass `atlasWidth`, and a shelf is as high as its highest glyph plus
		// GLYPH_GAP. Fills `placements` (one per box, same order) and returns the sum of all shelf heights.
		// A glyph wider than the atlas can hold is a fatal check.
		std::size_t PackGlyphShelves(const Dynarray<GlyphBox>& boxes, Dynarray<GlyphPlacement>& placements,
		                             std::size_t atlasWidth = FontResource::ATLAS_WIDTH);
		// The atlas height for a packing of `shelvesHeight` texels: the next power of two, at least 1.
		std::size_t AtlasHeightFor(std::size_t shelvesHeight);
		// The widest atlas a device whose textures reach `maxTextureSize` texels gets: ATLAS_WIDTH doubled while it
		// stays within that size (ATLAS_WIDTH itself when the device is smaller still).
		std::size_t WidestAtlasWidth(std::size_t maxTextureSize);

		struct AtlasLayout
		{
			std::size_t Width = 0;
			std::size_t Height = 0;
			// False when even the widest atlas is too high (or too wide) for the device: Width and Height are then
			// that widest atlas's.
			bool Fits = false;
		};
		// The narrowest atlas, from ATLAS_WIDTH doubling up to WidestAtlasWidth(maxTextureSize), that is wide enough
		// for every glyph and whose packing is no higher than `maxTextureSize`, with the glyphs' `placements` in it.
		// Every box must be narrower than the widest atlas by GLYPH_GAP (a fatal check otherwise).
		AtlasLayout LayOutAtlas(const Dynarray<GlyphBox>& boxes, std::size_t maxTextureSize,
		                        Dynarray<GlyphPlacement>& placements);
	} // namespace Impl
} // namespace Vorn

VORN_DECLARE_RESOURCE_REGISTRY(FontResource, gFontResourcesMap)
