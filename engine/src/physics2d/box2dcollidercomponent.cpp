/*
 * A box collider that owns a Box2D polygon shape plus the restitution and friction a fixture is
 * made with. Its surface accessors pass these stored fields and the polygon shape type to
 * Collider2DSurface, which uses the sibling body's fixture when one of that type exists.
 */
#include "physics2d/box2dcollidercomponent.hpp"

#include "physics2d/physics2dimpl.hpp"

#include <box2d/b2_polygon_shape.h>

VORN_DEFINE_COMPONENT_TYPE(Vorn::Box2DColliderComponent);

namespace Vorn
{
	Box2DColliderComponent::Box2DColliderComponent(const Vector& size) : Shape(new b2PolygonShape()) { SetSize(size); }

	Box2DColliderComponent::~Box2DColliderComponent() = default;

	// SetAsBox takes half extents, so a size of (2, 4) gives a box reaching 1 each way in x and 2
	// each way in y, centred on the body.
	void Box2DColliderComponent::SetSize(const Vector& size) { Shape->SetAsBox(size.x * 0.5f, size.y * 0.5f); }

	float Box2DColliderComponent::GetRestitution() const
	{
		return Collider2DSurface::GetRestitution(*this, b2Shape::e_polygon, Restitution);
	}

	void Box2DColliderComponent::SetRestitution(float restitution)
	{
		Collider2DSurface::SetRestitution(*this, "Box2DColliderComponent", b2Shape::e_polygon, Restitution,
		                                  restitution);
	}

	float Box2DColliderComponent::GetFriction() const
	{
		return Collider2DSurface::GetFriction(*this, b2Shape::e_polygon, HasFriction, Friction);
	}

	void Box2DColliderComponent::SetFriction(float friction)
	{
		Collider2DSurface::SetFriction(*this, "Box2DColliderComponent", b2Shape::e_polygon, HasFriction, Friction,
		                               friction);
	}
} // namespace Vorn
