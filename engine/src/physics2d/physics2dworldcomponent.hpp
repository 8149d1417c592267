#pragma once

#include "collections/dynarray.hpp"
#include "ecs/componentbase.hpp"
#include "math/vector.hpp"
#include "physics2d/physics2dconfig.hpp"
#include "physics2d/physics2dsystem.hpp"
#include "utils/uniqueid.hpp"

#include <memory>
#include <unordered_map>

namespace Vorn
{
	class RigidBody2DComponent;
	// The Box2D world and its contact listener; defined in physics2dimpl.hpp, which only engine sources include.
	struct Physics2DWorldData;

	// A world's 2D simulation: the Box2D world, the time not yet simulated, and per body the bodies it touches.
	class Physics2DWorldComponent : public ComponentBase
	{
	public:
		struct Collision
		{
			RigidBody2DComponent* OtherBody = nullptr;
			// From the body owning the list towards OtherBody, in world space, as it was when the contact began.
			// Zero when either body is a sensor: Box2D computes no manifold for sensors.
			Vector Normal;
		};

		// Two entities whose bodies began or stopped touching; FirstEntity has the smaller id value.
		struct ContactEvent
		{
			UniqueID FirstEntity;
			UniqueID SecondEntity;
		};

		explicit Physics2DWorldComponent(const Physics2DConfig& config = Physics2DConfig());
		~Physics2DWorldComponent() override;
		Physics2DWorldComponent(const Physics2DWorldComponent&) = delete;
		Physics2DWorldComponent& operator=(const Physics2DWorldComponent&) = delete;

		const Physics2DConfig& GetConfig() const { return Config; }
		// The gravity of the configuration given at construction, whatever SetGravity did since.
		const Vector& GetGravity() const { return Config.Gravity; }
		// Changes the simulation's gravity (x and y) without touching the configuration.
		void SetGravity(const Vector& gravity) const;

		// The bodies `body` touches now, each once. A body that never touched anything gets one shared empty list.
		const Dynarray<Collision>& GetCollidingBodies(RigidBody2DComponent* body) const;

		// The entity pairs whose bodies began, and stopped, touching during this frame's physics phase, sensors
		// included: each pair at most once per list, even when it touched and parted more than once in the frame's
		// steps. Both lists are emptied when the phase starts, so they stay empty in a frame that takes no step.
		// A pair parted by destroying a body (or at any time outside the steps) is reported as ended, with the id
		// the entity had, by the next phase that takes a step. Box2D leaves the contacts of a sleeping body as they
		// are, even when the body is teleported, until something wakes it (a velocity, a force, an impulse).
		const Dynarray<ContactEvent>& GetContactsBegun() const { return ContactsBegun; }
		const Dynarray<ContactEvent>& GetContactsEnded() const { return ContactsEnded; }

		float GetAccumulatedTime() const { return AccumulatedTime; }

		// For the engine's own physics code.
		Physics2DWorldData& GetImplData() const { return *ImplData; }

	private:
		Dynarray<Collision>& GetOrCreateCollisions(RigidBody2DComponent* body);
		void AddContactEvent(bool hasBegun, UniqueID entityA, UniqueID entityB);
		// Empties both lists and, when the phase is about to step, moves in the ends reported between phases.
		void StartContactEvents(bool willStep);

		float AccumulatedTime = 0.0f;
		Physics2DConfig Config;
		std::unique_ptr<Physics2DWorldData> ImplData;
		std::unordered_map<RigidBody2DComponent*, Dynarray<Collision>> CollidingBodies;
		Dynarray<ContactEvent> ContactsBegun;
		Dynarray<ContactEvent> ContactsEnded;
		// Ends Box2D reported outside the steps (a body destroyed): they wait for the next phase that steps.
		Dynarray<ContactEvent> PendingContactsEnded;
		bool IsStepping = false;

		friend class Physics2DContactListener;
		friend void Physics2DSystem::Physics2DUpdatePhase(World* world);
	};
} // namespace Vorn

VORN_DECLARE_WORLD_COMPONENT_TYPE(Vorn::Physics2DWorldComponent);
