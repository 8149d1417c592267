/*
 * A circle collider that owns a Box2D circle shape plus the restitution and friction a fixture is
 * made with. Its surface accessors hand these fields and the circle shape type to
 * Collider2DSurface, so they only ever touch a fixture of circle type.
 */
#include "physics2d/circle2dcollidercomponent.hpp"

#include "physics2d/physics2dimpl.hpp"

#include <box2d/b2_circle_shape.h>

VORN_DEFINE_COMPONENT_TYPE(Vorn::Circle2DColliderComponent);

namespace Vorn
{
	Circle2DColliderComponent::Circle2DColliderComponent(float radius) : Shape(new b2CircleShape()) { SetSize(radius); }

	Circle2DColliderComponent::~Circle2DColliderComponent() = default;

	// The radius is used as given, not halved as the box's size is: a radius of 0.5 gives a circle
	// 1 unit across.
	void Circle2DColliderComponent::SetSize(float radius) { Shape->m_radius = radius; }

	float Circle2DColliderComponent::GetRestitution() const
	{
		return Collider2DSurface::GetRestitution(*this, b2Shape::e_circle, Restitution);
	}

	void Circle2DColliderComponent::SetRestitution(float restitution)
	{
		Collider2DSurface::SetRestitution(*this, "Circle2DColliderComponent", b2Shape::e_circle, Restitution,
		                                  restitution);
	}

	float Circle2DColliderComponent::GetFriction() const
	{
		return Collider2DSurface::GetFriction(*this, b2Shape::e_circle, HasFriction, Friction);
	}

	void Circle2DColliderComponent::SetFriction(float friction)
	{
		Collider2DSurface::SetFriction(*this, "Circle2DColliderComponent", b2Shape::e_circle, HasFriction, Friction,
		                               friction);
	}
} // namespace Vorn
