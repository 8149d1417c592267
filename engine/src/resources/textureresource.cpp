/*
 * Decodes an image file into a device texture for one usage. The usage picks how many channels the
 * decoder is asked for; the image loaders refuse anything larger than the device's maximum texture
 * side; then the device creates the texture and the pixels are uploaded. The decoded buffer sits
 * in a unique_ptr with the matching Free function, so it is freed on every way out of the
 * constructor, thrown exceptions included. HDR textures take a separate float path, and any
 * failure throws ResourceLoadFailedException.
 */
#include "resources/textureresource.hpp"

#include "engine.hpp"
#include "resources/image.hpp"
#include "utils/check.hpp"
#include "utils/console.hpp"

#include <memory>

VORN_DEFINE_RESOURCE_REGISTRY(TextureResource, gTextureResourcesMap)

namespace Vorn
{
	namespace
	{
		// ALBEDO, EMISSIVE and RENDER_TARGET ask for four channels and the other listed usages for
		// three. The decoder converts the file to that count, so a one-channel grey file loaded as
		// ALBEDO comes back as four channels per texel.
		int GetRequestedChannels(eTextureUsageType usage)
		{
			switch (usage)
			{
			case eTextureUsageType::ALBEDO:
			case eTextureUsageType::EMISSIVE:
			case eTextureUsageType::RENDER_TARGET:
				return 4;
			case eTextureUsageType::METALLIC:
			case eTextureUsageType::ROUGHNESS:
			case eTextureUsageType::AMBIENT_OCCLUSION:
			case eTextureUsageType::NORMAL:
			case eTextureUsageType::FONT:
			case eTextureUsageType::HDR:
				return 3;
			default:
				// Any usage missing from this switch stops here, so a new eTextureUsageType needs
				// a case before it can be loaded.
				VORN_FAIL("Uknown eTextureUsageType!");
			}
		}
	} // namespace

	TextureResource::TextureResource(const String& path, eTextureUsageType usage)
	{
		gConsole.LogInfo("TextureResource::TextureResource path: {} usage: {}", path, usage);
		const int requestedChannels = GetRequestedChannels(usage);
		IRenderingDevice* device = gEngine->GetRenderingDevice();

		// The HDR path ignores requestedChannels, because LoadImageHDR keeps the file's own
		// channel count.
		if (usage == eTextureUsageType::HDR)
		{
			// Owned so that a device failure on the way still frees the pixels.
			std::unique_ptr<float, void (*)(float*)> data(
			    LoadImageHDR(path, &Width, &Height, &Channels, device->GetMaxTextureSize()), FreeImageHDR);
			if (!data)
				throw ResourceLoadFailedException();
			// The device reads three floats per texel; a grey image converted to floats holds fewer and would be
			// read past its end.
			if (Channels < 3)
			{
				gConsole.LogError("TextureResource::TextureResource {} has {} channels, an HDR texture needs 3", path,
				                  Channels);
				throw ResourceLoadFailedException();
			}
			gConsole.LogInfo("TextureResource::TextureResource loaded width: {}, height: {}, channels: {}", Width,
			                 Height, Channels);
			// The device texture is always given three channels here.
			TextureProxy = device->CreateTexture(Width, Height, 3, eTextureUsageType::HDR);
			TextureProxy->SetContentHDR(data.get());
			return;
		}

		std::unique_ptr<unsigned char, void (*)(unsigned char*)> data(
		    LoadImage(path, &Width, &Height, &Channels, requestedChannels, device->GetMaxTextureSize()), FreeImage);
		if (!data)
			throw ResourceLoadFailedException();
		gConsole.LogInfo(
		    "TextureResource::TextureResource loaded width: {}, height: {}, channels: {}, desiredChannels: {}", Width,
		    Height, Channels, requestedChannels);
		// Channels holds the file's own count and is only logged; the buffer holds
		// requestedChannels per texel, so that count sizes the texture.
		TextureProxy = device->CreateTexture(Width, Height, requestedChannels, usage);
		TextureProxy->SetContent(data.get());
	}

	TextureResource::~TextureResource() = default;
} // namespace Vorn
