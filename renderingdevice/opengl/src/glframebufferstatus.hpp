#pragma once

#include "defines.hpp"
#include "utils/string.hpp"

namespace Vorn
{
	// Checks the framebuffer bound to GL_FRAMEBUFFER once its attachments are made. An incomplete one is logged at
	// ERROR with `name` (the target being built) and the driver's status, and the set-up fails with
	// RenderingDeviceSetupFailedException: every draw into it would fail.
	void CheckFramebufferComplete(String const& name);

	// GL_FRAMEBUFFER_COMPLETE, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, ... as the log writes them.
	const char* GetFramebufferStatusName(u32 status);
} // namespace Vorn
