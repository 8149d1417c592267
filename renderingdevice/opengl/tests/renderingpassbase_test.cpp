/*
 * Tests how a rendering pass wires shaders, named input and output targets and framebuffers around
 * a subclass's draw. The fixture writes small GLSL sources into temporary engine assets before any
 * pass is built. ProbePass records the program, draw framebuffer, active unit and the textures on
 * units 0 and 1 at the moment Run calls OnRun, then draws a quad. The tests then check those
 * records, the attachments Finalize builds, the pixels written, and the aborts or exceptions
 * raised on misuse.
 */
#include "renderingpasses/renderingpassbase.hpp"

#include "ecs/world.hpp"
#include "fixtures/consolecapture.hpp"
#include "glrenderingdevice.hpp"
#include "math/aarect.hpp"
#include "math/angle.hpp"
#include "primitives/primitivequad.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "renderingtargets/depthrenderingtarget.hpp"
#include "renderingtargets/texture2dinputtarget.hpp"
#include "renderingtargets/texture2drenderingtarget.hpp"
#include "support/enginedevicetest.hpp"
#include "support/hiddenwindowdevicetest.hpp"
#include "support/offscreendrawing.hpp"
#include "support/tempengineassets.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vorn;
using namespace OffscreenDrawing;

namespace
{
	// The window size. Pixel reads use (8, 4), the centre of a 16 by 8 area.
	constexpr int SCREEN_WIDTH = 16;
	constexpr int SCREEN_HEIGHT = 8;

	// Asset-relative paths. The incomplete-framebuffer error quotes the vertex and fragment paths,
	// so renaming them changes the expected message.
	const char* const VERTEX_PATH = "Shaders/pass.vert.glsl";
	const char* const GEOMETRY_PATH = "Shaders/pass.geom.glsl";
	const char* const TWO_OUTPUTS_PATH = "Shaders/twooutputs.frag.glsl";
	const char* const SAMPLING_PATH = "Shaders/sampling.frag.glsl";

	// Position and texture coordinate pass through untransformed, so the camera and rect given to
	// Run cannot move the quad.
	const char* const VERTEX_SOURCE = R"(#version 430 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoord;
out vec2 vTexCoord;
void main()
{
	vTexCoord = aTexCoord;
	gl_Position = vec4(aPosition, 1.0);
}
)";

	// A pass-through geometry stage, used only to check that a three-stage program links with
	// three shaders attached.
	const char* const GEOMETRY_SOURCE = R"(#version 430 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
in vec2 vTexCoord[];
out vec2 gTexCoord;
void main()
{
	for (int i = 0; i < 3; ++i)
	{
		gTexCoord = vTexCoord[i];
		gl_Position = gl_in[i].gl_Position;
		EmitVertex();
	}
	EndPrimitive();
}
)";

	// Output locations follow the declaration order, as the pass expects.
	const char* const TWO_OUTPUTS_SOURCE = R"(#version 430 core
layout(location = 0) out vec4 color;
layout(location = 1) out vec4 normal;
void main()
{
	color = vec4(1.0, 0.0, 0.0, 1.0);
	normal = vec4(0.0, 1.0, 0.0, 1.0);
}
)";

	// Red from uA, green from uB, so a swapped unit shows.
	const char* const SAMPLING_SOURCE = R"(#version 430 core
uniform sampler2D uA;
uniform sampler2D uB;
in vec2 vTexCoord;
out vec4 color;
void main()
{
	color = vec4(texture(uA, vTexCoord).r, texture(uB, vTexCoord).g, 0.0, 1.0);
}
)";

	// What the pass had bound when OnRun was called, and what it was called with.
	struct RunRecord
	{
		World* WorldData = nullptr;
		const CameraComponent* Camera = nullptr;
		AARect Rect;
		ePassType PassType = ePassType::DEFAULT;
		GLint Program = 0;
		// Starts at -1 so a record that was never filled cannot pass for the window's framebuffer
		// 0.
		GLint DrawFramebuffer = -1;
		// The unit that was active when OnRun began, before the loop below switches units.
		GLint ActiveTexture = 0;
		// The 2D texture bound on units 0 and 1, which the sampling shader reads as uA and uB.
		std::array<GLint, 2> UnitTextures = {};
	};

	// Records every run and draws the quad into whatever the pass bound.
	class ProbePass : public RenderingPassBase
	{
	public:
		using RenderingPassBase::RenderingPassBase;

		const GLShaderProgram& GetProgram() const { return Program; }

		std::vector<RunRecord> Runs;

	protected:
		// State is queried before drawing, so each record shows what the pass itself left bound.
		// It does not show anything the quad draw changes.
		void OnRun(World* world, CameraComponent const* camera, AARect const& rect, ePassType passType) override
		{
			RunRecord record;
			record.WorldData = world;
			record.Camera = camera;
			record.Rect = rect;
			record.PassType = passType;
			glGetIntegerv(GL_CURRENT_PROGRAM, &record.Program);
			glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &record.DrawFramebuffer);
			glGetIntegerv(GL_ACTIVE_TEXTURE, &record.ActiveTexture);
			for (GLint unit = 0; unit < 2; ++unit)
			{
				glActiveTexture(GL_TEXTURE0 + unit);
				glGetIntegerv(GL_TEXTURE_BINDING_2D, &record.UnitTextures[unit]);
			}
			// Switches back to the unit that was active on entry, so the queries leave the pass's
			// state as they found it.
			glActiveTexture(static_cast<GLenum>(record.ActiveTexture));
			Runs.push_back(record);

			// A fixed full-window viewport makes the centre pixel land inside the drawn quad,
			// whatever viewport was set before.
			glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
			Quad.Draw();
		}

	private:
		// A GL object, so ProbePass may only be built once the context from SetUp exists.
		PrimitiveQuad Quad;
	};

	// A target of any type, for the types a pass cannot handle.
	class OddTarget : public RenderingTargetBase
	{
	public:
		// Reports whatever type it was given, which lets a test reach the pass's branch for types
		// it does not support.
		explicit OddTarget(eRenderingTargetType type) : Type(type) {}
		eRenderingTargetType GetType() const override { return Type; }
		void Resize(ScreenSize const&) override {}

	private:
		eRenderingTargetType Type;
	};

	class RenderingPassBaseTest : public HiddenWindowDeviceTest<SCREEN_WIDTH, SCREEN_HEIGHT>
	{
	protected:
		// The base setup runs first to make the GL context. The shader files are written next,
		// because a pass loads its sources when it is constructed.
		void SetUp() override
		{
			HiddenWindowDeviceTest::SetUp();
			Assets = std::make_unique<TempEngineAssets>();
			Assets->WriteEngineAsset(VERTEX_PATH, VERTEX_SOURCE);
			Assets->WriteEngineAsset(GEOMETRY_PATH, GEOMETRY_SOURCE);
			Assets->WriteEngineAsset(TWO_OUTPUTS_PATH, TWO_OUTPUTS_SOURCE);
			Assets->WriteEngineAsset(SAMPLING_PATH, SAMPLING_SOURCE);
		}

		void TearDown() override
		{
			// The asset files go before the context and window are torn down, in the reverse order
			// of SetUp.
			Assets.reset();
			HiddenWindowDeviceTest::TearDown();
		}

		// Builds a vertex and fragment program only. The geometry case constructs its ProbePass
		// directly.
		std::unique_ptr<ProbePass> MakePass(const char* fragmentPath)
		{
			return std::make_unique<ProbePass>(Device.get(), VERTEX_PATH, fragmentPath);
		}

		void Run(RenderingPassBase& pass, ePassType passType = ePassType::DEFAULT)
		{
			// Every run gets the same world, camera and rect, so RunHandsItsArgumentsToTheSubclass
			// can compare them by address and value.
			pass.Run(&TestWorld, &Camera, Rect, passType);
		}

		// A colour target whose every texel is `color`, with repeat wrapping so that a run's clamping shows.
		static std::unique_ptr<Texture2DRenderingTarget> FilledTarget(const std::array<float, 4>& color)
		{
			auto target = std::make_unique<Texture2DRenderingTarget>(GL_RGB8);
			// The framebuffer is needed only to fill the texture, so it is unbound and deleted
			// straight away.
			const GLuint framebuffer = BindColorTexture(target->GetTextureID(), color);
			glBindFramebuffer(GL_FRAMEBUFFER, 0);
			glDeleteFramebuffers(1, &framebuffer);
			glBindTexture(GL_TEXTURE_2D, target->GetTextureID());
			// Repeat wrapping differs from the clamp-to-edge the run is expected to set, so a pass
			// that skipped the change would fail the wrap checks.
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
			glBindTexture(GL_TEXTURE_2D, 0);
			return target;
		}

		static GLint AttachedTexture(GLuint framebuffer, GLenum attachment)
		{
			GLint texture = 0;
			// The framebuffer is rebound to 0 afterwards, so any check of the current binding must
			// happen before calling this.
			glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
			glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
			                                      &texture);
			glBindFramebuffer(GL_FRAMEBUFFER, 0);
			return texture;
		}

		static GLint GetInteger(GLenum parameter)
		{
			GLint value = 0;
			glGetIntegerv(parameter, &value);
			return value;
		}

		static GLint UniformValue(const ProbePass& pass, const char* name)
		{
			const GLuint program = pass.GetProgram().GetProgramHandle();
			// Starts at -1, which a correctly assigned sampler unit can never be.
			GLint value = -1;
			glGetUniformiv(program, glGetUniformLocation(program, name), &value);
			return value;
		}

		std::unique_ptr<TempEngineAssets> Assets;
		World TestWorld;
		// A 60 degree field of view with near and far planes at 0.1 and 100. Tests only compare
		// its address.
		CameraComponent Camera{Angle::FromDegrees(60.0f), 0.1f, 100.0f};
		// Runs from (0.25, 0) to (0.75, 0.5). It is compared for equality only, since the shaders
		// ignore it.
		AARect Rect{Vector2f(0.25f, 0.0f), Vector2f(0.75f, 0.5f)};
	};

	TEST_F(RenderingPassBaseTest, ConstructionBuildsTheProgramAndLeavesThePassUnwired)
	{
		struct ConstructionCase
		{
			const char* Name;
			std::unique_ptr<ProbePass> Pass;
			GLint ShaderCount;
		};
		// Expected shader counts are 2 without a geometry stage and 3 with one. Both passes should
		// start with no framebuffer and no targets.
		ConstructionCase cases[] = {
		    {"vertex and fragment", MakePass(TWO_OUTPUTS_PATH), 2},
		    {"with geometry", std::make_unique<ProbePass>(Device.get(), VERTEX_PATH, GEOMETRY_PATH, TWO_OUTPUTS_PATH),
		     3},
		};
		for (const ConstructionCase& construction : cases)
		{
			SCOPED_TRACE(construction.Name);
			const GLuint program = construction.Pass->GetProgram().GetProgramHandle();
			GLint isLinked = GL_FALSE;
			glGetProgramiv(program, GL_LINK_STATUS, &isLinked);
			EXPECT_EQ(isLinked, GL_TRUE);
			GLint shaderCount = 0;
			glGetProgramiv(program, GL_ATTACHED_SHADERS, &shaderCount);
			EXPECT_EQ(shaderCount, construction.ShaderCount);
			EXPECT_EQ(construction.Pass->GetFBO(), 0u);
			EXPECT_EQ(construction.Pass->GetInputTarget("uA"), nullptr);
			EXPECT_EQ(construction.Pass->GetOutputTarget("color"), nullptr);
		}
	}

	TEST_F(RenderingPassBaseTest, BoundTargetsAreFoundByNameUntilRemoved)
	{
		const auto pass = MakePass(SAMPLING_PATH);
		const auto first = FilledTarget({0, 0, 0, 1});
		const auto second = FilledTarget({0, 0, 0, 1});

		pass->AddInput("uA", first.get());
		// Inputs and outputs are kept apart, so the same name can be bound on both sides without a
		// clash.
		pass->AddOutput("uA", second.get());
		EXPECT_EQ(pass->GetInputTarget("uA"), first.get());
		EXPECT_EQ(pass->GetOutputTarget("uA"), second.get());
		EXPECT_EQ(pass->GetInputTarget("uB"), nullptr);

		// Binding nullptr unbinds the input. The output of the same name stays.
		pass->AddInput("uA", nullptr);
		EXPECT_EQ(pass->GetInputTarget("uA"), nullptr);
		EXPECT_EQ(pass->GetOutputTarget("uA"), second.get());

		// After an unbind, the name can be bound again. Binding over a bound name aborts, as the
		// death test shows.
		pass->AddInput("uA", second.get());
		EXPECT_EQ(pass->GetInputTarget("uA"), second.get());
	}

	TEST_F(RenderingPassBaseTest, PassWithoutOutputsDrawsIntoTheWindow)
	{
		const auto pass = MakePass(TWO_OUTPUTS_PATH);
		// With no outputs, Finalize makes no framebuffer and leaves the FBO at 0.
		pass->Finalize();
		EXPECT_EQ(pass->GetFBO(), 0u);

		// Whatever framebuffer was bound before, the run goes to the window's.
		const auto target = FilledTarget({0, 0, 0, 1});
		const GLuint framebuffer = BindColorTexture(target->GetTextureID(), {0, 0, 0, 1});
		Run(*pass);
		// Deleted only after the run, so the pass had a non-default framebuffer bound when it
		// started.
		glDeleteFramebuffers(1, &framebuffer);

		ASSERT_EQ(pass->Runs.size(), 1u);
		EXPECT_EQ(pass->Runs[0].DrawFramebuffer, 0);
		// The texture stays black, proving the red draw went to the window.
		EXPECT_TRUE(IsPixel(ReadTexture(target->GetTextureID()).At(8, 4), {0, 0, 0, 255}));
	}

	TEST_F(RenderingPassBaseTest, FinalizeAttachesColourOutputsByDeclarationOrderAndTheDepth)
	{
		const auto pass = MakePass(TWO_OUTPUTS_PATH);
		const auto color = FilledTarget({0, 0, 0, 1});
		const auto normal = FilledTarget({0, 0, 0, 1});
		DepthRenderingTarget depth;
		// Outputs are added as normal, depth, color. The attachments must follow the shader's
		// locations instead: color 0, normal 1, depth to the depth attachment.
		pass->AddOutput("normal", normal.get());
		pass->AddOutput("depth", &depth);
		pass->AddOutput("color", color.get());

		pass->Finalize();

		const GLuint framebuffer = pass->GetFBO();
		ASSERT_TRUE(glIsFramebuffer(framebuffer));
		// Checked before AttachedTexture, which rebinds 0 itself and would hide a framebuffer
		// Finalize left bound.
		EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), 0) << "left bound";
		EXPECT_EQ(AttachedTexture(framebuffer, GL_COLOR_ATTACHMENT0), static_cast<GLint>(color->GetTextureID()));
		EXPECT_EQ(AttachedTexture(framebuffer, GL_COLOR_ATTACHMENT1), static_cast<GLint>(normal->GetTextureID()));
		EXPECT_EQ(AttachedTexture(framebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(depth.GetTextureID()));
		glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
		EXPECT_EQ(GetInteger(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
		EXPECT_EQ(GetInteger(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1);
		// Only the two declared colour outputs get draw buffers. The third slot is GL_NONE.
		EXPECT_EQ(GetInteger(GL_DRAW_BUFFER2), GL_NONE);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);

		Run(*pass);

		ASSERT_EQ(pass->Runs.size(), 1u);
		EXPECT_EQ(pass->Runs[0].DrawFramebuffer, static_cast<GLint>(framebuffer));
		// The shader writes constant red to color and green to normal. Each target's centre texel
		// shows which attachment received which output.
		EXPECT_TRUE(IsPixel(ReadTexture(color->GetTextureID()).At(8, 4), {255, 0, 0, 255}));
		EXPECT_TRUE(IsPixel(ReadTexture(normal->GetTextureID()).At(8, 4), {0, 255, 0, 255}));
	}

	// A depth texture cannot hold a colour output: the framebuffer is refused when it is built, naming the pass
	// and its outputs, instead of every later draw into it failing.
	TEST_F(RenderingPassBaseTest, FinalizeRefusesAnIncompleteFramebufferNamingThePass)
	{
		const auto pass = MakePass(TWO_OUTPUTS_PATH);
		const auto color = FilledTarget({0, 0, 0, 1});
		// A depth-format texture wired in as the normal colour output is what makes the attachment
		// incomplete.
		Texture2DRenderingTarget depthAsNormal(GL_DEPTH_COMPONENT24, eRenderTargetType::DEPTH);
		DepthRenderingTarget depth;
		pass->AddOutput("color", color.get());
		pass->AddOutput("normal", &depthAsNormal);
		pass->AddOutput("depth", &depth);
		const VornTests::ConsoleCapture console;

		EXPECT_THROW(pass->Finalize(), RenderingDeviceSetupFailedException);

		// The driver may explain the status in a message of its own first.
		const std::string error = "[ERROR] Framebuffer of the pass Shaders/pass.vert.glsl Shaders/twooutputs.frag.glsl "
		                          "with outputs color, depth, normal is incomplete: "
		                          "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n";
		// Checked first so the substr below cannot start past the end of the text.
		ASSERT_GE(console.GetText().size(), error.size());
		EXPECT_EQ(console.GetText().substr(console.GetText().size() - error.size()), error);
		// The first "[ERROR]" sits where the expected message begins, so no earlier error was
		// printed.
		EXPECT_EQ(console.GetText().find("[ERROR]"), console.GetText().size() - error.size()) << "the only error";
		EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING), 0) << "left unbound";
	}

	TEST_F(RenderingPassBaseTest, InputsAreSampledFromUnitsInNameOrder)
	{
		const auto pass = MakePass(SAMPLING_PATH);
		const auto red = FilledTarget({1, 0, 0, 1});
		const auto green = FilledTarget({0, 1, 0, 1});
		const auto output = FilledTarget({0, 0, 0, 1});
		DepthRenderingTarget depth;
		// uB is added before uA, yet uA must get unit 0, so units follow name order and not
		// insertion order.
		pass->AddInput("uB", green.get());
		pass->AddInput("uA", red.get());
		pass->AddOutput("color", output.get());
		pass->AddOutput("depth", &depth);
		pass->Finalize();
		// Unit 3 is made active so the check at run time shows that the pass itself selected unit
		// 0.
		glActiveTexture(GL_TEXTURE3);

		Run(*pass);

		ASSERT_EQ(pass->Runs.size(), 1u);
		const RunRecord& run = pass->Runs[0];
		EXPECT_EQ(run.Program, static_cast<GLint>(pass->GetProgram().GetProgramHandle()));
		EXPECT_EQ(run.ActiveTexture, GL_TEXTURE0);
		EXPECT_EQ(run.UnitTextures[0], static_cast<GLint>(red->GetTextureID()));
		EXPECT_EQ(run.UnitTextures[1], static_cast<GLint>(green->GetTextureID()));
		EXPECT_EQ(UniformValue(*pass, "uA"), 0);
		EXPECT_EQ(UniformValue(*pass, "uB"), 1);
		for (GLuint texture : {red->GetTextureID(), green->GetTextureID()})
		{
			EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
			EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
		}
		// Red from uA on red and green from uB on green combine into yellow, (255, 255, 0). A
		// swapped unit would not give yellow.
		EXPECT_TRUE(IsPixel(ReadTexture(output->GetTextureID()).At(8, 4), {255, 255, 0, 255}));
	}

	TEST_F(RenderingPassBaseTest, RewiredInputIsSampledOnTheNextRun)
	{
		const auto pass = MakePass(SAMPLING_PATH);
		const auto red = FilledTarget({1, 0, 0, 1});
		const auto black = FilledTarget({0, 0, 0, 1});
		const auto output = FilledTarget({0, 0, 0, 1});
		DepthRenderingTarget depth;
		pass->AddInput("uA", red.get());
		pass->AddInput("uB", black.get());
		pass->AddOutput("color", output.get());
		pass->AddOutput("depth", &depth);
		pass->Finalize();
		// First run: red from uA on red, and green 0 from uB on black, giving (255, 0, 0).
		Run(*pass);
		ASSERT_TRUE(IsPixel(ReadTexture(output->GetTextureID()).At(8, 4), {255, 0, 0, 255}));

		// Unbinding first is required, because binding over a bound name aborts.
		pass->AddInput("uA", nullptr);
		pass->AddInput("uA", black.get());
		Run(*pass);

		EXPECT_EQ(pass->Runs.back().UnitTextures[0], static_cast<GLint>(black->GetTextureID()));
		// Now both samplers read black, so the pixel turns black. The new binding took effect
		// without another Finalize.
		EXPECT_TRUE(IsPixel(ReadTexture(output->GetTextureID()).At(8, 4), {0, 0, 0, 255}));
	}

	TEST_F(RenderingPassBaseTest, RunHandsItsArgumentsToTheSubclass)
	{
		// The pass is never finalized, yet Run still calls OnRun with its arguments.
		const auto pass = MakePass(TWO_OUTPUTS_PATH);

		for (ePassType passType : {ePassType::DEFAULT, ePassType::FORCE_ALL})
			Run(*pass, passType);

		ASSERT_EQ(pass->Runs.size(), 2u);
		for (const RunRecord& run : pass->Runs)
		{
			EXPECT_EQ(run.WorldData, &TestWorld);
			EXPECT_EQ(run.Camera, &Camera);
			EXPECT_EQ(run.Rect, Rect);
		}
		EXPECT_EQ(pass->Runs[0].PassType, ePassType::DEFAULT);
		EXPECT_EQ(pass->Runs[1].PassType, ePassType::FORCE_ALL);
	}

	TEST_F(RenderingPassBaseTest, DestroyingThePassDeletesItsFramebuffer)
	{
		auto pass = MakePass(TWO_OUTPUTS_PATH);
		const auto color = FilledTarget({0, 0, 0, 1});
		DepthRenderingTarget depth;
		pass->AddOutput("color", color.get());
		pass->AddOutput("depth", &depth);
		pass->Finalize();
		const GLuint framebuffer = pass->GetFBO();
		ASSERT_TRUE(glIsFramebuffer(framebuffer));

		// Destroying the pass should delete its framebuffer. The targets stay alive because their
		// unique_ptrs and locals outlive the pass.
		pass.reset();

		EXPECT_FALSE(glIsFramebuffer(framebuffer));
		EXPECT_TRUE(glIsTexture(color->GetTextureID())) << "targets belong to their owner";
	}

	// A colour output the fragment shader does not declare cannot be given an attachment.
	TEST_F(RenderingPassBaseTest, UndeclaredOutputNameFailsTheLookup)
	{
		const auto pass = MakePass(TWO_OUTPUTS_PATH);
		const auto target = FilledTarget({0, 0, 0, 1});
		DepthRenderingTarget depth;
		// "albedo" is not among the fragment shader's outputs, so Finalize has no location to
		// attach it to.
		pass->AddOutput("albedo", target.get());
		pass->AddOutput("depth", &depth);

		EXPECT_THROW(pass->Finalize(), std::out_of_range);
	}

	using RenderingPassBaseDeathTest = RenderingPassBaseTest;

	TEST_F(RenderingPassBaseDeathTest, BindingIsCheckedOnBothSides)
	{
		// With "threadsafe", each death check re-runs the test binary instead of forking the
		// process that holds the GL context.
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		const auto pass = MakePass(SAMPLING_PATH);
		const auto target = FilledTarget({0, 0, 0, 1});
		pass->AddInput("uA", target.get());
		pass->AddOutput("color", target.get());

		// Binding a name that is already bound aborts, on either side.
		EXPECT_DEATH(pass->AddInput("uA", target.get()), "There is a target already bound!");
		EXPECT_DEATH(pass->AddOutput("color", target.get()), "There is a target already bound!");
		// Unbinding a name that was never bound aborts, on either side.
		EXPECT_DEATH(pass->AddInput("uB", nullptr), "There is no target bound!");
		EXPECT_DEATH(pass->AddOutput("depth", nullptr), "There is no target bound!");
	}

	TEST_F(RenderingPassBaseDeathTest, ColourOutputsWithoutDepthStop)
	{
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		const auto pass = MakePass(TWO_OUTPUTS_PATH);
		const auto target = FilledTarget({0, 0, 0, 1});
		pass->AddOutput("color", target.get());

		// Colour outputs with no depth output abort at Finalize.
		EXPECT_DEATH(pass->Finalize(), "Depth buffer not present when constructing FBO!");
	}

	TEST_F(RenderingPassBaseDeathTest, SecondFinalizeStops)
	{
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		const auto pass = MakePass(TWO_OUTPUTS_PATH);
		DepthRenderingTarget depth;
		pass->AddOutput("depth", &depth);
		pass->Finalize();

		// The first Finalize, with only a depth output, succeeds. A second call on the same pass
		// aborts.
		EXPECT_DEATH(pass->Finalize(), "Calling finalize twice!");
	}

	TEST_F(RenderingPassBaseDeathTest, TargetTypesAPassCannotHandleStop)
	{
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		// An input-image type used as an output is rejected at Finalize. A _COUNT type used as an
		// input is rejected only when Run binds inputs.
		OddTarget imageOutput(eRenderingTargetType::TEXTURE_2D_INPUT);
		OddTarget unknownInput(eRenderingTargetType::_COUNT);

		EXPECT_DEATH(
		    {
			    const auto pass = MakePass(TWO_OUTPUTS_PATH);
			    pass->AddOutput("color", &imageOutput);
			    pass->Finalize();
		    },
		    "Unhandled target type!");
		EXPECT_DEATH(
		    {
			    const auto pass = MakePass(SAMPLING_PATH);
			    pass->AddInput("uA", &unknownInput);
			    Run(*pass);
		    },
		    "Unhandled target type!");
	}

	// Images from the engine assets are sampled like screen targets.
	class RenderingPassInputImageTest : public EngineDeviceTest<SCREEN_WIDTH, SCREEN_HEIGHT>
	{
	};

	// Uses the engine's own device, gRenderingDevice, and its asset store instead of the
	// hidden-window fixture.
	TEST_F(RenderingPassInputImageTest, ImageInputIsSampledFromItsTexture)
	{
		Assets->WriteEngineAsset(VERTEX_PATH, VERTEX_SOURCE);
		Assets->WriteEngineAsset(SAMPLING_PATH, SAMPLING_SOURCE);
		// One yellow texel of a binary PPM.
		Assets->WriteEngineAsset("Textures/yellow.ppm", std::string("P6\n1 1\n255\n\xff\xff\x00", 14));
		Texture2DInputTarget image("Textures/yellow.ppm");
		// A texture ID of 0 would mean the image failed to load, so the rest of the test would
		// mean nothing.
		ASSERT_NE(image.GetTextureID(), 0u);
		Texture2DRenderingTarget output(GL_RGB8);
		DepthRenderingTarget depth;
		ProbePass pass(gRenderingDevice, VERTEX_PATH, SAMPLING_PATH);
		pass.AddInput("uA", &image);
		// The same image feeds both samplers, so red from uA and green from uB together give
		// yellow back.
		pass.AddInput("uB", &image);
		pass.AddOutput("color", &output);
		pass.AddOutput("depth", &depth);
		pass.Finalize();
		World* world = GetWorld();
		// The engine's device initialised its renderer, which leaves depth testing on; the depth target here is
		// never cleared.
		glDisable(GL_DEPTH_TEST);

		// A null camera and a default rect are accepted, because ProbePass never reads them.
		pass.Run(world, nullptr, AARect(), ePassType::DEFAULT);

		ASSERT_EQ(pass.Runs.size(), 1u);
		EXPECT_EQ(pass.Runs[0].UnitTextures[0], static_cast<GLint>(image.GetTextureID()));
		EXPECT_EQ(pass.Runs[0].UnitTextures[1], static_cast<GLint>(image.GetTextureID()));
		// The input image gets clamp-to-edge wrapping just as screen targets do.
		EXPECT_EQ(TextureParameter(image.GetTextureID(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
		EXPECT_TRUE(IsPixel(ReadTexture(output.GetTextureID()).At(8, 4), {255, 255, 0, 255}));
	}
} // namespace
