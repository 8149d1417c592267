/*
 * Checks the 2D physics components inside a running TestEngine whose clock advances only when a
 * frame is run with a given number of milliseconds. It covers fixed-step accumulation, copying
 * between entity transforms and bodies, per-body contact lists and begin/end events, surface
 * properties, refusal of bad values, and fatal misuse. Most tests use the Physics2DTest fixture,
 * whose helpers spawn an entity, add a circle or box collider, and then add the
 * RigidBody2DComponent. A body gets its Box2D fixture at the first frame after it is added, so
 * many tests run a zero-length frame before reading fixture state. Results are read back from
 * transforms, velocities, the world component's contact lists and captured console text. Cases
 * that need time to start at zero build their own TestEngine inside the loop.
 */
#include "physics2d/box2dcollidercomponent.hpp"
#include "physics2d/circle2dcollidercomponent.hpp"
#include "physics2d/physics2dworldcomponent.hpp"
#include "physics2d/rigidbody2dcomponent.hpp"

// A game sees these headers alone; none of them may bring Box2D's along.
#if defined(B2_API)
#error "The engine's 2D physics headers include Box2D's"
#endif

#include "ecs/deferredtasksystem.hpp"
#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"
#include "math/quaternion.hpp"
#include "physics2d/physics2dimpl.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Vorn;
using namespace VornTests;

namespace
{
	// Magnitude of the default gravity, which GetGravity reports as (0, -9.81, 0). Dividing a
	// falling body's vertical speed by GRAVITY * STEP turns it into a count of steps.
	constexpr float GRAVITY = 9.81f;
	// Read from a default Physics2DConfig, so the expectations follow the configured step. At 1/60
	// s, a 10 ms frame is shorter than a step, 20 ms holds one step, and 40 ms holds two steps
	// with about 6.7 ms left over.
	const float STEP = Physics2DConfig().TimeStep;
	// A quiet NaN, used as a value that bodies and colliders must refuse.
	const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

	// Counts non-overlapping matches, because each search resumes past the end of the previous
	// hit. For example, "aaa" holds "aa" once. Tests use it to check that an error is printed
	// exactly once rather than merely present.
	int CountOccurrences(const std::string& text, const std::string& what)
	{
		int count = 0;
		for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
			++count;
		return count;
	}

	// The pair as the contact lists give it: the smaller id first.
	Physics2DWorldComponent::ContactEvent Pair(const RigidBody2DComponent* a, const RigidBody2DComponent* b)
	{
		// Orders the two owners' ids with UniqueID's operator<, so the expected pair matches the
		// contact lists no matter which body was spawned first.
		const UniqueID idA = a->GetOwner()->GetID();
		const UniqueID idB = b->GetOwner()->GetID();
		return idA < idB ? Physics2DWorldComponent::ContactEvent{idA, idB}
		                 : Physics2DWorldComponent::ContactEvent{idB, idA};
	}

	// A running engine (manual clock, headless device) whose world gets 2D bodies directly under its root.
	class Physics2DTest : public ::testing::Test
	{
	protected:
		// Each test gets a freshly initialised engine. Harness is a member, so it is torn down
		// with the fixture.
		void SetUp() override { Harness.Init(); }

		World* GetWorld() { return Harness.GetWorld(); }
		// Dereferences the world component without a check, so the initialised world must already
		// hold a Physics2DWorldComponent.
		Physics2DWorldComponent& Physics() { return *GetWorld()->GetWorldComponent<Physics2DWorldComponent>(); }

		// A radius of zero or less adds no collider, giving a body with no shape. The collider is
		// added before the body component, and density and friction go to the body's constructor.
		RigidBody2DComponent* SpawnBody(eRigidBody2DType type, const Vector& position, float circleRadius,
		                                float density = 1.0f, float friction = 0.2f)
		{
			Entity* entity = SpawnEntity(position);
			if (circleRadius > 0.0f)
				GetWorld()->AddComponent<Circle2DColliderComponent>(entity, circleRadius);
			return GetWorld()->AddComponent<RigidBody2DComponent>(entity, GetWorld(), type, density, friction);
		}

		// Size holds full extents, not half extents: a size of (1, 1, 1) is a unit square, which
		// is why a box of height 4 comes to rest with its centre at y = 2.
		RigidBody2DComponent* SpawnBox(eRigidBody2DType type, const Vector& position, const Vector& size,
		                               float density = 1.0f, float friction = 0.2f)
		{
			Entity* entity = SpawnEntity(position);
			GetWorld()->AddComponent<Box2DColliderComponent>(entity, size);
			return GetWorld()->AddComponent<RigidBody2DComponent>(entity, GetWorld(), type, density, friction);
		}

		// Creates the entity at once rather than through the deferred task queue, so it exists
		// before the next frame. Its translation is set in global space, so a moved root changes
		// the local value and not where the entity ends up.
		Entity* SpawnEntity(const Vector& position)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetGlobalTranslation(position);
			return entity;
		}

		// A static floor whose top is at y = 0.
		void SpawnGround()
		{
			// Centred at y = -0.5 with height 1. It is 100 units wide, so bodies dropped at x =
			// ±10 still land on it.
			SpawnBox(eRigidBody2DType::STATIC, Vector(0.0f, -0.5f, 0.0f), Vector(100.0f, 1.0f, 1.0f));
		}

		// The default 10 ms frame is shorter than one step, so steps come from carried time.
		// RunFrames(2) with 10 ms frames takes exactly one step, and RunFrames(100) takes about
		// 60.
		void RunFrames(int count, u64 milliseconds = 10)
		{
			for (int frame = 0; frame < count; ++frame)
				Harness.RunFrame(milliseconds);
		}

		// Returns a reference into the transform. A value that must outlive later frames has to be
		// copied, as `before` and `atNineSeconds` are.
		static const Vector& Position(const RigidBody2DComponent* body)
		{
			return body->GetTransform().GetGlobalTranslation();
		}

		// The engine under test. Every helper reaches the world through it.
		TestEngine Harness;
	};

	using Physics2DDeathTest = Physics2DTest;

	// Lists a contact list's pairs, for comparing against the pairs expected.
	std::vector<std::pair<u64, u64>> Pairs(const Dynarray<Physics2DWorldComponent::ContactEvent>& events)
	{
		// Turns ids into plain integer pairs so that EXPECT_EQ can compare whole lists in order
		// and print them when they differ.
		std::vector<std::pair<u64, u64>> pairs;
		for (const Physics2DWorldComponent::ContactEvent& event : events)
			pairs.emplace_back(event.FirstEntity.GetValue(), event.SecondEntity.GetValue());
		return pairs;
	}

	// Builds the expected side the same way from ContactEvents, usually made with Pair, so both
	// sides share one order and one type.
	std::vector<std::pair<u64, u64>> Pairs(std::initializer_list<Physics2DWorldComponent::ContactEvent> events)
	{
		std::vector<std::pair<u64, u64>> pairs;
		for (const Physics2DWorldComponent::ContactEvent& event : events)
			pairs.emplace_back(event.FirstEntity.GetValue(), event.SecondEntity.GetValue());
		return pairs;
	}
} // namespace

// Steps are counted through a free-falling body: each step adds g * TimeStep to its speed.
TEST(Physics2DStepTest, FramesStepTheSimulationInFixedStepsAndCarryTheRemainder)
{
	// Each case lists the frame lengths fed in, the steps they should take, and the time left
	// over. For example, {10, 10} carries 10 ms and then 20 ms, takes one step of STEP, and keeps
	// 0.020 - STEP, about 3.3 ms.
	const struct
	{
		const char* Name;
		std::vector<u64> FrameMilliseconds;
		int Steps;
		float Remainder;
	} cases[] = {
	    {"a frame shorter than a step steps nothing", {10}, 0, 0.010f},
	    {"the carried time completes a step", {10, 10}, 1, 0.020f - STEP},
	    {"a long frame takes every step that fits", {40}, 2, 0.040f - 2 * STEP},
	    {"a zero frame adds nothing", {0}, 0, 0.0f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// A fresh engine per case, so accumulated time and velocity start at zero rather than
		// carrying over from the previous case.
		TestEngine harness;
		harness.Init();
		World* world = harness.GetWorld();
		Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
		world->AddComponent<Circle2DColliderComponent>(entity, 0.5f);
		RigidBody2DComponent* body =
		    world->AddComponent<RigidBody2DComponent>(entity, world, eRigidBody2DType::DYNAMIC, 1.0f, 0.2f);

		for (const u64 milliseconds : c.FrameMilliseconds)
			harness.RunFrame(milliseconds);

		// A body starting at rest has speed n * g * STEP after n steps, so this division recovers
		// n. One step gives about 9.81 / 60 ≈ 0.1635.
		EXPECT_NEAR(-body->GetLinearVelocity().y / (GRAVITY * STEP), c.Steps, 1e-3);
		// The time not yet spent on a step, which carries into the next frame.
		EXPECT_NEAR(world->GetWorldComponent<Physics2DWorldComponent>()->GetAccumulatedTime(), c.Remainder, 1e-6);
	}
}

// A frame of 0 ms takes no step, but the transform is still copied into the body and the body's
// state back out.
TEST_F(Physics2DTest, ZeroDeltaFrameStillCopiesEntityToBodyAndBodyToEntity)
{
	RigidBody2DComponent* body = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.0f, 0.0f, 0.0f), 0.5f);
	// This first zero frame creates the body and its fixture.
	RunFrames(1, 0);

	// Teleports the body. The z value lies outside the 2D simulation and should pass through
	// untouched.
	body->GetTransform().SetGlobalTranslation(Vector(5.0f, 7.0f, 3.0f));
	RunFrames(1, 0);
	// The body was teleported: it now falls from there.
	RunFrames(2, 10);
	// One step falls only about 0.1635 / 60 ≈ 0.003, so y lands between 6.9 and 7. Meanwhile x
	// stays where it was teleported and z stays exactly 3.
	EXPECT_NEAR(Position(body).x, 5.0f, 1e-5f);
	EXPECT_LT(Position(body).y, 7.0f);
	EXPECT_GT(Position(body).y, 6.9f);
	EXPECT_EQ(Position(body).z, 3.0f);

	// A value the body refuses is replaced by the body's own state in the same zero frame.
	const Vector before = Position(body);
	// A NaN x must be refused. The zero frame then writes the body's unchanged position back over
	// the transform.
	body->GetTransform().SetGlobalTranslation(Vector(NOT_A_NUMBER, 1.0f, 3.0f));
	RunFrames(1, 0);
	EXPECT_EQ(Position(body).x, before.x);
	EXPECT_EQ(Position(body).y, before.y);
}

TEST_F(Physics2DTest, FreeFallMatchesHalfGTSquaredAndOnlyTheZAngleFollowsTheBody)
{
	Entity* entity = SpawnEntity(Vector(0.0f, 100.0f, 4.0f));
	// Tilts about X and Y, which a 2D body cannot hold. These angles must survive while the body
	// turns about Z.
	const EulerAngles tilt(Angle::FromDegrees(20.0f), Angle::FromDegrees(10.0f), Angle::FromRadians(0.0f));
	entity->GetTransform().SetGlobalRotation(Quaternion(tilt));
	GetWorld()->AddComponent<Circle2DColliderComponent>(entity, 0.5f);
	RigidBody2DComponent* body =
	    GetWorld()->AddComponent<RigidBody2DComponent>(entity, GetWorld(), eRigidBody2DType::DYNAMIC, 1.0f, 0.2f);
	// Spins the body at 0.5 rad/s about Z, so after `time` seconds the Z angle should be 0.5 *
	// time.
	body->SetAngularVelocity(0.5f);

	// One second of gameplay time: 60 steps of 1/60 s, give or take one for the float sum.
	RunFrames(100, 10);

	// Counts the steps from the speed, as in the step test. A thousand milliseconds summed as
	// floats may yield 59 steps instead of 60.
	const int steps = static_cast<int>(std::lround(-body->GetLinearVelocity().y / (GRAVITY * STEP)));
	EXPECT_GE(steps, 59);
	EXPECT_LE(steps, 60);
	const float time = steps * STEP;
	const float fallen = 100.0f - Position(body).y;
	// Velocity is updated before position each step, so n steps fall g * STEP² * n(n + 1) / 2. For
	// n = 60 that is about 1.7% above 0.5 g t², which is inside the 2% allowed.
	EXPECT_NEAR(fallen, 0.5f * GRAVITY * time * time, 0.02f * 0.5f * GRAVITY * time * time);
	// Falling straight down leaves x at exactly 0, and z keeps the 4 it was spawned with.
	EXPECT_EQ(Position(body).x, 0.0f);
	EXPECT_EQ(Position(body).z, 4.0f);

	// The X and Y tilt must come back unchanged, and only Z follows the body's angle, which
	// reaches 0.5 rad/s times the simulated time.
	const EulerAngles angles = body->GetTransform().GetGlobalRotation().ToEulerAngles();
	EXPECT_NEAR(angles.X.AsDegrees(), 20.0f, 1e-2f);
	EXPECT_NEAR(angles.Y.AsDegrees(), 10.0f, 1e-2f);
	EXPECT_NEAR(angles.Z.AsRadians(), 0.5f * time, 1e-3f);
}

TEST_F(Physics2DTest, UnderAMovedRootBodiesFollowTheGlobalTransform)
{
	// Moves the root 10 units along x. Entities spawned under it keep their global positions, so
	// their local x becomes offset by -10.
	GetWorld()->GetRoot()->GetTransform().SetLocalTranslation(Vector(10.0f, 0.0f, 2.0f));
	RigidBody2DComponent* body = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.0f, 50.0f, 2.0f), 0.5f);
	// The zero frame creates the body from the global translation. A local x of -10 shows that the
	// entity still sits at global x = 0.
	RunFrames(1, 0);
	EXPECT_EQ(body->GetTransform().GetLocalTranslation().x, -10.0f);

	RunFrames(50, 10);

	// Fifty frames later the body has fallen more than one unit, but its global x is still 0. This
	// shows the body's state is copied back in global space.
	EXPECT_NEAR(Position(body).x, 0.0f, 1e-4f);
	EXPECT_LT(Position(body).y, 49.0f);
	EXPECT_NEAR(Position(body).z, 2.0f, 1e-4f);
	// A global teleport under the moved root must reach the body, not be shifted by the root's
	// offset.
	body->GetTransform().SetGlobalTranslation(Vector(3.0f, 50.0f, 2.0f));
	RunFrames(1, 0);
	EXPECT_NEAR(Position(body).x, 3.0f, 1e-4f) << "a teleport under a moved root reaches the body";
}

TEST_F(Physics2DTest, TouchingBodiesListEachOtherOnceWithOppositeNormalsUntilTheyPart)
{
	// Zero gravity keeps the bodies where they were placed, so the only contacts are the ones the
	// positions create.
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	// Unit boxes at x = 0 and x = 0.95 overlap by 0.05, while the circle at x = 50 touches
	// nothing.
	RigidBody2DComponent* left =
	    SpawnBox(eRigidBody2DType::DYNAMIC, Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f));
	RigidBody2DComponent* right =
	    SpawnBox(eRigidBody2DType::DYNAMIC, Vector(0.95f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f));
	RigidBody2DComponent* loner = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(50.0f, 0.0f, 0.0f), 0.5f);

	// Two 10 ms frames take one step, which records the contact.
	RunFrames(2, 10);

	const Dynarray<Physics2DWorldComponent::Collision>& leftContacts = Physics().GetCollidingBodies(left);
	const Dynarray<Physics2DWorldComponent::Collision>& rightContacts = Physics().GetCollidingBodies(right);
	ASSERT_EQ(leftContacts.GetSize(), 1u);
	ASSERT_EQ(rightContacts.GetSize(), 1u);
	EXPECT_EQ(leftContacts[0].OtherBody, right);
	EXPECT_EQ(rightContacts[0].OtherBody, left);
	// The normal in a body's list points toward the other body: +x for the left box and -x for the
	// right one.
	EXPECT_TRUE(leftContacts[0].Normal.Equals(Vector(1.0f, 0.0f, 0.0f), 1e-4f)) << leftContacts[0].Normal;
	EXPECT_TRUE(rightContacts[0].Normal.Equals(Vector(-1.0f, 0.0f, 0.0f), 1e-4f)) << rightContacts[0].Normal;

	// Never touched: the shared empty list, and no entry is made for it.
	const Dynarray<Physics2DWorldComponent::Collision>& none = Physics().GetCollidingBodies(loner);
	EXPECT_EQ(none.GetSize(), 0u);
	// A body that never touched, and a null body, both get the same shared empty list.
	EXPECT_EQ(&none, &Physics().GetCollidingBodies(nullptr));

	// Teleports the right box 10 units away. The next step ends the contact in both lists.
	right->GetTransform().SetGlobalTranslation(Vector(10.0f, 0.0f, 0.0f));
	RunFrames(2, 10);
	EXPECT_EQ(Physics().GetCollidingBodies(left).GetSize(), 0u);
	EXPECT_EQ(Physics().GetCollidingBodies(right).GetSize(), 0u);
	// Once a body has had an entry, it keeps its own list, which is now empty.
	EXPECT_NE(&Physics().GetCollidingBodies(left), &none) << "a body that touched keeps its own, emptied list";
}

TEST_F(Physics2DTest, DestroyedTouchingBodyLeavesTheOtherBodysList)
{
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	RigidBody2DComponent* kept =
	    SpawnBox(eRigidBody2DType::DYNAMIC, Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f));
	// The circle at x = 0.9 reaches 0.4 into the unit box, whose right edge is at x = 0.5.
	RigidBody2DComponent* doomed = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.9f, 0.0f, 0.0f), 0.5f);
	RunFrames(2, 10);
	ASSERT_EQ(Physics().GetCollidingBodies(kept).GetSize(), 1u);

	// Destroys the entity immediately with no frame in between. The kept body's list must drop the
	// entry right away.
	DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), doomed->GetOwner());

	EXPECT_EQ(Physics().GetCollidingBodies(kept).GetSize(), 0u);
}

TEST_F(Physics2DTest, SensorContactsAreListedWithAZeroNormal)
{
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	RigidBody2DComponent* solid = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.0f, 0.0f, 0.0f), 0.5f);
	Entity* sensorEntity = SpawnEntity(Vector(0.5f, 0.0f, 0.0f));
	GetWorld()->AddComponent<Circle2DColliderComponent>(sensorEntity, 0.5f);
	// The sensor tag builds the body without density or friction. Its circle overlaps the solid
	// circle by half a diameter.
	RigidBody2DComponent* sensor = GetWorld()->AddComponent<RigidBody2DComponent>(
	    sensorEntity, GetWorld(), eRigidBody2DType::STATIC, RigidBody2DSensorTag());

	RunFrames(2, 10);

	ASSERT_EQ(Physics().GetCollidingBodies(solid).GetSize(), 1u);
	EXPECT_EQ(Physics().GetCollidingBodies(solid)[0].OtherBody, sensor);
	// A sensor contact has no manifold to give a direction, so the listed normal is zero.
	EXPECT_EQ(Physics().GetCollidingBodies(solid)[0].Normal, Vector(0.0f, 0.0f, 0.0f));
	// Despite the overlap, the solid body is not moved at all, so its x stays exactly 0.
	EXPECT_EQ(Position(solid).x, 0.0f) << "a sensor never pushes";
}

TEST_F(Physics2DTest, EachBodyTypeTakesOnlyTheMotionItAccepts)
{
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	// Each row states whether the body type keeps a velocity that is set on it, and whether it
	// responds to impulses and forces.
	const struct
	{
		eRigidBody2DType Type;
		bool TakesVelocity;
		bool TakesForce;
	} cases[] = {
	    {eRigidBody2DType::STATIC, false, false},
	    {eRigidBody2DType::KINEMATIC, true, false},
	    {eRigidBody2DType::DYNAMIC, true, true},
	};
	// A circle of radius 0.5 and density 1 has a mass of pi / 4.
	const float mass = 3.14159265f * 0.25f;
	// With mass π/4 ≈ 0.785, an impulse of 2 gives a dynamic circle 2.546 units/s. A force of 6
	// over one step gives it 6 / 0.785 / 60 ≈ 0.127.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.Type));
		RigidBody2DComponent* body = SpawnBody(c.Type, Vector(0.0f, 0.0f, 0.0f), 0.5f);
		// The zero frame creates the body, so the setters below act on the live simulation rather
		// than on stored values.
		RunFrames(1, 0);

		body->SetLinearVelocity(Vector(1.0f, 2.0f, 0.0f));
		body->SetAngularVelocity(3.0f);
		EXPECT_EQ(body->GetLinearVelocity(), c.TakesVelocity ? Vector(1.0f, 2.0f, 0.0f) : Vector(0.0f, 0.0f, 0.0f));
		EXPECT_EQ(body->GetAngularVelocity(), c.TakesVelocity ? 3.0f : 0.0f);
		// Resets velocity between checks, so each check starts the body from rest.
		body->SetLinearVelocity(Vector(0.0f, 0.0f, 0.0f));
		body->SetAngularVelocity(0.0f);

		// An impulse changes velocity at once, without waiting for a frame.
		body->ApplyImpulseToCenter(Vector(2.0f, 0.0f, 0.0f));
		EXPECT_NEAR(body->GetLinearVelocity().x, c.TakesForce ? 2.0f / mass : 0.0f, 1e-4f);
		body->SetLinearVelocity(Vector(0.0f, 0.0f, 0.0f));

		// A force acts during the next step.
		body->ApplyForceToCenter(Vector(0.0f, 6.0f, 0.0f));
		// Two 10 ms frames take one step, during which the force acts.
		RunFrames(2, 10);
		EXPECT_NEAR(body->GetLinearVelocity().y, c.TakesForce ? 6.0f / mass * STEP : 0.0f, 1e-4f);
	}
}

// Where a dropped body comes to rest tells which shape its fixture got.
TEST_F(Physics2DTest, FixtureShapeIsTheBoxWhenThereIsOneAndIsFixedAtTheFirstPhase)
{
	SpawnGround();
	// One entity has both a circle and a 4 × 4 box. If the fixture took the circle, the body would
	// rest with its centre at 0.5; it should rest at 2.
	Entity* both = SpawnEntity(Vector(-10.0f, 5.0f, 0.0f));
	GetWorld()->AddComponent<Circle2DColliderComponent>(both, 0.5f);
	GetWorld()->AddComponent<Box2DColliderComponent>(both, Vector(4.0f, 4.0f, 1.0f));
	RigidBody2DComponent* boxWins =
	    GetWorld()->AddComponent<RigidBody2DComponent>(both, GetWorld(), eRigidBody2DType::DYNAMIC, 1.0f, 0.5f);
	RigidBody2DComponent* resized = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(10.0f, 5.0f, 0.0f), 0.5f);

	// One 20 ms frame creates both fixtures and takes a step. The circle is then resized to radius
	// 3, but the body should still rest at 0.5, not at 3.
	RunFrames(1, 20);
	resized->GetSibling<Circle2DColliderComponent>()->SetSize(3.0f);
	// Three seconds is enough for both bodies to fall from a height of 5 and settle.
	RunFrames(300, 10);

	EXPECT_NEAR(Position(boxWins).y, 2.0f, 0.05f);
	EXPECT_NEAR(Position(resized).y, 0.5f, 0.05f);
}

TEST_F(Physics2DTest, SetGravityMovesTheSimulationButGetGravityKeepsTheConfiguration)
{
	RigidBody2DComponent* body = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.0f, 0.0f, 0.0f), 0.5f);
	// An upward gravity of 4 makes the body rise, which shows SetGravity reached the simulation.
	Physics().SetGravity(Vector(0.0f, 4.0f, 0.0f));
	RunFrames(10, 10);

	EXPECT_GT(Position(body).y, 0.0f);
	// GetGravity still reports the configured value rather than the one just set.
	EXPECT_EQ(Physics().GetGravity(), Vector(0.0f, -9.81f, 0.0f));
}

TEST_F(Physics2DTest, BodyWithoutColliderIsReportedOnceUntilOneIsAdded)
{
	Entity* entity = SpawnEntity(Vector(0.0f, 10.0f, 0.0f));
	// A body with no collider. It still accepts density 2, which is kept for the fixture it will
	// get later.
	RigidBody2DComponent* body =
	    GetWorld()->AddComponent<RigidBody2DComponent>(entity, GetWorld(), eRigidBody2DType::DYNAMIC, 2.0f, 0.2f);
	// Captures only messages printed after the spawn, so the count covers just the frames below.
	ConsoleCapture console;

	RunFrames(3, 10);
	EXPECT_EQ(CountOccurrences(console.GetText(), "[ERROR] There is no collider on rigidbody!"), 1)
	    << "said when it begins, not in every phase";
	EXPECT_EQ(body->GetDensity(), 2.0f) << "before the fixture exists the density is the one it will get";

	// Adding a collider later lets the fixture be made with the density set just before. No
	// further error is printed.
	GetWorld()->AddComponent<Circle2DColliderComponent>(entity, 0.5f);
	body->SetDensity(4.0f);
	RunFrames(3, 10);
	EXPECT_EQ(CountOccurrences(console.GetText(), "[ERROR] There is no collider on rigidbody!"), 1);
	EXPECT_EQ(body->GetDensity(), 4.0f);
}

TEST_F(Physics2DTest, NonFiniteValuesAreRefusedWithTheEntityNamedAndTheBodyKeepsItsState)
{
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	const float infinity = std::numeric_limits<float>::infinity();
	// Each row pairs a way of handing a body a bad value with the word its error message names.
	const struct
	{
		const char* Name;
		// A plain function pointer, which the captureless lambdas below convert to.
		void (*Apply)(RigidBody2DComponent* body, float bad);
		const char* What;
	} cases[] = {
	    {"position",
	     [](RigidBody2DComponent* body, float bad)
	     { body->GetTransform().SetGlobalTranslation(Vector(bad, 0.0f, 0.0f)); },
	     "position"},
	    {"angle",
	     [](RigidBody2DComponent* body, float bad)
	     { body->GetTransform().SetGlobalRotation(Quaternion(bad, 0.0f, 0.0f, 1.0f)); },
	     "angle"},
	    {"velocity", [](RigidBody2DComponent* body, float bad) { body->SetLinearVelocity(Vector(0.0f, bad, 0.0f)); },
	     "linear velocity"},
	    {"angular velocity", [](RigidBody2DComponent* body, float bad) { body->SetAngularVelocity(bad); },
	     "angular velocity"},
	    {"force", [](RigidBody2DComponent* body, float bad) { body->ApplyForceToCenter(Vector(bad, 0.0f, 0.0f)); },
	     "force"},
	    {"impulse", [](RigidBody2DComponent* body, float bad) { body->ApplyImpulseToCenter(Vector(bad, 0.0f, 0.0f)); },
	     "impulse"},
	    {"density", [](RigidBody2DComponent* body, float bad) { body->SetDensity(bad); }, "density"},
	};
	for (const auto& c : cases)
	{
		// Every setter is tried with both NaN and infinity, each on a new body.
		for (const float bad : {NOT_A_NUMBER, infinity})
		{
			SCOPED_TRACE(std::string(c.Name) + (std::isnan(bad) ? " NaN" : " infinity"));
			// The new body starts at (1, 2) moving at 1 unit/s along x. With zero gravity, its
			// state at any moment is easy to predict.
			RigidBody2DComponent* body = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(1.0f, 2.0f, 0.0f), 0.5f);
			body->SetLinearVelocity(Vector(1.0f, 0.0f, 0.0f));
			// One step gives the body a fixture and a state that has moved, which the refusal must
			// then keep.
			RunFrames(2, 10);
			const Vector position = Position(body);
			const Vector velocity = body->GetLinearVelocity();
			// Capture starts after the setup frames, so only the refusal message is seen.
			ConsoleCapture console;

			c.Apply(body, bad);
			// A zero frame copies the transform into the body without stepping, so any change to
			// position or velocity could only come from the bad value.
			Harness.RunFrame(0);

			// Every refusal names the component, the owner's id and the quantity, for example
			// "refused a non-finite linear velocity".
			EXPECT_TRUE(console.Contains("[ERROR] RigidBody2DComponent of entity " +
			                             body->GetOwner()->GetID().ToString().GetStdString() +
			                             ": refused a non-finite " + c.What))
			    << console.GetText();
			EXPECT_NEAR(Position(body).x, position.x, 1e-6f);
			EXPECT_NEAR(Position(body).y, position.y, 1e-6f);
			EXPECT_EQ(body->GetLinearVelocity(), velocity);
			// Density stays at the spawn value of 1 in every case.
			EXPECT_EQ(body->GetDensity(), 1.0f);
			EXPECT_TRUE(std::isfinite(body->GetTransform().GetGlobalRotation().ToEulerAngles().Z.AsRadians()));
			// Removes the body before the next case, which spawns at the same spot and would
			// otherwise collide with it.
			DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), body->GetOwner());
		}
	}
}

TEST_F(Physics2DTest, StackOfTenBoxesSettlesAndStaysStanding)
{
	SpawnGround();
	std::vector<RigidBody2DComponent*> boxes;
	// Box L is centred at 0.5 + L, so each box starts exactly on top of the one below and the
	// bottom box starts on the ground's top at 0.
	for (int level = 0; level < 10; ++level)
		boxes.push_back(SpawnBox(eRigidBody2DType::DYNAMIC, Vector(0.0f, 0.5f + static_cast<float>(level), 0.0f),
		                         Vector(1.0f, 1.0f, 1.0f), 1.0f, 0.6f));

	// A snapshot after 9 seconds. Over the next second, each box must move less than 0.01.
	RunFrames(900, 10);
	std::vector<Vector> atNineSeconds;
	for (const RigidBody2DComponent* box : boxes)
		atNineSeconds.push_back(Position(box));
	RunFrames(100, 10);

	for (std::size_t level = 0; level < boxes.size(); ++level)
	{
		SCOPED_TRACE(level);
		const Vector position = Position(boxes[level]);
		EXPECT_LT((position - atNineSeconds[level]).Length(), 0.01f);
		EXPECT_NEAR(position.x, 0.0f, 0.05f);
		// Each box rests on the one below, a polygon skin apart.
		const float below = level == 0 ? -0.5f : Position(boxes[level - 1]).y;
		EXPECT_NEAR(position.y - below, 1.0f, 0.05f);
	}
}

TEST_F(Physics2DTest, RestitutionAndFrictionReachTheFixtureWhenSetBeforeOrAfterItIsMade)
{
	// Negative restitution or friction means the case leaves that value unset. The expected values
	// are what the fixture and collider should then report.
	const struct
	{
		const char* Name;
		bool IsCircle;
		bool IsSensor;
		bool SetAfterFixture;
		float Restitution; // negative: left unset
		float Friction;    // negative: left unset
		float ExpectedRestitution;
		float ExpectedFriction;
	} cases[] = {
	    {"box left alone keeps Box2D's restitution and its body's friction", false, false, false, -1, -1, 0.0f, 0.7f},
	    {"sensor left alone has Box2D's defaults", false, true, false, -1, -1, 0.0f, 0.2f},
	    {"box set before the fixture", false, false, false, 0.8f, 0.1f, 0.8f, 0.1f},
	    {"box set after the fixture", false, false, true, 0.8f, 0.1f, 0.8f, 0.1f},
	    {"circle set before the fixture", true, false, false, 0.5f, 0.9f, 0.5f, 0.9f},
	    {"circle set after the fixture", true, false, true, 0.5f, 0.9f, 0.5f, 0.9f},
	    {"friction alone set after the fixture", true, false, true, -1, 0.0f, 0.0f, 0.0f},
	    {"restitution alone leaves the body's friction", false, false, true, 1.0f, -1, 1.0f, 0.7f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Entity* entity = SpawnEntity(Vector(0.0f, 0.0f, 0.0f));
		// The collider is held as ComponentBase, and the lambdas cast it back to its real type
		// according to IsCircle.
		ComponentBase* collider = nullptr;
		if (c.IsCircle)
			collider = GetWorld()->AddComponent<Circle2DColliderComponent>(entity, 0.5f);
		else
			collider = GetWorld()->AddComponent<Box2DColliderComponent>(entity, Vector(1.0f, 1.0f, 1.0f));
		RigidBody2DComponent* body =
		    c.IsSensor ? GetWorld()->AddComponent<RigidBody2DComponent>(entity, GetWorld(), eRigidBody2DType::STATIC,
		                                                                RigidBody2DSensorTag())
		               : GetWorld()->AddComponent<RigidBody2DComponent>(entity, GetWorld(), eRigidBody2DType::DYNAMIC,
		                                                                1.0f, 0.7f);
		// Sets only the non-negative fields. The generic lambda serves both collider types because
		// they share the setter names.
		const auto set = [&c, collider]()
		{
			auto apply = [&c](auto* typed)
			{
				if (c.Restitution >= 0.0f)
					typed->SetRestitution(c.Restitution);
				if (c.Friction >= 0.0f)
					typed->SetFriction(c.Friction);
			};
			if (c.IsCircle)
				apply(static_cast<Circle2DColliderComponent*>(collider));
			else
				apply(static_cast<Box2DColliderComponent*>(collider));
		};
		// Reads the pair back through whichever collider type the case made, for comparison with
		// the expected pair.
		const auto get = [&c, collider]()
		{
			if (c.IsCircle)
			{
				const auto* circle = static_cast<Circle2DColliderComponent*>(collider);
				return std::make_pair(circle->GetRestitution(), circle->GetFriction());
			}
			const auto* box = static_cast<Box2DColliderComponent*>(collider);
			return std::make_pair(box->GetRestitution(), box->GetFriction());
		};

		// Before the fixture exists, the getters report the value waiting for it, not a default.
		if (!c.SetAfterFixture)
		{
			set();
			EXPECT_EQ(get(), std::make_pair(c.ExpectedRestitution, c.ExpectedFriction)) << "waiting for the fixture";
		}
		// A zero frame creates the fixture from whatever was set so far.
		RunFrames(1, 0);
		// ASSERT rather than EXPECT, so the dereference below is never reached when no fixture was
		// made.
		ASSERT_NE(body->GetImplData().Fixture, nullptr);
		if (c.SetAfterFixture)
			set();

		// Reads the Box2D fixture through GetImplData, which proves the values reached the
		// simulation and not just the component.
		const b2Fixture& fixture = *body->GetImplData().Fixture;
		EXPECT_EQ(fixture.GetRestitution(), c.ExpectedRestitution);
		EXPECT_EQ(fixture.GetFriction(), c.ExpectedFriction);
		EXPECT_EQ(get(), std::make_pair(c.ExpectedRestitution, c.ExpectedFriction));
		// The body's FixtureDef keeps the friction given to its constructor (0.7), or 0.2 for a
		// sensor, even when the collider overrides the fixture.
		EXPECT_EQ(body->GetImplData().FixtureDef.friction, c.IsSensor ? 0.2f : 0.7f) << "the body's own value stays";
		// Clears the entity so the next case starts at the origin alone.
		DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), entity);
	}
}

TEST_F(Physics2DTest, SurfaceOfTheColliderThatMadeNoFixtureStaysItsOwn)
{
	// The box wins: the circle beside it made no fixture and its values stay its own.
	Entity* entity = SpawnEntity(Vector(0.0f, 0.0f, 0.0f));
	Box2DColliderComponent* box = GetWorld()->AddComponent<Box2DColliderComponent>(entity, Vector(1.0f, 1.0f, 1.0f));
	Circle2DColliderComponent* circle = GetWorld()->AddComponent<Circle2DColliderComponent>(entity, 0.5f);
	RigidBody2DComponent* body =
	    GetWorld()->AddComponent<RigidBody2DComponent>(entity, GetWorld(), eRigidBody2DType::DYNAMIC, 1.0f, 0.3f);
	// Set before the first frame, so the box's restitution goes into the fixture that the box
	// creates.
	box->SetRestitution(0.25f);
	RunFrames(1, 0);

	// Values set on the circle after the fixture exists are stored on the circle, but the box-made
	// fixture must ignore them.
	circle->SetRestitution(0.9f);
	circle->SetFriction(0.6f);

	const b2Fixture& fixture = *body->GetImplData().Fixture;
	EXPECT_EQ(fixture.GetRestitution(), 0.25f);
	EXPECT_EQ(fixture.GetFriction(), 0.3f);
	EXPECT_EQ(circle->GetRestitution(), 0.9f);
	EXPECT_EQ(circle->GetFriction(), 0.6f);
	// The box never had friction set, so it reports the body's 0.3.
	EXPECT_EQ(box->GetFriction(), 0.3f);
}

TEST_F(Physics2DTest, NegativeOrNonFiniteRestitutionAndFrictionAreRefusedWithTheEntityNamed)
{
	RigidBody2DComponent* body = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.0f, 0.0f, 0.0f), 0.5f);
	Circle2DColliderComponent* circle = body->GetSibling<Circle2DColliderComponent>();
	circle->SetRestitution(0.4f);
	circle->SetFriction(0.6f);
	// The owner's id as text, which every refusal message must contain.
	const std::string entity = body->GetOwner()->GetID().ToString().GetCStr();

	const struct
	{
		const char* Name;
		bool IsFriction;
		float Value;
	} cases[] = {
	    {"negative restitution", false, -0.5f},
	    {"NaN restitution", false, NOT_A_NUMBER},
	    {"infinite friction", true, std::numeric_limits<float>::infinity()},
	    {"negative friction", true, -1.0f},
	};
	// The first refusal happens before any frame, so before the fixture exists. The zero frames in
	// that pass create it, and the whole second pass runs against it.
	for (const bool afterFixture : {false, true})
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.Name << (afterFixture ? " after the fixture" : " before it"));
			ConsoleCapture console;
			if (c.IsFriction)
				circle->SetFriction(c.Value);
			else
				circle->SetRestitution(c.Value);
			// A refused value leaves the earlier 0.4 restitution and 0.6 friction in place.
			EXPECT_EQ(circle->GetRestitution(), 0.4f);
			EXPECT_EQ(circle->GetFriction(), 0.6f);
			// Exactly one message per refused call, naming the component type, the entity and
			// which property was refused.
			EXPECT_EQ(CountOccurrences(console.GetText(), "[ERROR] Circle2DColliderComponent of entity " + entity +
			                                                  ": refused the " +
			                                                  (c.IsFriction ? "friction" : "restitution")),
			          1)
			    << console.GetText();
			if (!afterFixture)
				RunFrames(1, 0);
		}
}

// The ball falls from rest onto a static floor and is measured at the top of its first bounce: with restitution e
// it leaves at e times the speed it landed with, so it climbs back e squared of its drop.
TEST(Physics2DBounceTest, DroppedBallBouncesToRestitutionSquaredOfItsDropHeight)
{
	constexpr float DROP = 4.0f;
	constexpr float RADIUS = 0.25f;
	const struct
	{
		const char* Name;
		float BallRestitution;
		float GroundRestitution;
		float ExpectedRatio;
	} cases[] = {
	    {"bouncy ball on a dead floor", 0.8f, 0.0f, 0.64f},
	    // Box2D mixes a contact's restitution as the larger of the two.
	    {"dead ball on a bouncy floor", 0.0f, 0.8f, 0.64f},
	    {"both dead", 0.0f, 0.0f, 0.0f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		TestEngine harness;
		harness.Init();
		World* world = harness.GetWorld();
		Entity* ground = DeferredTaskSystem::SpawnEntityImmediate(world);
		// A floor 20 wide and 1 tall centred at y = -0.5, so its top is at 0.
		ground->GetTransform().SetGlobalTranslation(Vector(0.0f, -0.5f, 0.0f));
		world->AddComponent<Box2DColliderComponent>(ground, Vector(20.0f, 1.0f, 1.0f))
		    ->SetRestitution(c.GroundRestitution);
		world->AddComponent<RigidBody2DComponent>(ground, world, eRigidBody2DType::STATIC, 0.0f, 0.2f);
		Entity* ball = DeferredTaskSystem::SpawnEntityImmediate(world);
		// The centre is placed at DROP + RADIUS, so the ball's bottom starts exactly DROP above
		// the floor.
		ball->GetTransform().SetGlobalTranslation(Vector(0.0f, DROP + RADIUS, 0.0f));
		world->AddComponent<Circle2DColliderComponent>(ball, RADIUS)->SetRestitution(c.BallRestitution);
		RigidBody2DComponent* body =
		    world->AddComponent<RigidBody2DComponent>(ball, world, eRigidBody2DType::DYNAMIC, 1.0f, 0.2f);

		bool hasLanded = false;
		float apex = 0.0f;
		// 400 frames of 10 ms give 4 s. A 4-unit fall takes about 0.9 s, so the bounce fits well
		// inside.
		for (int frame = 0; frame < 400; ++frame)
		{
			harness.RunFrame(10);
			const float velocity = body->GetLinearVelocity().y;
			// Height of the ball's bottom above the floor.
			const float height = ball->GetTransform().GetGlobalTranslation().y - RADIUS;
			if (!hasLanded)
			{
				// Landing is the first frame where the ball is near the floor and no longer moving
				// down. At spawn the height is 4, so the resting velocity of 0 there does not
				// count.
				hasLanded = height < 0.05f && velocity >= 0.0f;
				continue;
			}
			// The apex is the highest point seen after landing. The loop stops once velocity turns
			// downward again, so a second bounce is never included.
			apex = std::max(apex, height);
			if (velocity < 0.0f)
				break;
		}
		ASSERT_TRUE(hasLanded);
		// An absolute tolerance of 0.064 on the ratio. With e = 0.8 the apex should be near 0.64 *
		// 4 = 2.56.
		EXPECT_NEAR(apex / DROP, c.ExpectedRatio, 0.1f * 0.64f) << "apex " << apex;
	}
}

TEST(Physics2DFrictionTest, FrictionStopsASlidingBoxAndNoFrictionLetsItSlide)
{
	constexpr float SPEED = 4.0f;
	const struct
	{
		const char* Name;
		// Box2D mixes friction as the square root of the product of the two values, so setting
		// only one side to 0 would cancel the other.
		float Friction;      // of box and floor from the start
		float LaterFriction; // set on both while it slides; negative: none
		bool Stops;
	} cases[] = {
	    {"friction 0.5 stops it", 0.5f, -1.0f, true},
	    {"no friction keeps it going", 0.0f, -1.0f, false},
	    {"friction given while it slides stops it", 0.0f, 0.5f, true},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		TestEngine harness;
		harness.Init();
		World* world = harness.GetWorld();
		Entity* ground = DeferredTaskSystem::SpawnEntityImmediate(world);
		ground->GetTransform().SetGlobalTranslation(Vector(0.0f, -0.5f, 0.0f));
		Box2DColliderComponent* groundCollider =
		    world->AddComponent<Box2DColliderComponent>(ground, Vector(200.0f, 1.0f, 1.0f));
		world->AddComponent<RigidBody2DComponent>(ground, world, eRigidBody2DType::STATIC, 0.0f, 0.2f);
		Entity* box = DeferredTaskSystem::SpawnEntityImmediate(world);
		box->GetTransform().SetGlobalTranslation(Vector(0.0f, 0.5f, 0.0f));
		Box2DColliderComponent* boxCollider =
		    world->AddComponent<Box2DColliderComponent>(box, Vector(1.0f, 1.0f, 1.0f));
		RigidBody2DComponent* body =
		    world->AddComponent<RigidBody2DComponent>(box, world, eRigidBody2DType::DYNAMIC, 1.0f, 0.2f);
		// Set before any frame, so these values reach the fixtures when they are created.
		groundCollider->SetFriction(c.Friction);
		boxCollider->SetFriction(c.Friction);
		// Set before the body exists in the simulation, so this velocity has to be carried over
		// when the body is made.
		body->SetLinearVelocity(Vector(SPEED, 0.0f, 0.0f));

		// Half a second of sliding before any later change.
		for (int frame = 0; frame < 50; ++frame)
			harness.RunFrame(10);
		if (c.LaterFriction >= 0.0f)
		{
			// With no friction, the speed is still 4, so the later friction acts on a box that is
			// really sliding.
			ASSERT_NEAR(body->GetLinearVelocity().x, SPEED, 0.05f) << "it slides until then";
			groundCollider->SetFriction(c.LaterFriction);
			boxCollider->SetFriction(c.LaterFriction);
		}
		// Two more seconds. Friction of 0.5 decelerates at about 0.5 * 9.81 ≈ 4.9 units/s², which
		// stops the box in about 0.8 s.
		for (int frame = 0; frame < 200; ++frame)
			harness.RunFrame(10);

		if (c.Stops)
			EXPECT_LT(std::fabs(body->GetLinearVelocity().x), 0.01f);
		else
			EXPECT_NEAR(body->GetLinearVelocity().x, SPEED, 0.05f);
	}
}

// One body meets another and stays: a solid pair (one static, so nothing drifts) and a sensor, which never pushes.
TEST(Physics2DContactEventsTest, ContactEventsReportABeginAndAnEndOnceEach)
{
	const struct
	{
		const char* Name;
		bool IsSensor;
		bool IsCircle;
		// Each position overlaps the still box slightly. Box against box: 0.99 < 0.5 + 0.5. Circle
		// against box: 0.74 < 0.25 + 0.5. The sensor circle sits fully inside the box's edge.
		float TouchingX; // where the moving body touches the still one at the origin
	} cases[] = {
	    {"box resting against a static box", false, false, 0.99f},
	    {"circle against a static box", false, true, 0.74f},
	    {"circle entering a sensor", true, true, 0.5f},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		TestEngine harness;
		harness.Init();
		World* world = harness.GetWorld();
		Physics2DWorldComponent& physics = *world->GetWorldComponent<Physics2DWorldComponent>();
		physics.SetGravity(Vector(0.0f, 0.0f, 0.0f));

		Entity* stillEntity = DeferredTaskSystem::SpawnEntityImmediate(world);
		world->AddComponent<Box2DColliderComponent>(stillEntity, Vector(1.0f, 1.0f, 1.0f));
		RigidBody2DComponent* still =
		    c.IsSensor
		        ? world->AddComponent<RigidBody2DComponent>(stillEntity, world, eRigidBody2DType::STATIC,
		                                                    RigidBody2DSensorTag())
		        : world->AddComponent<RigidBody2DComponent>(stillEntity, world, eRigidBody2DType::STATIC, 0.0f, 0.2f);
		Entity* movingEntity = DeferredTaskSystem::SpawnEntityImmediate(world);
		movingEntity->GetTransform().SetGlobalTranslation(Vector(10.0f, 0.0f, 0.0f));
		if (c.IsCircle)
			world->AddComponent<Circle2DColliderComponent>(movingEntity, 0.25f);
		else
			world->AddComponent<Box2DColliderComponent>(movingEntity, Vector(1.0f, 1.0f, 1.0f));
		RigidBody2DComponent* moving =
		    world->AddComponent<RigidBody2DComponent>(movingEntity, world, eRigidBody2DType::DYNAMIC, 1.0f, 0.2f);
		// The only pair this case may report, in contact-list order.
		const std::vector<std::pair<u64, u64>> pair = Pairs({Pair(still, moving)});
		const std::vector<std::pair<u64, u64>> none;

		// One 20 ms frame takes a step with the bodies 10 apart, so nothing begins.
		harness.RunFrame(20);
		EXPECT_EQ(Pairs(physics.GetContactsBegun()), none) << "apart";

		// Teleports the moving body into contact. The next step reports the begin.
		movingEntity->GetTransform().SetGlobalTranslation(Vector(c.TouchingX, 0.0f, 0.0f));
		harness.RunFrame(20);
		EXPECT_EQ(Pairs(physics.GetContactsBegun()), pair) << "touching";
		EXPECT_EQ(Pairs(physics.GetContactsEnded()), none) << "touching";

		// 1.2 s of staying in contact. The lists hold only changes from the frame's steps, so they
		// stay empty while the contact persists.
		for (int frame = 0; frame < 60; ++frame)
		{
			harness.RunFrame(20);
			ASSERT_EQ(Pairs(physics.GetContactsBegun()), none) << "staying, frame " << frame;
			ASSERT_EQ(Pairs(physics.GetContactsEnded()), none) << "staying, frame " << frame;
		}
		ASSERT_EQ(physics.GetCollidingBodies(moving).GetSize(), 1u) << "still touching";

		// Box2D leaves the contacts of a sleeping body as they were, teleported or not: the push wakes it.
		movingEntity->GetTransform().SetGlobalTranslation(Vector(10.0f, 0.0f, 0.0f));
		moving->SetLinearVelocity(Vector(1.0f, 0.0f, 0.0f));
		harness.RunFrame(20);
		EXPECT_EQ(Pairs(physics.GetContactsBegun()), none) << "parting";
		EXPECT_EQ(Pairs(physics.GetContactsEnded()), pair) << "parting";

		// The end was reported in the previous frame and does not repeat.
		harness.RunFrame(20);
		EXPECT_EQ(Pairs(physics.GetContactsEnded()), none) << "apart again";
	}
}

TEST_F(Physics2DTest, ContactEventListsAreEmptyInAFrameWithoutAStep)
{
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	RigidBody2DComponent* still =
	    SpawnBox(eRigidBody2DType::STATIC, Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f), 0.0f);
	RigidBody2DComponent* moving = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.74f, 0.0f, 0.0f), 0.25f);
	// A 20 ms frame steps once, so the begin appears in this frame.
	RunFrames(1, 20);
	ASSERT_EQ(Pairs(Physics().GetContactsBegun()), Pairs({Pair(still, moving)}));

	// A zero frame takes no step, yet it still clears the previous frame's begin.
	RunFrames(1, 0);
	EXPECT_EQ(Physics().GetContactsBegun().GetSize(), 0u);
	// Takes one more step while still touching, leaving no carried time before the teleport.
	RunFrames(1, 20);
	moving->GetTransform().SetGlobalTranslation(Vector(10.0f, 0.0f, 0.0f));
	RunFrames(1, 5); // no step: the end waits for one
	EXPECT_EQ(Physics().GetContactsEnded().GetSize(), 0u);
	// The carried 5 ms plus 15 ms reach a full step, which reports the end.
	RunFrames(1, 15);
	EXPECT_EQ(Pairs(Physics().GetContactsEnded()), Pairs({Pair(still, moving)}));
}

TEST_F(Physics2DTest, BodyCrossingASensorWithinOneFrameIsReportedOnceInEachList)
{
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	Entity* sensorEntity = SpawnEntity(Vector(0.0f, 0.0f, 0.0f));
	// A sensor box with half extent 0.1. With the bullet's radius of 0.1, they overlap whenever
	// |x| < 0.2.
	GetWorld()->AddComponent<Box2DColliderComponent>(sensorEntity, Vector(0.2f, 0.2f, 1.0f));
	RigidBody2DComponent* sensor = GetWorld()->AddComponent<RigidBody2DComponent>(
	    sensorEntity, GetWorld(), eRigidBody2DType::STATIC, RigidBody2DSensorTag());
	RigidBody2DComponent* bullet = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(-0.25f, 0.0f, 0.0f), 0.1f);
	// At 18 units/s, each 1/60 s step moves the bullet 0.3 units.
	bullet->SetLinearVelocity(Vector(18.0f, 0.0f, 0.0f));

	// Three steps of 0.3 units: outside, overlapping (|x| < 0.2), outside again.
	RunFrames(1, 55);

	// 55 ms holds three steps (50 ms): -0.25 → 0.05 → 0.35 → 0.65, with 5 ms carried.
	ASSERT_NEAR(Position(bullet).x, 0.65f, 1e-4f);
	EXPECT_EQ(Pairs(Physics().GetContactsBegun()), Pairs({Pair(sensor, bullet)}));
	EXPECT_EQ(Pairs(Physics().GetContactsEnded()), Pairs({Pair(sensor, bullet)}));
	// The contact began and ended within the frame, so the bullet's list is empty afterward.
	EXPECT_EQ(Physics().GetCollidingBodies(bullet).GetSize(), 0u);
}

TEST_F(Physics2DTest, DestroyedTouchingBodyIsReportedAsEndedWithItsIdAtTheNextStep)
{
	Physics().SetGravity(Vector(0.0f, 0.0f, 0.0f));
	RigidBody2DComponent* kept =
	    SpawnBox(eRigidBody2DType::STATIC, Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f), 0.0f);
	RigidBody2DComponent* doomed = SpawnBody(eRigidBody2DType::DYNAMIC, Vector(0.74f, 0.0f, 0.0f), 0.25f);
	RunFrames(1, 20);
	ASSERT_EQ(Physics().GetContactsBegun().GetSize(), 1u);
	const std::vector<std::pair<u64, u64>> pair = Pairs({Pair(kept, doomed)});

	// Destroyed immediately. The end waits for the next step, but it keeps the destroyed entity's
	// id.
	DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), doomed->GetOwner());
	// A zero frame takes no step, so no end is reported yet.
	RunFrames(1, 0);
	EXPECT_EQ(Physics().GetContactsEnded().GetSize(), 0u) << "no step yet";
	RunFrames(1, 20);
	EXPECT_EQ(Pairs(Physics().GetContactsEnded()), pair);
	RunFrames(1, 20);
	EXPECT_EQ(Physics().GetContactsEnded().GetSize(), 0u) << "reported once";
}

// gtest runs suites whose names end in DeathTest first. Each EXPECT_DEATH runs its statement in a
// child process that must stop with the given message.
TEST_F(Physics2DDeathTest, BodyOnAChildEntityStops)
{
	Entity* parent = SpawnEntity(Vector(0.0f, 0.0f, 0.0f));
	Entity* child = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
	// A body on an entity that has a parent. The next frame must stop the program.
	child->SetParent(parent);
	GetWorld()->AddComponent<Circle2DColliderComponent>(child, 0.5f);
	GetWorld()->AddComponent<RigidBody2DComponent>(child, GetWorld(), eRigidBody2DType::DYNAMIC, 1.0f, 0.2f);

	EXPECT_DEATH(Harness.RunFrame(10), "Physics cannot be applied to child entity");
}

TEST_F(Physics2DDeathTest, UnknownBodyTypeStops)
{
	// 7 is not one of the enum's values, so the constructor itself stops before any frame runs.
	EXPECT_DEATH(GetWorld()->AddComponent<RigidBody2DComponent>(SpawnEntity(Vector()), GetWorld(),
	                                                            static_cast<eRigidBody2DType>(7), 1.0f, 0.2f),
	             "Invalid body type");
}
