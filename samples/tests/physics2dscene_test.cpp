/*
 * Checks the 2D physics sample scene by driving it frame by frame and comparing what it shows with
 * what the physics world reports. Each test starts from the fixture's freshly shown scene, then
 * runs frames, presses keys or clicks pixels. Helpers collect the dynamic rigid bodies, parse the
 * on-screen counter line with sscanf, and build the set of touching pairs from the per-body
 * collision lists. Assertions check body positions against the container bounds from the layout
 * namespace, body speeds, collider settings, and debug-draw output.
 */
#include "scenes/physics2dscene.hpp"

#include "debugdrawing/debugdrawstateworldcomponent.hpp"
#include "ecs/entitytransform.hpp"
#include "physics2d/box2dcollidercomponent.hpp"
#include "physics2d/circle2dcollidercomponent.hpp"
#include "physics2d/physics2dworldcomponent.hpp"
#include "physics2d/rigidbody2dcomponent.hpp"
#include "support/samplestest.hpp"
#include "text/screenspacetextcomponent.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace Vorn;
using namespace VornSamples::Physics2DSceneLayout;

namespace
{
	// The scene index passed to ShowScene; one test leaves for scenes 0 and 3 and comes back to
	// this one.
	constexpr std::size_t SCENE = 2;
	// The smallest half extent of any body (a box side of 0.5 or a radius of 0.25), less Box2D's slop.
	constexpr float SMALLEST_HALF_EXTENT = 0.24f;
	// Linear speed below which a body counts as at rest in the resting checks.
	constexpr float RESTING_SPEED = 0.1f;

	class Physics2DSceneTest : public SamplesTest
	{
	protected:
		// Showing the scene here means no frame has run when a test body starts, so the counter
		// can still be read at its initial values.
		Physics2DSceneTest() { ShowScene(SCENE); }

		// Only dynamic bodies are collected, so the static container walls are left out; the order
		// follows component iteration.
		std::vector<Entity*> GetDynamicBodies()
		{
			std::vector<Entity*> bodies;
			for (auto [body] : GetWorld()->IterateComponents<RigidBody2DComponent>())
				if (body->GetBodyType() == eRigidBody2DType::DYNAMIC)
					bodies.push_back(body->GetOwner());
			return bodies;
		}

		// The counter line's numbers: {bodies, contacts}; {-1, -1} when there is no such line.
		std::pair<int, int> ReadCounter()
		{
			// Each text component is tried, and the first whose text matches all three numbers
			// wins. The middle number is read into `bound` and dropped. A line that goes on to
			// show the touch count still matches, because sscanf stops once the pattern is used
			// up.
			for (auto [text] : GetWorld()->IterateComponents<ScreenSpaceTextComponent>())
			{
				int bodies = 0;
				int bound = 0;
				int contacts = 0;
				if (std::sscanf(text->GetText().GetText().GetCStr(), "Bodies: %d of %d Contacts: %d", &bodies, &bound,
				                &contacts) == 3)
					return {bodies, contacts};
			}
			return {-1, -1};
		}

		// The counter line's running count of contacts begun; -1 when the line does not show one.
		int ReadTouchesSoFar()
		{
			for (auto [text] : GetWorld()->IterateComponents<ScreenSpaceTextComponent>())
			{
				// All four conversions must succeed, so a counter line without the touches part
				// returns 3 here and is skipped.
				int numbers[4] = {};
				if (std::sscanf(text->GetText().GetText().GetCStr(), "Bodies: %d of %d Contacts: %d Touches so far: %d",
				                &numbers[0], &numbers[1], &numbers[2], &numbers[3]) == 4)
					return numbers[3];
			}
			return -1;
		}

		// The touching pairs the engine lists, each pair once whichever body's list holds it.
		std::set<std::pair<RigidBody2DComponent*, RigidBody2DComponent*>> GetEngineContactPairs()
		{
			const Physics2DWorldComponent& physics = *GetWorld()->GetWorldComponent<Physics2DWorldComponent>();
			std::set<std::pair<RigidBody2DComponent*, RigidBody2DComponent*>> pairs;
			for (auto [body] : GetWorld()->IterateComponents<RigidBody2DComponent>())
				for (const Physics2DWorldComponent::Collision& collision : physics.GetCollidingBodies(body))
					pairs.insert(std::minmax(body, collision.OtherBody));
			return pairs;
		}

		void Click(const Vector2i& pixel)
		{
			// The cursor moves before the press, and a frame runs between press and release, so
			// the scene sees the press in one frame and the release in the next.
			GetEngine().UpdateMousePos(pixel);
			GetEngine().MouseButtonDown(eMouseButton::LEFT);
			RunFrame();
			GetEngine().MouseButtonUp(eMouseButton::LEFT);
			RunFrame();
		}

		void PourUntilBound()
		{
			// Each space press is counted as adding POURED_BY_SPACE bodies, starting from
			// POURED_AT_START. For instance, a start of 20 with 10 per press and a bound of 50
			// gives three presses.
			for (int poured = POURED_AT_START; poured < MAX_BODIES; poured += POURED_BY_SPACE)
				PressKey(eKey::SPACE);
			// Ten seconds let the last pour land; the assertion then requires exactly MAX_BODIES
			// dynamic bodies.
			RunFrames(10 * FRAMES_PER_SECOND);
			ASSERT_EQ(static_cast<int>(GetDynamicBodies().size()), MAX_BODIES);
		}

		// Every body resting in the container: between the walls, on or above the floor, not moving.
		void ExpectAllRestingInsideTheContainer()
		{
			for (Entity* body : GetDynamicBodies())
			{
				const Vector& position = body->GetTransform().GetGlobalTranslation();
				SCOPED_TRACE(testing::Message() << "body at " << position);
				// A body's centre cannot sit nearer a wall or the floor than its half extent, so
				// these bounds allow every body shape; the top is capped at the wall height only.
				EXPECT_GE(position.x, INNER_LEFT + SMALLEST_HALF_EXTENT);
				EXPECT_LE(position.x, INNER_RIGHT - SMALLEST_HALF_EXTENT);
				EXPECT_GE(position.y, FLOOR_TOP + SMALLEST_HALF_EXTENT);
				EXPECT_LE(position.y, WALL_TOP);
				EXPECT_LT(body->GetComponent<RigidBody2DComponent>()->GetLinearVelocity().Length(), RESTING_SPEED);
			}
		}
	};
} // namespace

TEST_F(Physics2DSceneTest, PouredBodiesComeToRestPiledOnTheContainerFloor)
{
	RunFrames(5 * FRAMES_PER_SECOND);

	// After five seconds no pouring beyond the start has happened, so the count must equal the
	// initial pour.
	ASSERT_EQ(static_cast<int>(GetDynamicBodies().size()), POURED_AT_START);
	ExpectAllRestingInsideTheContainer();
	// Piled at the bottom: no body higher than a pile of that many bodies could reach.
	for (Entity* body : GetDynamicBodies())
		EXPECT_LT(body->GetTransform().GetGlobalTranslation().y, FLOOR_TOP + 4.0f);
}

TEST_F(Physics2DSceneTest, ClickDropsOneBodyAtTheCursorClampedIntoTheContainer)
{
	// The camera looks straight at the container from (0, 0.5, 13) over a 1280x720 screen.
	const struct
	{
		const char* Name;
		Vector2i Pixel;
		float MinX, MaxX, MinY, MaxY; // where the new body must be
	} cases[] = {
	    {"screen centre", Vector2i(640, 360), -0.1f, 0.1f, 0.3f, 0.6f},
	    {"left of the container", Vector2i(10, 360), INNER_LEFT + 0.4f, INNER_LEFT + 0.6f, 0.3f, 0.6f},
	    {"right of the container", Vector2i(1270, 360), INNER_RIGHT - 0.6f, INNER_RIGHT - 0.4f, 0.3f, 0.6f},
	    {"below the floor", Vector2i(640, 715), -0.1f, 0.1f, FLOOR_TOP, FLOOR_TOP + 1.0f},
	    {"far above the walls", Vector2i(640, 2), -0.1f, 0.1f, WALL_TOP, WALL_TOP + 2.0f},
	};
	// The initial pour is given time to land before any click.
	RunFrames(3 * FRAMES_PER_SECOND);
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::vector<Entity*> before = GetDynamicBodies();

		Click(c.Pixel);

		const std::vector<Entity*> after = GetDynamicBodies();
		ASSERT_EQ(after.size(), before.size() + 1);
		// The new body is found as the one entity in `after` that was not in `before`.
		const std::set<Entity*> old(before.begin(), before.end());
		for (Entity* body : after)
			if (old.count(body) == 0)
			{
				const Vector& position = body->GetTransform().GetGlobalTranslation();
				EXPECT_GE(position.x, c.MinX) << position;
				EXPECT_LE(position.x, c.MaxX) << position;
				EXPECT_GE(position.y, c.MinY) << position;
				EXPECT_LE(position.y, c.MaxY) << position;
			}
	}
}

TEST_F(Physics2DSceneTest, SpacePoursMoreBodiesThatSettleInTheContainer)
{
	RunFrames(3 * FRAMES_PER_SECOND);

	PressKey(eKey::SPACE);
	RunFrames(4 * FRAMES_PER_SECOND);

	EXPECT_EQ(static_cast<int>(GetDynamicBodies().size()), POURED_AT_START + POURED_BY_SPACE);
	ExpectAllRestingInsideTheContainer();
}

TEST_F(Physics2DSceneTest, AtTheBoundADropLiftsAnExistingBodyInsteadOfMakingOne)
{
	PourUntilBound();
	ExpectAllRestingInsideTheContainer();

	// A pixel near the top of the screen, which maps above the walls as in the last click case.
	Click(Vector2i(640, 2));

	const std::vector<Entity*> bodies = GetDynamicBodies();
	EXPECT_EQ(static_cast<int>(bodies.size()), MAX_BODIES);
	// Exactly one body above the walls shows that the click moved an existing body up rather than
	// adding one, since the count stayed at the bound.
	int lifted = 0;
	for (Entity* body : bodies)
		if (body->GetTransform().GetGlobalTranslation().y > WALL_TOP)
			++lifted;
	EXPECT_EQ(lifted, 1) << "the dropped body waits above the walls";

	// The lifted body and those that lost it from under them settle again.
	RunFrames(4 * FRAMES_PER_SECOND);
	ExpectAllRestingInsideTheContainer();
}

TEST_F(Physics2DSceneTest, BodyThatFellOutOfTheContainerIsPouredBackIntoIt)
{
	RunFrames(3 * FRAMES_PER_SECOND);
	Entity* escaped = GetDynamicBodies().front();
	// The body is placed right of the container and far below its floor.
	escaped->GetTransform().SetGlobalTranslation(Vector(INNER_RIGHT + 3.0f, FLOOR_TOP - 20.0f, 0.0f));

	// A single frame is enough for the scene to return the body to a point above the container.
	RunFrame();

	const Vector& position = escaped->GetTransform().GetGlobalTranslation();
	EXPECT_GT(position.x, INNER_LEFT);
	EXPECT_LT(position.x, INNER_RIGHT);
	EXPECT_GT(position.y, WALL_TOP) << "it falls in from above";
	// The pile slumps into the gap the body left at its bottom, and the body lands on top.
	RunFrames(6 * FRAMES_PER_SECOND);
	ExpectAllRestingInsideTheContainer();
}

TEST_F(Physics2DSceneTest, ContactCounterShowsTheEngineContactsAsTheyChange)
{
	const std::pair<int, int> start = ReadCounter();
	ASSERT_NE(start.first, -1) << "no counter line";
	EXPECT_EQ(start.second, 0) << "nothing touches before the first bodies land";

	// While bodies land, while the last ones are poured, and once the pile rests.
	for (const int frames : {FRAMES_PER_SECOND, FRAMES_PER_SECOND / 2, 4 * FRAMES_PER_SECOND})
	{
		RunFrames(frames);
		const std::pair<int, int> counter = ReadCounter();
		SCOPED_TRACE(testing::Message() << "bodies " << counter.first);
		EXPECT_EQ(counter.first, static_cast<int>(GetDynamicBodies().size()));
		// Comparing against the deduplicated pairs means each contact is expected once on the
		// counter, not once per body.
		EXPECT_EQ(counter.second, static_cast<int>(GetEngineContactPairs().size()));
		EXPECT_GT(counter.second, 0);
	}
}

TEST_F(Physics2DSceneTest, F10DrawsAVelocityArrowFromEveryMovingBody)
{
	std::vector<std::pair<Vector3f, Vector3f>> lines;
	// The callback replaces `lines` on every render, so after RunFrame it holds only that frame's
	// debug lines.
	DeviceLog.OnRenderWorld = [&lines](World* world)
	{
		const auto& drawn = world->GetWorldComponent<DebugDrawStateWorldComponent>()->DebugLines;
		lines.clear();
		for (const auto& line : drawn)
			lines.push_back(line);
	};
	RunFrames(FRAMES_PER_SECOND / 2);
	EXPECT_TRUE(lines.empty()) << "no debug lines outside F10";

	PressKey(eKey::F10);
	RunFrame();

	int moving = 0;
	for (Entity* body : GetDynamicBodies())
	{
		const Vector& position = body->GetTransform().GetGlobalTranslation();
		const Vector velocity = body->GetComponent<RigidBody2DComponent>()->GetLinearVelocity();
		// Only bodies moving at 0.5 or faster are checked.
		if (velocity.Length() < 0.5f)
			continue;
		++moving;
		bool hasArrow = false;
		for (const auto& [start, end] : lines)
		{
			// An arrow matches when it starts at the body's position and its direction equals the
			// velocity direction within tolerance; its length is not compared.
			const Vector shaft(end.x - start.x, end.y - start.y, end.z - start.z);
			hasArrow |= Vector(start.x, start.y, start.z).Equals(position, 1e-4f) &&
			            shaft.GetNormalized().Equals(velocity.GetNormalized(), 1e-3f);
		}
		EXPECT_TRUE(hasArrow) << "no arrow along " << velocity << " from " << position;
	}
	EXPECT_GT(moving, 0) << "the pour is still falling";
}

// Leaving the scene, for the menu or another scene, takes every body along; coming back pours afresh.
TEST_F(Physics2DSceneTest, LeavingRemovesEveryBodyAndComingBackStartsAnew)
{
	for (const std::size_t next : {std::size_t(0), std::size_t(3)})
	{
		SCOPED_TRACE(testing::Message() << "leaving for scene " << next);
		// Pouring first guarantees there are bodies, so the zero counts after leaving show that
		// removal happened.
		PressKey(eKey::SPACE);
		RunFrames(2 * FRAMES_PER_SECOND);
		ASSERT_GT(CountComponents<RigidBody2DComponent>(), 0u);

		ShowScene(next);

		// The count covers static bodies too, so zero means the container walls went as well.
		EXPECT_EQ(CountComponents<RigidBody2DComponent>(), 0u);
		EXPECT_EQ(CountComponents<Box2DColliderComponent>(), 0u);
		EXPECT_EQ(CountComponents<Circle2DColliderComponent>(), 0u);

		ShowScene(SCENE);
		RunFrames(3 * FRAMES_PER_SECOND);
		EXPECT_EQ(static_cast<int>(GetDynamicBodies().size()), POURED_AT_START);
		EXPECT_EQ(ReadCounter().first, POURED_AT_START);
	}
}

TEST_F(Physics2DSceneTest, PouredBodiesBounceAndTheContainerGripsThem)
{
	for (auto [body] : GetWorld()->IterateComponents<RigidBody2DComponent>())
	{
		const Entity* owner = body->GetOwner();
		const Box2DColliderComponent* box = owner->GetComponent<Box2DColliderComponent>();
		const Circle2DColliderComponent* circle = owner->GetComponent<Circle2DColliderComponent>();
		ASSERT_TRUE(box || circle);
		if (body->GetBodyType() != eRigidBody2DType::STATIC)
		{
			EXPECT_EQ(box ? box->GetRestitution() : circle->GetRestitution(), BODY_RESTITUTION);
			continue;
		}
		ASSERT_NE(box, nullptr) << "walls are boxes";
		EXPECT_EQ(box->GetFriction(), WALL_FRICTION);
	}

	// The first body to reach the floor (or a wall) leaves it upwards.
	const Physics2DWorldComponent& physics = *GetWorld()->GetWorldComponent<Physics2DWorldComponent>();
	// Holds each body's downward speed, the negated y velocity, from the last frame it touched
	// nothing static.
	std::map<RigidBody2DComponent*, float> fallSpeeds; // of the frame before
	for (int frame = 0; frame < 3 * FRAMES_PER_SECOND; ++frame)
	{
		RunFrame();
		for (Entity* entity : GetDynamicBodies())
		{
			RigidBody2DComponent* body = entity->GetComponent<RigidBody2DComponent>();
			bool isOnTheContainer = false;
			// A contact with any static body counts as landing, whether on the floor or on a wall.
			for (const Physics2DWorldComponent::Collision& contact : physics.GetCollidingBodies(body))
				isOnTheContainer |= contact.OtherBody->GetBodyType() == eRigidBody2DType::STATIC;
			if (!isOnTheContainer)
			{
				fallSpeeds[body] = -body->GetLinearVelocity().y;
				continue;
			}
			// Only the first body to land is checked before returning. A body that lands in the
			// very frame it first appears gets a stored fall speed of 0, which fails here.
			ASSERT_GT(fallSpeeds[body], 5.0f) << "it fell from above the walls";
			// The body must leave upward faster than a tenth of its fall speed; a fall at 8 needs
			// more than 0.8.
			EXPECT_GT(body->GetLinearVelocity().y, 0.1f * fallSpeeds[body]) << "it bounced";
			return;
		}
	}
	FAIL() << "the first body never landed";
}

TEST_F(Physics2DSceneTest, TouchCounterSumsTheContactsTheEngineReportsBegun)
{
	int begun = 0;
	const Physics2DWorldComponent& physics = *GetWorld()->GetWorldComponent<Physics2DWorldComponent>();
	EXPECT_EQ(ReadTouchesSoFar(), 0);
	for (int frame = 0; frame < 5 * FRAMES_PER_SECOND; ++frame)
	{
		RunFrame();
		// The contacts begun are summed per frame, so the total is the running count the counter
		// should show.
		begun += static_cast<int>(physics.GetContactsBegun().GetSize());
		// The counter is compared on frames 0, FRAMES_PER_SECOND, twice that, and so on.
		if (frame % FRAMES_PER_SECOND == 0)
		{
			ASSERT_EQ(ReadTouchesSoFar(), begun) << "frame " << frame;
		}
	}
	EXPECT_EQ(ReadTouchesSoFar(), begun);
	// Bodies bounced and tumbled into the pile: more contacts began than touch now.
	EXPECT_GT(begun, static_cast<int>(GetEngineContactPairs().size()));

	// Leaving for scene 0 and showing this scene again must reset the running count.
	ShowScene(0);
	ShowScene(SCENE);
	RunFrame();
	EXPECT_EQ(ReadTouchesSoFar(), 0) << "coming back counts afresh";
}
