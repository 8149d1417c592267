/*
 * Owns the Bullet world and its helper objects, together with the world's gravity, fixed time step
 * and time accumulator. After each step, it turns Bullet's contact manifolds into began and ended
 * contact events by comparing the pairs touching now with those touching after the previous step.
 * The lists of events are cleared by the update phase each frame, and they keep each pair at most
 * once per frame.
 */
#include "physics3d/physics3dworldcomponent.hpp"

#include "ecs/entity.hpp"
#include "physics3d/physics3dimpl.hpp"

#include <map>

VORN_DEFINE_WORLD_COMPONENT_TYPE(Vorn::Physics3DWorldComponent);

namespace Vorn
{
	// Construction order follows dependency: the dispatcher uses the configuration, and the
	// dynamics world takes the dispatcher, broadphase, solver and configuration.
	Physics3DWorldComponent::Physics3DWorldComponent(const Physics3DConfig& config)
	    : TimeStep(config.TimeStep), Gravity(config.Gravity), ImplData(new Physics3DWorldData())
	{
		Physics3DWorldData& data = *ImplData;
		data.Configuration = std::make_unique<btDefaultCollisionConfiguration>();
		data.Dispatcher = std::make_unique<btCollisionDispatcher>(data.Configuration.get());
		data.Broadphase = std::make_unique<btDbvtBroadphase>();
		data.Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
		data.DynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(data.Dispatcher.get(), data.Broadphase.get(),
		                                                               data.Solver.get(), data.Configuration.get());
		data.DynamicsWorld->setGravity(ToBullet(Gravity));
	}

	// The world's entities (and with them every body and collision object) are gone before world components, so the
	// dynamics world is empty here; it goes first, then what it used.
	Physics3DWorldComponent::~Physics3DWorldComponent() = default;

	// The stored value is also the default that EnsureInit gives bodies without their own gravity.
	void Physics3DWorldComponent::SetGravity(const Vector& gravity)
	{
		Gravity = gravity;
		ImplData->DynamicsWorld->setGravity(ToBullet(gravity));
	}

	namespace
	{
		// A linear scan, so a pair that begins or ends in several steps of one frame is reported
		// only once.
		void AppendOnce(Dynarray<Physics3DWorldComponent::ContactEvent>& events,
		                const Physics3DWorldComponent::ContactEvent& added)
		{
			for (const Physics3DWorldComponent::ContactEvent& event : events)
				if (event.FirstEntity == added.FirstEntity && event.SecondEntity == added.SecondEntity)
					return;
			events.PushBack(added);
		}
	} // namespace

	// Pairs are keyed by entity ID, smaller first, so the two orders Bullet may use for a pair map
	// to one key.
	void Physics3DWorldComponent::CollectContactEvents()
	{
		std::map<std::pair<UniqueID, UniqueID>, ContactEvent> touching;
		btDispatcher& dispatcher = *ImplData->Dispatcher;
		for (int index = 0; index < dispatcher.getNumManifolds(); ++index)
		{
			const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(index);
			const Entity* entityA = EntityOf(manifold.getBody0());
			const Entity* entityB = EntityOf(manifold.getBody1());
			// Manifolds without points (bounds overlapping but no contact) and objects without an
			// entity produce no event.
			if (manifold.getNumContacts() == 0 || !entityA || !entityB)
				continue;

			// The point with the smallest distance is the deepest one, as penetration distances
			// are negative.
			int deepest = 0;
			for (int point = 1; point < manifold.getNumContacts(); ++point)
				if (manifold.getContactPoint(point).getDistance() < manifold.getContactPoint(deepest).getDistance())
					deepest = point;
			const btManifoldPoint& contact = manifold.getContactPoint(deepest);
			// The normal is negated or kept so that it always points from the first entity towards
			// the second.
			const bool isAFirst = entityA->GetID() < entityB->GetID();
			ContactEvent event;
			event.FirstEntity = isAFirst ? entityA->GetID() : entityB->GetID();
			event.SecondEntity = isAFirst ? entityB->GetID() : entityA->GetID();
			event.Point = FromBullet((contact.getPositionWorldOnA() + contact.getPositionWorldOnB()) * 0.5f);
			// Bullet's normal points from B towards A.
			event.Normal = FromBullet(isAFirst ? -contact.m_normalWorldOnB : contact.m_normalWorldOnB);
			// A pair with several manifolds keeps its first.
			touching.emplace(std::make_pair(event.FirstEntity, event.SecondEntity), event);
		}

		// The map's order by ID pair sets the order of the began events within one step.
		for (const auto& [pair, event] : touching)
			if (TouchingPairs.count(pair) == 0)
				AppendOnce(ContactsBegun, event);
		// An ended event has no contact left to describe, so its point and normal are zero.
		for (const std::pair<UniqueID, UniqueID>& pair : TouchingPairs)
			if (touching.count(pair) == 0)
				AppendOnce(ContactsEnded,
				           ContactEvent{pair.first, pair.second, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)});

		// Replaced, not merged, so the next step compares against this step's pairs alone.
		TouchingPairs.clear();
		for (const auto& entry : touching)
			TouchingPairs.insert(entry.first);
	}
} // namespace Vorn
