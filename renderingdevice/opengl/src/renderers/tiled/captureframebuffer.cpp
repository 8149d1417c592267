/*
 * Builds square capture targets. CaptureFramebuffer owns a framebuffer and a depth renderbuffer,
 * sized on construction and by ResizeDepth, and takes its colour attachment per call.
 * ReducedSizeCapture wraps one at the drawn size, together with a scratch texture and a second,
 * colourless framebuffer used only as a blit destination. Drawing goes into the scratch image
 * after Bind, and ScaleUpInto blits it with linear filtering into the target level and then
 * detaches that level.
 */
#include "renderers/tiled/captureframebuffer.hpp"

#include "glframebufferstatus.hpp"

#include <epoxy/gl.h>

namespace Vorn
{
	CaptureFramebuffer::CaptureFramebuffer(i32 size)
	{
		glGenFramebuffers(1, &FBO);
		glGenRenderbuffers(1, &DepthRenderbuffer);
		glBindFramebuffer(GL_FRAMEBUFFER, FBO);
		glBindRenderbuffer(GL_RENDERBUFFER, DepthRenderbuffer);
		// Setting storage needs the renderbuffer bound, and it stays bound afterwards.
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, DepthRenderbuffer);
	}

	CaptureFramebuffer::~CaptureFramebuffer()
	{
		glDeleteRenderbuffers(1, &DepthRenderbuffer);
		glDeleteFramebuffers(1, &FBO);
	}

	void CaptureFramebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, FBO); }

	void CaptureFramebuffer::ResizeDepth(i32 size) const
	{
		glBindRenderbuffer(GL_RENDERBUFFER, DepthRenderbuffer);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
	}

	void CaptureFramebuffer::AttachTexture(u32 texture, i32 level) const
	{
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
	}

	void CaptureFramebuffer::AttachCubemapFace(u32 cubemap, u32 face, i32 level) const
	{
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cubemap,
		                       level);
	}

	// Members are built in declaration order, so Scratch and its depth exist before the body makes
	// the scratch texture.
	ReducedSizeCapture::ReducedSizeCapture(i32 drawnSize, u32 internalFormat) : DrawnSize(drawnSize), Scratch(drawnSize)
	{
		glGenTextures(1, &ScratchTexture);
		glBindTexture(GL_TEXTURE_2D, ScratchTexture);
		// This is immutable storage with a single level, the only one the blit reads.
		glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat, drawnSize, drawnSize);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glBindTexture(GL_TEXTURE_2D, 0);
		Scratch.Bind();
		Scratch.AttachTexture(ScratchTexture);
		try
		{
			CheckFramebufferComplete("of a reduced-size capture");
		}
		catch (...)
		{
			// The destructor does not run for a constructor that throws.
			glDeleteTextures(1, &ScratchTexture);
			throw;
		}
		// The target framebuffer is made only after the check passes, so a throw leaves nothing of
		// it behind to delete.
		glGenFramebuffers(1, &TargetFBO);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	ReducedSizeCapture::~ReducedSizeCapture()
	{
		glDeleteFramebuffers(1, &TargetFBO);
		glDeleteTextures(1, &ScratchTexture);
	}

	void ReducedSizeCapture::Bind() const
	{
		Scratch.Bind();
		glViewport(0, 0, DrawnSize, DrawnSize);
	}

	void ReducedSizeCapture::ScaleUpInto(u32 textureTarget, u32 texture, i32 level, i32 targetSize) const
	{
		Scratch.Bind();
		// Scratch.Bind sets both the read and draw bindings; rebinding only the draw side makes
		// the blit read the scratch image and write the target. For a 64 image into 256, each
		// scratch texel covers 4x4 target texels.
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, TargetFBO);
		glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, texture, level);
		glBlitFramebuffer(0, 0, DrawnSize, DrawnSize, 0, 0, targetSize, targetSize, GL_COLOR_BUFFER_BIT, GL_LINEAR);
		// Detaching leaves TargetFBO holding no reference to the target texture between calls.
		glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, 0, 0);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}
} // namespace Vorn
