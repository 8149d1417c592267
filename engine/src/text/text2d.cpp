/*
 * Keeps a string with its font path, source, size and colour, and turns them into letter quads for
 * the rendering device. The setters clamp their input and set Dirty. The font is loaded through
 * ResourceManager only when first needed and released in the destructor. UpdateDeviceBuffers
 * rebuilds the quads from the font face's glyphs when Dirty is set: it creates the device
 * text-field buffer on demand and drops it when there is nothing to draw. GetSize runs the same
 * layout routine without output to measure the width.
 */
#include "text/text2d.hpp"

#include "engine.hpp"
#include "rendering/irenderingdevice.hpp"
#include "utils/console.hpp"

#include <utility>

namespace Vorn
{
	namespace
	{
		// The cut is at MAX_TEXT_LENGTH in the units String::GetLength counts; shorter text is
		// returned unchanged.
		String ClampedText(const String& text)
		{
			if (text.GetLength() <= Text2D::MAX_TEXT_LENGTH)
				return text;
			gConsole.LogWarning("Text2D: a text of {} characters is longer than {}; only the first {} are kept",
			                    text.GetLength(), Text2D::MAX_TEXT_LENGTH, Text2D::MAX_TEXT_LENGTH);
			return text.Substr(0, Text2D::MAX_TEXT_LENGTH);
		}

		std::size_t ClampedFontSize(std::size_t size)
		{
			if (size <= Text2D::MAX_FONT_SIZE)
				return size;
			gConsole.LogWarning("Text2D: font size {} is larger than {}; {} is used", size, Text2D::MAX_FONT_SIZE,
			                    Text2D::MAX_FONT_SIZE);
			return Text2D::MAX_FONT_SIZE;
		}
	} // namespace

	Text2D::Text2D(const String& path, eResourceSource source, std::size_t fontSize, const String& text,
	               const Color& fontColor)
	    : Text(ClampedText(text)), FontPath(path), FontSource(source), FontSize(ClampedFontSize(fontSize)),
	      FontColor(fontColor)
	{
	}

	Text2D::~Text2D()
	{
		if (Font)
			ResourceManager<FontResource>::Release(Font);
	}

	void Text2D::SetText(const String& text)
	{
		String clamped = ClampedText(text);
		// Setting the same text again leaves Dirty alone, so calling SetText with an unchanged
		// string every frame does not rebuild the device buffer.
		if (clamped == Text)
			return;
		Text = std::move(clamped);
		Dirty = true;
	}

	void Text2D::SetFontSize(std::size_t size)
	{
		// Unlike SetText, this marks the text dirty even when the clamped size is unchanged.
		FontSize = ClampedFontSize(size);
		Dirty = true;
	}

	void Text2D::SetFont(const String& path, eResourceSource source)
	{
		FontPath = path;
		FontSource = source;
		FontResource* previous = Font;
		// Load may leave Font null; LoadFontIfNeeded then tries again on the next
		// UpdateDeviceBuffers or GetSize.
		Font = ResourceManager<FontResource>::Load(FontPath, FontSource);
		if (previous)
			ResourceManager<FontResource>::Release(previous);
		Dirty = true;
	}

	void Text2D::UpdateDeviceBuffers() const
	{
		if (!Dirty)
			return;
		// Dirty is cleared before the font is loaded, so after a failed load nothing is retried
		// until a setter marks the text dirty again.
		Dirty = false;

		LoadFontIfNeeded();
		Dynarray<TextFieldLetter> letters;
		if (Font && !Text.IsEmpty())
			Impl::LayOutLetters(Font->GetFace(FontSize).Characters, Text, &letters);
		// Letters stay empty with no font, with empty text, or when every glyph has zero size, as
		// with spaces only; the buffer is then dropped so nothing is drawn.
		if (letters.IsEmpty())
		{
			TextFieldBuffer.reset();
			return;
		}
		if (!TextFieldBuffer)
			TextFieldBuffer = gEngine->GetRenderingDevice()->CreateTextFieldBuffer();
		TextFieldBuffer->SetText(letters.GetSize(), letters.GetData());
	}

	void Text2D::LoadFontIfNeeded() const
	{
		if (!Font)
			Font = ResourceManager<FontResource>::Load(FontPath, FontSource);
	}

	ITextureDeviceProxy* Text2D::GetFontTextureProxy() const
	{
		// The font is not loaded here, so this returns null until UpdateDeviceBuffers or GetSize
		// has loaded it.
		if (!Font)
			return nullptr;
		return Font->GetFace(FontSize).TextureProxy.get();
	}

	TextSize Text2D::GetSize() const
	{
		LoadFontIfNeeded();
		if (!Font)
			return {};
		const FontResource::FontFace& face = Font->GetFace(FontSize);
		TextSize size;
		size.Width = Impl::LayOutLetters(face.Characters, Text, nullptr);
		// With an ascender of 12 and a descender of -4, the height is 16.
		size.Height = face.Ascender - face.Descender;
		size.Ascender = face.Ascender;
		size.Descender = face.Descender;
		return size;
	}

	// The pen moves right by each glyph's Advance. Characters missing from the map are skipped
	// without moving it. For a glyph with bearing (1,10), size (8,10) and advance 9 at pen 0, the
	// quad starts at x 1 and y 0 (the bottom, relative to the baseline), and the pen ends at 9.
	float Impl::LayOutLetters(const std::map<char, FontGlyph>& glyphs, const String& text,
	                          Dynarray<TextFieldLetter>* letters)
	{
		if (letters)
			letters->Reserve(text.GetLength());
		float penX = 0.0f;
		for (u64 i = 0; i < text.GetLength(); ++i)
		{
			// The lookup is per char of the String, one byte at a time.
			const auto found = glyphs.find(text[i]);
			if (found == glyphs.end())
				continue;
			const FontGlyph& glyph = found->second;
			if (letters && glyph.Size.x > 0.0f && glyph.Size.y > 0.0f)
			{
				TextFieldLetter letter;
				letter.PosX = penX + glyph.Bearing.x;
				letter.SizeX = glyph.Size.x;
				letter.PosY = glyph.Bearing.y - glyph.Size.y;
				letter.SizeY = glyph.Size.y;
				letter.MinU = glyph.TextureMinCoord.x;
				letter.MaxU = glyph.TextureMaxCoord.x;
				letter.MinV = glyph.TextureMinCoord.y;
				letter.MaxV = glyph.TextureMaxCoord.y;
				letters->PushBack(letter);
			}
			penX += glyph.Advance;
		}
		return penX;
	}
} // namespace Vorn
