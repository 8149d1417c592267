#pragma once

#include "collections/dynarray.hpp"
#include "defines.hpp"
#include "math/color.hpp"
#include "memory/baseobject.hpp"
#include "rendering/itextfieldbufferdeviceproxy.hpp"
#include "resources/fontresource.hpp"
#include "resources/resourcemanager.hpp"
#include "utils/string.hpp"

#include <cstddef>
#include <map>
#include <memory>

namespace Vorn
{
	class ITextureDeviceProxy;

	// The room a line of text takes on screen, in pixels, measured from its position (the start of its baseline).
	struct TextSize
	{
		// From the start of the baseline to the pen after the last character's advance, as the letters are laid out
		// for drawing: spaces count (trailing ones too), characters without a glyph do not. Centred on x, a text
		// starts at x - Width / 2; right-aligned to x, at x - Width.
		float Width = 0.0f;
		// The face's Ascender - Descender: the band the font's letters are designed to fit in, whatever the text, so
		// every text of one font and size measures the same height.
		float Height = 0.0f;
		// Pixels from the baseline up to the face's ascender (positive) and down to its descender (negative or zero).
		// Centred on y, a text's baseline is at y - (Ascender + Descender) / 2.
		float Ascender = 0.0f;
		float Descender = 0.0f;
	};

	// One line of text in one font, pixel size and colour. Its glyph quads live in a device text buffer, rebuilt
	// only when the text, size or font changed, and only when the device is about to draw it. The characters are
	// taken byte by byte: there is no line breaking, no kerning and no control character; a character the face has
	// no glyph for is skipped.
	//
	// Texts and sizes come from games and their players, so out-of-range values are clamped with a WARNING.
	class Text2D : public BaseObject
	{
	public:
		static constexpr u64 MAX_TEXT_LENGTH = 4096;
		static constexpr std::size_t MAX_FONT_SIZE = 512;

		Text2D(const String& path, eResourceSource source, std::size_t fontSize, const String& text,
		       const Color& fontColor);
		~Text2D() override;
		Text2D(const Text2D&) = delete;
		Text2D& operator=(const Text2D&) = delete;

		const String& GetText() const { return Text; }
		// The same text again keeps its laid-out letters, so a text can be set every frame for nothing.
		void SetText(const String& text);
		const String& GetFont() const { return FontPath; }
		eResourceSource GetFontSource() const { return FontSource; }
		// Loads the new font now and gives back the one held before.
		void SetFont(const String& path, eResourceSource source);
		std::size_t GetFontSize() const { return FontSize; }
		void SetFontSize(std::size_t size);
		const Color& GetFontColor() const { return FontColor; }
		// Read by the device at every draw: no rebuild.
		void SetFontColor(const Color& color) { FontColor = color; }

		// Rebuilds the letters when something they depend on changed; the device calls it right before drawing.
		// A text that gives no letter (empty, spaces only, no usable font) drops its buffer, so nothing of an earlier
		// text stays on the screen.
		void UpdateDeviceBuffers() const;
		// Null until a rebuild gave letters, and while the text gives none.
		ITextFieldBufferDeviceProxy* GetTextFieldBuffer() const { return TextFieldBuffer.get(); }
		// The atlas of the face in use; null before the first rebuild and for a font that could not be used.
		ITextureDeviceProxy* GetFontTextureProxy() const;
		// The size the current text takes at the current font and size, laid out as the next draw will; all zeros
		// for a font that cannot be used. Loads the font and builds its face first if no draw has yet.
		TextSize GetSize() const;

	private:
		// The font is taken at the first draw or measure, not at construction.
		void LoadFontIfNeeded() const;

		String Text;
		String FontPath;
		eResourceSource FontSource;
		std::size_t FontSize;
		Color FontColor;
		mutable bool Dirty = true;
		mutable std::unique_ptr<ITextFieldBufferDeviceProxy> TextFieldBuffer;
		mutable FontResource* Font = nullptr;
	};

	namespace Impl
	{
		// The letters of `text` along a baseline starting at x = 0, one per character that has a glyph of non-zero
		// size; characters without a glyph are skipped without moving the pen. Returns where the pen ends, the
		// text's width; `letters` may be null when only that is wanted.
		float LayOutLetters(const std::map<char, FontGlyph>& glyphs, const String& text,
		                    Dynarray<TextFieldLetter>* letters);
	} // namespace Impl
} // namespace Vorn
