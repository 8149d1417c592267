/*
 * Checks what a CameraComponent holds straight from its two constructors, before any frame runs: a
 * perspective camera from a field of view and clipping planes, an orthographic one from its box.
 * Both start at aspect 1, in lit mode and with identity matrices, and the projection is only built
 * later by the camera phase.
 */
#include "rendering/camera/cameracomponent.hpp"

#include <gtest/gtest.h>

using namespace Vorn;

TEST(CameraComponentTest, PerspectiveCameraStartsWithSquareAspectLitModeAndIdentityMatrices)
{
	const CameraComponent camera(Angle::FromDegrees(35.0f), 1.0f, 5000.0f);
	EXPECT_TRUE(camera.GetIsPerspective());
	EXPECT_EQ(camera.GetFOV(), Angle::FromDegrees(35.0f));
	EXPECT_EQ(camera.GetTargetFOV(), Angle::FromDegrees(0.0f));
	EXPECT_EQ(camera.GetClippingPlaneNear(), 1.0f);
	EXPECT_EQ(camera.GetClippingPlaneFar(), 5000.0f);
	EXPECT_EQ(camera.GetAspect(), 1.0f);
	EXPECT_EQ(camera.GetRenderingMode(), eRenderingModeType::LIT);
	// The projection is built by the camera phase, not by the constructor.
	EXPECT_EQ(camera.GetClipFromView(), Matrix::IDENTITY);
	EXPECT_EQ(camera.GetClipFromWorld(), Matrix::IDENTITY);
}

TEST(CameraComponentTest, OrthographicCameraKeepsItsExtentsInConstructorOrderAndHasNoFieldOfView)
{
	// The arguments run bottom, top, left, right, near, far. Each getter hands back its own value,
	// so swapped arguments show up as a mismatch, and a negative near plane is kept as given.
	const CameraComponent camera(-2.0f, 3.0f, -4.0f, 5.0f, -1.0f, 50.0f);
	EXPECT_FALSE(camera.GetIsPerspective());
	EXPECT_EQ(camera.GetOrthographicBottom(), -2.0f);
	EXPECT_EQ(camera.GetOrthographicTop(), 3.0f);
	EXPECT_EQ(camera.GetOrthographicLeft(), -4.0f);
	EXPECT_EQ(camera.GetOrthographicRight(), 5.0f);
	EXPECT_EQ(camera.GetFOV(), Angle::FromDegrees(0.0f));
	EXPECT_EQ(camera.GetTargetFOV(), Angle::FromDegrees(0.0f));
	EXPECT_EQ(camera.GetClippingPlaneNear(), -1.0f);
	EXPECT_EQ(camera.GetClippingPlaneFar(), 50.0f);
	EXPECT_EQ(camera.GetAspect(), 1.0f);
	EXPECT_EQ(camera.GetRenderingMode(), eRenderingModeType::LIT);
	EXPECT_EQ(camera.GetClipFromView(), Matrix::IDENTITY);

	const CameraComponent perspective(Angle::FromDegrees(35.0f), 1.0f, 5000.0f);
	for (float extent : {perspective.GetOrthographicBottom(), perspective.GetOrthographicTop(),
	                     perspective.GetOrthographicLeft(), perspective.GetOrthographicRight()})
		EXPECT_EQ(extent, 0.0f);
}
