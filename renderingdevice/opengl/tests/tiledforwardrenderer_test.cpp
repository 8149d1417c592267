/*
 * Tests the tiled forward renderer of the OpenGL device by drawing small scenes on a 256 x 144
 * screen and reading back its targets, buffers, uniforms, console lines and grabbed frames. The
 * fixture spawns a perspective camera on viewport 0 and captures the console. Each test then swaps
 * in a frame-grabbing wrapper around a fresh renderer and builds its scene through helpers that
 * write the sky panorama and sphere mesh as engine assets. RenderFrame runs the camera phase
 * before the device draws. Light culling is checked against a double-precision model of each
 * tile's volume, and depth of field against full-screen runs of shader programs. Tests that expect
 * driver errors collect the debug messages themselves, because otherwise any driver error fails
 * the test.
 */
#include "renderers/tiled/tiledforwardrenderer.hpp"

#include "debugdrawing/debugdrawstateworldcomponent.hpp"
#include "ecs/deferredtasksystem.hpp"
#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "fixtures/consolecapture.hpp"
#include "glrenderingdevice.hpp"
#include "glshaderprogram.hpp"
#include "math/angle.hpp"
#include "math/quaternion.hpp"
#include "math/vector.hpp"
#include "movement/movementsystem.hpp"
#include "particles/particlecomponent.hpp"
#include "particles/particleupdatesystem.hpp"
#include "primitives/primitivequad.hpp"
#include "renderers/common/passtimings.hpp"
#include "renderers/sceneview.hpp"
#include "renderers/tiled/brdftable.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/camera/camerasystem.hpp"
#include "rendering/lights/directionallightcomponent.hpp"
#include "rendering/lights/pointlightcomponent.hpp"
#include "rendering/meshrenderingcomponent.hpp"
#include "rendering/postprocesssettingscomponent.hpp"
#include "rendering/skyboxworldcomponent.hpp"
#include "rendering/viewportworldcomponent.hpp"
#include "support/enginedevicetest.hpp"
#include "support/framegrabbing.hpp"
#include "support/gldebugmessages.hpp"
#include "support/globjectqueries.hpp"
#include "support/offscreendrawing.hpp"
#include "support/referencedepthoffield.hpp"
#include "support/testmeshes.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Vorn;

namespace
{
	// The screen is 16 x 9 tiles. The Init test expects the log line "workGroups: (16,9)" at this
	// size, so TILE_SIZE is 16 pixels, and 256 / 16 and 144 / 16 both divide evenly.
	constexpr int SCREEN_WIDTH = 256;
	constexpr int SCREEN_HEIGHT = 144;
	constexpr int TILE_SIZE = TiledForwardRenderer::TILE_SIZE;
	// The number of point-light slots the renderer's buffers hold. The light buffer holds
	// MAX_LIGHTS records of 12 floats (48 bytes), and each tile's index list holds MAX_LIGHTS
	// entries of 4 bytes.
	constexpr int MAX_LIGHTS = 1024;

	// Both paths are relative to the engine assets root. AddSky and AddSphere write these files
	// again on every call, so a test can add several spheres that share one mesh file.
	constexpr const char* SKY_PATH = "Textures/TestSky.hdr";
	constexpr const char* SPHERE_PATH = "Models/TestSphere.obj";

	// Linear RGB of one half of the test panorama, handed to the panorama writer as three floats.
	struct Rgb
	{
		float R = 0.0f;
		float G = 0.0f;
		float B = 0.0f;
	};

	// Blue sky above the horizon, dark brown ground below it.
	constexpr Rgb SKY = {0.25f, 0.5f, 2.0f};
	// The ground has red above blue (0.0625 over 0.03125), while the sky has blue above green
	// above red. This lets the sky test tell the two halves apart by channel order, not just by
	// brightness.
	constexpr Rgb GROUND = {0.0625f, 0.046875f, 0.03125f};

	// The sphere's centre and the camera: the camera sits at the origin looking down -Z.
	const Vector SPHERE_CENTRE(0.0f, 0.0f, -5.0f);
	// No emission and a light grey base colour. The lighting tests read brightness and greyness
	// from this surface.
	const Material GREY_MATERIAL(Color(0.0f, 0.0f, 0.0f), Color(0.8f, 0.8f, 0.8f), 0.5f, 0.0f, 0.5f);

	// Reads the value the program currently holds for a uniform, which is whatever the renderer
	// last set while drawing the frame just rendered.
	float UniformFloat(const GLShaderProgram& program, const char* name)
	{
		GLfloat value = 0.0f;
		glGetUniformfv(program.GetProgramHandle(), glGetUniformLocation(program.GetProgramHandle(), name), &value);
		return value;
	}

	GLint UniformInt(const GLShaderProgram& program, const char* name)
	{
		GLint value = 0;
		glGetUniformiv(program.GetProgramHandle(), glGetUniformLocation(program.GetProgramHandle(), name), &value);
		return value;
	}

	// Fetches all four components of a vec4 uniform. It is used for array elements such as
	// uDirectionalLight[i].Direction, whose names are built at run time.
	std::array<float, 4> UniformVec4(const GLShaderProgram& program, const std::string& name)
	{
		std::array<float, 4> value = {};
		glGetUniformfv(program.GetProgramHandle(), glGetUniformLocation(program.GetProgramHandle(), name.c_str()),
		               value.data());
		return value;
	}

	using OffscreenDrawing::TextureLevelParameter;
	using OffscreenDrawing::TextureParameter;

	// Each test starts from a device of the screen size, a perspective camera of 60 degrees (near
	// 0.1, far 100) on viewport 0, and a console capture. The capture only sees what is logged
	// after the base set-up has finished.
	class TiledForwardRendererTest : public EngineDeviceTest<SCREEN_WIDTH, SCREEN_HEIGHT>
	{
	protected:
		void SetUp() override
		{
			EngineDeviceTest::SetUp();
			// A failed base set-up leaves no device to build on, so set-up stops here before the
			// camera code runs against it.
			ASSERT_FALSE(HasFatalFailure());
			// The capture is created after the device, so lines logged while the device was being
			// made are not in its text. CountLogLines and LogLinesStartingWith only see what
			// follows.
			Console = std::make_unique<VornTests::ConsoleCapture>();

			Entity* cameraEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			Camera = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
			    GetWorld(), cameraEntity, Angle::FromDegrees(60.0f), 0.1f, 100.0f);
			// Viewport 0 draws through this camera. Tests that build a new camera must set it here
			// again, or the old camera keeps drawing.
			GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, Camera);
		}

		void TearDown() override
		{
			Console.reset();
			EngineDeviceTest::TearDown();
		}

		World* GetWorld() const { return TestEngine->GetWorld(); }

		// Replaces the device's own renderer with one whose frames the test sees.
		TiledForwardRenderer& UseFrameGrabbingRenderer()
		{
			// The wrapper is handed &LastFrame, which RenderFrame returns as the drawn frame.
			// Constructing the wrapped renderer runs its Init, and SetRenderer hands ownership to
			// the device. The returned reference is only valid until the device's renderer is
			// replaced again.
			auto renderer = std::make_unique<FrameGrabbingRenderer<TiledForwardRenderer>>(RenderingDevice, &LastFrame);
			FrameGrabbingRenderer<TiledForwardRenderer>* grabbing = renderer.get();
			RenderingDevice->SetRenderer(std::move(renderer));
			return grabbing->GetInner();
		}

		// The camera phase fills the camera's matrices, then the device draws every viewport and swaps.
		const Frame& RenderFrame()
		{
			// This must precede RenderWorld, because the renderer draws with whatever matrices the
			// camera holds.
			CameraSystem::CameraUpdatePhase(GetWorld());
			RenderingDevice->RenderWorld(GetWorld());
			// Returns a reference to the fixture's own frame, which the next RenderFrame
			// overwrites. Tests that compare two frames copy the first into a Frame of their own.
			return LastFrame;
		}

		// A panorama whose upper half is the sky and lower half the ground.
		void AddSky() const
		{
			// The panorama is rewritten on every call. The world component then loads it by path
			// from the engine source.
			Assets->WriteTwoTonePanorama(SKY_PATH, {SKY.R, SKY.G, SKY.B}, {GROUND.R, GROUND.G, GROUND.B});
			GetWorld()->AddWorldComponent<SkyboxWorldComponent>(SKY_PATH, eResourceSource::ENGINE);
		}

		MeshRenderingComponent* AddSphere(const Vector& centre, const Material& material,
		                                  eBlendingMode blending = eBlendingMode::OPAQUE)
		{
			// The mesh file is written before the component loads it by path.
			Assets->WriteEngineAsset(SPHERE_PATH, SphereObj());
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetLocalTranslation(centre);
			auto* mesh = DeferredTaskSystem::AddComponentImmediate<MeshRenderingComponent>(
			    GetWorld(), entity, SPHERE_PATH, eResourceSource::ENGINE);
			// A null mesh means the written file was not loaded. The test continues so its
			// remaining checks still report.
			EXPECT_NE(mesh->GetMesh(), nullptr);
			mesh->SetMaterial(0, material);
			mesh->SetBlendingMode(blending);
			return mesh;
		}

		// Shines toward +X: the sphere's left side (seen from the camera) is lit.
		DirectionalLightComponent* AddLightFromTheLeft(float intensity = 3.0f)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			// A rotation of -90 degrees about Y turns the entity's forward to +X. The two checks
			// below confirm this before the light is added, so a change in rotation convention
			// fails here rather than in a later brightness check.
			entity->GetTransform().SetLocalRotation(Quaternion(Vector::UNIT_Y, Angle::FromDegrees(-90.0f)));
			const Vector forward = MovementSystem::GetGlobalForward(entity->GetTransform());
			EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
			EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
			return DeferredTaskSystem::AddComponentImmediate<DirectionalLightComponent>(GetWorld(), entity,
			                                                                            Color::WHITE, intensity);
		}

		PointLightComponent* AddPointLight(const Vector& position, const Color& color, float intensity, float range)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetLocalTranslation(position);
			return DeferredTaskSystem::AddComponentImmediate<PointLightComponent>(GetWorld(), entity, color, intensity,
			                                                                      range);
		}

		// Depth of field with a band wide enough to keep the whole scene sharp.
		PostprocessSettingsComponent* AddSharpSettings(float exposure)
		{
			auto* settings =
			    DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(GetWorld(), Camera->GetOwner());
			settings->Exposure = exposure;
			// A focus point of 0 with a range of 10000 puts every depth up to 10000 inside the
			// focus band, so no pixel is blurred. SharpSceneCopiesEveryTileThroughDepthOfField
			// relies on this.
			settings->DOFPoint = 0.0f;
			settings->DOFRange = 10000.0f;
			return settings;
		}

		// Where a world-space point lands on the screen, in pixels from the bottom-left corner.
		std::array<int, 2> ScreenPixel(const Vector& world) const
		{
			// Runs the camera phase itself, so the projection matches the current transforms even
			// before the first frame.
			CameraSystem::CameraUpdatePhase(GetWorld());
			const Vector clip = Camera->GetClipFromWorld() * Vector(world.x, world.y, world.z, 1.0f);
			// Applies the perspective divide, then maps NDC [-1, 1] to pixels. For example, the
			// sphere centre (0, 0, -5) gives clip x = y = 0 and so pixel (128, 72). The cast
			// truncates to the pixel the point falls in.
			return {static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * SCREEN_WIDTH),
			        static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * SCREEN_HEIGHT)};
		}

		// Counts console lines equal to `line` in full, so a line with extra text after it does
		// not count.
		int CountLogLines(const std::string& line) const
		{
			std::istringstream stream(Console->GetText());
			int count = 0;
			for (std::string logLine; std::getline(stream, logLine);)
				count += logLine == line ? 1 : 0;
			return count;
		}

		// Keeps the log's order, which the Init and Resize tests compare against exactly.
		std::vector<std::string> LogLinesStartingWith(const std::string& prefix) const
		{
			std::istringstream stream(Console->GetText());
			std::vector<std::string> lines;
			for (std::string logLine; std::getline(stream, logLine);)
				if (logLine.rfind(prefix, 0) == 0)
					lines.push_back(logLine);
			return lines;
		}

		// The orthographic tests replace this with a new camera. ScreenPixel, AddSharpSettings and
		// the culling models all use whichever camera is stored here.
		CameraComponent* Camera = nullptr;
		// The frame-grabbing renderer writes into this on every frame it draws.
		Frame LastFrame;
		std::unique_ptr<VornTests::ConsoleCapture> Console;
	};

	TEST_F(TiledForwardRendererTest, HighEndDeviceDrawsWithTheTiledRenderer)
	{
		// The base fixture makes a high-end device, and that type must pick this renderer.
		ASSERT_EQ(RenderingDevice->GetRendererType(), eRendererType::HIGHEND);
		EXPECT_NE(dynamic_cast<TiledForwardRenderer*>(RenderingDevice->GetRenderer()), nullptr);
	}

	TEST_F(TiledForwardRendererTest, InitLogsItsSetUpAndDeinitIsLoggedWhenReplaced)
	{
		// Installing a renderer first deinitialises the device's current one, which gives the
		// first Deinit line, and then initialises the new one. Setting null afterwards
		// deinitialises the new renderer, which gives the last Deinit line.
		RenderingDevice->SetRenderer(std::make_unique<TiledForwardRenderer>(RenderingDevice));
		RenderingDevice->SetRenderer(nullptr);

		// The whole sequence is compared in order, so adding or reordering an Init step changes
		// this list. The workGroups line is 256 / 16 by 144 / 16, and numberOfTiles is their
		// product, 144.
		EXPECT_EQ(LogLinesStartingWith("[INFO] TiledForwardRenderer::"),
		          (std::vector<std::string>{
		              "[INFO] TiledForwardRenderer::Deinit",
		              "[INFO] TiledForwardRenderer::Init",
		              "[INFO] TiledForwardRenderer::Init SCREEN_SIZE: (256,144)",
		              "[INFO] TiledForwardRenderer::Init workGroups: (16,9), numberOfTiles: 144",
		              "[INFO] TiledForwardRenderer::PreintegrateBRDF Create texture resource",
		              "[INFO] TiledForwardRenderer::PreintegrateBRDF Create capture FBO",
		              "[INFO] TiledForwardRenderer::PreintegrateBRDF Capture FBO created",
		              "[INFO] TiledForwardRenderer::PreintegrateBRDF Render preintegrated BRDF",
		              "[INFO] TiledForwardRenderer::CaptureCubemap preintegrated BRDF rendered",
		              "[INFO] TiledForwardRenderer::Deinit",
		          }));
	}

	TEST_F(TiledForwardRendererTest, InitCreatesScreenSizedTargetsInTheirFormats)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();

		// One row per render target: the queries to run and the answers expected. A ComponentSize
		// of 0 only requires a positive size, and a ComponentType of 0 skips the type check. Both
		// apply to the depth map here.
		struct TargetCase
		{
			const char* Name;
			u32 Texture;
			GLenum ComponentSizeQuery;
			GLint ComponentSize;
			GLenum ComponentTypeQuery;
			GLint ComponentType;
			GLint Filter;
			GLint Wrap;
		};
		// Sizes are bits per channel. Every target here is screen-sized and has no alpha.
		const TargetCase cases[] = {
		    {"DepthMap", renderer.GetDepthMap(), GL_TEXTURE_DEPTH_SIZE, 0, GL_TEXTURE_DEPTH_TYPE, 0, GL_NEAREST,
		     GL_CLAMP_TO_BORDER},
		    {"ColorBuffer", renderer.GetColorBuffer(), GL_TEXTURE_RED_SIZE, 16, GL_TEXTURE_RED_TYPE, GL_FLOAT,
		     GL_LINEAR, GL_CLAMP_TO_EDGE},
		    {"NormalBuffer", renderer.GetNormalBuffer(), GL_TEXTURE_RED_SIZE, 8, GL_TEXTURE_RED_TYPE,
		     GL_UNSIGNED_NORMALIZED, GL_LINEAR, GL_CLAMP_TO_EDGE},
		    // Floats, so depth of field hands HDR colour to tone mapping.
		    {"PostColorBuffer0", renderer.GetPostColorBuffer0(), GL_TEXTURE_RED_SIZE, 16, GL_TEXTURE_RED_TYPE, GL_FLOAT,
		     GL_LINEAR, GL_CLAMP_TO_EDGE},
		    {"PostColorBuffer1", renderer.GetPostColorBuffer1(), GL_TEXTURE_RED_SIZE, 8, GL_TEXTURE_RED_TYPE,
		     GL_UNSIGNED_NORMALIZED, GL_LINEAR, GL_CLAMP_TO_EDGE},
		    {"LinearDepth", renderer.GetLinearDepth(), GL_TEXTURE_RED_SIZE, 16, GL_TEXTURE_RED_TYPE, GL_FLOAT,
		     GL_LINEAR, GL_CLAMP_TO_EDGE},
		};
		for (const TargetCase& target : cases)
		{
			SCOPED_TRACE(target.Name);
			// With a zero handle every query below would be meaningless, so the case stops at this
			// point.
			ASSERT_NE(target.Texture, 0u);
			EXPECT_EQ(TextureLevelParameter(target.Texture, GL_TEXTURE_WIDTH), SCREEN_WIDTH);
			EXPECT_EQ(TextureLevelParameter(target.Texture, GL_TEXTURE_HEIGHT), SCREEN_HEIGHT);
			if (target.ComponentSize > 0)
			{
				EXPECT_EQ(TextureLevelParameter(target.Texture, target.ComponentSizeQuery), target.ComponentSize);
			}
			else
			{
				EXPECT_GT(TextureLevelParameter(target.Texture, target.ComponentSizeQuery), 0);
			}
			if (target.ComponentType != 0)
			{
				EXPECT_EQ(TextureLevelParameter(target.Texture, target.ComponentTypeQuery), target.ComponentType);
			}
			// Colour targets have a blue channel. The depth map, which is queried by depth size,
			// has none.
			EXPECT_EQ(TextureLevelParameter(target.Texture, GL_TEXTURE_BLUE_SIZE) > 0,
			          target.ComponentSizeQuery == GL_TEXTURE_RED_SIZE);
			EXPECT_EQ(TextureLevelParameter(target.Texture, GL_TEXTURE_ALPHA_SIZE), 0);
			EXPECT_EQ(TextureParameter(target.Texture, GL_TEXTURE_MIN_FILTER), target.Filter);
			EXPECT_EQ(TextureParameter(target.Texture, GL_TEXTURE_MAG_FILTER), target.Filter);
			EXPECT_EQ(TextureParameter(target.Texture, GL_TEXTURE_WRAP_S), target.Wrap);
			EXPECT_EQ(TextureParameter(target.Texture, GL_TEXTURE_WRAP_T), target.Wrap);
		}

		// The depth map clamps to a border of 1, so samples outside the screen read the farthest
		// depth.
		std::array<GLfloat, 4> border = {};
		glBindTexture(GL_TEXTURE_2D, renderer.GetDepthMap());
		glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		EXPECT_EQ(border, (std::array<GLfloat, 4>{1.0f, 1.0f, 1.0f, 1.0f}));

		EXPECT_EQ(TextureLevelParameter(renderer.GetPreintegratedBrdfLUT(), GL_TEXTURE_WIDTH), BRDF_LUT_SIZE);
		// 48 bytes per light is the 12-float record that ReadLightRecords reads. The buffer has
		// MAX_LIGHTS of these records.
		EXPECT_EQ(GLObjectQueries::BufferParameter(renderer.GetLightBuffer(), GL_BUFFER_SIZE), MAX_LIGHTS * 48);
	}

	TEST_F(TiledForwardRendererTest, ResizeRebuildsTilesAndTargetsForTheNewSize)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();

		struct ResizeCase
		{
			ScreenSize Size;
			int WorkGroupsX;
			int WorkGroupsY;
			ScreenSize GatherSize; // depth of field's quarter-resolution image, rounded up
		};
		// The remainder of the division is added before dividing, not rounded up.
		const ResizeCase cases[] = {
		    {{1280, 720}, 80, 45, {320, 180}},
		    {{1290, 720}, 81, 45, {323, 180}},
		    {{1281, 721}, 80, 45, {321, 181}},
		    {{256, 144}, 16, 9, {64, 36}},
		};
		// Worked example for 1290 x 720: 1290 = 80 * 16 + 10, and (1290 + 10) / 16 = 81. For 1281,
		// the remainder is 1 and (1281 + 1) / 16 = 80; for 721, (721 + 1) / 16 = 45. The gather
		// image is (size + 3) / 4, so 1290 gives 323 and 721 gives 181.
		for (const ResizeCase& resize : cases)
		{
			SCOPED_TRACE(std::to_string(resize.Size.Width) + "x" + std::to_string(resize.Size.Height));
			// The log is cleared first, so each case's lines are checked on their own.
			Console->Clear();

			RenderingDevice->Resize(resize.Size);

			EXPECT_EQ(renderer.GetWorkGroupsX(), resize.WorkGroupsX);
			EXPECT_EQ(renderer.GetWorkGroupsY(), resize.WorkGroupsY);
			const int tileCount = resize.WorkGroupsX * resize.WorkGroupsY;
			// One 4-byte index per light slot per tile. For example, 1280 x 720 needs 3600 * 1024
			// * 4 bytes.
			EXPECT_EQ(GLObjectQueries::BufferParameter(renderer.GetVisibleLightIndicesBuffer(), GL_BUFFER_SIZE),
			          tileCount * MAX_LIGHTS * 4);
			EXPECT_EQ(GLObjectQueries::BufferParameter(renderer.GetLightBuffer(), GL_BUFFER_SIZE), MAX_LIGHTS * 48);
			for (u32 target : {renderer.GetDepthMap(), renderer.GetColorBuffer(), renderer.GetPostColorBuffer1(),
			                   renderer.GetLinearDepth()})
			{
				EXPECT_EQ(TextureLevelParameter(target, GL_TEXTURE_WIDTH), resize.Size.Width);
				EXPECT_EQ(TextureLevelParameter(target, GL_TEXTURE_HEIGHT), resize.Size.Height);
			}
			EXPECT_EQ(TextureLevelParameter(renderer.GetDOFGatherBuffer(), GL_TEXTURE_WIDTH), resize.GatherSize.Width);
			EXPECT_EQ(TextureLevelParameter(renderer.GetDOFGatherBuffer(), GL_TEXTURE_HEIGHT),
			          resize.GatherSize.Height);
			const std::string size = std::to_string(resize.Size.Width) + ", " + std::to_string(resize.Size.Height);
			// A resize logs its size and then the same workGroups line as Init, and nothing else
			// from the renderer.
			EXPECT_EQ(LogLinesStartingWith("[INFO] TiledForwardRenderer::"),
			          (std::vector<std::string>{
			              "[INFO] TiledForwardRenderer::Resize (" + size + ")",
			              "[INFO] TiledForwardRenderer::Init workGroups: (" + std::to_string(resize.WorkGroupsX) + "," +
			                  std::to_string(resize.WorkGroupsY) + "), numberOfTiles: " + std::to_string(tileCount)}));
		}
	}

	// The light buffer's records: position, colour, (range, intensity, 0, 1).
	std::vector<std::array<float, 12>> ReadLightRecords(u32 buffer)
	{
		// Each record is 12 floats. The integer division drops a trailing partial record, if there
		// is one.
		const std::vector<float> floats = GLObjectQueries::ReadBuffer<float>(buffer);
		std::vector<std::array<float, 12>> records(floats.size() / 12);
		for (std::size_t i = 0; i < records.size(); ++i)
			std::copy(floats.begin() + static_cast<long>(i * 12), floats.begin() + static_cast<long>(i * 12 + 12),
			          records[i].begin());
		return records;
	}

	// An unused slot has position and colour zero with w and alpha 1, range -1 and intensity 0.
	constexpr std::array<float, 12> EMPTY_LIGHT_RECORD = {0, 0, 0, 1, 0, 0, 0, 1, -1, 0, 0, 1};

	TEST_F(TiledForwardRendererTest, WithoutPointLightsEverySlotIsEmptyAndNoLightIsCounted)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		// This is checked before any frame is drawn, so it is Init that fills every slot with the
		// empty record.
		for (const auto& record : ReadLightRecords(renderer.GetLightBuffer()))
			ASSERT_EQ(record, EMPTY_LIGHT_RECORD) << "a slot not emptied by Init";

		// Its record should read position (1, 2, -5, 1), colour (1, 0.5, 0.25, 1), then range 2,
		// intensity 3, 0 and 1, as compared just below.
		PointLightComponent* light = AddPointLight(Vector(1.0f, 2.0f, -5.0f), Color(1.0f, 0.5f, 0.25f), 3.0f, 2.0f);
		RenderFrame();
		std::vector<std::array<float, 12>> records = ReadLightRecords(renderer.GetLightBuffer());
		EXPECT_EQ(records[0], (std::array<float, 12>{1, 2, -5, 1, 1, 0.5f, 0.25f, 1, 2, 3, 0, 1}));
		EXPECT_EQ(records[1], EMPTY_LIGHT_RECORD);
		EXPECT_EQ(UniformInt(renderer.GetLightAccumulationShader(), "uLightCount"), 1);

		// Removing the only light must clear slot 0 again rather than leave its old record. Every
		// program that takes the light count must then see 0.
		GetWorld()->RemoveComponent<PointLightComponent>(light->GetOwner());
		RenderFrame();

		records = ReadLightRecords(renderer.GetLightBuffer());
		EXPECT_EQ(std::count(records.begin(), records.end(), EMPTY_LIGHT_RECORD), MAX_LIGHTS);
		EXPECT_EQ(UniformInt(renderer.GetLightCullingShader(), "uLightCount"), 0);
		EXPECT_EQ(UniformInt(renderer.GetLightAccumulationShader(), "uLightCount"), 0);
		EXPECT_EQ(UniformInt(renderer.GetTranslucentShader(), "uLightCount"), 0);
	}

	TEST_F(TiledForwardRendererTest, LightsBeyondTheSlotsAreLeftOutAndLoggedWhenTheyAppear)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		// Behind the camera, so no tile lists them and the frame stays cheap.
		for (int i = 0; i < 1030; ++i)
			AddPointLight(Vector(static_cast<float>(i), 0.0f, 50.0f), Color::GREEN, 1.0f, static_cast<float>(i + 1));

		// Two frames are drawn. The warning is logged when the count first exceeds 1024, and the
		// second frame with the same 1030 lights must add no further line.
		RenderFrame();
		RenderFrame();

		EXPECT_EQ(CountLogLines("[INFO] TiledForwardRenderer::UpdateLightsBufferFromScene more lights than supported "
		                        "by renderer(1024)"),
		          1)
		    << "said when there come to be too many, not at every frame";
		// The order in which the world iterates the lights is the order they fill the slots, so
		// the 6 lights after the first 1024 get no slot. Each light's x equals its index and its
		// range is index + 1, so the two checks per slot identify the light exactly.
		std::vector<const PointLightComponent*> inViewOrder;
		for (auto [light] : GetWorld()->IterateComponents<PointLightComponent>())
			inViewOrder.push_back(light);
		const std::vector<std::array<float, 12>> records = ReadLightRecords(renderer.GetLightBuffer());
		ASSERT_EQ(records.size(), static_cast<std::size_t>(MAX_LIGHTS));
		for (int slot = 0; slot < MAX_LIGHTS; ++slot)
		{
			const PointLightComponent* light = inViewOrder[static_cast<std::size_t>(slot)];
			ASSERT_EQ(records[slot][0], light->GetTransform().GetGlobalTranslation().x) << "slot " << slot;
			ASSERT_EQ(records[slot][8], light->GetRange()) << "slot " << slot;
		}
		// Culling and accumulation are both told 1024, not 1030.
		EXPECT_EQ(UniformInt(renderer.GetLightCullingShader(), "uLightCount"), MAX_LIGHTS);
		EXPECT_EQ(UniformInt(renderer.GetLightAccumulationShader(), "uLightCount"), MAX_LIGHTS);
	}

	TEST_F(TiledForwardRendererTest, OnlyTheFirstEightDirectionalLightsReachTheShaders)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		// Ten lights, each turned 10 degrees further about Y, with red 0.1 * i and intensity i +
		// 1. This way each uniform element shows which light it came from.
		for (int i = 0; i < 10; ++i)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetLocalRotation(
			    Quaternion(Vector::UNIT_Y, Angle::FromDegrees(10.0f * static_cast<float>(i))));
			DeferredTaskSystem::AddComponentImmediate<DirectionalLightComponent>(
			    GetWorld(), entity, Color(0.1f * static_cast<float>(i), 0.5f, 1.0f), static_cast<float>(i + 1));
		}

		RenderFrame();

		const GLShaderProgram& program = renderer.GetLightAccumulationShader();
		// The count is capped at 8, and the array is filled from the first eight lights in the
		// world's iteration order.
		EXPECT_EQ(UniformInt(program, "uDirectionalLightCount"), 8);
		int index = 0;
		for (auto [light] : GetWorld()->IterateComponents<DirectionalLightComponent>())
		{
			// Lights nine and ten have no uniform element to compare against.
			if (index == 8)
				break;
			SCOPED_TRACE(index);
			const std::string prefix = "uDirectionalLight[" + std::to_string(index) + "].";
			const std::array<float, 4> colorIntensity = UniformVec4(program, prefix + "ColorIntensity");
			EXPECT_FLOAT_EQ(colorIntensity[0], light->GetColor().r);
			EXPECT_FLOAT_EQ(colorIntensity[3], light->GetIntensity());
			const Vector forward = MovementSystem::GetGlobalForward(light->GetTransform());
			const std::array<float, 4> direction = UniformVec4(program, prefix + "Direction");
			// Only x and z are compared, because a rotation about Y alone leaves the forward
			// vector in the horizontal plane.
			EXPECT_FLOAT_EQ(direction[0], forward.x);
			EXPECT_FLOAT_EQ(direction[2], forward.z);
			++index;
		}
	}

	// Culling geometry in double precision, built from the camera's matrices independently of the shader.
	struct Point3
	{
		double X = 0.0;
		double Y = 0.0;
		double Z = 0.0;
	};

	// A tile's slice of the view frustum: view directions x / -z and y / -z within the tile's rectangle, view
	// distance -z between Near and Far.
	struct TileFrustum
	{
		double SlopeMinX = 0.0;
		double SlopeMaxX = 0.0;
		double SlopeMinY = 0.0;
		double SlopeMaxY = 0.0;
		// Near and Far are positive view distances, so the slice spans z from -Near to -Far.
		double Near = 0.0;
		double Far = 0.0;
	};

	// Distance from `point` to the frustum. The squared distance to the slice at view distance d is convex in d,
	// so a ternary search over [Near, Far] finds its minimum.
	double DistanceToTile(const TileFrustum& tile, const Point3& point)
	{
		// Clamps the point into the slice's rectangle at view distance `distance`; the rectangle
		// grows linearly with that distance. It returns the squared distance to the clamped point,
		// with the z part measured to the plane z = -distance.
		const auto squaredDistanceAt = [&](double distance)
		{
			const double x = std::clamp(point.X, tile.SlopeMinX * distance, tile.SlopeMaxX * distance);
			const double y = std::clamp(point.Y, tile.SlopeMinY * distance, tile.SlopeMaxY * distance);
			return (point.X - x) * (point.X - x) + (point.Y - y) * (point.Y - y) +
			       (point.Z + distance) * (point.Z + distance);
		};
		double low = tile.Near;
		double high = tile.Far;
		// Each step keeps two thirds of the interval, so 200 steps shrink it by a factor of
		// (2/3)^200. That is far below the 0.01 margin of ExpectationAt.
		for (int i = 0; i < 200; ++i)
		{
			const double first = low + (high - low) / 3.0;
			const double second = high - (high - low) / 3.0;
			// For a convex function, the minimum cannot lie beyond the probe with the larger
			// value, so the third of the interval past that probe is dropped.
			if (squaredDistanceAt(first) < squaredDistanceAt(second))
				high = second;
			else
				low = first;
		}
		return std::sqrt(squaredDistanceAt((low + high) / 2.0));
	}

	enum class eExpectation
	{
		LISTED,
		NOT_LISTED,
		TOO_CLOSE_TO_CALL
	};

	// Whether a light of `range` whose centre lies `distance` from a tile's volume must be listed for it.
	eExpectation ExpectationAt(double distance, double range)
	{
		// Example: a range of 2 gives a margin of 0.03. The light is LISTED when its centre is
		// closer than 1.97 to the tile and NOT_LISTED beyond 2.03; in between it is not judged.
		// The constant 0.01 keeps a band for very small ranges.
		const double margin = 0.01 * range + 0.01;
		if (distance < range - margin)
			return eExpectation::LISTED;
		if (distance > range + margin)
			return eExpectation::NOT_LISTED;
		return eExpectation::TOO_CLOSE_TO_CALL;
	}

	std::vector<float> ReadDepthMap(const TiledForwardRenderer& renderer)
	{
		// Makes writes by earlier passes, including compute shaders, visible to the read-back that
		// follows.
		glMemoryBarrier(GL_ALL_BARRIER_BITS);
		std::vector<float> depth(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
		glBindTexture(GL_TEXTURE_2D, renderer.GetDepthMap());
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		// Stored depth in [0, 1], with rows from the bottom, which is what the tile indexing below
		// expects.
		glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		return depth;
	}

	// The farthest stored depth among a tile's pixels.
	float TileMaxDepth(const std::vector<float>& depth, int tileX, int tileY)
	{
		// Starts at 0, the nearest possible depth, so a tile whose pixels all hold the cleared far
		// depth gives 1. Clipping at the screen edge keeps the last row and column of tiles in
		// bounds when the size is not a multiple of the tile size.
		const int minX = tileX * TILE_SIZE;
		const int minY = tileY * TILE_SIZE;
		float maxDepth = 0.0f;
		for (int y = minY; y < std::min(minY + TILE_SIZE, SCREEN_HEIGHT); ++y)
			for (int x = minX; x < std::min(minX + TILE_SIZE, SCREEN_WIDTH); ++x)
				maxDepth = std::max(maxDepth, depth[static_cast<std::size_t>(y) * SCREEN_WIDTH + x]);
		return maxDepth;
	}

	struct TileListTally
	{
		// Counts the tiles whose list holds each light, whatever was expected for them. This lets
		// a test tell when a light appeared nowhere.
		std::vector<int> ListedTileCount; // per light slot
		// Counts the tile-light pairs that ExpectationAt left unjudged.
		int TooCloseCount = 0;
		// Counts the tiles that no light may reach; their list must begin with the terminator.
		int SurelyEmptyCount = 0;
	};

	// Checks every tile's list of the last frame against `expectation(tileX, tileY, slot)`: each list sorted and
	// without repeats, every light that must be listed there and none that must not; a tile no light can reach
	// must be empty.
	TileListTally CheckTileLists(const TiledForwardRenderer& renderer, const std::vector<const char*>& lightNames,
	                             const std::function<eExpectation(int, int, std::size_t)>& expectation)
	{
		const std::vector<i32> lists = GLObjectQueries::ReadBuffer<i32>(renderer.GetVisibleLightIndicesBuffer());
		const int tilesX = renderer.GetWorkGroupsX();
		const int tilesY = renderer.GetWorkGroupsY();
		TileListTally tally;
		tally.ListedTileCount.assign(lightNames.size(), 0);
		// A buffer of the wrong size cannot be indexed by tile, so the checks stop after reporting
		// it.
		EXPECT_EQ(lists.size(), static_cast<std::size_t>(tilesX * tilesY * MAX_LIGHTS));
		if (lists.size() != static_cast<std::size_t>(tilesX * tilesY * MAX_LIGHTS))
			return tally;
		for (int tileY = 0; tileY < tilesY; ++tileY)
		{
			for (int tileX = 0; tileX < tilesX; ++tileX)
			{
				SCOPED_TRACE("tile (" + std::to_string(tileX) + ", " + std::to_string(tileY) + ")");
				// Each tile owns MAX_LIGHTS entries, starting at its row-major tile index times
				// MAX_LIGHTS. A list ends at the terminator, or when all 1024 entries are used.
				const std::size_t start = static_cast<std::size_t>(tileY * tilesX + tileX) * MAX_LIGHTS;
				std::vector<i32> listed;
				for (std::size_t i = start;
				     i < start + MAX_LIGHTS && lists[i] != TiledForwardRenderer::LIGHT_LIST_TERMINATOR; ++i)
					listed.push_back(lists[i]);
				// A light must be listed once, and lights must appear in ascending slot order.
				EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
				EXPECT_EQ(std::set<i32>(listed.begin(), listed.end()).size(), listed.size());

				// This stays true only if every light is NOT_LISTED for the tile. A light that is
				// LISTED or too close to call makes the tile unprovable as empty.
				bool isSurelyEmpty = true;
				for (std::size_t slot = 0; slot < lightNames.size(); ++slot)
				{
					SCOPED_TRACE(lightNames[slot]);
					const bool isListed =
					    std::find(listed.begin(), listed.end(), static_cast<i32>(slot)) != listed.end();
					tally.ListedTileCount[slot] += isListed ? 1 : 0;
					switch (expectation(tileX, tileY, slot))
					{
					case eExpectation::LISTED:
						EXPECT_TRUE(isListed);
						isSurelyEmpty = false;
						break;
					case eExpectation::NOT_LISTED:
						EXPECT_FALSE(isListed);
						break;
					case eExpectation::TOO_CLOSE_TO_CALL:
						++tally.TooCloseCount;
						isSurelyEmpty = false;
						break;
					}
				}
				if (isSurelyEmpty)
				{
					++tally.SurelyEmptyCount;
					// An empty list is the terminator in the tile's first entry.
					EXPECT_EQ(lists[start], TiledForwardRenderer::LIGHT_LIST_TERMINATOR);
				}
			}
		}
		return tally;
	}

	TEST_F(TiledForwardRendererTest, EachPointLightIsListedInExactlyTheTilesItsSphereTouches)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		// The sphere fills the middle of the screen and bounds the depth of the tiles it covers.
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		struct LightCase
		{
			const char* Name;
			Vector Position;
			float Range;
		};
		// The light slots follow this order, and the checks below refer to them by index. Light 3
		// is behind the camera and light 5 is outside the view, so neither may be listed anywhere.
		// Lights 0, 1, 2 and 4 must each reach at least one tile.
		const LightCase lights[] = {
		    {"in front of the sky, upper left", Vector(-2.5f, 1.0f, -6.0f), 1.2f},
		    {"in front of the sphere, lower right", Vector(1.5f, -0.6f, -4.0f), 0.7f},
		    {"behind the sphere", Vector(0.0f, 0.0f, -8.0f), 1.5f},
		    {"behind the camera", Vector(0.0f, 0.0f, 3.0f), 2.0f},
		    {"far away", Vector(3.0f, 2.0f, -30.0f), 4.0f},
		    {"right of the view", Vector(20.0f, 0.0f, -10.0f), 3.0f},
		};
		for (const LightCase& light : lights)
			AddPointLight(light.Position, Color::WHITE, 1.0f, light.Range);
		// The world's iteration order is the slot order, as the too-many-lights test checks.
		std::vector<const PointLightComponent*> slots;
		for (auto [light] : GetWorld()->IterateComponents<PointLightComponent>())
			slots.push_back(light);

		RenderFrame();
		// The depth bound must come from the same frame the lists were built in.
		const std::vector<float> depth = ReadDepthMap(renderer);

		// The projection's focal scales: x_ndc = focalX * x / -z. So a pixel column's NDC divided
		// by focalX is its view-space slope.
		const Matrix& clipFromView = Camera->GetClipFromView();
		const double focalX = clipFromView.m[0][0];
		const double focalY = clipFromView.m[1][1];
		// View distance of an NDC depth: z_ndc = -m22 + m23 / distance.
		const auto viewDistance = [&](double ndcDepth)
		{ return clipFromView.m[2][3] / (ndcDepth + clipFromView.m[2][2]); };
		// With isBoundedByDepth false, the slice ends at the far plane (NDC 1). With it true, the
		// slice ends at the tile's farthest stored depth, turned from [0, 1] to NDC by * 2 - 1.
		// Example: tile (0, 0) gets SlopeMinX = (0 - 1) / focalX, the screen's left edge.
		const auto tileFrustum = [&](int tileX, int tileY, bool isBoundedByDepth)
		{
			const int minX = tileX * TILE_SIZE;
			const int minY = tileY * TILE_SIZE;
			const int maxX = std::min(minX + TILE_SIZE, SCREEN_WIDTH);
			const int maxY = std::min(minY + TILE_SIZE, SCREEN_HEIGHT);
			TileFrustum frustum;
			frustum.SlopeMinX = (2.0 * minX / SCREEN_WIDTH - 1.0) / focalX;
			frustum.SlopeMaxX = (2.0 * maxX / SCREEN_WIDTH - 1.0) / focalX;
			frustum.SlopeMinY = (2.0 * minY / SCREEN_HEIGHT - 1.0) / focalY;
			frustum.SlopeMaxY = (2.0 * maxY / SCREEN_HEIGHT - 1.0) / focalY;
			frustum.Near = viewDistance(-1.0);
			frustum.Far = viewDistance(isBoundedByDepth ? TileMaxDepth(depth, tileX, tileY) * 2.0 - 1.0 : 1.0);
			return frustum;
		};
		const auto expectation = [&](int tileX, int tileY, std::size_t slot, bool isBoundedByDepth)
		{
			// The light's centre in view space, where the frustum model is defined.
			const Vector centre = Camera->GetViewFromWorld() * slots[slot]->GetTransform().GetGlobalTranslation();
			return ExpectationAt(
			    DistanceToTile(tileFrustum(tileX, tileY, isBoundedByDepth), {centre.x, centre.y, centre.z}),
			    slots[slot]->GetRange());
		};

		std::vector<const char*> names;
		for (const LightCase& light : lights)
			names.push_back(light.Name);
		// Every tile is judged with the depth bound, since the frame's lists were built with one.
		const TileListTally tally = CheckTileLists(renderer, names,
		                                           [&](int tileX, int tileY, std::size_t slot)
		                                           { return expectation(tileX, tileY, slot, true); });

		const int tileCount = renderer.GetWorkGroupsX() * renderer.GetWorkGroupsY();
		// Too many unjudged pairs would let a wrong list pass unseen. The limit is fewer than 14,
		// a tenth of the 144 tiles.
		EXPECT_LT(tally.TooCloseCount, tileCount / 10) << "the scene tests too little";
		// At least one tile must be proven empty, or the terminator check never runs.
		EXPECT_GT(tally.SurelyEmptyCount, 0);
		for (std::size_t slot : {0u, 1u, 2u, 4u})
			EXPECT_GT(tally.ListedTileCount[slot], 0) << lights[slot].Name;
		EXPECT_EQ(tally.ListedTileCount[3], 0) << lights[3].Name;
		EXPECT_EQ(tally.ListedTileCount[5], 0) << lights[5].Name;
		// The sphere hides the light behind it from the tile at the screen's centre; only the depth bound tells.
		const int centreTileX = SCREEN_WIDTH / 2 / TILE_SIZE;
		// The centre tile is (8, 4): 128 / 16, and 72 / 16 truncated. Light 2 at z = -8 with range
		// 1.5 comes no nearer than 6.5 from the camera, while the sphere's surface in that tile
		// lies just over 4 away. So a slice ending at the tile's depth misses the light, but a
		// slice ending at the far plane does not.
		const int centreTileY = SCREEN_HEIGHT / 2 / TILE_SIZE;
		EXPECT_EQ(expectation(centreTileX, centreTileY, 2, false), eExpectation::LISTED);
		EXPECT_EQ(expectation(centreTileX, centreTileY, 2, true), eExpectation::NOT_LISTED);
	}

	// An orthographic camera's rays are parallel: a tile's slice is a box in view space, its sides the tile's
	// rectangle carried along the view, from the near plane (which may lie behind the camera) to the tile's
	// farthest depth, which the projection stores linearly.
	TEST_F(TiledForwardRendererTest, OrthographicCameraListsEachPointLightInExactlyTheTilesItsSphereTouches)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		// 16 x 9 world units on the 256 x 144 screen: 16 pixels per unit, one tile per unit.
		constexpr double HALF_WIDTH = 8.0;
		constexpr double HALF_HEIGHT = 4.5;
		// 16 pixels per world unit, so each 16-pixel tile spans exactly one unit. Tile x covers
		// world x from tileX - 8 to tileX - 7.
		constexpr double PIXELS_PER_UNIT = SCREEN_WIDTH / (2.0 * HALF_WIDTH);
		// Radius 2, so some tiles lie wholly on it.
		AddSphere(Vector(-3.0f, 0.0f, -5.0f), GREY_MATERIAL)->GetTransform().SetLocalScale(2.0f);
		struct LightCase
		{
			const char* Name;
			Vector Position;
			float Range;
		};
		// Light 5 sits at view z = +5, behind the camera, and only the camera whose near plane is
		// at -20 takes it in. Light 4 lies past both far planes, and light 3 is 4 beyond the right
		// edge at x = 8.
		const LightCase lights[] = {
		    {"in front of the sphere", Vector(-3.5f, 0.5f, -2.0f), 0.8f},
		    {"behind the sphere", Vector(-3.0f, 0.0f, -9.0f), 1.5f},
		    {"in open space", Vector(3.0f, 2.0f, -10.0f), 1.0f},
		    {"right of the view", Vector(12.0f, 0.0f, -5.0f), 2.0f},
		    {"beyond the far plane", Vector(0.0f, 0.0f, -130.0f), 5.0f},
		    {"behind the camera's position", Vector(2.0f, -2.0f, 5.0f), 1.0f},
		};
		for (const LightCase& light : lights)
			AddPointLight(light.Position, Color::WHITE, 1.0f, light.Range);
		std::vector<const PointLightComponent*> slots;
		for (auto [light] : GetWorld()->IterateComponents<PointLightComponent>())
			slots.push_back(light);

		const struct
		{
			const char* Name;
			float Near;
			float Far;
			bool IsBehindTheCameraSeen;
		} cameras[] = {{"near plane in front", 0.1f, 100.0f, false}, {"near plane behind", -20.0f, 20.0f, true}};
		for (const auto& cameraCase : cameras)
		{
			SCOPED_TRACE(cameraCase.Name);
			// A new orthographic camera on its own entity for each case. It replaces Camera, so
			// the helpers and models use it.
			Camera = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
			    GetWorld(), DeferredTaskSystem::SpawnEntityImmediate(GetWorld()), static_cast<float>(-HALF_HEIGHT),
			    static_cast<float>(HALF_HEIGHT), static_cast<float>(-HALF_WIDTH), static_cast<float>(HALF_WIDTH),
			    cameraCase.Near, cameraCase.Far);
			GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, Camera);
			RenderFrame();
			const std::vector<float> depth = ReadDepthMap(renderer);

			// Distance from a view-space point to the tile's box.
			const auto distanceToTile = [&](int tileX, int tileY, const Vector& point, bool isBoundedByDepth)
			{
				const int minX = tileX * TILE_SIZE;
				const int minY = tileY * TILE_SIZE;
				const int maxX = std::min(minX + TILE_SIZE, SCREEN_WIDTH);
				const int maxY = std::min(minY + TILE_SIZE, SCREEN_HEIGHT);
				// Orthographic depth is linear: stored depth d maps to view distance near + d *
				// (far - near). Example for the second camera: d = 0.5 gives -20 + 0.5 * 40 = 0,
				// the camera plane.
				const double nearDistance = cameraCase.Near;
				const double farDistance = nearDistance + (isBoundedByDepth ? TileMaxDepth(depth, tileX, tileY) : 1.0) *
				                                              (cameraCase.Far - cameraCase.Near);
				// The tile's rectangle in world units, the same at every depth. Pixel 80, tile 5's
				// left edge, is 80 / 16 - 8 = -3.
				const double x = std::clamp<double>(point.x, minX / PIXELS_PER_UNIT - HALF_WIDTH,
				                                    maxX / PIXELS_PER_UNIT - HALF_WIDTH);
				const double y = std::clamp<double>(point.y, minY / PIXELS_PER_UNIT - HALF_HEIGHT,
				                                    maxY / PIXELS_PER_UNIT - HALF_HEIGHT);
				// The point's z is clamped between the box's far face at -farDistance and its near
				// face at -nearDistance.
				const double z = std::clamp<double>(point.z, -farDistance, -nearDistance);
				return std::sqrt((point.x - x) * (point.x - x) + (point.y - y) * (point.y - y) +
				                 (point.z - z) * (point.z - z));
			};
			const auto expectation = [&](int tileX, int tileY, std::size_t slot, bool isBoundedByDepth)
			{
				const Vector centre = Camera->GetViewFromWorld() * slots[slot]->GetTransform().GetGlobalTranslation();
				return ExpectationAt(distanceToTile(tileX, tileY, centre, isBoundedByDepth), slots[slot]->GetRange());
			};

			std::vector<const char*> names;
			for (const LightCase& light : lights)
				names.push_back(light.Name);
			const TileListTally tally = CheckTileLists(renderer, names,
			                                           [&](int tileX, int tileY, std::size_t slot)
			                                           { return expectation(tileX, tileY, slot, true); });

			EXPECT_LT(tally.TooCloseCount, renderer.GetWorkGroupsX() * renderer.GetWorkGroupsY() / 10)
			    << "the scene tests too little";
			for (std::size_t slot : {0u, 1u, 2u})
				EXPECT_GT(tally.ListedTileCount[slot], 0) << lights[slot].Name;
			EXPECT_EQ(tally.ListedTileCount[3], 0) << lights[3].Name;
			EXPECT_EQ(tally.ListedTileCount[4], 0) << lights[4].Name;
			// The light is listed somewhere exactly when the near plane lies far enough behind the
			// camera to contain view z = +5.
			EXPECT_EQ(tally.ListedTileCount[5] > 0, cameraCase.IsBehindTheCameraSeen) << lights[5].Name;
			// The tile under the sphere's centre lies wholly on it, which hides the light behind it; only the depth
			// bound tells.
			const int sphereTileX = static_cast<int>((-3.0 + HALF_WIDTH) * PIXELS_PER_UNIT) / TILE_SIZE;
			// Tile (5, 4) comes from (-3 + 8) * 16 / 16 = 5 and 72 / 16 = 4. It covers world x
			// from -3 to -2 and y from -0.5 to 0.5, all on the radius-2 sphere. Light 1 at z = -9
			// with range 1.5 starts no nearer than z = -7.5, behind the sphere's surface that
			// bounds the tile.
			const int sphereTileY = static_cast<int>(HALF_HEIGHT * PIXELS_PER_UNIT) / TILE_SIZE;
			EXPECT_EQ(expectation(sphereTileX, sphereTileY, 1, false), eExpectation::LISTED);
			EXPECT_EQ(expectation(sphereTileX, sphereTileY, 1, true), eExpectation::NOT_LISTED);
		}
	}

	// An orthographic projection stores depth linearly between its planes; the linearised depth is still the
	// distance from the camera plane, negative in front of a near plane that lies behind the camera.
	TEST_F(TiledForwardRendererTest, OrthographicDepthLinearisesToTheDistanceFromTheCameraPlane)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		// Its nearest point to the camera is 4 units away, at the screen's centre.
		AddSphere(Vector(0.0f, 0.0f, -5.0f), GREY_MATERIAL);
		// A second sphere centred 2 units behind the camera and 4 above its axis. Only a near
		// plane behind the camera can take it in.
		AddSphere(Vector(0.0f, 4.0f, 2.0f), GREY_MATERIAL);
		const struct
		{
			const char* Name;
			float Near;
			float Far;
		} cameras[] = {{"near plane in front", 0.1f, 100.0f}, {"near plane behind", -20.0f, 20.0f}};
		for (const auto& cameraCase : cameras)
		{
			SCOPED_TRACE(cameraCase.Name);
			Camera = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
			    GetWorld(), DeferredTaskSystem::SpawnEntityImmediate(GetWorld()), -4.5f, 4.5f, -8.0f, 8.0f,
			    cameraCase.Near, cameraCase.Far);
			GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, Camera);
			RenderFrame();

			// An RGBA float read-back, of which only the first channel holds the distance.
			const std::vector<float> distances = OffscreenDrawing::ReadFloats(renderer.GetLinearDepth(), GL_RGBA, 4);
			const auto distanceAt = [&](int x, int y)
			{ return distances[(static_cast<std::size_t>(y) * SCREEN_WIDTH + x) * 4]; };
			EXPECT_NEAR(distanceAt(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2), 4.0f, 0.02f) << "the sphere in front";
			// Pixel (4, 4) misses both spheres, so it holds the cleared depth, which linearises to
			// the far plane's distance of 100 or 20.
			EXPECT_NEAR(distanceAt(4, 4), cameraCase.Far, 0.05f) << "nothing drawn: the far plane";
			// The second sphere's nearest point, 3 units behind the camera, 16 pixels a unit above the centre.
			if (cameraCase.Near < 0.0f)
			{
				EXPECT_NEAR(distanceAt(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 + 64), -3.0f, 0.02f) << "behind the camera";
			}
		}
	}

	TEST_F(TiledForwardRendererTest, SkyShowsItsColourAboveTheHorizonAndTheGroundBelowIt)
	{
		UseFrameGrabbingRenderer();
		AddSky();
		AddSharpSettings(1.0f);

		const Frame& frame = RenderFrame();

		// Rows near the top and bottom edges, well clear of the horizon at the middle row.
		const Pixel sky = frame.At(SCREEN_WIDTH / 2, SCREEN_HEIGHT - 10);
		const Pixel ground = frame.At(SCREEN_WIDTH / 2, 10);
		// SKY is 0.25, 0.5, 2.0, so blue > green > red must survive tone mapping. GROUND has red
		// 0.0625 above blue 0.03125.
		EXPECT_TRUE(sky[2] > sky[1] && sky[1] > sky[0]) << "sky " << Describe(sky);
		EXPECT_TRUE(ground[0] > ground[2]) << "ground " << Describe(ground);
		EXPECT_GT(Brightness(sky), 3 * Brightness(ground)) << Describe(sky) << " over " << Describe(ground);
		// The same sky in every direction above the horizon.
		for (const Pixel& elsewhere :
		     {frame.At(10, SCREEN_HEIGHT - 5), frame.At(SCREEN_WIDTH - 10, SCREEN_HEIGHT / 2 + 30)})
			for (int channel = 0; channel < 3; ++channel)
				EXPECT_NEAR(elsewhere[channel], sky[channel], 2) << Describe(elsewhere) << " against " << Describe(sky);

		// A tint of a quarter must dim the sky by more than 30 in summed channels.
		GetWorld()->GetWorldComponent<SkyboxWorldComponent>()->SetTint(Color(0.25f, 0.25f, 0.25f));
		const Pixel tinted = RenderFrame().At(SCREEN_WIDTH / 2, SCREEN_HEIGHT - 10);
		EXPECT_LT(Brightness(tinted), Brightness(sky) - 30) << Describe(tinted);
	}

	TEST_F(TiledForwardRendererTest, SphereIsBrighterOnItsLitSide)
	{
		UseFrameGrabbingRenderer();
		AddSky();
		AddSharpSettings(1.0f);
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddLightFromTheLeft();

		const Frame& frame = RenderFrame();

		// Both points lie on the sphere's surface, since their distance from the centre (0, 0, -5)
		// is sqrt(0.36 + 0.64) = 1. They face the camera on the sphere's left and right.
		const std::array<int, 2> lit = ScreenPixel(Vector(-0.6f, 0.0f, -4.2f));
		const std::array<int, 2> unlit = ScreenPixel(Vector(0.6f, 0.0f, -4.2f));
		const Pixel litPixel = frame.At(lit[0], lit[1]);
		const Pixel unlitPixel = frame.At(unlit[0], unlit[1]);
		EXPECT_GT(Brightness(litPixel), Brightness(unlitPixel) + 60)
		    << Describe(litPixel) << " against " << Describe(unlitPixel);
		// The unlit side still gets the sky's light.
		EXPECT_GT(Brightness(unlitPixel), 15) << Describe(unlitPixel);
		// A grey surface under white light stays grey.
		EXPECT_NEAR(litPixel[0], litPixel[1], 12) << Describe(litPixel);
	}

	TEST_F(TiledForwardRendererTest, RedPointLightTintsTheSurfaceNearIt)
	{
		UseFrameGrabbingRenderer();
		AddSky();
		AddSharpSettings(1.0f);
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddLightFromTheLeft(1.0f);
		// Both pixels are found before the point lights are added; ScreenPixel depends only on the
		// camera.
		const std::array<int, 2> near = ScreenPixel(Vector(0.6f, 0.0f, -4.2f));
		const std::array<int, 2> far = ScreenPixel(Vector(-0.6f, 0.0f, -4.2f));
		const Frame before = RenderFrame();

		// A light out of sight takes slot 0, so the red one is only found through the tile's list.
		AddPointLight(Vector(1.08f, 0.0f, 50.0f), Color::GREEN, 10.0f, 3.0f);
		// The red light sits 1.8 from the sphere's centre, 0.8 outside its surface. It is also 0.8
		// from the near point (0.6, 0, -4.2), with dx 0.48 and dz 0.64, well inside its range of
		// 3. The green light at z = 50 is behind the camera.
		AddPointLight(Vector(1.08f, 0.0f, -3.56f), Color::RED, 10.0f, 3.0f);
		const Frame& after = RenderFrame();

		const Pixel nearBefore = before.At(near[0], near[1]);
		const Pixel nearAfter = after.At(near[0], near[1]);
		// Red rises by more than 40 and gains more than 30 on green, so the change is a red tint
		// and not just general brightening.
		EXPECT_GT(nearAfter[0], nearBefore[0] + 40) << Describe(nearBefore) << " to " << Describe(nearAfter);
		EXPECT_GT(nearAfter[0] - nearAfter[1], nearBefore[0] - nearBefore[1] + 30)
		    << Describe(nearBefore) << " to " << Describe(nearAfter);
		// The light is behind the far side's horizon.
		const Pixel farBefore = before.At(far[0], far[1]);
		const Pixel farAfter = after.At(far[0], far[1]);
		for (int channel = 0; channel < 3; ++channel)
			EXPECT_NEAR(farAfter[channel], farBefore[channel], 2)
			    << Describe(farBefore) << " to " << Describe(farAfter);
	}

	TEST_F(TiledForwardRendererTest, DoublingTheExposureBrightensTheImageThroughToneMappingOnly)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSky();
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddLightFromTheLeft();
		PostprocessSettingsComponent* settings = AddSharpSettings(1.0f);
		const Frame normal = RenderFrame();
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetHdrShader(), "uExposure"), 1.0f);

		settings->Exposure = 2.0f;
		const Frame& brighter = RenderFrame();

		// The settings reach the tone-mapping and depth-of-field programs exactly as they were
		// set.
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetHdrShader(), "uExposure"), 2.0f);
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetDOFShader(), "uDOFpoint"), 0.0f);
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetDOFShader(), "uDOFrange"), 10000.0f);
		// More than 20 percent brighter overall, computed with integer arithmetic on the channel
		// sums.
		EXPECT_GT(brighter.Sum(), normal.Sum() * 6 / 5);
		// No byte may get darker, except by the one step that rounding can cost.
		for (std::size_t i = 0; i < normal.Bytes.size(); ++i)
			ASSERT_GE(brighter.Bytes[i] + 1, normal.Bytes[i]) << "byte " << i;
	}

	TEST_F(TiledForwardRendererTest, CameraWithoutSettingsRendersWithTheDefaults)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSky();
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddLightFromTheLeft();

		const Frame withoutSettings = RenderFrame();

		// Without a settings component, the programs get exposure 1, focus at 1000 with range 800,
		// and blur size 0.2.
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetHdrShader(), "uExposure"), 1.0f);
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetDOFShader(), "uDOFpoint"), 1000.0f);
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetDOFShader(), "uDOFrange"), 800.0f);
		EXPECT_FLOAT_EQ(UniformFloat(renderer.GetDOFShader(), "uDOFsize"), 0.2f);

		// The same values set explicitly must give the same picture, within one step per byte.
		auto* settings =
		    DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(GetWorld(), Camera->GetOwner());
		settings->Exposure = 1.0f;
		settings->DOFPoint = 1000.0f;
		settings->DOFRange = 800.0f;
		settings->DOFSize = 0.2f;
		const Frame& withDefaults = RenderFrame();
		for (std::size_t i = 0; i < withoutSettings.Bytes.size(); ++i)
			ASSERT_NEAR(withDefaults.Bytes[i], withoutSettings.Bytes[i], 1) << "byte " << i;
	}

	TEST_F(TiledForwardRendererTest, BrightSurfacesKeepTheirRangeUntilToneMapping)
	{
		UseFrameGrabbingRenderer();
		// Exposure 0.1 brings emissive 2 and 8 down to 0.2 and 0.8 before tone mapping. If colour
		// were clamped to 1 earlier, both spheres would come out alike. The gap of more than 60
		// shows that the colour buffer keeps values above 1.
		AddSharpSettings(0.1f);
		MeshRenderingComponent* sphere = AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		const auto centreBrightness = [&](float emissive)
		{
			// Emissive only, with a black base colour, so the centre pixel's value comes from the
			// emission alone.
			sphere->SetMaterial(0, Material(Color(emissive, emissive, emissive), Color::BLACK, 0.5f, 0.0f, 0.0f));
			return Brightness(RenderFrame().At(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2));
		};

		const int twoTimesWhite = centreBrightness(2.0f);
		const int eightTimesWhite = centreBrightness(8.0f);

		EXPECT_GT(eightTimesWhite, twoTimesWhite + 60);
	}

	TEST_F(TiledForwardRendererTest, WorldWithoutSkyIsLoggedOnceAndGetsNoEnvironmentLight)
	{
		UseFrameGrabbingRenderer();
		AddSharpSettings(1.0f);
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddLightFromTheLeft();

		// Two frames are drawn, but the missing sky must be reported only once.
		RenderFrame();
		const Frame& frame = RenderFrame();

		// Said when the sky is found missing, not at every frame without one.
		EXPECT_EQ(CountLogLines("[INFO] TiledForwardRenderer::UpdateEnvCapture SkyboxWorldComponent not found!"), 1);
		// Without a sky the background is black, and the unlit side sums to at most 3 because no
		// environment light reaches it.
		EXPECT_EQ(Brightness(frame.At(SCREEN_WIDTH / 2, SCREEN_HEIGHT - 10)), 0);
		const std::array<int, 2> lit = ScreenPixel(Vector(-0.6f, 0.0f, -4.2f));
		const std::array<int, 2> unlit = ScreenPixel(Vector(0.6f, 0.0f, -4.2f));
		EXPECT_GT(Brightness(frame.At(lit[0], lit[1])), 60);
		EXPECT_LE(Brightness(frame.At(unlit[0], unlit[1])), 3);
	}

	TEST_F(TiledForwardRendererTest, TranslucentMeshIsBlendedOverTheSceneWithoutWritingDepth)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSky();
		AddSharpSettings(1.0f);
		AddLightFromTheLeft();
		// The sky seen 5 rows above the centre, read before any sphere exists.
		const Pixel skyOnly = RenderFrame().At(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 + 5);
		// Reads the stored depth at the same pixel the colour checks use. 1.0 is the cleared far
		// depth.
		const auto centreDepth = [&]()
		{
			std::vector<float> depth(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
			glBindTexture(GL_TEXTURE_2D, renderer.GetDepthMap());
			glPixelStorei(GL_PACK_ALIGNMENT, 4);
			glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
			glBindTexture(GL_TEXTURE_2D, 0);
			return depth[static_cast<std::size_t>(SCREEN_HEIGHT / 2 + 5) * SCREEN_WIDTH + SCREEN_WIDTH / 2];
		};

		// Reddish glass whose base colour has alpha 0.5.
		Material glass(Color(0.0f, 0.0f, 0.0f), Color(1.0f, 0.2f, 0.2f, 0.5f), 0.5f, 0.0f, 0.0f);
		MeshRenderingComponent* sphere = AddSphere(SPHERE_CENTRE, glass, eBlendingMode::TRANSLUCENT);
		const Pixel translucent = RenderFrame().At(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 + 5);
		// The translucent sphere leaves the depth map at the cleared 1.0 at that pixel.
		EXPECT_FLOAT_EQ(centreDepth(), 1.0f);

		sphere->SetBlendingMode(eBlendingMode::OPAQUE);
		const Pixel opaque = RenderFrame().At(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 + 5);
		EXPECT_LT(centreDepth(), 1.0f);

		// The reddish glass dims the sky behind it, yet lets more of its blue through than the opaque sphere.
		EXPECT_LT(translucent[1], skyOnly[1] - 10) << Describe(skyOnly) << " to " << Describe(translucent);
		EXPECT_GT(translucent[2], opaque[2] + 10) << Describe(opaque) << " to " << Describe(translucent);
	}

	TEST_F(TiledForwardRendererTest, ParticlesFollowTheirEmitterOnlyInLocalSpace)
	{
		UseFrameGrabbingRenderer();
		AddSharpSettings(1.0f);
		struct SpaceCase
		{
			const char* Name;
			eSimulationSpace Space;
			bool IsAtBirthPlace;
		};
		// In world space, the particle stays where it was emitted after the emitter moves. In
		// local space, it moves with the emitter.
		const SpaceCase cases[] = {
		    {"world space", eSimulationSpace::WORLD_SPACE, true},
		    {"local space", eSimulationSpace::LOCAL_SPACE, false},
		};
		const Vector birthPlace(0.0f, 1.0f, -5.0f);
		const Vector movedPlace(3.0f, 1.0f, -5.0f);
		for (const SpaceCase& space : cases)
		{
			SCOPED_TRACE(space.Name);
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetLocalTranslation(birthPlace);
			ParticleEmitter::Settings settings;
			// One particle, with bursts off, emitted by a single update phase before the emitter
			// moves. The assertion below confirms exactly one exists.
			settings.InitialSize = 1;
			settings.SimulationSpace = space.Space;
			// A red of 4, beyond 1, so the particle tone-maps to bright red over a black
			// background with no sky.
			settings.EmitterColor = Color(4.0f, 0.0f, 0.0f);
			settings.ParticleInitFunc = [](ParticleEmitter::Particle* particle)
			{ particle->Scale = Vector(0.3f, 0.3f, 0.3f); };
			auto* particles =
			    DeferredTaskSystem::AddComponentImmediate<ParticleComponent>(GetWorld(), entity, settings);
			particles->GetEmitter()->SetBurstEnabled(false);
			ParticleUpdateSystem::ParticleUpdatePhase(GetWorld());
			ASSERT_EQ(particles->GetEmitter()->GetInstancesCount(), 1u);

			entity->GetTransform().SetLocalTranslation(movedPlace);
			const Frame& frame = RenderFrame();

			const std::array<int, 2> birth = ScreenPixel(birthPlace);
			const std::array<int, 2> moved = ScreenPixel(movedPlace);
			const Pixel atBirth = frame.At(birth[0], birth[1]);
			const Pixel atMoved = frame.At(moved[0], moved[1]);
			const Pixel& drawn = space.IsAtBirthPlace ? atBirth : atMoved;
			const Pixel& empty = space.IsAtBirthPlace ? atMoved : atBirth;
			EXPECT_GT(drawn[0], 150) << Describe(drawn);
			EXPECT_LT(drawn[1], drawn[0] / 4) << Describe(drawn);
			EXPECT_EQ(Brightness(empty), 0) << Describe(empty);

			// Removed so the next case starts without the previous particle in the frame.
			GetWorld()->RemoveComponent<ParticleComponent>(entity);
		}
	}

	// Each of two side-by-side viewports shows its own camera's sphere lit red by the point light in front of it:
	// the lights are culled for each viewport's own rectangle and camera, and drawing one viewport leaves the
	// other's picture alone.
	TEST_F(TiledForwardRendererTest, SideBySideViewportsEachGetTheirPointLights)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSharpSettings(1.0f);
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		// Small on the screen, so a tile culled with the whole screen's frustum in place of its viewport's misses it.
		AddPointLight(Vector(0.0f, 0.0f, -3.5f), Color::RED, 40.0f, 0.8f);

		// Viewport 0 becomes the left half and a new viewport the right half. The second camera
		// sits at the origin looking the same way, so the light falls at the centre of each half.
		auto* viewports = GetWorld()->GetWorldComponent<ViewportWorldComponent>();
		viewports->ResizeViewport(0, AARect(Vector2f(0.0f, 0.0f), Vector2f(0.5f, 1.0f)));
		const u64 right = viewports->AddViewport(AARect(Vector2f(0.5f, 0.0f), Vector2f(0.5f, 1.0f)));
		Entity* rightCameraEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
		viewports->SetCamera(right, DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
		                                GetWorld(), rightCameraEntity, Angle::FromDegrees(60.0f), 0.1f, 100.0f));
		auto* rightSettings =
		    DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(GetWorld(), rightCameraEntity);
		// The right camera's settings keep everything sharp. Its exposure is left at the
		// component's default.
		rightSettings->DOFPoint = 0.0f;
		rightSettings->DOFRange = 10000.0f;

		const Frame& frame = RenderFrame();
		// The centres of the two halves, x = 64 and x = 192.
		for (const int centreX : {SCREEN_WIDTH / 4, 3 * SCREEN_WIDTH / 4})
		{
			SCOPED_TRACE(centreX);
			const Pixel lit = frame.At(centreX, SCREEN_HEIGHT / 2);
			EXPECT_GT(lit[0], 120) << Describe(lit);
			EXPECT_GT(lit[0], lit[1] + 60) << "red light " << Describe(lit);
		}

		// Depth of field sorted only the last viewport's tiles: the right half's 8 columns, all in focus.
		const DepthOfFieldTiles& tiles = renderer.GetDOFTiles();
		// The right half is 128 / 16 = 8 tile columns by 9 rows, which gives 72 tiles.
		EXPECT_EQ(tiles.ReadTileCount(DepthOfFieldTiles::eKind::FOCUS), u32(SCREEN_WIDTH / 2 / TILE_SIZE * 9));
		EXPECT_EQ(tiles.ReadTileCount(DepthOfFieldTiles::eKind::WIDE), 0u);
		EXPECT_EQ(tiles.ReadTileCount(DepthOfFieldTiles::eKind::MIXED), 0u);
	}

	// Light culling reads the depths in 2x2 blocks. A viewport whose sides cut tiles at odd offsets (3, 13 and 1
	// pixels of a tile) over a surface whose depth changes from pixel to pixel: each tile's bounds are the nearest
	// and farthest depth of its pixels inside the viewport, to the rounding of a stored depth.
	TEST_F(TiledForwardRendererTest, TileDepthBoundsAreTheExtremesOfTheTilesPixelsInTheViewport)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		// A radius-30 sphere whose top lies 1 below the camera's axis, acting as ground that
		// recedes toward a horizon.
		MeshRenderingComponent* ground = AddSphere(Vector(0.0f, -31.0f, -22.0f), GREY_MATERIAL);
		ground->GetTransform().SetLocalScale(Vector(30.0f, 30.0f, 30.0f));
		// Pixels 77 to 204 across and 15 to 114 up: the bottom tiles keep one row, the top ones three.
		GetWorld()->GetWorldComponent<ViewportWorldComponent>()->ResizeViewport(
		    0, AARect(Vector2f(77.5f / SCREEN_WIDTH, 15.5f / SCREEN_HEIGHT),
		              Vector2f(128.2f / SCREEN_WIDTH, 100.2f / SCREEN_HEIGHT)));
		RenderFrame();

		// Stored depths as floats, one per pixel, with rows from the bottom.
		const std::vector<float> depths = OffscreenDrawing::ReadFloats(renderer.GetDepthMap(), GL_DEPTH_COMPONENT, 1);
		const int tilesX = renderer.GetWorkGroupsX();
		// Two floats per tile: the nearest depth, then the farthest.
		std::vector<float> bounds(std::size_t(tilesX * renderer.GetWorkGroupsY()) * 2);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, renderer.GetDOFTiles().GetDepthBoundsBuffer());
		glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(bounds.size() * sizeof(float)), bounds.data());
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

		// The viewport's pixel range, with the end exclusive. 77.5 + 128.2 = 205.7 and 15.5 +
		// 100.2 = 115.7, so the covered pixels are 77 to 204 across and 15 to 114 up.
		const int viewportMinX = 77, viewportEndX = 205, viewportMinY = 15, viewportEndY = 115;
		// The read-back and the shader may turn a stored depth into a float rounded either way.
		constexpr float DEPTH_UNIT = 1.0f / (1 << 23);
		int varyingTiles = 0;
		// Only tiles the viewport touches: x tiles 4 to 12 and y tiles 0 to 7, which is 72 tiles.
		// Tile 4 keeps pixels 77 to 79, three columns, and tile 12 keeps pixels 192 to 204,
		// thirteen columns.
		for (int tileY = viewportMinY / TILE_SIZE; tileY <= (viewportEndY - 1) / TILE_SIZE; ++tileY)
			for (int tileX = viewportMinX / TILE_SIZE; tileX <= (viewportEndX - 1) / TILE_SIZE; ++tileX)
			{
				// The bounds start from opposite ends, so the first pixel sets both of them.
				float nearest = 1.0f;
				float farthest = 0.0f;
				for (int y = std::max(tileY * TILE_SIZE, viewportMinY);
				     y < std::min((tileY + 1) * TILE_SIZE, viewportEndY); ++y)
					for (int x = std::max(tileX * TILE_SIZE, viewportMinX);
					     x < std::min((tileX + 1) * TILE_SIZE, viewportEndX); ++x)
					{
						nearest = std::min(nearest, depths[std::size_t(y * SCREEN_WIDTH + x)]);
						farthest = std::max(farthest, depths[std::size_t(y * SCREEN_WIDTH + x)]);
					}
				SCOPED_TRACE(testing::Message() << "tile " << tileX << ", " << tileY);
				const std::size_t tile = std::size_t(tileY * tilesX + tileX);
				EXPECT_NEAR(bounds[tile * 2], nearest, DEPTH_UNIT);
				EXPECT_NEAR(bounds[tile * 2 + 1], farthest, DEPTH_UNIT);
				// Counts the tiles where depth varies, so the test cannot pass on a flat picture.
				varyingTiles += nearest < farthest ? 1 : 0;
			}
		// The ground's horizon crosses the viewport: about half of its 72 tiles hold more than one depth.
		EXPECT_GT(varyingTiles, 30);
	}

	// Everything in focus: every tile is copied, and the image passes depth of field unchanged.
	TEST_F(TiledForwardRendererTest, SharpSceneCopiesEveryTileThroughDepthOfField)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSky();
		AddLightFromTheLeft();
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddSharpSettings(1.0f);
		RenderFrame();

		const DepthOfFieldTiles& tiles = renderer.GetDOFTiles();
		// Every tile is a focus tile, and PostColorBuffer0 must equal the colour buffer float for
		// float.
		EXPECT_EQ(tiles.ReadTileCount(DepthOfFieldTiles::eKind::FOCUS),
		          u32(renderer.GetWorkGroupsX() * renderer.GetWorkGroupsY()));
		EXPECT_EQ(OffscreenDrawing::ReadFloats(renderer.GetPostColorBuffer0(), GL_RGB, 3),
		          OffscreenDrawing::ReadFloats(renderer.GetColorBuffer(), GL_RGB, 3));
	}

	struct FixedFrameCase
	{
		const char* Name;
		float DOFSize; // of 144 rows: 0.2 gives a full blur of 14 pixels, 0.3 of 22
	};

	// Lets gtest print a case by its name in failure messages.
	void PrintTo(const FixedFrameCase& frameCase, std::ostream* stream) { *stream << frameCase.Name; }

	class FixedFrameDepthOfFieldTest : public TiledForwardRendererTest,
	                                   public testing::WithParamInterface<FixedFrameCase>
	{
	protected:
		// Draws a full-screen program into a new texture of the screen's size and format `internalFormat`.
		template <typename SetUniforms>
		GLuint DrawFullScreen(GLShaderProgram& program, GLenum internalFormat, SetUniforms setUniforms)
		{
			// A texture with no initial data; DrawInto clears it to zero before drawing.
			const GLuint target =
			    OffscreenDrawing::CreateFloatTexture(SCREEN_WIDTH, SCREEN_HEIGHT, internalFormat, GL_RGBA, nullptr);
			OffscreenDrawing::DrawInto(target,
			                           [&]
			                           {
				                           program.BindProgram();
				                           setUniforms();
				                           RenderingDevice->GetQuadPrimitive()->Draw();
			                           });
			// Kept so TearDown can delete it after the test's checks have read it.
			Textures.push_back(target);
			return target;
		}

		void TearDown() override
		{
			glDeleteTextures(GLsizei(Textures.size()), Textures.data());
			TiledForwardRendererTest::TearDown();
		}

		// A sharp sphere between a blurred one in front and blurred ones and sky behind, lit from the left.
		PostprocessSettingsComponent* AddFixedScene()
		{
			// Focus at 5 with range 1 keeps the central sphere, whose visible surface lies 4 to 5
			// away, sharp. The red sphere at 2.5 lies in front of the band, and the spheres at 14
			// and 20 lie behind it.
			AddSky();
			AddLightFromTheLeft();
			AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
			AddSphere(Vector(1.2f, 0.6f, -2.5f),
			          Material(Color(0.0f, 0.0f, 0.0f), Color(0.9f, 0.2f, 0.1f), 0.3f, 0.0f, 0.5f));
			AddSphere(Vector(-4.0f, 1.5f, -14.0f), GREY_MATERIAL);
			AddSphere(Vector(5.0f, -2.0f, -20.0f),
			          Material(Color(0.0f, 0.0f, 0.0f), Color(0.1f, 0.3f, 0.9f), 0.6f, 1.0f, 0.5f));
			auto* settings =
			    DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(GetWorld(), Camera->GetOwner());
			settings->Exposure = 1.5f;
			settings->DOFPoint = 5.0f;
			settings->DOFRange = 1.0f;
			// The blur size comes from the test's parameter, 0.2 or 0.3.
			settings->DOFSize = GetParam().DOFSize;
			return settings;
		}

		// Texels of two textures of one size and format that differ in any channel.
		static int CountMismatches(GLuint actual, GLuint expected, GLenum format, int channels)
		{
			const std::vector<float> actualTexels = OffscreenDrawing::ReadFloats(actual, format, channels);
			const std::vector<float> expectedTexels = OffscreenDrawing::ReadFloats(expected, format, channels);
			EXPECT_EQ(actualTexels.size(), expectedTexels.size());
			int mismatches = 0;
			// Steps one texel at a time and compares its channels for exact float equality. If the
			// sizes differ, the loop stops at the shorter vector.
			for (std::size_t i = 0; i < std::min(actualTexels.size(), expectedTexels.size()); i += channels)
				mismatches += std::equal(actualTexels.begin() + i, actualTexels.begin() + i + channels,
				                         expectedTexels.begin() + i)
				                  ? 0
				                  : 1;
			return mismatches;
		}

		// The uniforms and images the renderer's depth-of-field programs had in the frame just drawn.
		static void SetDepthOfFieldInputs(GLShaderProgram& program, const TiledForwardRenderer& renderer,
		                                  const PostprocessSettingsComponent& settings)
		{
			program.SetUniform(
			    "uRes", Vector(float(SCREEN_WIDTH), float(SCREEN_HEIGHT), 1.0f / SCREEN_WIDTH, 1.0f / SCREEN_HEIGHT));
			// Copies uTime from the renderer's program, so both drawings use the same value.
			program.SetUniform("uTime", UniformFloat(renderer.GetDOFShader(), "uTime"));
			program.SetUniform("uDOFpoint", settings.DOFPoint);
			program.SetUniform("uDOFrange", settings.DOFRange);
			program.SetUniform("uDOFsize", settings.DOFSize);
			// The renderer's colour buffer and linear depth from the frame just drawn, on units 0
			// and 1. The full program adds the gather image on unit 2.
			program.BindSampler("uImage", 0, int(renderer.GetColorBuffer()));
			program.BindSampler("uDepth", 1, int(renderer.GetLinearDepth()));
		}

		// Every kind of tile was drawn and each pass's kinds cover the screen. The gather image is the full gather's
		// drawn over all of it, and the picture the full program's drawn over the whole screen, to the bit.
		void ExpectTilesDrawWhatTheFullProgramDraws(const TiledForwardRenderer& renderer,
		                                            const PostprocessSettingsComponent& settings)
		{
			using eKind = DepthOfFieldTiles::eKind;
			const DepthOfFieldTiles& tiles = renderer.GetDOFTiles();
			// All five kinds must occur, so the scene exercises every tile program.
			for (eKind kind : {eKind::FOCUS, eKind::WIDE, eKind::MIXED, eKind::GATHER_BEHIND, eKind::GATHER_FULL})
				EXPECT_GT(tiles.ReadTileCount(kind), 0u) << "kind " << u32(kind);
			const u32 tileCount = u32(renderer.GetWorkGroupsX() * renderer.GetWorkGroupsY());
			// Each tile gets exactly one of the three drawing kinds and exactly one of the two
			// gather kinds.
			EXPECT_EQ(tiles.ReadTileCount(eKind::FOCUS) + tiles.ReadTileCount(eKind::WIDE) +
			              tiles.ReadTileCount(eKind::MIXED),
			          tileCount);
			EXPECT_EQ(tiles.ReadTileCount(eKind::GATHER_BEHIND) + tiles.ReadTileCount(eKind::GATHER_FULL), tileCount);

			// Quarter resolution, rounded up: 64 x 36 for a 256 x 144 screen.
			const int gatherWidth = (SCREEN_WIDTH + 3) / 4;
			const int gatherHeight = (SCREEN_HEIGHT + 3) / 4;
			// The full-screen gather program. Its result over the whole quarter-size target must
			// equal the renderer's gather texel for texel.
			GLShaderProgram gather("Shaders/hdr.vert.glsl", "Shaders/dofGather.frag.glsl");
			const GLuint gathered =
			    OffscreenDrawing::CreateFloatTexture(gatherWidth, gatherHeight, GL_RGBA16F, GL_RGBA, nullptr);
			Textures.push_back(gathered);
			OffscreenDrawing::DrawInto(gathered,
			                           [&]
			                           {
				                           gather.BindProgram();
				                           SetDepthOfFieldInputs(gather, renderer, settings);
				                           RenderingDevice->GetQuadPrimitive()->Draw();
			                           });
			EXPECT_EQ(CountMismatches(renderer.GetDOFGatherBuffer(), gathered, GL_RGBA, 4), 0);

			GLShaderProgram full("Shaders/hdr.vert.glsl", "Shaders/dof.frag.glsl");
			const GLuint everywhere =
			    DrawFullScreen(full, GL_RGB16F,
			                   [&]
			                   {
				                   SetDepthOfFieldInputs(full, renderer, settings);
				                   full.BindSampler("uGathered", 2, int(renderer.GetDOFGatherBuffer()));
				                   // The rectangle spans the whole gather image, texels 0 to 63
				                   // across and 0 to 35 up.
				                   full.SetUniform("uGatheredRect",
				                                   Vector(0.0f, 0.0f, float(gatherWidth - 1), float(gatherHeight - 1)));
			                   });
			// A driver error here would make the comparison below meaningless.
			ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
			EXPECT_EQ(CountMismatches(renderer.GetPostColorBuffer0(), everywhere, GL_RGB, 3), 0);
		}

		std::vector<GLuint> Textures;
	};

	// Depth of field draws each kind of tile with its own program. The frame uses every kind, and its gather image
	// and result are the full programs' drawn over the whole image, to the bit.
	TEST_P(FixedFrameDepthOfFieldTest, TilesDrawWhatTheFullProgramDrawsEverywhere)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		const PostprocessSettingsComponent* settings = AddFixedScene();
		RenderFrame();
		ExpectTilesDrawWhatTheFullProgramDraws(renderer, *settings);
	}

	// The same on a large sphere's top seen from just above it, receding from the near blur through the focus band
	// into the far blur, so the blur radius changes from tile to tile.
	TEST_P(FixedFrameDepthOfFieldTest, TilesDrawWhatTheFullProgramDrawsOnARecedingSurface)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSky();
		AddLightFromTheLeft();
		MeshRenderingComponent* ground = AddSphere(Vector(0.0f, -31.0f, -22.0f), GREY_MATERIAL);
		ground->GetTransform().SetLocalScale(Vector(30.0f, 30.0f, 30.0f));
		auto* settings =
		    DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(GetWorld(), Camera->GetOwner());
		settings->DOFPoint = 8.0f;
		settings->DOFRange = 3.0f;
		settings->DOFSize = GetParam().DOFSize;
		RenderFrame();
		ExpectTilesDrawWhatTheFullProgramDraws(renderer, *settings);
	}

	// The same frame through the renderer and through the full-resolution gather it drew before, each followed by
	// the renderer's own tone mapping and gamma: a sharp sphere between a blurred one in front and blurred ones and
	// sky behind. The pictures differ by at most 2/255 per channel on average and not at all in the focus band.
	TEST_P(FixedFrameDepthOfFieldTest, PictureMatchesTheFullResolutionGather)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		const PostprocessSettingsComponent* settings = AddFixedScene();
		const Frame& frame = RenderFrame();

		// The reference shader is written as an engine asset first, so GLShaderProgram can load it
		// by path.
		Assets->WriteEngineAsset(REFERENCE_DEPTH_OF_FIELD_PATH, REFERENCE_DEPTH_OF_FIELD_SOURCE);
		GLShaderProgram reference("Shaders/hdr.vert.glsl", REFERENCE_DEPTH_OF_FIELD_PATH);
		// The reference blur, then tone mapping and gamma, each drawn into its own texture. The
		// last one is read back as bytes in the same layout as the grabbed frame.
		const GLuint blurred =
		    DrawFullScreen(reference, GL_RGBA16F, [&] { SetDepthOfFieldInputs(reference, renderer, *settings); });
		GLShaderProgram toneMapping("Shaders/hdr.vert.glsl", "Shaders/hdr.frag.glsl");
		const GLuint toneMapped = DrawFullScreen(toneMapping, GL_RGB8,
		                                         [&]
		                                         {
			                                         toneMapping.BindSampler("uHdrBuffer", 0, int(blurred));
			                                         toneMapping.SetUniform("uExposure", settings->Exposure);
		                                         });
		GLShaderProgram gamma("Shaders/hdr.vert.glsl", "Shaders/gamma.frag.glsl");
		const Frame expected =
		    OffscreenDrawing::ReadTexture(DrawFullScreen(gamma, GL_RGBA8,
		                                                 [&]
		                                                 {
			                                                 gamma.BindSampler("uImage", 0, int(toneMapped));
			                                                 gamma.SetUniform("uGamma", 2.2f);
		                                                 }));
		ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

		const std::vector<float> distances = OffscreenDrawing::ReadFloats(renderer.GetLinearDepth(), GL_RGBA, 4);

		std::array<double, 3> differenceSums = {};
		int inFocusCount = 0;
		int inFocusMismatches = 0;
		for (int y = 0; y < SCREEN_HEIGHT; ++y)
		{
			for (int x = 0; x < SCREEN_WIDTH; ++x)
			{
				const Pixel actual = frame.At(x, y);
				const Pixel wanted = expected.At(x, y);
				for (int channel = 0; channel < 3; ++channel)
					differenceSums[channel] += std::abs(int(actual[channel]) - int(wanted[channel]));
				const float distance = distances[(std::size_t(y) * SCREEN_WIDTH + x) * 4];
				// A pixel is in focus when its distance lies within DOFRange of DOFPoint; with 5
				// and 1, that is from 4 to 6.
				if (std::abs(distance - settings->DOFPoint) <= settings->DOFRange)
				{
					++inFocusCount;
					inFocusMismatches += actual == wanted ? 0 : 1;
				}
			}
		}
		// The sharp sphere covers a good part of the screen, the rest is blurred.
		ASSERT_GT(inFocusCount, SCREEN_WIDTH * SCREEN_HEIGHT / 40);
		// Requires between 921 and 18432 of the 36864 pixels to be in focus, so both the sharp and
		// the blurred parts of the picture count.
		ASSERT_LT(inFocusCount, SCREEN_WIDTH * SCREEN_HEIGHT / 2);
		EXPECT_EQ(inFocusMismatches, 0);
		// The mean absolute difference per channel over all pixels must be at most 2 of 255.
		for (int channel = 0; channel < 3; ++channel)
			EXPECT_LE(differenceSums[channel] / (SCREEN_WIDTH * SCREEN_HEIGHT), 2.0) << "channel " << channel;
	}

	// Two blur widths. The last argument names each instance by its case's name.
	INSTANTIATE_TEST_SUITE_P(BlurSizes, FixedFrameDepthOfFieldTest,
	                         testing::Values(FixedFrameCase{"NarrowBlur", 0.2f}, FixedFrameCase{"WideBlur", 0.3f}),
	                         [](const testing::TestParamInfo<FixedFrameCase>& info) { return info.param.Name; });

	TEST_F(TiledForwardRendererTest, PassTimingsMeasureEveryStepOfTheFrameOnlyWhenSwitchedOn)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSky();
		AddSharpSettings(1.0f);
		AddLightFromTheLeft();
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		// Timings belong to the renderer and stay off until switched on.
		PassTimings& timings = renderer.GetPassTimings();
		RenderFrame();
		EXPECT_TRUE(timings.Collect().empty()) << "off by default";

		timings.SetEnabled(true);
		RenderFrame();
		const std::vector<PassTimings::Entry> steps = timings.Collect();
		// The steps in the order a frame runs them, 13 in all.
		const std::vector<std::string> expected = {TiledForwardRenderer::PASS_LIGHT_UPLOAD,
		                                           TiledForwardRenderer::PASS_ENVIRONMENT_CAPTURE,
		                                           TiledForwardRenderer::PASS_DEPTH_PRE_PASS,
		                                           TiledForwardRenderer::PASS_LIGHT_CULLING,
		                                           TiledForwardRenderer::PASS_OPAQUE_LIGHTING,
		                                           TiledForwardRenderer::PASS_SKYBOX,
		                                           TiledForwardRenderer::PASS_TRANSLUCENT,
		                                           TiledForwardRenderer::PASS_PARTICLES,
		                                           TiledForwardRenderer::PASS_LINEAR_DEPTH,
		                                           TiledForwardRenderer::PASS_DEPTH_OF_FIELD,
		                                           TiledForwardRenderer::PASS_TONE_MAPPING,
		                                           TiledForwardRenderer::PASS_OVERLAYS,
		                                           TiledForwardRenderer::PASS_GAMMA};
		std::vector<std::string> names;
		for (const PassTimings::Entry& step : steps)
		{
			names.push_back(step.Name);
			// A step that measured nothing would show a time of zero.
			EXPECT_GT(step.Milliseconds, 0.0) << step.Name;
		}
		EXPECT_EQ(names, expected);
		// Collect empties the store, so a second call in the same frame returns nothing.
		EXPECT_TRUE(timings.Collect().empty()) << "each frame's steps are collected once";

		// Two viewports: each step's time is the sum over both.
		GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(
		    GetWorld()->GetWorldComponent<ViewportWorldComponent>()->AddViewport(
		        AARect(Vector2f(0.0f, 0.0f), Vector2f(0.5f, 0.5f))),
		    Camera);
		// A second viewport on the same camera still gives one entry per step, not two.
		RenderFrame();
		EXPECT_EQ(timings.Collect().size(), expected.size());

		timings.SetEnabled(false);
		RenderFrame();
		// When switched off, a frame records nothing, and the timer queries leave no driver error
		// behind.
		EXPECT_TRUE(timings.Collect().empty());
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}

	// A frame with every step at work (sky, opaque and translucent meshes, both kinds of light, a debug line, two
	// viewports) makes no call the driver reports, not even a warning.
	TEST_F(TiledForwardRendererTest, NormalFramesSendNoDriverMessages)
	{
		UseFrameGrabbingRenderer();
		AddSky();
		AddSharpSettings(1.0f);
		AddLightFromTheLeft();
		AddPointLight(Vector(1.0f, 0.0f, -3.0f), Color::RED, 4.0f, 5.0f);
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddSphere(Vector(1.5f, 0.0f, -4.0f), GREY_MATERIAL, eBlendingMode::TRANSLUCENT);
		auto* debugState = GetWorld()->GetWorldComponent<DebugDrawStateWorldComponent>();
		// A debug line, so the overlay step has something to draw.
		debugState->DebugLines.PushBack({Vector3f(-1.0f, 0.0f, -5.0f), Vector3f(1.0f, 0.0f, -5.0f)});
		debugState->DebugLinesColors.PushBack({Color::RED, Color::RED});
		GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(
		    GetWorld()->GetWorldComponent<ViewportWorldComponent>()->AddViewport(
		        AARect(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f))),
		    Camera);

		// Made after the scene is built and held for both frames. It takes over from the handler
		// that fails tests on errors, so every message it is given is collected and becomes a
		// failure below.
		const CollectedGLDebugMessages messages;
		RenderFrame();
		RenderFrame();
		for (const GLDebugMessage& message : messages.GetMessages())
			ADD_FAILURE() << "step \"" << message.Step << "\": " << message.Text;
		// Debug output was set up when the context was made, before the console capture began, so
		// no such line appears in the capture.
		EXPECT_EQ(CountLogLines("[INFO] OpenGL debug output is logged"), 0) << "installed with the context, before";
	}

	// The driver refuses to map a buffer that is mapped already: the light upload then logs which buffer failed
	// and the frame goes on, and the driver's error names the step that made the call.
	TEST_F(TiledForwardRendererTest, LightBufferThatCannotBeMappedIsLoggedWhenItBeginsWithTheStep)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddPointLight(Vector(0.0f, 0.0f, -3.0f), Color::RED, 4.0f, 5.0f);
		// Maps the light buffer here and leaves it mapped, so the renderer's own attempt to map it
		// fails.
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, renderer.GetLightBuffer());
		ASSERT_NE(glMapBuffer(GL_SHADER_STORAGE_BUFFER, GL_READ_ONLY), nullptr);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

		// Collecting the messages keeps the expected errors from failing the test through the
		// default handler.
		const CollectedGLDebugMessages messages;
		RenderFrame();
		RenderFrame();
		const std::string failure = "[ERROR] TiledForwardRenderer::UpdateLightsBufferFromScene LightBuffer cannot be "
		                            "mapped: the point lights keep their previous records";
		EXPECT_EQ(CountLogLines(failure), 1) << "logged when it begins, not every frame";
		// Each frame tries the mapping once and is refused once.
		ASSERT_EQ(messages.GetErrors().size(), 2u) << "one refused mapping per frame";
		EXPECT_EQ(messages.GetErrors()[0].Step, TiledForwardRenderer::PASS_LIGHT_UPLOAD);
		// The device also logs each driver error with the step's name; the light upload step reads
		// "light upload".
		EXPECT_EQ(LogLinesStartingWith("[ERROR] OpenGL error").size(), 2u);
		EXPECT_NE(LogLinesStartingWith("[ERROR] OpenGL error")[0].find("in step \"light upload\": "),
		          std::string::npos);

		glBindBuffer(GL_SHADER_STORAGE_BUFFER, renderer.GetLightBuffer());
		// After unmapping, the next frame maps and writes normally: no new error, no failure line,
		// and slot 0 holds the light's range of 5.
		glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
		// Cleared so the zero count below covers only the recovered frame.
		Console->Clear();
		RenderFrame();
		EXPECT_EQ(messages.GetErrors().size(), 2u);
		EXPECT_EQ(CountLogLines(failure), 0);
		EXPECT_EQ(ReadLightRecords(renderer.GetLightBuffer())[0][8], 5.0f) << "the light's range reaches the buffer";
	}

	// A screen without area gives attachments without area, which no framebuffer can draw into: the resize is
	// refused naming the first target built.
	// A minimised window may report a size without area; nothing can be drawn then, and nothing may fail.
	TEST_F(TiledForwardRendererTest, ScreenWithoutAreaKeepsTheTargetsUntilItHasAreaAgain)
	{
		TiledForwardRenderer& renderer = UseFrameGrabbingRenderer();
		AddSphere(SPHERE_CENTRE, GREY_MATERIAL);
		AddSky();
		const u32 depthMap = renderer.GetDepthMap();
		const Frame before = RenderFrame();

		// A size with zero area. The frame after it must keep the existing targets, so the depth
		// map keeps its handle, and must log no error.
		RenderingDevice->Resize(ScreenSize{0, 0});
		RenderFrame();
		EXPECT_EQ(renderer.GetDepthMap(), depthMap);
		EXPECT_TRUE(LogLinesStartingWith("[ERROR] ").empty());

		RenderingDevice->Resize(ScreenSize{SCREEN_WIDTH, SCREEN_HEIGHT});
		const Frame& after = RenderFrame();
		// The centre on the sphere and the corner on the sky must look as they did before the
		// zero-size interval.
		for (const auto& place : {std::array<int, 2>{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2}, std::array<int, 2>{4, 4}})
			EXPECT_EQ(Brightness(after.At(place[0], place[1])), Brightness(before.At(place[0], place[1])));
		EXPECT_GT(Brightness(after.At(4, 4)), 0) << "the sky";
		EXPECT_TRUE(LogLinesStartingWith("[ERROR] ").empty());
	}

	using TiledForwardRendererDeathTest = TiledForwardRendererTest;

	TEST_F(TiledForwardRendererDeathTest, RendererWithoutDeviceIsRefused)
	{
		// The threadsafe style re-runs the test binary for the dying child, which sets the fixture
		// up again before running the death statement.
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		// Constructing with a null device must end the process with this message.
		EXPECT_DEATH(TiledForwardRenderer(nullptr), "RenderingDeviceInterface passed to Renderer is NULL");
	}

	TEST_F(TiledForwardRendererTest, BrokenSceneShaderFailsConstructionWithTheSetUpException)
	{
		// Replaces the light-culling shader in the engine assets with text that cannot compile,
		// before the new renderer loads it.
		Assets->WriteEngineAsset("Shaders/lightCulling.comp.glsl", "#version 430 core\nnot a shader\n");
		// The failure reaches the caller as the set-up exception rather than ending the process.
		EXPECT_THROW(TiledForwardRenderer{RenderingDevice}, RenderingDeviceSetupFailedException);
	}
} // namespace
