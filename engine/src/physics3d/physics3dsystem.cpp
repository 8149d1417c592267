/*
 * Bridges the engine's collider and rigid-body components to a Bullet dynamics world, and answers
 * ray and contact queries against it. The per-frame update first creates any missing Bullet
 * objects, moving them to where their entities are and pushing changed body settings and pending
 * impulses. It then runs whole fixed steps from a time accumulator, and finally writes each
 * registered body's new placement back to its entity. Registration flags on the component
 * templates record whether an object is currently in the Bullet world. Every group or mask change,
 * and any switch of a collider between trigger and rigid body, goes through remove-and-add.
 */
#include "physics3d/physics3dsystem.hpp"

#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "math/quaternion.hpp"
#include "physics3d/collider3dcomponent.hpp"
#include "physics3d/physics3dimpl.hpp"
#include "physics3d/physics3dworldcomponent.hpp"
#include "physics3d/rigidbody3dcomponent.hpp"
#include "time/timesystem.hpp"
#include "utils/check.hpp"
#include "utils/console.hpp"

#include <cmath>

namespace Vorn
{
	namespace
	{
		// A mass whose magnitude is at most this counts as zero: 0.00005 passes the static check
		// and fails the dynamic one.
		constexpr float ZERO_MASS = 0.0001f;

		// Requires the world to hold a Physics3DWorldComponent, which is dereferenced without a
		// check.
		btDiscreteDynamicsWorld& GetDynamicsWorld(World* world)
		{
			return *world->GetWorldComponent<Physics3DWorldComponent>()->GetImplData().DynamicsWorld;
		}

		void CheckEntity(const Entity* entity)
		{
			VORN_CHECK(entity != nullptr, "Invalid entity - entity with that ID does not exist!");
		}

		bool IsFinite(const Vector& vector)
		{
			return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
		}

		bool IsFinite(const Quaternion& rotation)
		{
			return std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
			       std::isfinite(rotation.w);
		}

		// The entity's global placement as a Bullet transform; false, with an ERROR naming the entity, when it is not
		// finite (the Bullet object then keeps its last one).
		bool GetEntityTransform(const Entity* entity, bool isRootAligned, btTransform& transform)
		{
			const EntityTransform& entityTransform = entity->GetTransform();
			// With an identity root, the local values are read rather than the global ones,
			// matching the write-back below, which stores local values in that case.
			const Vector& translation =
			    isRootAligned ? entityTransform.GetLocalTranslation() : entityTransform.GetGlobalTranslation();
			const Quaternion& rotation =
			    isRootAligned ? entityTransform.GetLocalRotation() : entityTransform.GetGlobalRotation();
			if (!IsFinite(translation) || !IsFinite(rotation))
			{
				gConsole.LogError("Physics3D: entity {} has a non-finite transform; its Bullet object keeps its last "
				                  "valid one",
				                  entity->GetID().ToString());
				return false;
			}
			transform.setOrigin(ToBullet(translation));
			transform.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
			return true;
		}

		// Bullet takes a body's properties only through these calls, in this order.
		void PushTemplate(btRigidBody& body, Rigidbody3DComponentTemplate& bodyTemplate)
		{
			// Inertia and Gravity must already hold values here; EnsureInit fills both before any
			// push.
			body.setMassProps(bodyTemplate.Mass, ToBullet(bodyTemplate.Inertia.Value()));
			body.setGravity(ToBullet(bodyTemplate.Gravity.Value()));
			body.setRestitution(bodyTemplate.Restitution);
			body.setFriction(bodyTemplate.Friction);
			body.setRollingFriction(bodyTemplate.RollingFriction);
			body.setDamping(bodyTemplate.LinearDamping, bodyTemplate.AngularDamping);
			body.setLinearFactor(ToBullet(bodyTemplate.LinearFactor));
			body.setAngularFactor(ToBullet(bodyTemplate.AngularFactor));
			// Velocities are taken, not read, so a set velocity is applied once and later pushes
			// leave Bullet's velocity alone.
			if (bodyTemplate.LinearVelocity.HasValue())
				body.setLinearVelocity(ToBullet(bodyTemplate.LinearVelocity.TakeValue()));
			if (bodyTemplate.AngularVelocity.HasValue())
				body.setAngularVelocity(ToBullet(bodyTemplate.AngularVelocity.TakeValue()));
		}

		// Bullet takes group and mask only when an object is added, so a collider in the world goes out and back in;
		// one out of it uses the new values when it is next registered.
		void ReRegisterWithNewFilter(World* world, Entity* entity, const Collider3DComponent& collider)
		{
			if (!collider.IsInitialized() || !collider.IsRegistered())
				return;
			Physics3DSystem::UnregisterComponent(world, entity);
			// The add path is chosen again by whether a body exists, so a body-backed collider
			// goes back in as its rigid body.
			Physics3DSystem::RegisterComponent(world, entity, entity->GetComponent<Rigidbody3DComponent>() != nullptr);
		}
	} // namespace

	// Builds the Bullet objects on first call and returns at once afterwards, because an existing
	// ImplData marks the work as done. With a rigid body, the body's btRigidBody stands for the
	// collider. Without one, the collider gets its own contact-free object. A Registered flag set
	// on a template before this call is taken as a request, and the object is added to the world
	// here.
	void Physics3DSystem::EnsureInit(World* world, Entity* entity)
	{
		CheckEntity(entity);
		Collider3DComponent* collider = entity->GetComponent<Collider3DComponent>();
		VORN_CHECK(collider != nullptr, "Entity doesn't contain collider.");
		Rigidbody3DComponent* body = entity->GetComponent<Rigidbody3DComponent>();
		// The collider's shape pointer is copied into both impl records, so the shape outlives
		// whichever component is destroyed first.
		const std::shared_ptr<btCollisionShape>& shape = collider->Template.Shape->GetImplData().Shape;

		if (body)
		{
			if (body->ImplData)
				return;
			Rigidbody3DComponentTemplate& bodyTemplate = body->Template;
			switch (bodyTemplate.BodyType)
			{
			// Static bodies get zero inertia whatever the template held.
			case eRigidBody3DType::STATIC:
				VORN_CHECK(std::fabs(bodyTemplate.Mass) <= ZERO_MASS, "Can't create static body wit non zero mass");
				bodyTemplate.Inertia = Vector(0.0f, 0.0f, 0.0f);
				break;
			case eRigidBody3DType::DYNAMIC:
				VORN_CHECK(std::fabs(bodyTemplate.Mass) > ZERO_MASS, "Can't create dynamic body with zero mass.");
				// An inertia the user gave is kept; otherwise Bullet derives it from the shape and
				// mass.
				if (!bodyTemplate.Inertia.HasValue())
					bodyTemplate.Inertia = CalculateInertia(collider->Template.Shape.get(), bodyTemplate.Mass);
				break;
			default:
				VORN_FAIL("Invalid ridgidbody type.");
			}
			// A body without its own gravity takes the world's value as it is now; later world
			// gravity changes do not reach it through this path.
			if (!bodyTemplate.Gravity.HasValue())
				bodyTemplate.Gravity = world->GetWorldComponent<Physics3DWorldComponent>()->GetGravity();

			// A collider that was a trigger in the world leaves it before the body stands for it.
			if (collider->ImplData && collider->ImplData->OwnObject && collider->Template.Registered)
				GetDynamicsWorld(world).removeCollisionObject(collider->ImplData->OwnObject.get());

			// Assigning a new collider ImplData below destroys any previous trigger object, which
			// is why it had to leave the world first.
			body->ImplData = std::make_unique<Rigidbody3DImpl>();
			body->ImplData->Shape = shape;
			body->ImplData->MotionState = std::make_unique<btDefaultMotionState>();
			const btRigidBody::btRigidBodyConstructionInfo info(bodyTemplate.Mass, body->ImplData->MotionState.get(),
			                                                    shape.get(), ToBullet(bodyTemplate.Inertia.Value()));
			body->ImplData->RigidBody = std::make_unique<btRigidBody>(info);
			collider->ImplData = std::make_unique<Trigger3DImpl>();
			collider->ImplData->Shape = shape;
			collider->ImplData->CollisionObject = body->ImplData->RigidBody.get();

			// The flags are cleared before RegisterComponent because it sets them again after
			// adding. Otherwise the collider stays out of the world, since its old trigger was
			// removed and the body is not added.
			if (bodyTemplate.Registered)
			{
				bodyTemplate.Registered = false;
				collider->Template.Registered = false;
				collider->Initialized = true;
				body->Initialized = true;
				RegisterComponent(world, entity, true);
			}
			else
				collider->Template.Registered = false;
			// Set after construction and registration, so a body kept awake this way never falls
			// asleep.
			if (!bodyTemplate.AllowDeactivation)
				body->ImplData->RigidBody->setActivationState(DISABLE_DEACTIVATION);
			body->Initialized = true;
		}
		else
		{
			if (collider->ImplData)
				return;
			collider->ImplData = std::make_unique<Trigger3DImpl>();
			collider->ImplData->Shape = shape;
			// Owned by the collider, unlike the body case where the collider only points at the
			// body.
			collider->ImplData->OwnObject = std::make_unique<btCollisionObject>();
			btCollisionObject& object = *collider->ImplData->OwnObject;
			// Bullet still detects overlaps for this object but does not push other objects away
			// from it.
			object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
			object.setCollisionShape(shape.get());
			collider->ImplData->CollisionObject = &object;
			if (collider->Template.Registered)
			{
				collider->Template.Registered = false;
				collider->Initialized = true;
				RegisterComponent(world, entity, false);
			}
		}
		// Set on whichever object stands for the collider, so queries can map Bullet hits back to
		// this entity.
		collider->ImplData->CollisionObject->setUserPointer(entity);
		collider->Initialized = true;
	}

	// Requires EnsureInit to have built the collider, and the body too when withRigidbody is set.
	// The group and mask always come from the collider, even for a body.
	void Physics3DSystem::RegisterComponent(World* world, Entity* entity, bool withRigidbody)
	{
		CheckEntity(entity);
		Collider3DComponent* collider = entity->GetComponent<Collider3DComponent>();
		VORN_CHECK(collider != nullptr && collider->ImplData, "Entity doesn't contain collider.");
		const int group = static_cast<int>(collider->Template.CollisionGroup.GetMask());
		const int mask = static_cast<int>(collider->Template.CollisionMask.GetMask());
		if (withRigidbody)
		{
			Rigidbody3DComponent* body = entity->GetComponent<Rigidbody3DComponent>();
			VORN_CHECK(body != nullptr && body->ImplData, "Entity doesn't contain rigidbody.");
			// A body-backed collider is in the world only through its rigid body, so both flags
			// are set true after one add.
			GetDynamicsWorld(world).addRigidBody(body->ImplData->RigidBody.get(), group, mask);
			body->Template.Registered = true;
		}
		else
			GetDynamicsWorld(world).addCollisionObject(collider->ImplData->CollisionObject, group, mask);
		collider->Template.Registered = true;
	}

	// A registered body is removed in place of the collider; since the body is the collider's
	// object in that case, one removal covers both, and both flags end false.
	void Physics3DSystem::UnregisterComponent(World* world, Entity* entity)
	{
		CheckEntity(entity);
		Collider3DComponent* collider = entity->GetComponent<Collider3DComponent>();
		Rigidbody3DComponent* body = entity->GetComponent<Rigidbody3DComponent>();
		const bool isBodyRegistered = body && body->ImplData && body->Template.Registered;
		const bool isColliderRegistered = collider && collider->ImplData && collider->Template.Registered;
		VORN_CHECK(isBodyRegistered || isColliderRegistered, "To unregister entity it must be registered first.");
		if (isBodyRegistered)
		{
			GetDynamicsWorld(world).removeRigidBody(body->ImplData->RigidBody.get());
			body->Template.Registered = false;
		}
		else
			GetDynamicsWorld(world).removeCollisionObject(collider->ImplData->CollisionObject);
		if (collider)
			collider->Template.Registered = false;
	}

	// Bullet fills the vector from the shape and mass; FromBullet gives the result a w of 1.
	Vector Physics3DSystem::CalculateInertia(const Physics3DShape* shape, float mass)
	{
		btVector3 inertia(0.0f, 0.0f, 0.0f);
		shape->GetImplData().Shape->calculateLocalInertia(mass, inertia);
		return FromBullet(inertia);
	}

	// Runs once per frame; an entity whose transform is not finite only logs an error, and its
	// Bullet object stays where it was.
	void Physics3DSystem::Physics3DUpdatePhase(World* world)
	{
		Physics3DWorldComponent& physics = *world->GetWorldComponent<Physics3DWorldComponent>();
		// Time carries over between frames. With a step of 1/60 s, a leftover of 0.01 s plus a
		// 0.03 s frame gives 0.04 s, so the loop below runs two steps and keeps about 0.0067 s.
		physics.SetAccumulatedTime(physics.GetAccumulatedTime() +
		                           static_cast<float>(TimeSystem::GetTimerDeltaTime(world, eEngineTimer::GAMEPLAY)));

		// Read once, so the teleports and the write-back in this frame agree on local or global
		// space.
		const bool isRootAligned = world->GetRoot()->GetTransform().IsLocalIdentity();

		// The entity is authoritative at the start of a frame: registered bodies and triggers are teleported to it.
		for (auto [collider] : world->IterateComponents<Collider3DComponent>())
		{
			Entity* entity = collider->GetOwner();
			// Components added since the last frame are initialized here, before they are moved or
			// stepped.
			EnsureInit(world, entity);
			Rigidbody3DComponent* body = entity->GetComponent<Rigidbody3DComponent>();
			btTransform transform;
			if (body && body->Template.Registered)
			{
				btRigidBody& rigidBody = *body->ImplData->RigidBody;
				const Rigidbody3DImpl& impl = *body->ImplData;
				const EntityTransform& entityTransform = entity->GetTransform();
				// Untouched since the last write-back: the body is where the entity is.
				const bool isUntouched = isRootAligned && impl.HasWrittenState &&
				                         entityTransform.HoldsExactly(impl.WrittenTranslation, impl.WrittenRotation);
				// A non-finite transform leaves both the body and its motion state untouched.
				if (!isUntouched && GetEntityTransform(entity, isRootAligned, transform))
				{
					rigidBody.setWorldTransform(transform);
					body->ImplData->MotionState->setWorldTransform(transform);
				}
				// Settings and impulses reach Bullet only for bodies flagged as changed; a clean
				// body keeps whatever Bullet last had.
				if (!body->Dirty)
					continue;
				PushTemplate(rigidBody, body->Template);
				if (body->PendingCentralImpulse.HasValue())
					rigidBody.applyCentralImpulse(ToBullet(body->PendingCentralImpulse.TakeValue()));
				// Takes the position whenever an impulse is pending, so the position must be set
				// together with the impulse.
				if (body->PendingImpulse.HasValue())
					rigidBody.applyImpulse(ToBullet(body->PendingImpulse.TakeValue()),
					                       ToBullet(body->PendingImpulsePosition.TakeValue()));
				if (body->PendingTorqueImpulse.HasValue())
					rigidBody.applyTorqueImpulse(ToBullet(body->PendingTorqueImpulse.TakeValue()));
				body->Dirty = false;
			}
			else if (collider->Template.Registered && GetEntityTransform(entity, isRootAligned, transform))
				collider->ImplData->CollisionObject->setWorldTransform(transform);
		}

		btDiscreteDynamicsWorld& dynamicsWorld = *physics.GetImplData().DynamicsWorld;
		// A step refreshes every object's bounds; without one, queries before the next step must still find the
		// objects where they were just put.
		if (physics.GetAccumulatedTime() < physics.GetTimeStep())
			dynamicsWorld.updateAabbs();
		// Events describe only this frame's steps, so a frame with no step reports none.
		physics.ContactsBegun.Clear();
		physics.ContactsEnded.Clear();
		while (physics.GetAccumulatedTime() >= physics.GetTimeStep())
		{
			physics.SetAccumulatedTime(physics.GetAccumulatedTime() - physics.GetTimeStep());
			// No sub-steps: exactly one internal step of TimeStep per call.
			dynamicsWorld.stepSimulation(physics.GetTimeStep(), 0, 1.0f / 60.0f);
			physics.CollectContactEvents();
		}

		// Reads the motion state, which Bullet updates after each step, and skips bodies never
		// built or not in the world.
		for (auto [body] : world->IterateComponents<Rigidbody3DComponent>())
		{
			if (!body->Template.Registered || !body->ImplData)
				continue;
			btTransform transform;
			Rigidbody3DImpl& impl = *body->ImplData;
			impl.MotionState->getWorldTransform(transform);
			EntityTransform& entityTransform = body->GetTransform();
			const btQuaternion rotation = transform.getRotation();
			const Quaternion newRotation(rotation.x(), rotation.y(), rotation.z(), rotation.w());
			// Under a moved root the write-back uses global space and forgets the recorded state,
			// so next frame the body is always teleported to its entity.
			if (!isRootAligned)
			{
				entityTransform.SetGlobalTranslation(FromBullet(transform.getOrigin()));
				entityTransform.SetGlobalRotation(newRotation);
				impl.HasWrittenState = false;
				continue;
			}
			entityTransform.SetLocalTranslation(FromBullet(transform.getOrigin()));
			entityTransform.SetLocalRotation(newRotation);
			impl.HasWrittenState = true;
			// The values are read back from the entity rather than copied from Bullet, so
			// HoldsExactly next frame compares against exactly what the entity holds.
			impl.WrittenTranslation = entityTransform.GetLocalTranslation();
			impl.WrittenRotation = entityTransform.GetLocalRotation();
		}
	}

	// The new group is stored even when the collider is out of the world, and is used when it is
	// next added. An equal group returns early, without a remove-and-add.
	void Physics3DSystem::SetCollisionGroup(World* world, Entity* entity, EnumFlags<eCollisionGroup> group)
	{
		CheckEntity(entity);
		Collider3DComponent* collider = entity->GetComponent<Collider3DComponent>();
		VORN_CHECK(collider != nullptr, "Entity doesn't contain collider.");
		if (collider->Template.CollisionGroup == group)
			return;
		collider->Template.CollisionGroup = group;
		ReRegisterWithNewFilter(world, entity, *collider);
	}

	void Physics3DSystem::SetCollisionMask(World* world, Entity* entity, EnumFlags<eCollisionGroup> mask)
	{
		CheckEntity(entity);
		Collider3DComponent* collider = entity->GetComponent<Collider3DComponent>();
		VORN_CHECK(collider != nullptr, "Entity doesn't contain collider.");
		if (collider->Template.CollisionMask == mask)
			return;
		collider->Template.CollisionMask = mask;
		ReRegisterWithNewFilter(world, entity, *collider);
	}

	// Returns at most one hit: the nearest object whose filter matches the given group and mask.
	// Its fraction runs from 0 at from to 1 at to, and its entity is null for an object the engine
	// did not make.
	RaycastResult Physics3DSystem::ClosestHitRaycast(World* world, const Vector& from, const Vector& to,
	                                                 EnumFlags<eCollisionGroup> collisionGroup,
	                                                 EnumFlags<eCollisionGroup> collisionMask)
	{
		btCollisionWorld::ClosestRayResultCallback callback(ToBullet(from), ToBullet(to));
		callback.m_collisionFilterGroup = static_cast<int>(collisionGroup.GetMask());
		callback.m_collisionFilterMask = static_cast<int>(collisionMask.GetMask());
		GetDynamicsWorld(world).rayTest(ToBullet(from), ToBullet(to), callback);
		RaycastResult result;
		if (callback.hasHit())
			result.Hits.PushBack(
			    RaycastResult::Hit{EntityOf(callback.m_collisionObject), FromBullet(callback.m_hitNormalWorld),
			                       FromBullet(callback.m_hitPointWorld), callback.m_closestHitFraction});
		return result;
	}

	// Hits keep the order in which Bullet's callback collected them; nothing here sorts them by
	// distance.
	RaycastResult Physics3DSystem::AllHitsRaycast(World* world, const Vector& from, const Vector& to,
	                                              EnumFlags<eCollisionGroup> collisionGroup,
	                                              EnumFlags<eCollisionGroup> collisionMask)
	{
		btCollisionWorld::AllHitsRayResultCallback callback(ToBullet(from), ToBullet(to));
		callback.m_collisionFilterGroup = static_cast<int>(collisionGroup.GetMask());
		callback.m_collisionFilterMask = static_cast<int>(collisionMask.GetMask());
		GetDynamicsWorld(world).rayTest(ToBullet(from), ToBullet(to), callback);
		RaycastResult result;
		// The callback's arrays are parallel, so one index picks an object's normal, point and
		// fraction together.
		for (int index = 0; index < callback.m_collisionObjects.size(); ++index)
			result.Hits.PushBack(RaycastResult::Hit{
			    EntityOf(callback.m_collisionObjects[index]), FromBullet(callback.m_hitNormalWorld[index]),
			    FromBullet(callback.m_hitPointWorld[index]), callback.m_hitFractions[index]});
		return result;
	}

	// One pair for each manifold Bullet currently holds, in the dispatcher's order, including
	// manifolds with no contact points and objects without an entity.
	ContactPairResults Physics3DSystem::GetAllContactPairs(World* world)
	{
		btDispatcher& dispatcher = *GetDynamicsWorld(world).getDispatcher();
		ContactPairResults result;
		for (int index = 0; index < dispatcher.getNumManifolds(); ++index)
		{
			const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(index);
			// The mean of the points' own normals (each from the second object towards the first). The difference of
			// the two points along it would vanish for bodies resting exactly in touch, and flip its sign between
			// touching and penetrating.
			btVector3 sum(0.0f, 0.0f, 0.0f);
			for (int point = 0; point < manifold.getNumContacts(); ++point)
				sum += manifold.getContactPoint(point).m_normalWorldOnB;
			Vector normal(0.0f, 0.0f, 0.0f);
			// A manifold with no points, or with normals that cancel out, gets a zero normal
			// rather than a normalized zero vector.
			if (sum.length2() > 0.0f)
				normal = FromBullet(sum.normalized());
			result.ContactPairs.PushBack(
			    ContactPairResults::Pair{EntityOf(manifold.getBody0()), EntityOf(manifold.getBody1()), normal});
		}
		return result;
	}

	// Finds every contact point between the two entities, whichever order Bullet stored them in.
	// Each normal points from second towards first, each position lies on first's surface, and the
	// distance is negative while they penetrate.
	ContactResult Physics3DSystem::ContactPair(World* world, Entity* first, Entity* second)
	{
		CheckEntity(first);
		CheckEntity(second);
		btDispatcher& dispatcher = *GetDynamicsWorld(world).getDispatcher();
		ContactResult result;
		for (int index = 0; index < dispatcher.getNumManifolds(); ++index)
		{
			const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(index);
			const Entity* entityA = EntityOf(manifold.getBody0());
			const Entity* entityB = EntityOf(manifold.getBody1());
			// When the entities are stored reversed, both the normal and the surface used below
			// are switched.
			const bool isFirstA = entityA == first && entityB == second;
			if (!isFirstA && !(entityA == second && entityB == first))
				continue;
			for (int point = 0; point < manifold.getNumContacts(); ++point)
			{
				const btManifoldPoint& contact = manifold.getContactPoint(point);
				// Bullet's normal points from B towards A.
				const btVector3 normal = isFirstA ? contact.m_normalWorldOnB : -contact.m_normalWorldOnB;
				const btVector3& position = isFirstA ? contact.getPositionWorldOnA() : contact.getPositionWorldOnB();
				// Each contact records the second entity's ID, the partner as seen from first.
				result.Contacts.PushBack(ContactResult::Contact{second->GetID(), FromBullet(position),
				                                                FromBullet(normal), contact.getDistance()});
			}
		}
		return result;
	}
} // namespace Vorn
