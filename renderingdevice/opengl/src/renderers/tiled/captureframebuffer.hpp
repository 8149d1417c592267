#pragma once

#include "defines.hpp"

namespace Vorn
{
	// A framebuffer with a square 24-bit depth renderbuffer, made for one capture and deleted with it; the
	// colour target is attached per face or level. Leaves the framebuffer and the renderbuffer bound.
	class CaptureFramebuffer
	{
	public:
		explicit CaptureFramebuffer(i32 size);
		~CaptureFramebuffer();
		CaptureFramebuffer(const CaptureFramebuffer&) = delete;
		CaptureFramebuffer& operator=(const CaptureFramebuffer&) = delete;

		void Bind() const;
		// Reallocates the depth to size x size; the framebuffer must be bound.
		void ResizeDepth(i32 size) const;
		// Attaches `level` of a 2D texture, or of cubemap face `face` (0 = +X ... 5 = -Z), as colour 0; the
		// framebuffer must be bound.
		void AttachTexture(u32 texture, i32 level = 0) const;
		void AttachCubemapFace(u32 cubemap, u32 face, i32 level = 0) const;

	private:
		u32 FBO = 0;
		u32 DepthRenderbuffer = 0;
	};

	// Draws a capture at a reduced size into a scratch image and scales it up bilinearly into its target. For a
	// result blurred far beyond its texel size (a rough prefiltered level, the BRDF table) the picture is the same
	// within a small fraction of a level of 255, for a fraction of the work.
	class ReducedSizeCapture
	{
	public:
		// Drawings of `drawnSize` squared, in `internalFormat`, with a depth buffer.
		ReducedSizeCapture(i32 drawnSize, u32 internalFormat);
		~ReducedSizeCapture();
		ReducedSizeCapture(const ReducedSizeCapture&) = delete;
		ReducedSizeCapture& operator=(const ReducedSizeCapture&) = delete;

		// Binds the scratch framebuffer and sets the viewport to the drawn size.
		void Bind() const;
		// Scales what was drawn since Bind up into `level` of `texture`, `targetSize` squared: a 2D texture
		// (`textureTarget` GL_TEXTURE_2D) or a cubemap face (GL_TEXTURE_CUBE_MAP_POSITIVE_X + face). Leaves no
		// framebuffer bound.
		void ScaleUpInto(u32 textureTarget, u32 texture, i32 level, i32 targetSize) const;

	private:
		i32 DrawnSize = 0;
		u32 ScratchTexture = 0;
		CaptureFramebuffer Scratch;
		u32 TargetFBO = 0;
	};
} // namespace Vorn
