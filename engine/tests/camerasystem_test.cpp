/*
 * Tests the camera phase of each engine frame on the cameras shown in viewports. The aspect comes
 * from the screen size times the viewport's share of it. The projection is rebuilt only for a
 * newly created camera or a changed aspect. The view matrices follow the entity every frame, and
 * held function keys pick the rendering mode. Each test starts from a headless engine whose
 * viewport 0 shows a perspective camera added as games add one.
 */
#include "rendering/camera/camerasystem.hpp"

#include "ecs/deferredtasksystem.hpp"
#include "ecs/world.hpp"
#include "engine.hpp"
#include "fixtures/testengine.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/viewportworldcomponent.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Vorn;
using namespace VornTests;

namespace
{
	const Angle CAMERA_FOV = Angle::FromDegrees(60.0f);
	constexpr float CAMERA_NEAR = 0.5f;
	constexpr float CAMERA_FAR = 300.0f;
	// Viewport rectangles are fractions of the screen, given as an origin then a size, so
	// LEFT_HALF of a 1000x500 screen is 500x500 pixels, aspect 1.
	const AARect FULL_SCREEN(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f));
	const AARect LEFT_HALF(Vector2f(0.0f, 0.0f), Vector2f(0.5f, 1.0f));
	const AARect RIGHT_HALF(Vector2f(0.5f, 0.0f), Vector2f(0.5f, 1.0f));

	// The projection the camera phase is expected to build, with the same near and far planes
	// every test camera gets.
	Matrix Perspective(Angle fov, float aspect)
	{
		Matrix projection;
		projection.SetPerspective(fov, aspect, CAMERA_NEAR, CAMERA_FAR);
		return projection;
	}

	// An engine whose viewport 0 shows a camera of its own, on an entity the test can move.
	class CameraSystemTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Harness.Init();
			Camera = AddCamera(true);
			Viewports().SetCamera(0, Camera);
		}

		World* GetWorld() { return Harness.GetWorld(); }
		ViewportWorldComponent& Viewports() { return *GetWorld()->GetWorldComponent<ViewportWorldComponent>(); }

		// Through the deferred task system the camera is flagged as new for its first frame, as games add it;
		// added straight to the world it is not.
		CameraComponent* AddCamera(bool isNewlyCreated)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			if (isNewlyCreated)
				return DeferredTaskSystem::AddComponentImmediate<CameraComponent>(GetWorld(), entity, CAMERA_FOV,
				                                                                  CAMERA_NEAR, CAMERA_FAR);
			// Without the newly created flag, this camera's projection stays identity until its
			// aspect changes.
			return GetWorld()->AddComponent<CameraComponent>(entity, CAMERA_FOV, CAMERA_NEAR, CAMERA_FAR);
		}

		// Fields in the orthographic constructor's order, so a box can be passed through field by
		// field.
		struct OrthographicBox
		{
			float Bottom, Top, Left, Right, Near, Far;
		};

		CameraComponent* AddOrthographicCamera(const OrthographicBox& box, bool isNewlyCreated)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			if (isNewlyCreated)
				return DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
				    GetWorld(), entity, box.Bottom, box.Top, box.Left, box.Right, box.Near, box.Far);
			return GetWorld()->AddComponent<CameraComponent>(entity, box.Bottom, box.Top, box.Left, box.Right, box.Near,
			                                                 box.Far);
		}

		TestEngine Harness;
		CameraComponent* Camera = nullptr;
	};

	using CameraSystemDeathTest = CameraSystemTest;
} // namespace

TEST_F(CameraSystemTest, AspectIsScreenSizeTimesViewportSizeAndBuildsThePerspective)
{
	// The right half of 1000x500 is 500x500, aspect 1; a quarter of 800x600 is 400x300, still
	// 800/600, since both sides shrink by the same fraction.
	const struct
	{
		const char* Name;
		ScreenSize Screen;
		AARect Rect;
		float ExpectedAspect;
	} cases[] = {
	    {"full screen 1280x720 (about 1.7778)", {1280, 720}, FULL_SCREEN, 1280.0f / 720.0f},
	    {"half width of 1000x500", {1000, 500}, RIGHT_HALF, 1.0f},
	    {"quarter of 800x600", {800, 600}, AARect(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f)), 800.0f / 600.0f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Each case's aspect differs from the one before (1 at start, then 1.7778, 1, 1.3333), so
		// every frame here rebuilds the projection.
		Harness.GetEngine().ResizeScreen(c.Screen);
		Viewports().ResizeViewport(0, c.Rect);
		Harness.RunFrame();
		EXPECT_FLOAT_EQ(Camera->GetAspect(), c.ExpectedAspect);
		EXPECT_EQ(Camera->GetClipFromView(), Perspective(CAMERA_FOV, c.ExpectedAspect));
	}
}

TEST_F(CameraSystemTest, NewlyCreatedCameraGetsItsProjectionEvenWhenTheAspectMatchesTheInitialOne)
{
	// Two square viewports: aspect 1.0, which both cameras already hold from construction.
	Harness.GetEngine().ResizeScreen({1000, 500});
	// The aspect never changes here, so only the newly created flag can make the phase build the
	// first camera's projection.
	Viewports().ResizeViewport(0, LEFT_HALF);
	CameraComponent* oldCamera = AddCamera(false);
	Viewports().SetCamera(Viewports().AddViewport(RIGHT_HALF), oldCamera);

	Harness.RunFrame();

	EXPECT_EQ(Camera->GetClipFromView(), Perspective(CAMERA_FOV, 1.0f));
	EXPECT_FALSE(Camera->CheckFlags(eComponentBaseFlags::NEWLY_CREATED)) << "cleared at the end of the frame";
	EXPECT_EQ(oldCamera->GetClipFromView(), Matrix::IDENTITY) << "neither new nor a changed aspect";
}

TEST_F(CameraSystemTest, ProjectionIsKeptAfterSetFOVUntilTheAspectChanges)
{
	Harness.RunFrame();
	const Matrix builtProjection = Camera->GetClipFromView();
	ASSERT_EQ(builtProjection, Perspective(CAMERA_FOV, 1280.0f / 720.0f));

	const Angle widerFOV = Angle::FromDegrees(90.0f);
	// SetFOV alone does not rebuild: the projection keeps the 60 degree field until the next
	// aspect change picks up the 90 degree one.
	Camera->SetFOV(widerFOV);
	Harness.RunFrame();
	EXPECT_EQ(Camera->GetClipFromView(), builtProjection);

	Viewports().ResizeViewport(0, LEFT_HALF);
	Harness.RunFrame();
	// The left half of 1280x720 is 640x720, so the rebuild uses aspect 640/720 with the wider
	// field.
	EXPECT_EQ(Camera->GetClipFromView(), Perspective(widerFOV, 640.0f / 720.0f));
}

TEST_F(CameraSystemTest, OrthographicCameraMapsItsViewBoxOntoClipSpaceWhateverTheAspect)
{
	const struct
	{
		const char* Name;
		OrthographicBox Box;
	} cases[] = {
	    {"centred, 16:9", {-4.5f, 4.5f, -8.0f, 8.0f, 0.1f, 100.0f}},
	    {"off-centre, pixels from the bottom left", {0.0f, 720.0f, 0.0f, 1280.0f, -1.0f, 1.0f}},
	    {"near plane behind the camera", {-1.0f, 3.0f, -2.0f, 6.0f, -10.0f, 30.0f}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const OrthographicBox& box = c.Box;
		CameraComponent* camera = AddOrthographicCamera(box, true);
		Viewports().SetCamera(0, camera);
		// Two screens of different shape check that the orthographic projection depends only on
		// the box, even though the reported aspect follows the screen.
		for (const ScreenSize screen : {ScreenSize{1280, 720}, ScreenSize{500, 1000}})
		{
			Harness.GetEngine().ResizeScreen(screen);
			Harness.RunFrame();
			EXPECT_FALSE(camera->GetIsPerspective());
			EXPECT_FLOAT_EQ(camera->GetAspect(), static_cast<float>(screen.Width) / static_cast<float>(screen.Height));
			Matrix expected;
			expected.SetOrthographic(box.Bottom, box.Top, box.Left, box.Right, box.Near, box.Far);
			EXPECT_EQ(camera->GetClipFromView(), expected);

			// The box's corners land on the clip cube's, its centre on the origin, all with w 1: parallel rays.
			const Matrix& clipFromView = camera->GetClipFromView();
			// View space looks down -z, so the near and far planes sit at z = -Near and z = -Far,
			// which map to clip z -1 and 1.
			const Vector nearBottomLeft = clipFromView * Vector(box.Left, box.Bottom, -box.Near);
			const Vector farTopRight = clipFromView * Vector(box.Right, box.Top, -box.Far);
			const Vector centre = clipFromView * Vector((box.Left + box.Right) * 0.5f, (box.Bottom + box.Top) * 0.5f,
			                                            -(box.Near + box.Far) * 0.5f);
			EXPECT_TRUE(nearBottomLeft.Equals(Vector(-1.0f, -1.0f, -1.0f, 1.0f), 1e-5f));
			EXPECT_TRUE(farTopRight.Equals(Vector(1.0f, 1.0f, 1.0f, 1.0f), 1e-5f));
			EXPECT_TRUE(centre.Equals(Vector(0.0f, 0.0f, 0.0f, 1.0f), 1e-5f));
		}
	}
}

TEST_F(CameraSystemTest, OrthographicProjectionIsBuiltWhenNewAndRebuiltWhenTheAspectChanges)
{
	const OrthographicBox box = {-5.0f, 5.0f, -5.0f, 5.0f, 0.5f, 40.0f};
	Matrix expected;
	expected.SetOrthographic(box.Bottom, box.Top, box.Left, box.Right, box.Near, box.Far);
	// Two square viewports: aspect 1.0, which both cameras already hold from construction.
	Harness.GetEngine().ResizeScreen({1000, 500});
	CameraComponent* newCamera = AddOrthographicCamera(box, true);
	CameraComponent* oldCamera = AddOrthographicCamera(box, false);
	Viewports().SetCamera(0, newCamera);
	Viewports().ResizeViewport(0, LEFT_HALF);
	const u64 right = Viewports().AddViewport(RIGHT_HALF);
	Viewports().SetCamera(right, oldCamera);

	Harness.RunFrame();
	EXPECT_EQ(newCamera->GetClipFromView(), expected);
	EXPECT_EQ(oldCamera->GetClipFromView(), Matrix::IDENTITY) << "neither new nor a changed aspect";

	// 500x250 pixels of the 1000x500 screen, aspect 2: the changed aspect makes the phase build
	// the old camera's projection for the first time.
	Viewports().ResizeViewport(right, AARect(Vector2f(0.5f, 0.0f), Vector2f(0.5f, 0.5f)));
	Harness.RunFrame();
	EXPECT_FLOAT_EQ(oldCamera->GetAspect(), 2.0f);
	EXPECT_EQ(oldCamera->GetClipFromView(), expected) << "not stretched to the new aspect";
	EXPECT_TRUE(oldCamera->GetClipFromWorld().Equals(expected * oldCamera->GetViewFromWorld(), 1e-5f));
}

TEST_F(CameraSystemTest, ViewMatricesFollowTheEntityEveryFrame)
{
	EntityTransform& transform = Camera->GetTransform();
	const struct
	{
		Vector Translation;
		Quaternion Rotation;
	} placements[] = {
	    {Vector(3.0f, -2.0f, 10.0f), Quaternion()},
	    {Vector(-50.0f, 580.0f, 0.0f), Quaternion(Vector::UNIT_Y, Angle::FromDegrees(-90.0f)) *
	                                       Quaternion(Vector::UNIT_X, Angle::FromDegrees(-90.0f))},
	};
	for (const auto& placement : placements)
	{
		transform.SetLocalTranslation(placement.Translation);
		transform.SetLocalRotation(placement.Rotation);
		Harness.RunFrame();

		// The view matrix is the inverse of the entity's world transform, refreshed after the move
		// even though the aspect stays the same.
		const Matrix expectedView = transform.GetWorldFromModel().GetInversed();
		EXPECT_TRUE(Camera->GetViewFromWorld().Equals(expectedView, 1e-4f));
		EXPECT_TRUE(Camera->GetClipFromWorld().Equals(Camera->GetClipFromView() * expectedView, 1e-3f));
		// The camera's own position lands at the view-space origin.
		EXPECT_TRUE((Camera->GetViewFromWorld() * placement.Translation).Equals(Vector(0.0f, 0.0f, 0.0f), 1e-3f));
	}
}

TEST_F(CameraSystemTest, RenderingModeKeysAreTestedFromF5ToF10SoTheLastListedHeldKeyWins)
{
	// Several held keys show that the later one in F5 to F10 order wins, whatever order they went
	// down in: F7 with F5 gives wireframe, F10 with F6 and F8 gives debug draw. With no key held,
	// the mode set beforehand stays.
	const struct
	{
		std::initializer_list<eKey> HeldKeys;
		eRenderingModeType Expected;
	} cases[] = {
	    {{eKey::F5}, eRenderingModeType::LIT},
	    {{eKey::F6}, eRenderingModeType::UNLIT},
	    {{eKey::F7}, eRenderingModeType::WIREFRAME},
	    {{eKey::F8}, eRenderingModeType::DEBUG_NORMALS},
	    {{eKey::F9}, eRenderingModeType::DEBUG_NORMALS_WIREFRAME},
	    {{eKey::F10}, eRenderingModeType::DEBUG_DRAW},
	    {{eKey::F7, eKey::F5}, eRenderingModeType::WIREFRAME},
	    {{eKey::F10, eKey::F6, eKey::F8}, eRenderingModeType::DEBUG_DRAW},
	    {{}, eRenderingModeType::DEBUG_NORMALS_WIREFRAME},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.Expected));
		// Every case starts from the same mode, which the no-key case expects to find unchanged.
		Camera->SetRenderingMode(eRenderingModeType::DEBUG_NORMALS_WIREFRAME);
		for (eKey key : c.HeldKeys)
			Harness.GetEngine().KeyDown(key);
		Harness.RunFrame();
		EXPECT_EQ(Camera->GetRenderingMode(), c.Expected);
		for (eKey key : c.HeldKeys)
			Harness.GetEngine().KeyUp(key);
		// Releasing the keys and running a frame keeps held keys from carrying into the next case.
		Harness.RunFrame();
	}
}

TEST_F(CameraSystemTest, CameraInNoViewportIsNotTouched)
{
	// Newly created but in no viewport, this camera keeps identity matrices, aspect 1 and lit
	// mode, while the held F7 switches only the viewport's camera.
	CameraComponent* hidden = AddCamera(true);
	hidden->GetTransform().SetLocalTranslation(Vector(1.0f, 2.0f, 3.0f));
	Harness.GetEngine().KeyDown(eKey::F7);
	Harness.RunFrame();

	EXPECT_EQ(hidden->GetClipFromView(), Matrix::IDENTITY);
	EXPECT_EQ(hidden->GetViewFromWorld(), Matrix::IDENTITY);
	EXPECT_EQ(hidden->GetAspect(), 1.0f);
	EXPECT_EQ(hidden->GetRenderingMode(), eRenderingModeType::LIT);
	EXPECT_EQ(Camera->GetRenderingMode(), eRenderingModeType::WIREFRAME);
}

TEST_F(CameraSystemDeathTest, ViewportWithoutCameraStops)
{
	Viewports().AddViewport(LEFT_HALF);
	// The message is matched as a regular expression, hence the escaped question mark.
	EXPECT_DEATH(Harness.RunFrame(), "Viewport without camera\\?");
}
