#pragma once

#include "ecs/componentbase.hpp"

#include <memory>

// Box2D's shape, named only: its header stays inside the engine's sources.
class b2CircleShape;

namespace Vorn
{
	// A circle centred on the body's origin.
	class Circle2DColliderComponent : public ComponentBase
	{
	public:
		explicit Circle2DColliderComponent(float radius);
		~Circle2DColliderComponent() override;

		// Changes the shape a fixture is created from; a fixture made already keeps its own copy.
		void SetSize(float radius);
		const b2CircleShape* GetShape() const { return Shape.get(); }

		// Bounciness of the fixture made from this collider, 0 (default, no bounce) to 1 (elastic). A contact takes
		// the larger of its two fixtures' values. Before the fixture exists the value waits for it; afterwards it
		// reaches the fixture at once and the body's current contacts from its next step. Negative or non-finite
		// values are refused with an ERROR.
		float GetRestitution() const;
		void SetRestitution(float restitution);
		// Friction coefficient of the fixture made from this collider; a contact takes the square root of the
		// product of its two fixtures' values. Until set, the fixture keeps the friction its RigidBody2DComponent
		// was made with (0.2, Box2D's default, for sensors and without a body), and that is what the getter gives.
		// Takes effect as restitution does; negative or non-finite values are refused with an ERROR.
		float GetFriction() const;
		void SetFriction(float friction);

	private:
		std::unique_ptr<b2CircleShape> Shape;
		// What the fixture is made with; see the setters.
		float Restitution = 0.0f;
		bool HasFriction = false;
		float Friction = 0.0f;

		friend class RigidBody2DComponent;
	};
} // namespace Vorn

VORN_DECLARE_COMPONENT_TYPE(Vorn::Circle2DColliderComponent);
