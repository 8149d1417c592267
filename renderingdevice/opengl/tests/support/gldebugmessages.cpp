// Test support, linked into every device test program: each device the tests make installs the driver's debug
// message callback, and an OpenGL error fails the test whose call raised it, naming the step that made it.
#include "gldebugoutput.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

namespace
{
	class GLErrorsFailTests : public testing::Environment
	{
	public:
		void SetUp() override
		{
			Vorn::GLDebugOutput::SetEnabled(true);
			Vorn::GLDebugOutput::SetHandler(
			    [](const Vorn::GLDebugMessage& message)
			    {
				    if (message.Type == GL_DEBUG_TYPE_ERROR)
					    ADD_FAILURE() << "OpenGL error " << message.ID << " in step \""
					                  << (message.Step.empty() ? "(none)" : message.Step) << "\": " << message.Text;
			    });
		}

		void TearDown() override { Vorn::GLDebugOutput::SetHandler(nullptr); }
	};

	testing::Environment* const GL_ERRORS_FAIL_TESTS = testing::AddGlobalTestEnvironment(new GLErrorsFailTests());
} // namespace
