/*
 * Defines the two camera constructors: the perspective one keeps field of view and clipping
 * planes, while the orthographic one keeps its view rectangle and a zero FOV.
 */
#include "rendering/camera/cameracomponent.hpp"

VORN_DEFINE_COMPONENT_TYPE(Vorn::CameraComponent);

namespace Vorn
{
	CameraComponent::CameraComponent(Angle fov, float nearPlane, float farPlane)
	    : IsPerspective(true), FOV(fov), Near(nearPlane), Far(farPlane)
	{
	}

	CameraComponent::CameraComponent(float bottom, float top, float left, float right, float nearPlane, float farPlane)
	    : IsPerspective(false), FOV(Angle::FromDegrees(0.0f)), OrthoBottom(bottom), OrthoTop(top), OrthoLeft(left),
	      OrthoRight(right), Near(nearPlane), Far(farPlane)
	{
	}
} // namespace Vorn
