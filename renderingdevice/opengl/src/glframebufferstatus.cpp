/*
 * Checks whether the currently bound framebuffer is complete, and turns an OpenGL framebuffer
 * status into its readable enumerant name. On any status other than complete,
 * CheckFramebufferComplete logs the name it was given and that status name, binds the default
 * framebuffer, then throws RenderingDeviceSetupFailedException. The caller must bind the
 * framebuffer it wants checked beforehand.
 */
#include "glframebufferstatus.hpp"

#include "rendering/irenderingdevice.hpp"
#include "utils/console.hpp"

#include <epoxy/gl.h>

namespace Vorn
{
	void CheckFramebufferComplete(String const& name)
	{
		// This checks whatever is bound to GL_FRAMEBUFFER at the time of the call, not the
		// framebuffer named in the message.
		const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
		if (status == GL_FRAMEBUFFER_COMPLETE)
			return;
		gConsole.LogError("Framebuffer {} is incomplete: {}", name, GetFramebufferStatusName(status));
		// The exception therefore leaves the default framebuffer bound, not the incomplete one.
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		throw RenderingDeviceSetupFailedException();
	}

	const char* GetFramebufferStatusName(u32 status)
	{
		switch (status)
		{
		case GL_FRAMEBUFFER_COMPLETE:
			return "GL_FRAMEBUFFER_COMPLETE";
		case GL_FRAMEBUFFER_UNDEFINED:
			return "GL_FRAMEBUFFER_UNDEFINED";
		case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
			return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
		case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
			return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
		case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
			return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
		case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
			return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
		case GL_FRAMEBUFFER_UNSUPPORTED:
			return "GL_FRAMEBUFFER_UNSUPPORTED";
		case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
			return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
		case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS:
			return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
		default:
			return "an unknown status (0 when the check itself failed)";
		}
	}
} // namespace Vorn
