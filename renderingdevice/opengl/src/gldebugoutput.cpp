#include "gldebugoutput.hpp"

#include "utils/console.hpp"

#include <epoxy/gl.h>

#include <utility>

#ifndef VORN_GL_DEBUG_OUTPUT
#define VORN_GL_DEBUG_OUTPUT 0
#endif

namespace Vorn
{
	namespace
	{
		bool IsDebugOutputEnabled = VORN_GL_DEBUG_OUTPUT != 0;
		GLDebugOutput::Handler MessageHandler;
		const char* CurrentStep = nullptr;

		// An error is a call that failed; a notification is the driver's chatter; the rest (undefined or
		// deprecated behaviour, portability, performance) is for the programmer to fix.
		eLogLevel LogLevelOf(GLenum type, GLenum severity)
		{
			if (type == GL_DEBUG_TYPE_ERROR)
				return eLogLevel::ERROR;
			if (severity == GL_DEBUG_SEVERITY_NOTIFICATION)
				return eLogLevel::DEBUG;
			return eLogLevel::WARNING;
		}

		void GLAPIENTRY OnDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
		                               const GLchar* text, const void*)
		{
			GLDebugMessage message;
			message.Source = source;
			message.Type = type;
			message.ID = id;
			message.Severity = severity;
			message.Text = length >= 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string(text);
			while (!message.Text.empty() && (message.Text.back() == '\n' || message.Text.back() == ' '))
				message.Text.pop_back();
			if (CurrentStep)
				message.Step = CurrentStep;

			const std::string place = CurrentStep ? "in step \"" + message.Step + "\"" : "outside any step";
			gConsole.Log(LogLevelOf(type, severity), "OpenGL {} {} ({} severity, from the {}) {}: {}",
			             GLDebugOutput::GetTypeName(type), static_cast<u64>(id),
			             GLDebugOutput::GetSeverityName(severity), GLDebugOutput::GetSourceName(source), place.c_str(),
			             message.Text.c_str());
			if (MessageHandler)
				MessageHandler(message);
		}
	} // namespace

	void GLDebugOutput::SetEnabled(bool isEnabled) { IsDebugOutputEnabled = isEnabled; }

	bool GLDebugOutput::IsEnabled() { return IsDebugOutputEnabled; }

	GLDebugOutput::Handler GLDebugOutput::SetHandler(Handler handler) { return std::exchange(MessageHandler, handler); }

	bool GLDebugOutput::Install()
	{
		if (!IsDebugOutputEnabled)
			return false;
		if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug"))
		{
			gConsole.LogWarning("OpenGL debug output is not available: the context has neither OpenGL 4.3 nor "
			                    "GL_KHR_debug");
			return false;
		}
		// Without a debug context drivers may send fewer messages, but they do send the errors once this is on.
		glEnable(GL_DEBUG_OUTPUT);
		// Messages come from inside the call that caused them, so the step named with them is the right one.
		glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
		glDebugMessageCallback(OnDebugMessage, nullptr);
		glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
		// The program loader reports a shader that does not compile or link itself, naming its files.
		glDebugMessageControl(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
		gConsole.LogInfo("OpenGL debug output is logged");
		return true;
	}

	const char* GLDebugOutput::GetCurrentStep() { return CurrentStep; }

	void GLDebugOutput::SetCurrentStep(const char* name) { CurrentStep = name; }

	const char* GLDebugOutput::GetTypeName(u32 type)
	{
		switch (type)
		{
		case GL_DEBUG_TYPE_ERROR:
			return "error";
		case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
			return "deprecated behaviour";
		case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
			return "undefined behaviour";
		case GL_DEBUG_TYPE_PORTABILITY:
			return "portability";
		case GL_DEBUG_TYPE_PERFORMANCE:
			return "performance";
		case GL_DEBUG_TYPE_MARKER:
			return "marker";
		case GL_DEBUG_TYPE_PUSH_GROUP:
			return "push group";
		case GL_DEBUG_TYPE_POP_GROUP:
			return "pop group";
		default:
			return "message";
		}
	}

	const char* GLDebugOutput::GetSeverityName(u32 severity)
	{
		switch (severity)
		{
		case GL_DEBUG_SEVERITY_HIGH:
			return "high";
		case GL_DEBUG_SEVERITY_MEDIUM:
			return "medium";
		case GL_DEBUG_SEVERITY_LOW:
			return "low";
		default:
			return "notification";
		}
	}

	const char* GLDebugOutput::GetSourceName(u32 source)
	{
		switch (source)
		{
		case GL_DEBUG_SOURCE_API:
			return "API";
		case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
			return "window system";
		case GL_DEBUG_SOURCE_SHADER_COMPILER:
			return "shader compiler";
		case GL_DEBUG_SOURCE_THIRD_PARTY:
			return "third party";
		case GL_DEBUG_SOURCE_APPLICATION:
			return "application";
		default:
			return "driver";
		}
	}
} // namespace Vorn
