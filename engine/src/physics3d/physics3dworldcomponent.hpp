#pragma once

#include "collections/dynarray.hpp"
#include "ecs/componentbase.hpp"
#include "math/vector.hpp"
#include "physics3d/physics3dconfig.hpp"
#include "physics3d/physics3dsystem.hpp"
#include "utils/uniqueid.hpp"

#include <memory>
#include <set>
#include <utility>

namespace Vorn
{
	// Bullet's world and what it runs on; defined in physics3dimpl.hpp, which only engine sources include.
	struct Physics3DWorldData;

	// A world's 3D simulation: Bullet's dynamics world, the step length and the time not yet simulated.
	class Physics3DWorldComponent : public ComponentBase
	{
	public:
		// Two entities whose colliders began or stopped touching; FirstEntity has the smaller id value.
		struct ContactEvent
		{
			UniqueID FirstEntity;
			UniqueID SecondEntity;
			// For a begun contact: the deepest contact point Bullet found, halfway between the two surfaces, and
			// the unit normal from FirstEntity towards SecondEntity, both in world space as they were at the step
			// the contact began. Both are zero for an ended contact.
			Vector Point;
			Vector Normal;
		};

		explicit Physics3DWorldComponent(const Physics3DConfig& config = Physics3DConfig());
		~Physics3DWorldComponent() override;
		Physics3DWorldComponent(const Physics3DWorldComponent&) = delete;
		Physics3DWorldComponent& operator=(const Physics3DWorldComponent&) = delete;

		const Vector& GetGravity() const { return Gravity; }
		// Also reaches the bodies already in the world.
		void SetGravity(const Vector& gravity);
		float GetTimeStep() const { return TimeStep; }
		// Takes effect at the next update phase.
		void SetTimeStep(float timeStep) { TimeStep = timeStep; }

		float GetAccumulatedTime() const { return AccumulatedTime; }
		void SetAccumulatedTime(float time) { AccumulatedTime = time; }

		// The entity pairs that began, and stopped, touching during this frame's physics phase, triggers included.
		// A pair touches while Bullet keeps at least one contact point for it after a step, that is while the two
		// are within Bullet's contact margin (about 0.02 units) of each other. Each pair is listed at most once per
		// list however many contact points it has and however often it touched and parted in the frame's steps.
		// Both lists are emptied when the phase starts, so they stay empty in a frame that takes no step. A pair
		// parted by destroying or unregistering a collider is reported as ended, with the id the entity had, by
		// the next phase that takes a step.
		const Dynarray<ContactEvent>& GetContactsBegun() const { return ContactsBegun; }
		const Dynarray<ContactEvent>& GetContactsEnded() const { return ContactsEnded; }

		// For the engine's own physics code.
		Physics3DWorldData& GetImplData() const { return *ImplData; }

	private:
		float TimeStep;
		Vector Gravity;
		std::unique_ptr<Physics3DWorldData> ImplData;
		float AccumulatedTime = 0.0f;

		// Compares the pairs touching after a step with those of the step before and lists the differences.
		void CollectContactEvents();

		Dynarray<ContactEvent> ContactsBegun;
		Dynarray<ContactEvent> ContactsEnded;
		// The pairs that touched after the last step, ordered as in ContactEvent.
		std::set<std::pair<UniqueID, UniqueID>> TouchingPairs;

		friend void Physics3DSystem::Physics3DUpdatePhase(World* world);
	};
} // namespace Vorn

VORN_DECLARE_WORLD_COMPONENT_TYPE(Vorn::Physics3DWorldComponent);
