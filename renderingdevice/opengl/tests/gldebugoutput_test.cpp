/*
 * Checks that an OpenGL error raised on purpose is delivered during the faulty call and tagged
 * with the innermost open GLDebugStep. It also checks that the error is written as exactly one
 * "[ERROR]" console line, and that ending a step puts back the step it was opened in. Each test
 * runs on a device in a hidden 32 by 32 window. The last two tests rebuild the device with output
 * switched off or on, because a context only gets its callback if output was enabled while its
 * device was being constructed.
 */
#include "gldebugoutput.hpp"

#include "fixtures/consolecapture.hpp"
#include "glrenderingdevice.hpp"
#include "support/gldebugmessages.hpp"
#include "support/hiddenwindowdevicetest.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vorn;

namespace
{
	// A target no texture can be bound to: the driver reports GL_INVALID_ENUM.
	void RaiseInvalidEnum() { glBindTexture(GL_DEPTH_TEST, 0); }

	// Splits the captured console text into lines and keeps those that start with "[ERROR] ".
	// rfind from position 0 matches only at the start of a line, so a tag further along a line is
	// not counted.
	std::vector<std::string> ErrorLines(const VornTests::ConsoleCapture& console)
	{
		std::istringstream stream(console.GetText());
		std::vector<std::string> lines;
		for (std::string line; std::getline(stream, line);)
			if (line.rfind("[ERROR] ", 0) == 0)
				lines.push_back(line);
		return lines;
	}

	class GLDebugOutputTest : public HiddenWindowDeviceTest<32, 32>
	{
	protected:
		void TearDown() override
		{
			// Resets whatever a test set through SetCurrentStep, so every test starts outside any
			// step.
			GLDebugOutput::SetCurrentStep(nullptr);
			HiddenWindowDeviceTest::TearDown();
		}
	};

	struct StepCase
	{
		const char* Description;
		std::vector<const char*> OpenSteps; // outermost first
		std::string ExpectedStep;           // empty: outside any step
		std::string ExpectedPlace;          // as the log line says it
	};

	// The error is raised with the steps open, innermost last; a step inside another names the message until it
	// ends.
	const StepCase STEP_CASES[] = {
	    {"outside any step", {}, "", "outside any step"},
	    {"in one step", {"skybox"}, "skybox", "in step \"skybox\""},
	    {"in a step inside another", {"renderer set-up", "BRDF table"}, "BRDF table", "in step \"BRDF table\""},
	};

	// For each case the steps are opened outermost first, the error is raised, and then the steps
	// are closed. The single collected message must name the innermost step: "BRDF table" in the
	// nested case, not "renderer set-up".
	TEST_F(GLDebugOutputTest, ErrorIsLoggedAtTheCallWithTheStepThatMadeIt)
	{
		for (const StepCase& stepCase : STEP_CASES)
		{
			SCOPED_TRACE(stepCase.Description);
			const VornTests::ConsoleCapture console;
			const CollectedGLDebugMessages messages;
			{
				// Kept in a vector so the case table decides how many steps are open; nested
				// scopes could only give a fixed depth.
				std::vector<std::unique_ptr<GLDebugStep>> steps;
				for (const char* step : stepCase.OpenSteps)
					steps.push_back(std::make_unique<GLDebugStep>(step));
				RaiseInvalidEnum();
				// Closed innermost first, as scopes close.
				while (!steps.empty())
					steps.pop_back();
			}
			EXPECT_EQ(GLDebugOutput::GetCurrentStep(), nullptr) << "every step closed again";

			// One message, already collected once the faulty call returns, shows the callback ran
			// synchronously inside that call.
			ASSERT_EQ(messages.GetMessages().size(), 1u) << "delivered inside the call, without a debug context";
			const GLDebugMessage& message = messages.GetMessages()[0];
			EXPECT_EQ(message.Type, static_cast<u32>(GL_DEBUG_TYPE_ERROR));
			EXPECT_EQ(message.Source, static_cast<u32>(GL_DEBUG_SOURCE_API));
			EXPECT_EQ(message.Severity, static_cast<u32>(GL_DEBUG_SEVERITY_HIGH));
			EXPECT_EQ(message.Step, stepCase.ExpectedStep);
			EXPECT_NE(message.Text.find("GL_INVALID_ENUM"), std::string::npos) << message.Text;

			const std::vector<std::string> errors = ErrorLines(console);
			ASSERT_EQ(errors.size(), 1u);
			// The ID is taken from the collected message, so only the wording around it is fixed.
			// Everything after ": " must equal the driver's text exactly.
			const std::string expectedStart = "[ERROR] OpenGL error " + std::to_string(message.ID) +
			                                  " (high severity, from the API) " + stepCase.ExpectedPlace + ": ";
			EXPECT_EQ(errors[0].substr(0, expectedStart.size()), expectedStart);
			EXPECT_EQ(errors[0].substr(expectedStart.size()), message.Text);
			// The message is the driver's report, not a flag left for a later glGetError.
			EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
		}
	}

	// Ending "inner" restores "outer", not null. SetCurrentStep replaces the current step
	// directly, without any step object.
	TEST_F(GLDebugOutputTest, StepEndingRestoresTheStepItWasOpenedIn)
	{
		const GLDebugStep outer("outer");
		{
			const GLDebugStep inner("inner");
			EXPECT_STREQ(GLDebugOutput::GetCurrentStep(), "inner");
		}
		EXPECT_STREQ(GLDebugOutput::GetCurrentStep(), "outer");
		GLDebugOutput::SetCurrentStep("replaced");
		EXPECT_STREQ(GLDebugOutput::GetCurrentStep(), "replaced");
	}

	// Off, a device's context gets no callback: its errors stay flags for glGetError and nothing is logged.
	TEST_F(GLDebugOutputTest, DeviceMadeWhileDisabledInstallsNoCallback)
	{
		// The old device is destroyed first so only one device exists at a time. Output is
		// switched back on right after construction, and the context built while it was off must
		// still lack a callback.
		Device.reset();
		GLDebugOutput::SetEnabled(false);
		const VornTests::ConsoleCapture console;
		Device.reset(new GLRenderingDevice(TestWindow, WINDOW_SIZE));
		GLDebugOutput::SetEnabled(true);
		// Created only after output is enabled again, so an empty list comes from the context
		// itself and not from the flag.
		const CollectedGLDebugMessages messages;

		RaiseInvalidEnum();

		EXPECT_TRUE(messages.GetMessages().empty());
		EXPECT_TRUE(ErrorLines(console).empty());
		EXPECT_FALSE(console.Contains("OpenGL debug output is logged"));
		EXPECT_FALSE(glIsEnabled(GL_DEBUG_OUTPUT));
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
	}

	TEST_F(GLDebugOutputTest, DeviceMadeWhileEnabledSaysSoAndOutputIsSynchronous)
	{
		// The device is rebuilt inside the capture so its start-up log, including the debug-output
		// line, is recorded.
		Device.reset();
		const VornTests::ConsoleCapture console;
		Device.reset(new GLRenderingDevice(TestWindow, WINDOW_SIZE));

		EXPECT_TRUE(console.Contains("[INFO] OpenGL debug output is logged\n"));
		EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT));
		EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
	}
} // namespace
