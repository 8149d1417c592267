#pragma once

#include "defines.hpp"

#include <functional>
#include <string>

namespace Vorn
{
	// One message of the driver's KHR_debug output, with the device's step that was running when it came.
	struct GLDebugMessage
	{
		u32 Source = 0;   // GL_DEBUG_SOURCE_*
		u32 Type = 0;     // GL_DEBUG_TYPE_*
		u32 ID = 0;       // the driver's number for the message
		u32 Severity = 0; // GL_DEBUG_SEVERITY_*
		std::string Text;
		std::string Step; // empty outside any named step
	};

	// The driver's own report of bad calls (KHR_debug: core in OpenGL 4.3, an extension before), logged at the call
	// with the name of the step that made it instead of surfacing as a wrong picture passes later. The callback is
	// installed by each device on its context when debug output is enabled: by default in builds configured with
	// VORN_GL_DEBUG_OUTPUT (on for Debug builds), and always in the device tests.
	namespace GLDebugOutput
	{
		// Takes effect for contexts created afterwards.
		void SetEnabled(bool isEnabled);
		bool IsEnabled();

		// Called with every message after it is logged; an empty handler (the default) only logs. Tests install
		// one that fails the test on errors.
		using Handler = std::function<void(GLDebugMessage const&)>;
		// Returns the handler it replaces.
		Handler SetHandler(Handler handler);

		// Enables synchronous debug output on the current context and installs the callback, when enabled and the
		// context offers it (OpenGL 4.3, or GL_KHR_debug on an older one). Logs which; true when installed.
		bool Install();

		// The step whose OpenGL calls are running, named in every message; null outside any. The name must outlive
		// its use as the current step (a string literal).
		const char* GetCurrentStep();
		void SetCurrentStep(const char* name);

		// Readable names of a message's enumerations, as the log writes them.
		const char* GetTypeName(u32 type);
		const char* GetSeverityName(u32 severity);
		const char* GetSourceName(u32 source);
	} // namespace GLDebugOutput

	// Names the current step for its lifetime and restores the one before it, for steps inside steps (a capture
	// during a frame, a target built during a resize).
	class GLDebugStep
	{
	public:
		explicit GLDebugStep(const char* name) : Previous(GLDebugOutput::GetCurrentStep())
		{
			GLDebugOutput::SetCurrentStep(name);
		}
		~GLDebugStep() { GLDebugOutput::SetCurrentStep(Previous); }
		GLDebugStep(const GLDebugStep&) = delete;
		GLDebugStep& operator=(const GLDebugStep&) = delete;

	private:
		const char* Previous = nullptr;
	};
} // namespace Vorn
