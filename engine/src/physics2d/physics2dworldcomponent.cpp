/*
 * Keeps the Box2D world with its contact listener, each body's list of touching bodies, and the
 * frame's begun and ended contact events. The listener's BeginContact and EndContact update the
 * lists and report events through AddContactEvent. That function files each event by whether the
 * physics phase is inside its steps. StartContactEvents clears the frame lists before stepping and
 * carries in ends reported between phases.
 */
#include "physics2d/physics2dworldcomponent.hpp"

#include "physics2d/physics2dimpl.hpp"
#include "physics2d/rigidbody2dcomponent.hpp"

VORN_DEFINE_WORLD_COMPONENT_TYPE(Vorn::Physics2DWorldComponent);

namespace Vorn
{
	Physics2DWorldComponent::Physics2DWorldComponent(const Physics2DConfig& config)
	    : Config(config), ImplData(new Physics2DWorldData(b2Vec2(config.Gravity.x, config.Gravity.y)))
	{
		// The listener reaches this component's lists through the pointer; Box2D keeps only a raw
		// pointer to the listener, so the destructor detaches it before freeing it.
		ImplData->ContactListener = std::make_unique<Physics2DContactListener>(this);
		ImplData->Box2DWorld.SetContactListener(ImplData->ContactListener.get());
	}

	Physics2DWorldComponent::~Physics2DWorldComponent()
	{
		CollidingBodies.clear();
		// The world's destructor frees its bodies without calling back.
		ImplData->Box2DWorld.SetContactListener(nullptr);
		ImplData->ContactListener.reset();
	}

	void Physics2DWorldComponent::SetGravity(const Vector& gravity) const
	{
		ImplData->Box2DWorld.SetGravity(b2Vec2(gravity.x, gravity.y));
	}

	const Dynarray<Physics2DWorldComponent::Collision>& Physics2DWorldComponent::GetCollidingBodies(
	    RigidBody2DComponent* body) const
	{
		// Returning a shared empty list lets callers hold a reference without creating a map entry
		// for every body they ask about.
		static const Dynarray<Collision> noCollisions;
		const auto found = CollidingBodies.find(body);
		return found == CollidingBodies.end() ? noCollisions : found->second;
	}

	Dynarray<Physics2DWorldComponent::Collision>& Physics2DWorldComponent::GetOrCreateCollisions(
	    RigidBody2DComponent* body)
	{
		// A body seen for the first time gets an empty list inserted.
		return CollidingBodies[body];
	}

	namespace
	{
		void AppendOnce(Dynarray<Physics2DWorldComponent::ContactEvent>& events,
		                const Physics2DWorldComponent::ContactEvent& added)
		{
			// A linear scan, so its cost grows with the events already in the list.
			for (const Physics2DWorldComponent::ContactEvent& event : events)
				if (event.FirstEntity == added.FirstEntity && event.SecondEntity == added.SecondEntity)
					return;
			events.PushBack(added);
		}
	} // namespace

	void Physics2DWorldComponent::AddContactEvent(bool hasBegun, UniqueID entityA, UniqueID entityB)
	{
		// Ordering the two ids makes (A, B) and (B, A) one event, so a pair is stored once
		// whichever fixture Box2D names first.
		const ContactEvent event = entityA < entityB ? ContactEvent{entityA, entityB} : ContactEvent{entityB, entityA};
		if (!IsStepping)
			AppendOnce(PendingContactsEnded, event); // only ends happen outside a step
		else
			AppendOnce(hasBegun ? ContactsBegun : ContactsEnded, event);
	}

	void Physics2DWorldComponent::StartContactEvents(bool willStep)
	{
		ContactsBegun.Clear();
		ContactsEnded.Clear();
		// In a frame without a step, pending ends stay pending and appear in the first frame that
		// steps.
		if (!willStep)
			return;
		for (const ContactEvent& event : PendingContactsEnded)
			AppendOnce(ContactsEnded, event);
		PendingContactsEnded.Clear();
	}

	namespace
	{
		RigidBody2DComponent* GetBody(b2Fixture* fixture)
		{
			// The pointer is the RigidBody2DComponent the constructor put into the fixture
			// definition's user data.
			return reinterpret_cast<RigidBody2DComponent*>(fixture->GetUserData().pointer);
		}

		void RemoveCollisionsWith(Dynarray<Physics2DWorldComponent::Collision>& collisions,
		                          const RigidBody2DComponent* other)
		{
			for (u64 index = 0; index < collisions.GetSize();)
			{
				// The index advances only when nothing was removed, so the element that now sits
				// at that index is checked too.
				if (collisions[index].OtherBody == other)
					collisions.RemoveByIdx(index);
				else
					++index;
			}
		}
	} // namespace

	void Physics2DContactListener::BeginContact(b2Contact* contact)
	{
		b2Fixture* fixtureA = contact->GetFixtureA();
		b2Fixture* fixtureB = contact->GetFixtureB();
		RigidBody2DComponent* bodyA = GetBody(fixtureA);
		RigidBody2DComponent* bodyB = GetBody(fixtureB);

		// Sensor contacts carry no manifold points, so Box2D leaves their normal undefined.
		Vector normal(0.0f, 0.0f, 0.0f, 1.0f);
		if (!fixtureA->IsSensor() && !fixtureB->IsSensor() && contact->GetManifold()->pointCount > 0)
		{
			b2WorldManifold manifold;
			manifold.Initialize(contact->GetManifold(), fixtureA->GetBody()->GetTransform(),
			                    fixtureA->GetShape()->m_radius, fixtureB->GetBody()->GetTransform(),
			                    fixtureB->GetShape()->m_radius);
			normal = Vector(manifold.normal.x, manifold.normal.y, 0.0f, 1.0f);
		}

		// B's entry gets the negated normal, so each list's normal points from its owner towards
		// the other body.
		WorldComponent->GetOrCreateCollisions(bodyA).PushBack(Physics2DWorldComponent::Collision{bodyB, normal});
		WorldComponent->GetOrCreateCollisions(bodyB).PushBack(Physics2DWorldComponent::Collision{bodyA, -normal});
		WorldComponent->AddContactEvent(true, bodyA->GetImplData().OwnerID, bodyB->GetImplData().OwnerID);
	}

	void Physics2DContactListener::EndContact(b2Contact* contact)
	{
		RigidBody2DComponent* bodyA = GetBody(contact->GetFixtureA());
		RigidBody2DComponent* bodyB = GetBody(contact->GetFixtureB());
		// Every entry for the pair is dropped from both lists.
		RemoveCollisionsWith(WorldComponent->GetOrCreateCollisions(bodyA), bodyB);
		RemoveCollisionsWith(WorldComponent->GetOrCreateCollisions(bodyB), bodyA);
		WorldComponent->AddContactEvent(false, bodyA->GetImplData().OwnerID, bodyB->GetImplData().OwnerID);
	}
} // namespace Vorn
