/*
 * Exercises the engine's 3D physics end to end through a running test engine: fixed-step timing
 * and free fall, resting contact, shape sizes seen by rays, template and command hand-off,
 * gravity, registration, group and mask filtering, triggers, contact pairs and begin/end events,
 * mesh colliders, component removal, non-finite input and fatal misuse. The fixture spawns an
 * entity with a collider and an optional rigid body, then runs frames of a chosen length in
 * milliseconds, and reads back transforms, body state, raycasts and contact lists. A frame shorter
 * than one step only adds to the accumulated time. A 0 ms frame brings transforms and new objects
 * up to date without stepping. A few checks reach through the impl headers to count Bullet's
 * collision objects.
 */
#include "physics3d/collider3dcomponent.hpp"
#include "physics3d/physics3dshapes.hpp"
#include "physics3d/physics3dsystem.hpp"
#include "physics3d/physics3dworldcomponent.hpp"
#include "physics3d/rigidbody3dcomponent.hpp"

// A game sees these headers alone; none of them may bring Bullet's along.
#if defined(BT_BULLET_COLLISION_COMMON_H) || defined(BT_SCALAR_H)
#error "The engine's 3D physics headers include Bullet's"
#endif

#include "configs/assetspathconfig.hpp"
#include "ecs/deferredtasksystem.hpp"
#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"
#include "math/quaternion.hpp"
#include "physics3d/physics3dimpl.hpp"

#include <assimp/material.h>
#include <assimp/mesh.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vorn;
using namespace VornTests;

namespace
{
	// Matches the magnitude of the default world gravity the falling-body checks expect, so drops
	// and velocities can be compared with closed forms.
	constexpr float GRAVITY = 9.81f;
	// The fixed step of a default-built config; the timing tests convert velocities and positions
	// to step counts with it.
	const float STEP = Physics3DConfig().TimeStep;
	// Single-bit masks for group filtering cases; GROUP_1 is bit 0 and GROUP_2 is bit 1, so they
	// share no bit.
	const EnumFlags<eCollisionGroup> GROUP_1 = EnumFlags<eCollisionGroup>::FromMask(1);
	const EnumFlags<eCollisionGroup> GROUP_2 = EnumFlags<eCollisionGroup>::FromMask(2);
	// Every bit set, so a ray with this group and mask is filtered by nothing on either side.
	const EnumFlags<eCollisionGroup> ALL_GROUPS = EnumFlags<eCollisionGroup>::FromMask(0xFFFFFFFF);

	// Damping is zeroed so a falling or pushed body keeps exactly the velocity gravity and
	// impulses give it, which lets tests compare against v = g t and impulse / mass.
	Rigidbody3DComponentTemplate DynamicBody(float mass = 1.0f)
	{
		Rigidbody3DComponentTemplate body;
		body.Mass = mass;
		body.LinearDamping = 0.0f;
		body.AngularDamping = 0.0f;
		return body;
	}

	// Only the type changes and the template's default mass is kept;
	// BodyWithTheWrongMassForItsTypeStops shows that a static body given mass 1 aborts when it is
	// built.
	Rigidbody3DComponentTemplate StaticBody()
	{
		Rigidbody3DComponentTemplate body;
		body.BodyType = eRigidBody3DType::STATIC;
		return body;
	}

	// Group and mask both default to GROUP_1, so two colliders spawned without arguments see each
	// other and also match ALL_GROUPS rays.
	Collider3DComponentTemplate Collider(std::unique_ptr<Physics3DShape> shape,
	                                     EnumFlags<eCollisionGroup> group = GROUP_1,
	                                     EnumFlags<eCollisionGroup> mask = GROUP_1)
	{
		Collider3DComponentTemplate collider;
		collider.Shape = std::move(shape);
		collider.CollisionGroup = group;
		collider.CollisionMask = mask;
		return collider;
	}

	// A running engine (manual clock, headless device); entities go directly under the root.
	class Physics3DTest : public ::testing::Test
	{
	protected:
		void SetUp() override { Harness.Init(); }

		World* GetWorld() { return Harness.GetWorld(); }

		// With no body, the entity keeps a collider alone, which the trigger tests rely on. The
		// translation is set before the components are added, so the first build sees the intended
		// place.
		Entity* Spawn(const Vector& position, Collider3DComponentTemplate collider,
		              const Rigidbody3DComponentTemplate* body = nullptr)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetGlobalTranslation(position);
			GetWorld()->AddComponent<Collider3DComponent>(entity, GetWorld(), std::move(collider));
			if (body)
				GetWorld()->AddComponent<Rigidbody3DComponent>(entity, GetWorld(), *body);
			return entity;
		}

		Entity* SpawnSphere(const Vector& position, float radius, const Rigidbody3DComponentTemplate& body)
		{
			return Spawn(position, Collider(std::make_unique<Physics3DSphereShape>(radius)), &body);
		}

		// Normal +y and offset 0 put the surface at y = 0, so a resting sphere of radius r ends
		// with its centre at y = r.
		void SpawnGroundPlane()
		{
			const Rigidbody3DComponentTemplate ground = StaticBody();
			Spawn(Vector(0.0f, 0.0f, 0.0f),
			      Collider(std::make_unique<Physics3DPlaneShape>(Vector(0.0f, 1.0f, 0.0f), 0.0f)), &ground);
		}

		// The default of 10 ms is shorter than one step, so a single default frame may not step at
		// all. Several tests pass 0 to sync without stepping or 20 to force at least one step.
		void RunFrames(int count, u64 milliseconds = 10)
		{
			for (int frame = 0; frame < count; ++frame)
				Harness.RunFrame(milliseconds);
		}

		// Returns a reference into the entity's transform, valid only as long as the entity lives.
		static const Vector& Position(const Entity* entity) { return entity->GetTransform().GetGlobalTranslation(); }
		static Rigidbody3DComponent* Body(const Entity* entity) { return entity->GetComponent<Rigidbody3DComponent>(); }

		// Filters nothing, so each test's expected hits depend only on geometry.
		RaycastResult Closest(const Vector& from, const Vector& to)
		{
			return Physics3DSystem::ClosestHitRaycast(GetWorld(), from, to, ALL_GROUPS, ALL_GROUPS);
		}

		TestEngine Harness;
	};

	using Physics3DDeathTest = Physics3DTest;

	// The pairs of a contact list, for comparing against the pairs expected.
	std::vector<std::pair<u64, u64>> Pairs(const Dynarray<Physics3DWorldComponent::ContactEvent>& events)
	{
		std::vector<std::pair<u64, u64>> pairs;
		for (const Physics3DWorldComponent::ContactEvent& event : events)
			pairs.emplace_back(event.FirstEntity.GetValue(), event.SecondEntity.GetValue());
		return pairs;
	}

	// The pair as the contact lists give it: the smaller id first.
	std::vector<std::pair<u64, u64>> PairOf(const Entity* a, const Entity* b)
	{
		const u64 idA = a->GetID().GetValue();
		const u64 idB = b->GetID().GetValue();
		return {std::make_pair(std::min(idA, idB), std::max(idA, idB))};
	}

	// Zero gravity keeps a dynamic body where it is teleported, so it can sit inside a trigger
	// without falling out.
	Rigidbody3DComponentTemplate WeightlessBody()
	{
		Rigidbody3DComponentTemplate body = DynamicBody();
		body.Gravity = Vector(0.0f, 0.0f, 0.0f);
		return body;
	}
} // namespace

TEST_F(Physics3DTest, FrameShorterThanAStepKeepsTheTransformAndALongRunFallsAsHalfGTSquared)
{
	// Starts high enough that the one-second fall of about 4.9 units never reaches anything.
	Entity* sphere = SpawnSphere(Vector(1.0f, 100.0f, 2.0f), 0.5f, DynamicBody());

	RunFrames(1, 10);
	EXPECT_EQ(Position(sphere), Vector(1.0f, 100.0f, 2.0f)) << "no step yet";
	// 10 ms is below one step, so the whole frame stays in the accumulator and nothing has moved.
	EXPECT_NEAR(GetWorld()->GetWorldComponent<Physics3DWorldComponent>()->GetAccumulatedTime(), 0.010f, 1e-6f);

	// One second of gameplay time in all: 60 steps, give or take one for the float sum.
	RunFrames(99, 10);
	// Recovers the number of steps taken from the velocity, since each step adds g * STEP. At 60
	// steps per second, v = -9.81 after 60 steps gives 60. Summing a hundred 10 ms frames in float
	// can leave the accumulator just short of the sixtieth step, hence 59 or 60.
	const int steps = static_cast<int>(std::lround(-Body(sphere)->GetLinearVelocity().y / (GRAVITY * STEP)));
	EXPECT_GE(steps, 59);
	EXPECT_LE(steps, 60);
	const float time = steps * STEP;
	// Expected drop is 0.5 g t^2. For t = 1 s that is 4.905 units, with a 2% margin (about 0.098)
	// for integration error.
	EXPECT_NEAR(100.0f - Position(sphere).y, 0.5f * GRAVITY * time * time, 0.02f * 0.5f * GRAVITY * time * time);
	EXPECT_NEAR(Position(sphere).x, 1.0f, 1e-5f);
}

TEST_F(Physics3DTest, SphereDroppedOnAStaticPlaneComesToRestOnIt)
{
	SpawnGroundPlane();
	Entity* sphere = SpawnSphere(Vector(0.0f, 3.0f, 0.0f), 0.5f, DynamicBody());

	// Four seconds are enough to fall 2.5 units and settle; the centre should then sit one radius
	// above the plane.
	RunFrames(400, 10);

	EXPECT_NEAR(Position(sphere).y, 0.5f, 0.005f);
}

// Rays from six sides find the surfaces where the shapes' sizes put them.
TEST_F(Physics3DTest, BoxAndCapsuleHaveTheirSizesAlongEveryAxis)
{
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	Entity* box = Spawn(Vector(0.0f, 0.0f, 0.0f),
	                    Collider(std::make_unique<Physics3DBoxShape>(Vector(1.0f, 2.0f, 3.0f))), &fixed);
	Entity* capsule =
	    Spawn(Vector(20.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DCapsuleShape>(0.5f, 2.0f)), &fixed);
	// One frame lets the system build both static objects before any ray is cast.
	RunFrames(1, 20);

	const struct
	{
		Entity* Target;
		Vector Centre;
		Vector Direction;
		// The box's values are half-extents: (1, 2, 3) puts faces at 1, 2 and 3 from the centre.
		// The capsule of radius 0.5 and height 2 reaches 1 + 0.5 = 1.5 along y and 0.5 sideways,
		// so its axis is y.
		float Distance; // from the centre to the surface along the direction
	} cases[] = {
	    {box, Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), 1.0f},
	    {box, Vector(0.0f, 0.0f, 0.0f), Vector(-1.0f, 0.0f, 0.0f), 1.0f},
	    {box, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), 2.0f},
	    {box, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, -1.0f, 0.0f), 2.0f},
	    {box, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 3.0f},
	    {box, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, -1.0f), 3.0f},
	    {capsule, Vector(20.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f), 1.5f},
	    {capsule, Vector(20.0f, 0.0f, 0.0f), Vector(0.0f, -1.0f, 0.0f), 1.5f},
	    {capsule, Vector(20.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), 0.5f},
	    {capsule, Vector(20.0f, 0.0f, 0.0f), Vector(-1.0f, 0.0f, 0.0f), 0.5f},
	    {capsule, Vector(20.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 0.5f},
	    {capsule, Vector(20.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, -1.0f), 0.5f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.Direction);
		// Each ray starts 8 units out along the direction and ends at the centre, so the first
		// surface hit is the face that direction points at. Its normal must equal the direction.
		const Vector from = c.Centre + c.Direction * 8.0f;
		const RaycastResult result = Closest(from, c.Centre);
		ASSERT_EQ(result.Hits.GetSize(), 1u);
		EXPECT_EQ(result.Hits[0].HitEntity, c.Target);
		EXPECT_TRUE(result.Hits[0].WorldHitPoint.Equals(c.Centre + c.Direction * c.Distance, 1e-3f))
		    << result.Hits[0].WorldHitPoint;
		EXPECT_TRUE(result.Hits[0].WorldHitNormal.Equals(c.Direction, 1e-3f)) << result.Hits[0].WorldHitNormal;
	}
}

TEST_F(Physics3DTest, PlaneWithANonUnitNormalIsTheSamePlaneAsWithTheUnitOne)
{
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	// Normal (0, 5, 0) with offset 2 is expected to lie at y = 2, not y = 0.4: the normal is
	// normalised and the offset is kept as a distance along it.
	Spawn(Vector(0.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DPlaneShape>(Vector(0.0f, 5.0f, 0.0f), 2.0f)),
	      &fixed);
	RunFrames(1, 20);

	const RaycastResult result = Closest(Vector(0.0f, 10.0f, 0.0f), Vector(0.0f, -10.0f, 0.0f));

	ASSERT_EQ(result.Hits.GetSize(), 1u);
	EXPECT_NEAR(result.Hits[0].WorldHitPoint.y, 2.0f, 1e-4f);
}

TEST_F(Physics3DTest, TemplateValuesAndCommandsReachTheBodyAtTheFirstPush)
{
	// No gravity, so the only velocities left after the frame come from the template and the
	// commands.
	GetWorld()->GetWorldComponent<Physics3DWorldComponent>()->SetGravity(Vector(0.0f, 0.0f, 0.0f));
	Entity* moving = SpawnSphere(Vector(0.0f, 0.0f, 0.0f), 0.5f, DynamicBody(2.0f));
	Body(moving)->SetLinearVelocity(Vector(3.0f, 0.0f, 0.0f));
	Entity* pushed = SpawnSphere(Vector(10.0f, 0.0f, 0.0f), 0.5f, DynamicBody(2.0f));
	// Two impulses are queued before the body exists; the check below expects only the last one to
	// be applied, giving 4 / 2 = 2 along y and nothing along x.
	Body(pushed)->ApplyImpulseToCenter(Vector(100.0f, 0.0f, 0.0f));
	Body(pushed)->ApplyImpulseToCenter(Vector(0.0f, 4.0f, 0.0f));
	Rigidbody3DComponentTemplate staticWithInertia = StaticBody();
	// A static body given an inertia in its template is still expected to end with zero inertia.
	staticWithInertia.Inertia = Vector(5.0f, 5.0f, 5.0f);
	Entity* fixed =
	    Spawn(Vector(30.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DSphereShape>(1.0f)), &staticWithInertia);

	RunFrames(1, 20);

	EXPECT_TRUE(Body(moving)->IsInitialized());
	EXPECT_EQ(Body(moving)->GetLinearVelocity(), Vector(3.0f, 0.0f, 0.0f));
	EXPECT_FALSE(Body(moving)->GetTemplate().LinearVelocity.HasValue()) << "imposed once";
	EXPECT_EQ(Body(pushed)->GetLinearVelocity(), Vector(0.0f, 2.0f, 0.0f)) << "only the second impulse, over mass 2";
	EXPECT_EQ(Body(fixed)->GetInertia(), Vector(0.0f, 0.0f, 0.0f));
	const Vector expectedInertia =
	    Physics3DSystem::CalculateInertia(&moving->GetComponent<Collider3DComponent>()->GetShape(), 2.0f);
	EXPECT_EQ(Body(moving)->GetInertia(), expectedInertia);
	EXPECT_NEAR(expectedInertia.x, 0.4f * 2.0f * 0.25f, 1e-5f) << "a solid sphere's 2/5 m r^2";
}

TEST_F(Physics3DTest, BodyGravityComesFromTheWorldUntilItsPropertiesArePushedAgain)
{
	Physics3DWorldComponent& physics = *GetWorld()->GetWorldComponent<Physics3DWorldComponent>();
	Entity* sphere = SpawnSphere(Vector(0.0f, 0.0f, 0.0f), 0.5f, DynamicBody());
	RunFrames(1, 20);
	EXPECT_EQ(Body(sphere)->GetGravity(), Vector(0.0f, -9.81f, 0.0f));

	// Changing world gravity is expected to reach an existing body at once, without a frame.
	physics.SetGravity(Vector(0.0f, -2.0f, 0.0f));
	EXPECT_EQ(Body(sphere)->GetGravity(), Vector(0.0f, -2.0f, 0.0f)) << "Bullet passes it on";

	// Any property change re-pushes the body's properties on the next frame, which puts back the
	// gravity captured from the template at build time and drops the world's later value.
	Body(sphere)->SetFriction(0.3f);
	RunFrames(1, 20);
	EXPECT_EQ(Body(sphere)->GetGravity(), Vector(0.0f, -9.81f, 0.0f)) << "the template's, taken when it was built";
}

TEST_F(Physics3DTest, UnregisteredBodyIsBuiltButStillUntilRegistered)
{
	Rigidbody3DComponentTemplate body = DynamicBody();
	// Built but not added to the simulation: it must neither fall nor be hit by rays until
	// RegisterComponent is called.
	body.Registered = false;
	Entity* sphere = SpawnSphere(Vector(0.0f, 10.0f, 0.0f), 0.5f, body);
	RunFrames(20, 10);

	EXPECT_TRUE(Body(sphere)->IsInitialized());
	EXPECT_FALSE(Body(sphere)->IsRegistered());
	EXPECT_EQ(Position(sphere).y, 10.0f);
	EXPECT_EQ(Closest(Vector(0.0f, 20.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)).Hits.GetSize(), 0u);

	// After registering, twenty 10 ms frames (0.2 s) of gravity must move it down.
	Physics3DSystem::RegisterComponent(GetWorld(), sphere, true);
	RunFrames(20, 10);
	EXPECT_LT(Position(sphere).y, 10.0f);
}

TEST_F(Physics3DTest, RaysAndBodiesFollowGroupsAndMasks)
{
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	Entity* target = Spawn(Vector(0.0f, 0.0f, 0.0f),
	                       Collider(std::make_unique<Physics3DSphereShape>(1.0f), GROUP_2, GROUP_1), &fixed);
	RunFrames(1, 20);

	const struct
	{
		const char* Name;
		EnumFlags<eCollisionGroup> RayGroup;
		EnumFlags<eCollisionGroup> RayMask;
		bool IsHit;
	} cases[] = {
	    {"matching both ways", GROUP_1, GROUP_2, true},
	    {"ray mask misses the object's group", GROUP_1, GROUP_1, false},
	    {"object's mask misses the ray's group", GROUP_2, GROUP_2, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const RaycastResult result = Physics3DSystem::ClosestHitRaycast(
		    GetWorld(), Vector(0.0f, 5.0f, 0.0f), Vector(0.0f, -5.0f, 0.0f), c.RayGroup, c.RayMask);
		EXPECT_EQ(result.Hits.GetSize(), c.IsHit ? 1u : 0u);
		if (c.IsHit)
		{
			EXPECT_EQ(result.Hits[0].HitEntity, target);
		}
	}

	// The broadphase handle's uid identifies the registration; an unchanged uid after setting the
	// same group shows it was not removed and added again.
	const int before =
	    target->GetComponent<Collider3DComponent>()->GetImplData()->CollisionObject->getBroadphaseHandle()->getUid();
	Physics3DSystem::SetCollisionGroup(GetWorld(), target, GROUP_2);
	EXPECT_EQ(
	    target->GetComponent<Collider3DComponent>()->GetImplData()->CollisionObject->getBroadphaseHandle()->getUid(),
	    before)
	    << "the same group does not re-register";
	// The target now accepts only group 2, so the group-1 ray that hit before must miss and a
	// group-2 ray with mask 2 must hit.
	Physics3DSystem::SetCollisionMask(GetWorld(), target, GROUP_2);
	EXPECT_EQ(Physics3DSystem::ClosestHitRaycast(GetWorld(), Vector(0.0f, 5.0f, 0.0f), Vector(0.0f, -5.0f, 0.0f),
	                                             GROUP_1, GROUP_2)
	              .Hits.GetSize(),
	          0u)
	    << "a new mask counts for the next query";
	EXPECT_EQ(Physics3DSystem::ClosestHitRaycast(GetWorld(), Vector(0.0f, 5.0f, 0.0f), Vector(0.0f, -5.0f, 0.0f),
	                                             GROUP_2, GROUP_2)
	              .Hits.GetSize(),
	          1u);
}

TEST_F(Physics3DTest, MaskChangedOnARegisteredColliderCountsFromTheNextStep)
{
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	// Box of half-height 0.5 centred at y = -0.5 has its top at y = 0, where a sphere of radius
	// 0.5 centred at 0.5 already rests.
	Entity* floor =
	    Spawn(Vector(0.0f, -0.5f, 0.0f),
	          Collider(std::make_unique<Physics3DBoxShape>(Vector(5.0f, 0.5f, 5.0f)), GROUP_1, GROUP_1), &fixed);
	Entity* sphere = SpawnSphere(Vector(0.0f, 0.5f, 0.0f), 0.5f, DynamicBody());
	RunFrames(50, 10);
	ASSERT_NEAR(Position(sphere).y, 0.5f, 0.02f) << "resting on the floor";

	// The floor stops accepting group 1 while the sphere stays in group 1, so the pair no longer
	// collides from the next step and the sphere falls about 4.9 units in the following second.
	Physics3DSystem::SetCollisionMask(GetWorld(), floor, GROUP_2);
	RunFrames(100, 10);

	EXPECT_LT(Position(sphere).y, -2.0f) << "the floor no longer stops group 1";
}

TEST_F(Physics3DTest, ClosestHitIsTheNearestAndAllHitsListsEveryOne)
{
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	Entity* near = Spawn(Vector(0.0f, 2.0f, 0.0f), Collider(std::make_unique<Physics3DSphereShape>(0.5f)), &fixed);
	Entity* far = Spawn(Vector(0.0f, -2.0f, 0.0f), Collider(std::make_unique<Physics3DSphereShape>(0.5f)), &fixed);
	RunFrames(1, 20);

	const RaycastResult closest = Closest(Vector(0.0f, 10.0f, 0.0f), Vector(0.0f, -10.0f, 0.0f));
	ASSERT_EQ(closest.Hits.GetSize(), 1u);
	EXPECT_EQ(closest.Hits[0].HitEntity, near);
	// The ray runs 20 units from y = 10 to y = -10. The near sphere's top is at y = 2.5, 7.5 units
	// along, so the fraction is 7.5 / 20 = 0.375.
	EXPECT_NEAR(closest.Hits[0].HitFraction, (10.0f - 2.5f) / 20.0f, 1e-4f);

	const RaycastResult all = Physics3DSystem::AllHitsRaycast(GetWorld(), Vector(0.0f, 10.0f, 0.0f),
	                                                          Vector(0.0f, -10.0f, 0.0f), ALL_GROUPS, ALL_GROUPS);
	ASSERT_EQ(all.Hits.GetSize(), 2u);
	// The order of the all-hits list is not relied on, only that both spheres appear once each.
	EXPECT_TRUE((all.Hits[0].HitEntity == near && all.Hits[1].HitEntity == far) ||
	            (all.Hits[0].HitEntity == far && all.Hits[1].HitEntity == near));

	// At x = 5 the ray passes both spheres of radius 0.5 by a wide margin, so both query kinds
	// must come back empty.
	EXPECT_EQ(Closest(Vector(5.0f, 10.0f, 0.0f), Vector(5.0f, -10.0f, 0.0f)).Hits.GetSize(), 0u);
	EXPECT_EQ(Physics3DSystem::AllHitsRaycast(GetWorld(), Vector(5.0f, 10.0f, 0.0f), Vector(5.0f, -10.0f, 0.0f),
	                                          ALL_GROUPS, ALL_GROUPS)
	              .Hits.GetSize(),
	          0u);
}

TEST_F(Physics3DTest, TriggerIsFoundByRaysFollowsItsEntityAndLetsBodiesThrough)
{
	Entity* trigger =
	    Spawn(Vector(0.0f, 5.0f, 0.0f), Collider(std::make_unique<Physics3DBoxShape>(Vector(3.0f, 0.5f, 3.0f))));
	Entity* sphere = SpawnSphere(Vector(0.0f, 8.0f, 0.0f), 0.5f, DynamicBody());
	// A 0 ms frame builds the objects without stepping, so the sphere is still at y = 8 when the
	// ray is cast.
	RunFrames(1, 0);
	const RaycastResult found = Closest(Vector(10.0f, 5.0f, 0.0f), Vector(0.0f, 5.0f, 0.0f));
	ASSERT_EQ(found.Hits.GetSize(), 1u);
	EXPECT_EQ(found.Hits[0].HitEntity, trigger);

	// 1.5 s of free fall drops about 11 units, far past the trigger, which must not stop it.
	RunFrames(150, 10);
	EXPECT_LT(Position(sphere).y, 3.0f) << "fell through the trigger";

	// Moving the trigger's entity and running a frame without a step must carry its collision
	// object along; the ray at x = 50 proves the move.
	trigger->GetTransform().SetGlobalTranslation(Vector(50.0f, 5.0f, 0.0f));
	RunFrames(1, 0);
	EXPECT_EQ(Closest(Vector(60.0f, 5.0f, 0.0f), Vector(50.0f, 5.0f, 0.0f)).Hits.GetSize(), 1u);
	EXPECT_EQ(Position(trigger).x, 50.0f) << "a trigger never writes back";
}

TEST_F(Physics3DTest, RestingPairIsOneContactPairAndItsPointsAreSeenFromTheFirstEntity)
{
	const Rigidbody3DComponentTemplate apart = StaticBody();
	// Two static spheres 100 units apart give a zero-overlap baseline before the touching pair is
	// added.
	Spawn(Vector(50.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DSphereShape>(1.0f)), &apart);
	Spawn(Vector(-50.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DSphereShape>(1.0f)), &apart);
	RunFrames(2, 10);
	EXPECT_EQ(Physics3DSystem::GetAllContactPairs(GetWorld()).ContactPairs.GetSize(), 0u) << "nothing overlaps";
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	Entity* ground = Spawn(Vector(0.0f, -0.5f, 0.0f),
	                       Collider(std::make_unique<Physics3DBoxShape>(Vector(5.0f, 0.5f, 5.0f))), &fixed);
	const Rigidbody3DComponentTemplate dynamic = DynamicBody();
	Entity* box = Spawn(Vector(0.0f, 0.5f, 0.0f),
	                    Collider(std::make_unique<Physics3DBoxShape>(Vector(0.5f, 0.5f, 0.5f))), &dynamic);
	// 0.6 s lets the dynamic box settle on the ground, whose top is at y = 0.
	RunFrames(60, 10);

	const ContactPairResults pairs = Physics3DSystem::GetAllContactPairs(GetWorld());
	ASSERT_EQ(pairs.ContactPairs.GetSize(), 1u);
	const ContactPairResults::Pair& pair = pairs.ContactPairs[0];
	EXPECT_TRUE((pair.FirstEntity == box && pair.SecondEntity == ground) ||
	            (pair.FirstEntity == ground && pair.SecondEntity == box));
	EXPECT_NEAR(std::fabs(pair.Normal.y), 1.0f, 1e-3f) << pair.Normal;
	// Projecting the normal on the line between the centres fixes its sign: positive means it
	// points from the second entity towards the first.
	EXPECT_GT(pair.Normal.Dot(Position(pair.FirstEntity) - Position(pair.SecondEntity)), 0.0f)
	    << "from the second towards the first";

	const ContactResult contacts = Physics3DSystem::ContactPair(GetWorld(), box, ground);
	ASSERT_GE(contacts.Contacts.GetSize(), 1u);
	for (const ContactResult::Contact& contact : contacts.Contacts)
	{
		EXPECT_EQ(contact.OtherEntity, ground->GetID());
		// Points are given on the box, whose bottom face lies on the ground's top at y = 0. The
		// normal points towards the box, the first argument.
		EXPECT_NEAR(contact.PositionOnFirst.y, 0.0f, 0.02f);
		EXPECT_TRUE(contact.NormalTowardFirst.Equals(Vector(0.0f, 1.0f, 0.0f), 1e-3f)) << contact.NormalTowardFirst;
		EXPECT_LE(contact.Distance, 0.01f);
	}
	// Swapping the arguments must flip the normal, since it always points towards the first
	// entity.
	EXPECT_EQ(Physics3DSystem::ContactPair(GetWorld(), ground, box).Contacts[0].NormalTowardFirst.y,
	          -contacts.Contacts[0].NormalTowardFirst.y);
}

TEST_F(Physics3DTest, GroundMadeFromAMeshResourceStopsAFallingSphereAfterItsSourceIsGone)
{
	const std::string root = gAssetsPathConfig.GetAssetsPath(eResourceSource::GAME).GetStdString();
	// A 20 by 20 square at y = 0 made of two triangles, written under the game assets path so
	// LoadMesh can find it by relative path.
	WriteFile(root + "Models/Ground/ground.obj", "v -10 0 -10\nv 10 0 -10\nv 10 0 10\nv -10 0 10\nf 1 3 2\nf 1 4 3\n");
	std::unique_ptr<Physics3DStaticMeshShape> shape;
	{
		Physics3DStaticMeshSource source;
		source.LoadMesh("Models/Ground/ground.obj", eResourceSource::GAME);
		shape = std::make_unique<Physics3DStaticMeshShape>(source);
	}
	EXPECT_TRUE(Impl::gMeshResourcesMap.empty()) << "the source let the model go";
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	Spawn(Vector(0.0f, 0.0f, 0.0f), Collider(std::move(shape)), &fixed);
	Entity* sphere = SpawnSphere(Vector(0.0f, 3.0f, 0.0f), 0.5f, DynamicBody());

	RunFrames(300, 10);

	EXPECT_NEAR(Position(sphere).y, 0.5f, 0.02f);
}

TEST_F(Physics3DTest, MeshShapeOfAModelThatDidNotLoadCollidesWithNothing)
{
	Physics3DStaticMeshSource source;
	// Capture starts before the load so the load error and the later shape warning are both
	// recorded.
	ConsoleCapture console;
	source.LoadMesh("Models/none.obj", eResourceSource::GAME);
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	Spawn(Vector(0.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DStaticMeshShape>(source)), &fixed);
	// With no triangles to stand on, a sphere starting one unit up must fall below y = 0 within
	// 0.6 s.
	Entity* sphere = SpawnSphere(Vector(0.0f, 1.0f, 0.0f), 0.5f, DynamicBody());

	RunFrames(60, 10);

	EXPECT_TRUE(console.Contains("[ERROR] Resource loading failed! Models/none.obj"));
	EXPECT_TRUE(console.Contains("[WARNING] Physics3DStaticMeshShape: the mesh source holds no triangles"));
	EXPECT_LT(Position(sphere).y, 0.0f) << "nothing stops it";
}

TEST_F(Physics3DTest, MalformedSubMeshTrianglesAreSkippedWithOneWarning)
{
	// The importer never makes such a mesh, so the record is built by hand: one good face, one naming a vertex
	// that does not exist.
	aiMesh source;
	source.mName = "Broken";
	source.mNumVertices = 3;
	source.mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
	source.mNumFaces = 2;
	source.mFaces = new aiFace[2];
	source.mFaces[0].mNumIndices = 3;
	source.mFaces[0].mIndices = new unsigned int[3]{0, 1, 2};
	source.mFaces[1].mNumIndices = 3;
	// Index 7 is past the three vertices, so this face must be dropped while the first one is
	// kept.
	source.mFaces[1].mIndices = new unsigned int[3]{0, 1, 7};
	aiMaterial material;
	const MeshResource::SubMesh subMesh("Models/broken.obj", &source, &material);
	Physics3DStaticMeshSource meshSource;
	ConsoleCapture console;

	meshSource.LoadMesh(subMesh);

	EXPECT_EQ(meshSource.GetImplData().TriangleMesh->getNumTriangles(), 1);
	// The text counts the sub-mesh's three positions and its six indices, two faces of three.
	EXPECT_EQ(console.GetText(),
	          "[WARNING] Physics3DStaticMeshSource: skipped 1 malformed triangles of a sub-mesh with "
	          "3 positions and 6 indices\n");
}

TEST_F(Physics3DTest, TriggerThatGetsARigidBodyLeavesNoStaleObjectBehind)
{
	// Collider only, so the first object in the dynamics world is a trigger.
	Entity* entity = Spawn(Vector(0.0f, 5.0f, 0.0f), Collider(std::make_unique<Physics3DSphereShape>(0.5f)));
	RunFrames(1, 20);
	btDiscreteDynamicsWorld& world =
	    *GetWorld()->GetWorldComponent<Physics3DWorldComponent>()->GetImplData().DynamicsWorld;
	ASSERT_EQ(world.getNumCollisionObjects(), 1);

	// Adding a body to an entity that already has a trigger must replace the trigger's object, not
	// add a second one; the falling body is then what the ray finds.
	GetWorld()->AddComponent<Rigidbody3DComponent>(entity, GetWorld(), DynamicBody());
	RunFrames(20, 10);

	EXPECT_EQ(world.getNumCollisionObjects(), 1) << "only the body";
	EXPECT_LT(Position(entity).y, 5.0f) << "and it falls";
	const RaycastResult hit = Closest(Position(entity) + Vector(0.0f, 5.0f, 0.0f), Position(entity));
	ASSERT_EQ(hit.Hits.GetSize(), 1u);
	EXPECT_EQ(hit.Hits[0].HitEntity, entity);
}

TEST_F(Physics3DTest, ComponentsGoInAnyOrderWithoutLeavingAnythingBehind)
{
	const struct
	{
		const char* Name;
		bool RemoveBodyFirst;
		bool RemoveColliderFirst;
	} cases[] = {
	    {"entity with both", false, false}, {"rigid body first", true, false}, {"collider first", false, true}};
	// Each case spawns a fresh sphere in the same world and must leave the object count at zero,
	// so the next case starts from an empty world.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Entity* sphere = SpawnSphere(Vector(0.0f, 5.0f, 0.0f), 0.5f, DynamicBody());
		RunFrames(2, 10);
		btDiscreteDynamicsWorld& world =
		    *GetWorld()->GetWorldComponent<Physics3DWorldComponent>()->GetImplData().DynamicsWorld;
		ASSERT_EQ(world.getNumCollisionObjects(), 1);
		if (c.RemoveBodyFirst)
		{
			// Removing only the body turns the collider back into a trigger after the next frame,
			// so one object remains.
			GetWorld()->RemoveComponent<Rigidbody3DComponent>(sphere);
			RunFrames(1, 10);
			EXPECT_EQ(world.getNumCollisionObjects(), 1) << "the collider stays as a trigger";
		}
		if (c.RemoveColliderFirst)
			GetWorld()->RemoveComponent<Collider3DComponent>(sphere);
		// Destroying the entity immediately must remove whatever is left, without a further frame.
		DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), sphere);
		EXPECT_EQ(world.getNumCollisionObjects(), 0);
	}
}

TEST_F(Physics3DTest, NonFiniteSettersAreRefusedWithTheEntityNamed)
{
	// With zero gravity, the velocity and gravity checked below can only change through the
	// refused calls.
	GetWorld()->GetWorldComponent<Physics3DWorldComponent>()->SetGravity(Vector(0.0f, 0.0f, 0.0f));
	Entity* sphere = SpawnSphere(Vector(0.0f, 0.0f, 0.0f), 0.5f, DynamicBody());
	RunFrames(1, 20);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	ConsoleCapture console;

	Body(sphere)->SetLinearVelocity(Vector(nan, 0.0f, 0.0f));
	Body(sphere)->ApplyImpulseToCenter(Vector(0.0f, std::numeric_limits<float>::infinity(), 0.0f));
	Body(sphere)->SetGravity(Vector(0.0f, 0.0f, nan));
	RunFrames(1, 20);

	// One error per setter, each naming the entity by id, is expected after the frame that pushes
	// them.
	const std::string prefix = "[ERROR] Rigidbody3DComponent of entity " + sphere->GetID().ToString().GetStdString() +
	                           ": refused a non-finite ";
	for (const char* what : {"linear velocity", "impulse", "gravity"})
		EXPECT_TRUE(console.Contains(prefix + what)) << what << "\n" << console.GetText();
	EXPECT_EQ(Body(sphere)->GetLinearVelocity(), Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(Body(sphere)->GetGravity(), Vector(0.0f, 0.0f, 0.0f)) << "the gravity it was built with, as it was";
}

TEST_F(Physics3DTest, NonFiniteEntityTransformIsRefusedAndTheBodyKeepsItsState)
{
	Entity* sphere = SpawnSphere(Vector(0.0f, 5.0f, 0.0f), 0.5f, DynamicBody());
	RunFrames(2, 10);
	ConsoleCapture console;

	// A NaN translation must be reported and ignored; the body keeps its last finite world
	// transform.
	sphere->GetTransform().SetGlobalTranslation(Vector(std::numeric_limits<float>::quiet_NaN(), 5.0f, 0.0f));
	RunFrames(1, 0);

	EXPECT_TRUE(console.Contains("[ERROR] Physics3D: entity " + sphere->GetID().ToString().GetStdString() +
	                             " has a non-finite transform"))
	    << console.GetText();
	EXPECT_TRUE(std::isfinite(Body(sphere)->GetImplData()->RigidBody->getWorldTransform().getOrigin().x()));
}

// A body comes to touch another and stays, then is taken away: a sphere and a box resting on a static box (the box
// with several contact points), and a weightless sphere inside a trigger.
TEST(Physics3DContactEventsTest, ContactEventsReportABeginAndAnEndOnceEach)
{
	const struct
	{
		const char* Name;
		bool IsTrigger;
		bool IsBox;
	} cases[] = {
	    {"sphere resting on a static box", false, false},
	    {"box resting on a static box", false, true},
	    {"sphere inside a trigger", true, false},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Each case gets its own engine, so ids, objects and contact lists from the previous case
		// cannot leak into it.
		TestEngine harness;
		harness.Init();
		World* world = harness.GetWorld();
		const Physics3DWorldComponent& physics = *world->GetWorldComponent<Physics3DWorldComponent>();
		// Same steps as the fixture's Spawn; this test is not a fixture test, so the world is
		// captured instead.
		const auto spawn = [world](const Vector& position, Collider3DComponentTemplate collider,
		                           const Rigidbody3DComponentTemplate* body)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
			entity->GetTransform().SetGlobalTranslation(position);
			world->AddComponent<Collider3DComponent>(entity, world, std::move(collider));
			if (body)
				world->AddComponent<Rigidbody3DComponent>(entity, world, *body);
			return entity;
		};

		const Rigidbody3DComponentTemplate fixed = StaticBody();
		Entity* still =
		    spawn(Vector(0.0f, -0.5f, 0.0f), Collider(std::make_unique<Physics3DBoxShape>(Vector(5.0f, 0.5f, 5.0f))),
		          c.IsTrigger ? nullptr : &fixed);
		const Rigidbody3DComponentTemplate moverBody = c.IsTrigger ? WeightlessBody() : DynamicBody();
		std::unique_ptr<Physics3DShape> moverShape;
		if (c.IsBox)
			moverShape = std::make_unique<Physics3DBoxShape>(Vector(0.5f, 0.5f, 0.5f));
		else
			moverShape = std::make_unique<Physics3DSphereShape>(0.5f);
		// Starts at x = 20, well outside the still box's x range of -5 to 5, so the first frame
		// reports nothing.
		Entity* mover = spawn(Vector(20.0f, 0.5f, 0.0f), Collider(std::move(moverShape)), &moverBody);
		// For a body, y = 0.5 sets a half-unit shape on the box's top at y = 0. For the trigger, y
		// = -0.5 puts the mover's centre inside the box, which spans y -1 to 0.
		const Vector touching = c.IsTrigger ? Vector(1.0f, -0.5f, 0.0f) : Vector(1.0f, 0.5f, 0.0f);
		const std::vector<std::pair<u64, u64>> pair = PairOf(still, mover);
		const std::vector<std::pair<u64, u64>> none;

		harness.RunFrame(20);
		EXPECT_EQ(Pairs(physics.GetContactsBegun()), none) << "apart";

		mover->GetTransform().SetGlobalTranslation(touching);
		harness.RunFrame(20);
		ASSERT_EQ(Pairs(physics.GetContactsBegun()), pair) << "touching";
		EXPECT_EQ(Pairs(physics.GetContactsEnded()), none) << "touching";
		const Physics3DWorldComponent::ContactEvent& begun = physics.GetContactsBegun()[0];
		if (!c.IsTrigger)
		{
			const Entity* first = begun.FirstEntity == still->GetID() ? still : mover;
			const Entity* second = first == still ? mover : still;
			EXPECT_NEAR(begun.Point.y, 0.0f, 0.03f) << begun.Point;
			// The wide margin allows for a box mover, whose contact points may lie anywhere on its
			// bottom face from x = 0.5 to 1.5.
			EXPECT_NEAR(begun.Point.x, 1.0f, 0.51f) << begun.Point;
			EXPECT_NEAR(std::fabs(begun.Normal.y), 1.0f, 1e-3f) << begun.Normal;
			EXPECT_GT(begun.Normal.Dot(second->GetTransform().GetGlobalTranslation() -
			                           first->GetTransform().GetGlobalTranslation()),
			          0.0f)
			    << "from the first to the second";
		}

		// Sixty more frames of lasting contact must not repeat the begin event or report an end.
		for (int frame = 0; frame < 60; ++frame)
		{
			harness.RunFrame(20);
			ASSERT_EQ(Pairs(physics.GetContactsBegun()), none) << "staying, frame " << frame;
			ASSERT_EQ(Pairs(physics.GetContactsEnded()), none) << "staying, frame " << frame;
		}

		// Teleporting far away ends the contact; the end must appear in the next frame only, once.
		mover->GetTransform().SetGlobalTranslation(Vector(20.0f, 0.5f, 0.0f));
		harness.RunFrame(20);
		EXPECT_EQ(Pairs(physics.GetContactsBegun()), none) << "parting";
		EXPECT_EQ(Pairs(physics.GetContactsEnded()), pair) << "parting";
		harness.RunFrame(20);
		EXPECT_EQ(Pairs(physics.GetContactsEnded()), none) << "apart again";
	}
}

TEST_F(Physics3DTest, ContactEventListsAreEmptyInAFrameWithoutAStep)
{
	SpawnGroundPlane();
	SpawnSphere(Vector(0.0f, 0.5f, 0.0f), 0.5f, DynamicBody());
	const Physics3DWorldComponent& physics = *GetWorld()->GetWorldComponent<Physics3DWorldComponent>();
	// The sphere starts already resting on the plane, so the first stepping frame begins the
	// contact.
	RunFrames(1, 20);
	ASSERT_EQ(physics.GetContactsBegun().GetSize(), 1u);

	// A 0 ms frame takes no step, and both event lists must be cleared rather than keep the
	// previous frame's events, though the pair still touches.
	RunFrames(1, 0);

	EXPECT_EQ(physics.GetContactsBegun().GetSize(), 0u);
	EXPECT_EQ(physics.GetContactsEnded().GetSize(), 0u);
	EXPECT_EQ(Physics3DSystem::GetAllContactPairs(GetWorld()).ContactPairs.GetSize(), 1u) << "still touching";
}

TEST_F(Physics3DTest, SphereCrossingATriggerWithinOneFrameIsReportedOnceInEachList)
{
	Entity* trigger =
	    Spawn(Vector(0.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DBoxShape>(Vector(0.1f, 0.1f, 0.1f))));
	Rigidbody3DComponentTemplate fast = WeightlessBody();
	// 18 units per second over one 1/60 s step is 0.3 units, the step length the comment below
	// uses.
	fast.LinearVelocity = Vector(18.0f, 0.0f, 0.0f);
	Entity* sphere = SpawnSphere(Vector(-0.25f, 0.0f, 0.0f), 0.1f, fast);
	const Physics3DWorldComponent& physics = *GetWorld()->GetWorldComponent<Physics3DWorldComponent>();

	// Three steps of 0.3 units: apart, overlapping (|x| < 0.2), apart again.
	RunFrames(1, 55);

	// A 55 ms frame takes three steps (50 ms) and keeps 5 ms. The centre moves from -0.25 to 0.05,
	// inside the 0.2 overlap limit (half-size 0.1 plus radius 0.1), then to 0.35 and 0.65.
	ASSERT_NEAR(Position(sphere).x, 0.65f, 1e-3f);
	// Both the begin and the end must be reported, once each, though they happened in different
	// steps of the same frame.
	EXPECT_EQ(Pairs(physics.GetContactsBegun()), PairOf(trigger, sphere));
	EXPECT_EQ(Pairs(physics.GetContactsEnded()), PairOf(trigger, sphere));
}

TEST_F(Physics3DTest, DestroyedTouchingBodyIsReportedAsEndedWithItsIdAtTheNextStep)
{
	const Rigidbody3DComponentTemplate fixed = StaticBody();
	Entity* ground = Spawn(Vector(0.0f, -0.5f, 0.0f),
	                       Collider(std::make_unique<Physics3DBoxShape>(Vector(5.0f, 0.5f, 5.0f))), &fixed);
	Entity* doomed = SpawnSphere(Vector(0.0f, 0.5f, 0.0f), 0.5f, DynamicBody());
	const Physics3DWorldComponent& physics = *GetWorld()->GetWorldComponent<Physics3DWorldComponent>();
	RunFrames(1, 20);
	// Taken while the pointer is still valid; after the entity is destroyed only the saved ids can
	// be compared.
	const std::vector<std::pair<u64, u64>> pair = PairOf(ground, doomed);
	ASSERT_EQ(Pairs(physics.GetContactsBegun()), pair);

	DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), doomed);
	// Destroying the entity alone must not produce the end event; it waits for the next step.
	RunFrames(1, 0);
	EXPECT_EQ(physics.GetContactsEnded().GetSize(), 0u) << "no step yet";
	RunFrames(1, 20);
	EXPECT_EQ(Pairs(physics.GetContactsEnded()), pair);
	RunFrames(1, 20);
	EXPECT_EQ(physics.GetContactsEnded().GetSize(), 0u) << "reported once";
}

TEST_F(Physics3DDeathTest, UnregisteringTwiceStops)
{
	Entity* sphere = SpawnSphere(Vector(0.0f, 5.0f, 0.0f), 0.5f, DynamicBody());
	RunFrames(1, 20);
	// The first unregister succeeds, so the second is the one that must abort.
	Physics3DSystem::UnregisterComponent(GetWorld(), sphere);

	EXPECT_DEATH(Physics3DSystem::UnregisterComponent(GetWorld(), sphere),
	             "To unregister entity it must be registered first\\.");
}

TEST_F(Physics3DDeathTest, BodyWithTheWrongMassForItsTypeStops)
{
	Rigidbody3DComponentTemplate heavyStatic = StaticBody();
	heavyStatic.Mass = 1.0f;
	Spawn(Vector(0.0f, 0.0f, 0.0f), Collider(std::make_unique<Physics3DSphereShape>(1.0f)), &heavyStatic);
	// Spawning succeeds; the abort comes in the frame that builds the static body with its nonzero
	// mass.
	EXPECT_DEATH(RunFrames(1, 20), "Can't create static body wit non zero mass");
}
