// Pictures through an orthographic camera. This file runs in both device test programs, so every test here draws
// once with the tiled renderer (OpenGL 4.3 and up) and once with the fallback forward renderer (OpenGL 3.3).
#include "debugdrawing/debugdrawstateworldcomponent.hpp"
#include "debugdrawing/debugdrawsystem.hpp"
#include "ecs/deferredtasksystem.hpp"
#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "glrenderingdevice.hpp"
#include "math/angle.hpp"
#include "math/quaternion.hpp"
#include "math/vector.hpp"
#include "particles/particlecomponent.hpp"
#include "particles/particleupdatesystem.hpp"
#include "particles/spritesheetcomponent.hpp"
#include "renderers/forward/forwardrenderer.hpp"
#include "renderers/tiled/tiledforwardrenderer.hpp"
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
#include "support/testmeshes.hpp"
#include "text/screenspacetextcomponent.hpp"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Vorn;

namespace
{
	constexpr int WIDTH = 256;
	constexpr int HEIGHT = 144;
	// The camera shows 16 x 9 world units: 16 pixels per unit both ways.
	constexpr float HALF_WIDTH = 8.0f;
	constexpr float HALF_HEIGHT = 4.5f;
	constexpr float PIXELS_PER_UNIT = 16.0f;
	constexpr const char* CUBE_PATH = "Models/TestCube.obj";
	constexpr const char* SKY_PATH = "Textures/TestSky.hdr";
	const Material GREY_MATERIAL(Color(0.0f, 0.0f, 0.0f), Color(0.8f, 0.8f, 0.8f), 0.5f, 0.0f, 0.5f);

	// The pixels a picture shows brighter than black, as an inclusive rectangle.
	struct PixelBounds
	{
		int MinX = WIDTH;
		int MinY = HEIGHT;
		int MaxX = -1;
		int MaxY = -1;

		int Width() const { return MaxX - MinX + 1; }
		int Height() const { return MaxY - MinY + 1; }
	};

	PixelBounds LitPixels(const Frame& frame, int fromX, int toX)
	{
		PixelBounds bounds;
		for (int y = 0; y < HEIGHT; ++y)
			for (int x = fromX; x < toX; ++x)
				if (Brightness(frame.At(x, y)) > 0)
				{
					bounds.MinX = std::min(bounds.MinX, x);
					bounds.MinY = std::min(bounds.MinY, y);
					bounds.MaxX = std::max(bounds.MaxX, x);
					bounds.MaxY = std::max(bounds.MaxY, y);
				}
		return bounds;
	}

	// The engine on the device its context gives (the tiled renderer, or the fallback on a 3.3 context), looking
	// down -Z from the origin through an orthographic camera that shows x from -8 to 8 and y from -4.5 to 4.5.
	class OrthographicCameraTest : public EngineDeviceTest<WIDTH, HEIGHT>
	{
	protected:
		void SetUp() override
		{
			EngineDeviceTest::SetUp();
			ASSERT_FALSE(HasFatalFailure());
			Camera = AddCamera(-HALF_HEIGHT, HALF_HEIGHT, -HALF_WIDTH, HALF_WIDTH);
			if (RenderingDevice->GetRendererType() == eRendererType::FALLBACK)
				RenderingDevice->SetRenderer(
				    std::make_unique<FrameGrabbingRenderer<ForwardRenderer>>(RenderingDevice, &LastFrame));
			else
				RenderingDevice->SetRenderer(
				    std::make_unique<FrameGrabbingRenderer<TiledForwardRenderer>>(RenderingDevice, &LastFrame));
		}

		bool IsFallback() const { return RenderingDevice->GetRendererType() == eRendererType::FALLBACK; }

		// Shown in the full-screen viewport, with settings that change no pixel but would blur the whole picture
		// if depth of field ran: focus 1000 units away, a band of 1 unit.
		CameraComponent* AddCamera(float bottom, float top, float left, float right, float nearPlane = 0.1f,
		                           float farPlane = 100.0f)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			auto* camera = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(GetWorld(), entity, bottom, top,
			                                                                          left, right, nearPlane, farPlane);
			AddNeutralSettings(entity);
			GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, camera);
			return camera;
		}

		void AddNeutralSettings(Entity* cameraEntity)
		{
			auto* settings =
			    DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(GetWorld(), cameraEntity);
			settings->DistortionPower = 0.0f;
			settings->ColorTempValue = 6600.0f;
			settings->ColorTempLuminancePreservation = 0.0f;
			settings->GrainPower = 0.0f;
			settings->StripesPower = 0.0f;
			settings->DOFPoint = 1000.0f;
			settings->DOFRange = 1.0f;
			settings->DOFSize = 0.5f;
		}

		const Frame& RenderFrame(const std::string& pictureName)
		{
			CameraSystem::CameraUpdatePhase(GetWorld());
			RenderingDevice->RenderWorld(GetWorld());
			KeepPicture(pictureName);
			return LastFrame;
		}

		// With VORN_TEST_PICTURES naming a folder, each frame is also written there as a PNG to look at.
		void KeepPicture(const std::string& name) const
		{
			const char* folder = std::getenv("VORN_TEST_PICTURES");
			if (!folder)
				return;
			const std::string path =
			    (std::filesystem::path(folder) / (name + (IsFallback() ? "-fallback" : "-tiled") + ".png")).string();
			// Frames hold the bottom row first. The flag is global: other writers (the test panoramas) expect it off.
			stbi_flip_vertically_on_write(1);
			const int written = stbi_write_png(path.c_str(), LastFrame.Width, LastFrame.Height, 4,
			                                   LastFrame.Bytes.data(), LastFrame.Width * 4);
			stbi_flip_vertically_on_write(0);
			EXPECT_NE(written, 0) << path;
		}

		MeshRenderingComponent* AddCube(const Vector& centre, float size = 1.0f)
		{
			Assets->WriteEngineAsset(CUBE_PATH, CubeObj());
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetLocalTranslation(centre);
			entity->GetTransform().SetLocalScale(size);
			auto* mesh = DeferredTaskSystem::AddComponentImmediate<MeshRenderingComponent>(
			    GetWorld(), entity, CUBE_PATH, eResourceSource::ENGINE);
			EXPECT_NE(mesh->GetMesh(), nullptr);
			mesh->SetMaterial(0, GREY_MATERIAL);
			return mesh;
		}

		// Shines down -Z, onto the faces that look at the camera.
		void AddLightAlongTheView()
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			DeferredTaskSystem::AddComponentImmediate<DirectionalLightComponent>(GetWorld(), entity, Color::WHITE,
			                                                                     3.0f);
		}

		// The pixel a world point lands on, from the camera's extents alone.
		static std::array<int, 2> PixelOf(float x, float y)
		{
			return {static_cast<int>((x + HALF_WIDTH) * PIXELS_PER_UNIT),
			        static_cast<int>((y + HALF_HEIGHT) * PIXELS_PER_UNIT)};
		}

		CameraComponent* Camera = nullptr;
		Frame LastFrame;
	};

	TEST_F(OrthographicCameraTest, UnitCubesCoverSixteenPixelSquaresWhateverTheirDistance)
	{
		AddLightAlongTheView();
		AddCube(Vector(-3.0f, 0.0f, -5.0f));
		AddCube(Vector(3.0f, 0.0f, -40.0f));

		const Frame& frame = RenderFrame("orthographic-cubes");
		const struct
		{
			const char* Name;
			PixelBounds Found;
			int MinX;
		} cubes[] = {
		    {"near cube, x -3.5 to -2.5", LitPixels(frame, 0, WIDTH / 2), 72},
		    {"far cube, x 2.5 to 3.5", LitPixels(frame, WIDTH / 2, WIDTH), 168},
		};
		for (const auto& cube : cubes)
		{
			SCOPED_TRACE(cube.Name);
			// Sharp to the pixel: depth of field does not blur an orthographic picture.
			EXPECT_EQ(cube.Found.MinX, cube.MinX);
			EXPECT_EQ(cube.Found.Width(), 16);
			EXPECT_EQ(cube.Found.MinY, 64) << "y -0.5 to 0.5";
			EXPECT_EQ(cube.Found.Height(), 16);
			const Pixel face = frame.At(cube.MinX + 8, 72);
			EXPECT_GT(Brightness(face), 150) << "lit front face " << Describe(face);
		}
		// Every ray of the camera comes from the same direction, so under a directional light a face looks the
		// same wherever it lies.
		const Pixel nearFace = frame.At(80, 72);
		const Pixel farFace = frame.At(176, 72);
		for (int channel = 0; channel < 3; ++channel)
			EXPECT_NEAR(nearFace[channel], farFace[channel], 1)
			    << Describe(nearFace) << " against " << Describe(farFace);

		// The same scene in perspective: the far cube shrinks.
		Entity* lensEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
		auto* perspective = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
		    GetWorld(), lensEntity, Angle::FromDegrees(60.0f), 0.1f, 100.0f);
		AddNeutralSettings(lensEntity);
		lensEntity->GetComponent<PostprocessSettingsComponent>()->DOFRange = 10000.0f;
		GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, perspective);
		const Frame& seenInPerspective = RenderFrame("perspective-cubes");
		EXPECT_GT(LitPixels(seenInPerspective, 0, WIDTH / 2).Width(),
		          4 * LitPixels(seenInPerspective, WIDTH / 2, WIDTH).Width());
	}

	TEST_F(OrthographicCameraTest, NearPlaneBehindTheCameraShowsWhatLiesBehindIt)
	{
		// A 2D game's camera in the plane of its sprites: near -10 keeps what is at or behind the camera's z.
		Camera = AddCamera(-HALF_HEIGHT, HALF_HEIGHT, -HALF_WIDTH, HALF_WIDTH, -10.0f, 10.0f);
		AddLightAlongTheView();
		AddCube(Vector(-3.0f, 0.0f, 3.0f));
		AddCube(Vector(3.0f, 0.0f, -3.0f));

		const Frame& frame = RenderFrame("orthographic-negative-near");
		const PixelBounds behind = LitPixels(frame, 0, WIDTH / 2);
		EXPECT_EQ(behind.MinX, 72);
		EXPECT_EQ(behind.Width(), 16);
		EXPECT_EQ(behind.MinY, 64);
		EXPECT_EQ(behind.Height(), 16);
		// Lit as seen from the camera's side, like the cube in front of it: the viewer is at infinity, not at the
		// camera's position.
		const Pixel behindFace = frame.At(80, 72);
		const Pixel frontFace = frame.At(176, 72);
		EXPECT_GT(Brightness(behindFace), 150) << Describe(behindFace);
		for (int channel = 0; channel < 3; ++channel)
			EXPECT_NEAR(behindFace[channel], frontFace[channel], 1)
			    << Describe(behindFace) << " against " << Describe(frontFace);
	}

	// Particles (and the fallback's sprite sheets) are quads spread in view space, so an orthographic camera shows
	// them at one size whatever their distance.
	TEST_F(OrthographicCameraTest, ParticlesAndSpritesKeepTheirSizeWhateverTheirDistance)
	{
		const Vector places[] = {Vector(-3.0f, 1.0f, -5.0f), Vector(3.0f, 1.0f, -40.0f)};
		for (const Vector& place : places)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetLocalTranslation(place);
			ParticleEmitter::Settings settings;
			settings.InitialSize = 1;
			settings.SimulationSpace = eSimulationSpace::LOCAL_SPACE;
			settings.EmitterColor = Color(4.0f, 0.0f, 0.0f);
			settings.ParticleInitFunc = [](ParticleEmitter::Particle* particle)
			{ particle->Scale = Vector(0.5f, 0.5f, 0.5f); };
			auto* particles =
			    DeferredTaskSystem::AddComponentImmediate<ParticleComponent>(GetWorld(), entity, settings);
			particles->GetEmitter()->SetBurstEnabled(false);
		}
		ParticleUpdateSystem::ParticleUpdatePhase(GetWorld());
		if (IsFallback())
			for (const Vector& place : places)
			{
				Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
				entity->GetTransform().SetLocalTranslation(place - Vector(0.0f, 3.0f, 0.0f));
				entity->GetTransform().SetLocalScale(0.5f);
				SpritesheetSettings sprite;
				sprite.SpritePath = "Textures/NoSuchSheet.png";
				sprite.SpriteSource = eResourceSource::ENGINE;
				sprite.SpriteColor = Color(0.0f, 0.0f, 4.0f);
				DeferredTaskSystem::AddComponentImmediate<SpritesheetComponent>(GetWorld(), entity, sprite);
			}

		const Frame& frame = RenderFrame("orthographic-particles");
		// Red dots around y 1 (pixel 88), blue squares around y -2 (pixel 40).
		const auto bounds = [&frame](int fromX, int toX, int channel)
		{
			PixelBounds found;
			for (int y = 0; y < HEIGHT; ++y)
				for (int x = fromX; x < toX; ++x)
					if (frame.At(x, y)[channel] > 0)
					{
						found.MinX = std::min(found.MinX, x);
						found.MinY = std::min(found.MinY, y);
						found.MaxX = std::max(found.MaxX, x);
						found.MaxY = std::max(found.MaxY, y);
					}
			return found;
		};
		const struct
		{
			const char* Name;
			int Channel;
			int CentreY;
			bool IsDrawn;
		} kinds[] = {{"particles", 0, 88, true}, {"sprite sheets", 2, 40, IsFallback()}};
		for (const auto& kind : kinds)
		{
			if (!kind.IsDrawn)
				continue;
			SCOPED_TRACE(kind.Name);
			const PixelBounds nearOne = bounds(0, WIDTH / 2, kind.Channel);
			const PixelBounds farOne = bounds(WIDTH / 2, WIDTH, kind.Channel);
			// A quad of half-size 0.5 spans 16 pixels; the particles' round dots fade out within it.
			EXPECT_LE(nearOne.Width(), 16);
			EXPECT_GE(nearOne.Width(), 12);
			EXPECT_EQ(farOne.Width(), nearOne.Width());
			EXPECT_EQ(farOne.Height(), nearOne.Height());
			EXPECT_NEAR((nearOne.MinX + nearOne.MaxX + 1) / 2, 80, 1);
			EXPECT_NEAR((farOne.MinX + farOne.MaxX + 1) / 2, 176, 1);
			EXPECT_NEAR((nearOne.MinY + nearOne.MaxY + 1) / 2, kind.CentreY, 1);
		}
	}

	TEST_F(OrthographicCameraTest, PointLightLightsTheSideOfTheCubeNearIt)
	{
		// A 3 x 3 face from x -4.5 to -1.5 at z -3.5; the light half a unit in front of its left part reaches 2
		// units, so not the face's right part.
		AddCube(Vector(-3.0f, 0.0f, -5.0f), 3.0f);
		Entity* lightEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
		lightEntity->GetTransform().SetLocalTranslation(Vector(-4.0f, 0.0f, -3.0f));
		DeferredTaskSystem::AddComponentImmediate<PointLightComponent>(GetWorld(), lightEntity, Color::WHITE, 3.0f,
		                                                               2.0f);

		const Frame& frame = RenderFrame("orthographic-point-light");
		const std::array<int, 2> nearLight = PixelOf(-4.0f, 0.0f);
		const std::array<int, 2> beyondRange = PixelOf(-1.7f, 0.0f);
		const Pixel lit = frame.At(nearLight[0], nearLight[1]);
		const Pixel unlit = frame.At(beyondRange[0], beyondRange[1]);
		EXPECT_GT(Brightness(lit), Brightness(unlit) + 100) << Describe(lit) << " against " << Describe(unlit);
		EXPECT_EQ(Brightness(frame.At(2, 2)), 0) << "nothing but the cube is lit";
	}

	TEST_F(OrthographicCameraTest, SkyIsItsColourInTheViewDirectionOverTheWholeViewport)
	{
		// Blue sky above the horizon, dark brown ground below it.
		Assets->WriteTwoTonePanorama(SKY_PATH, {0.25f, 0.5f, 2.0f}, {0.0625f, 0.046875f, 0.03125f});
		GetWorld()->AddWorldComponent<SkyboxWorldComponent>(SKY_PATH, eResourceSource::ENGINE);

		const struct
		{
			const char* Name;
			float PitchDegrees;
			bool IsSky;
		} views[] = {{"looking up", 10.0f, true}, {"looking down", -10.0f, false}};
		int skyBrightness = 0;
		int groundBrightness = 0;
		for (const auto& view : views)
		{
			SCOPED_TRACE(view.Name);
			Camera->GetTransform().SetLocalRotation(Quaternion(Vector::UNIT_X, Angle::FromDegrees(view.PitchDegrees)));
			const Frame& frame = RenderFrame(view.IsSky ? "orthographic-sky-up" : "orthographic-sky-down");
			const Pixel centre = frame.At(WIDTH / 2, HEIGHT / 2);
			if (view.IsSky)
				EXPECT_TRUE(centre[2] > centre[1] && centre[1] > centre[0]) << Describe(centre);
			else
				EXPECT_GT(centre[0], centre[2]) << Describe(centre);
			(view.IsSky ? skyBrightness : groundBrightness) = Brightness(centre);
			for (const auto& corner : {std::array<int, 2>{0, 0}, std::array<int, 2>{WIDTH - 1, 0},
			                           std::array<int, 2>{0, HEIGHT - 1}, std::array<int, 2>{WIDTH - 1, HEIGHT - 1}})
			{
				const Pixel pixel = frame.At(corner[0], corner[1]);
				for (int channel = 0; channel < 3; ++channel)
					EXPECT_NEAR(pixel[channel], centre[channel], 1)
					    << "corner (" << corner[0] << ", " << corner[1] << ") " << Describe(pixel);
			}
		}
		EXPECT_GT(skyBrightness, 2 * groundBrightness);
	}

	// Beside a perspective camera in the same frame, each viewport draws its sky through its own camera, whichever
	// is drawn first.
	TEST_F(OrthographicCameraTest, SideBySideWithAPerspectiveCameraEachViewportKeepsItsOwnSky)
	{
		Assets->WriteTwoTonePanorama(SKY_PATH, {0.25f, 0.5f, 2.0f}, {0.0625f, 0.046875f, 0.03125f});
		GetWorld()->AddWorldComponent<SkyboxWorldComponent>(SKY_PATH, eResourceSource::ENGINE);
		// Both look 20 degrees up: the perspective camera, 60 degrees high, still sees the ground at its bottom.
		const Quaternion lookingUp(Vector::UNIT_X, Angle::FromDegrees(20.0f));
		Camera = AddCamera(-HALF_HEIGHT, HALF_HEIGHT, -HALF_WIDTH / 2.0f, HALF_WIDTH / 2.0f);
		Camera->GetTransform().SetLocalRotation(lookingUp);
		Entity* lensEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
		lensEntity->GetTransform().SetLocalRotation(lookingUp);
		auto* perspective = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
		    GetWorld(), lensEntity, Angle::FromDegrees(60.0f), 0.1f, 100.0f);
		AddNeutralSettings(lensEntity);
		lensEntity->GetComponent<PostprocessSettingsComponent>()->DOFRange = 10000.0f;

		auto* viewports = GetWorld()->GetWorldComponent<ViewportWorldComponent>();
		const AARect left(Vector2f(0.0f, 0.0f), Vector2f(0.5f, 1.0f));
		const AARect right(Vector2f(0.5f, 0.0f), Vector2f(0.5f, 1.0f));
		viewports->ResizeViewport(0, left);
		const u64 second = viewports->AddViewport(right);
		// The orthographic camera is always on the left; which viewport holds it decides which is drawn first.
		const struct
		{
			const char* Name;
			bool IsOrthographicInViewport0;
		} layouts[] = {{"orthographic in viewport 0", true}, {"orthographic in the added viewport", false}};
		for (const auto& layout : layouts)
		{
			SCOPED_TRACE(layout.Name);
			const bool isFirst = layout.IsOrthographicInViewport0;
			viewports->SetCamera(0, isFirst ? Camera : perspective);
			viewports->ResizeViewport(0, isFirst ? left : right);
			viewports->SetCamera(second, isFirst ? perspective : Camera);
			viewports->ResizeViewport(second, isFirst ? right : left);
			const Frame& frame =
			    RenderFrame(isFirst ? "orthographic-beside-perspective" : "perspective-beside-orthographic");

			const Pixel orthographicTop = frame.At(WIDTH / 4, HEIGHT - 4);
			const Pixel orthographicBottom = frame.At(WIDTH / 4, 3);
			const Pixel perspectiveTop = frame.At(3 * WIDTH / 4, HEIGHT - 4);
			const Pixel perspectiveBottom = frame.At(3 * WIDTH / 4, 3);
			EXPECT_GT(orthographicTop[2], orthographicTop[0] + 50) << "sky " << Describe(orthographicTop);
			EXPECT_EQ(orthographicBottom, orthographicTop) << "the same sky " << Describe(orthographicBottom);
			EXPECT_GT(perspectiveTop[2], perspectiveTop[0] + 50) << "sky " << Describe(perspectiveTop);
			EXPECT_GT(perspectiveBottom[0], perspectiveBottom[2]) << "ground " << Describe(perspectiveBottom);
		}
	}

	TEST_F(OrthographicCameraTest, DebugLineAndScreenTextShowWhereExpected)
	{
		const std::filesystem::path fonts = EvaluateFullResourcePath(eResourceSource::ENGINE, "Fonts").GetStdString();
		std::filesystem::create_directories(fonts);
		std::filesystem::copy(VORN_ENGINE_ASSETS_PATH "Fonts", fonts, std::filesystem::copy_options::recursive);
		Entity* textEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
		DeferredTaskSystem::AddComponentImmediate<ScreenSpaceTextComponent>(
		    GetWorld(), textEntity, Vector2i(8, 8), DebugDrawSystem::DEBUG_FONT_PATH, eResourceSource::ENGINE, 32,
		    "HHHH", Color::WHITE);
		// From x -2 to 2 at the height of row 88's centre: pixels 96 to 159 of that row.
		auto* debugState = GetWorld()->GetWorldComponent<DebugDrawStateWorldComponent>();
		ASSERT_NE(debugState, nullptr);
		const float lineY = 88.5f / PIXELS_PER_UNIT - HALF_HEIGHT;
		debugState->DebugLines.PushBack({Vector3f(-2.0f, lineY, -5.0f), Vector3f(2.0f, lineY, -5.0f)});
		debugState->DebugLinesColors.PushBack({Color(0.0f, 1.0f, 0.0f), Color(0.0f, 1.0f, 0.0f)});

		const Frame& frame = RenderFrame("orthographic-overlays");
		for (int x : {97, 128, 158})
			EXPECT_EQ(frame.At(x, 88), (Pixel{0, 255, 0, 255})) << "on the line at x " << x;
		for (const auto& off : {std::array<int, 2>{93, 88}, std::array<int, 2>{162, 88}, std::array<int, 2>{128, 86},
		                        std::array<int, 2>{128, 90}})
			EXPECT_EQ(Brightness(frame.At(off[0], off[1])), 0)
			    << "off the line at (" << off[0] << ", " << off[1] << ")";

		int textPixels = 0;
		int strayPixels = 0;
		for (int y = 0; y < HEIGHT; ++y)
			for (int x = 0; x < WIDTH; ++x)
			{
				const bool isWhite = frame.At(x, y) == Pixel{255, 255, 255, 255};
				const bool isInTextBox = x >= 8 && x < 100 && y >= 8 && y < 40;
				(isInTextBox ? textPixels : strayPixels) += isWhite ? 1 : 0;
			}
		EXPECT_GT(textPixels, 50) << "white letters at the bottom left";
		EXPECT_EQ(strayPixels, 0);
	}
} // namespace
