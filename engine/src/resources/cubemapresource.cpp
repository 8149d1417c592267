/*
 * Builds a device cubemap from six HDR images, one per side, each loaded with the device's largest
 * texture size as its limit. The cubemap is as large as the widest and highest side. Any side of
 * another size or channel count is first copied by MakeFace into a three-float buffer of that
 * size. The loaded images are freed on every path: after a failed load, after a device failure
 * (which is then rethrown) and after all faces are uploaded.
 */
#include "resources/cubemapresource.hpp"

#include "engine.hpp"
#include "resources/image.hpp"
#include "utils/console.hpp"

#include <cstddef>
#include <vector>

namespace Vorn
{
	namespace
	{
		struct SideImage
		{
			int Width = 0;
			int Height = 0;
			int Channels = 0;
		};

		// The device reads every face as width x height texels of three floats, at the cubemap's size. A side
		// that is smaller or has another channel count is copied into such a buffer first (bottom-left aligned,
		// grey replicated, alpha dropped) instead of being read past its end.
		std::vector<float> MakeFace(const float* image, const SideImage& side, int width, int height)
		{
			// Zero-filled, so texels a smaller side does not cover stay black; e.g. a 256x256 side
			// in a 512x512 cubemap fills only a quarter of its face.
			std::vector<float> face(static_cast<std::size_t>(width) * height * 3, 0.0f);
			for (int y = 0; y < side.Height; ++y)
			{
				for (int x = 0; x < side.Width; ++x)
				{
					const float* source = image + (static_cast<std::size_t>(y) * side.Width + x) * side.Channels;
					float* target = face.data() + (static_cast<std::size_t>(y) * width + x) * 3;
					// One or two channels are read as grey, perhaps with alpha, and the first
					// channel fills all three; with four channels only the first three are copied.
					const bool isGrey = side.Channels < 3;
					target[0] = source[0];
					target[1] = isGrey ? source[0] : source[1];
					target[2] = isGrey ? source[0] : source[2];
				}
			}
			return face;
		}
	} // namespace

	CubemapResource::CubemapResource(EnumArray<String, eCubemapSide> paths)
	{
		gConsole.LogInfo("CubemapResource::CubemapResource path:{}", paths[eCubemapSide::NEGATIVE_X]);

		EnumArray<SideImage, eCubemapSide> sides;
		for (u64 index = 0; index < EnumSize<eCubemapSide>(); ++index)
		{
			const eCubemapSide side = static_cast<eCubemapSide>(index);
			SideImage& image = sides[side];
			Images[side] =
			    LoadImageHDR(EvaluateFullResourcePath(eResourceSource::ENGINE, paths[side]), &image.Width,
			                 &image.Height, &image.Channels, gEngine->GetRenderingDevice()->GetMaxTextureSize());
			if (!Images[side])
			{
				// Frees the sides loaded before this one too, so no image outlives the throw.
				for (float*& loaded : Images)
				{
					FreeImageHDR(loaded);
					loaded = nullptr;
				}
				throw ResourceLoadFailedException();
			}
			// e.g. sides of 512x512 and 1024x256 give a 1024x512 cubemap.
			Width = image.Width > Width ? image.Width : Width;
			Height = image.Height > Height ? image.Height : Height;
		}

		try
		{
			TextureProxy = gEngine->GetRenderingDevice()->CreateCubemap(Width, Height);
			for (u64 index = 0; index < EnumSize<eCubemapSide>(); ++index)
			{
				const eCubemapSide side = static_cast<eCubemapSide>(index);
				const SideImage& image = sides[side];
				// Only a side already at the cubemap's size with three channels is handed to the
				// device as loaded.
				if (image.Width == Width && image.Height == Height && image.Channels == 3)
				{
					TextureProxy->SetContent(side, Images[side]);
				}
				else
				{
					const std::vector<float> face = MakeFace(Images[side], image, Width, Height);
					TextureProxy->SetContent(side, face.data());
				}
			}
		}
		catch (...)
		{
			for (float*& image : Images)
				FreeImageHDR(image);
			throw;
		}

		for (float*& image : Images)
		{
			FreeImageHDR(image);
			image = nullptr;
		}
	}

	CubemapResource::~CubemapResource() = default;
} // namespace Vorn
