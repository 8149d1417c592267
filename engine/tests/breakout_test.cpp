#include "audio/soundsystem.hpp"
#include "ecs/deferredtasksystem.hpp"
#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "fixtures/testengine.hpp"
#include "physics2d/box2dcollidercomponent.hpp"
#include "physics2d/circle2dcollidercomponent.hpp"
#include "physics2d/physics2dworldcomponent.hpp"
#include "physics2d/rigidbody2dcomponent.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/viewportworldcomponent.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace Vorn;
using namespace VornTests;

// A small Breakout, written the way a game would be, with nothing but the engine's own pieces: an orthographic camera
// on the play field, walls and a ball that bounce by their restitution (no velocities reflected by hand), bricks
// broken on the contact events, and a click played once where a brick broke. It runs headless, so it checks that
// these pieces work together, not how they draw or sound.
namespace
{
	const char* const CLICK_PATH = VORN_TEST_SOUNDS_PATH "blip_mono_0.06.ogg";
	constexpr int BRICK_COUNT = 5;

	class BreakoutTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Harness.Init();
			Entity* cameraEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			cameraEntity->GetTransform().SetLocalTranslation(Vector(0.0f, 0.0f, 10.0f));
			// 20 units high, as wide as the 16:9 screen.
			auto* camera = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
			    GetWorld(), cameraEntity, -10.0f, 10.0f, -10.0f * 16.0f / 9.0f, 10.0f * 16.0f / 9.0f, 0.1f, 100.0f);
			GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, camera);
			GetWorld()->GetWorldComponent<Physics2DWorldComponent>()->SetGravity(Vector(0.0f, 0.0f, 0.0f));

			// Walls all round; the floor stands in for the paddle.
			SpawnBox(Vector(-10.0f, 0.0f, 0.0f), Vector(1.0f, 22.0f, 1.0f));
			SpawnBox(Vector(10.0f, 0.0f, 0.0f), Vector(1.0f, 22.0f, 1.0f));
			SpawnBox(Vector(0.0f, 10.0f, 0.0f), Vector(22.0f, 1.0f, 1.0f));
			SpawnBox(Vector(0.0f, -10.0f, 0.0f), Vector(22.0f, 1.0f, 1.0f));
			for (int brick = 0; brick < BRICK_COUNT; ++brick)
			{
				Entity* entity =
				    SpawnBox(Vector(-6.0f + 3.0f * static_cast<float>(brick), 6.0f, 0.0f), Vector(2.0f, 0.5f, 1.0f));
				Bricks[entity->GetID().GetValue()] = entity;
			}

			Entity* ball = SpawnEntity(Vector(0.0f, -5.0f, 0.0f));
			auto* ballCollider =
			    DeferredTaskSystem::AddComponentImmediate<Circle2DColliderComponent>(GetWorld(), ball, 0.3f);
			ballCollider->SetRestitution(1.0f);
			ballCollider->SetFriction(0.0f);
			Ball = DeferredTaskSystem::AddComponentImmediate<RigidBody2DComponent>(
			    GetWorld(), ball, GetWorld(), eRigidBody2DType::DYNAMIC, 1.0f, 0.0f);
			Ball->SetFixedRotation(true);
			Ball->SetLinearVelocity(Vector(3.0f, 7.0f, 0.0f));
		}

		World* GetWorld() { return Harness.GetWorld(); }

		Entity* SpawnEntity(const Vector& position)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetLocalTranslation(position);
			return entity;
		}

		Entity* SpawnBox(const Vector& position, const Vector& size)
		{
			Entity* entity = SpawnEntity(position);
			auto* collider =
			    DeferredTaskSystem::AddComponentImmediate<Box2DColliderComponent>(GetWorld(), entity, size);
			collider->SetRestitution(1.0f);
			collider->SetFriction(0.0f);
			DeferredTaskSystem::AddComponentImmediate<RigidBody2DComponent>(GetWorld(), entity, GetWorld(),
			                                                                eRigidBody2DType::STATIC, 1.0f, 0.0f);
			return entity;
		}

		// The game's own phase: a brick the ball began touching breaks, once, with a click where it was.
		void BreakTouchedBricks()
		{
			for (const auto& contact : GetWorld()->GetWorldComponent<Physics2DWorldComponent>()->GetContactsBegun())
			{
				for (const UniqueID id : {contact.FirstEntity, contact.SecondEntity})
				{
					const auto brick = Bricks.find(id.GetValue());
					if (brick == Bricks.end())
						continue;
					SoundSystem::PlayOneShot(GetWorld(), CLICK_PATH, eResourceSource::NONE,
					                         brick->second->GetTransform().GetGlobalTranslation());
					DeferredTaskSystem::DestroyEntity(GetWorld(), brick->second);
					Bricks.erase(brick);
					++BrokenBricks;
				}
			}
		}

		TestEngine Harness;
		RigidBody2DComponent* Ball = nullptr;
		std::map<u64, Entity*> Bricks;
		int BrokenBricks = 0;
	};
} // namespace

TEST_F(BreakoutTest, BallBouncesOffTheWallsAndBreaksEveryBrickWithoutHandWrittenPhysics)
{
	const float speed = std::hypot(3.0f, 7.0f);
	for (int frame = 0; frame < 60 * 60 && !Bricks.empty(); ++frame)
	{
		Harness.RunFrame(16);
		BreakTouchedBricks();
		const Vector velocity = Ball->GetLinearVelocity();
		// Elastic walls and no friction: the ball keeps its speed through every bounce.
		ASSERT_NEAR(std::hypot(velocity.x, velocity.y), speed, 0.02f * speed) << "frame " << frame;
		const Vector position = Ball->GetTransform().GetGlobalTranslation();
		ASSERT_LT(std::fabs(position.x), 10.0f) << "the ball left through a wall at frame " << frame;
		ASSERT_LT(std::fabs(position.y), 10.0f) << "the ball left through a wall at frame " << frame;
	}
	EXPECT_EQ(BrokenBricks, BRICK_COUNT) << "a brick breaks on the frame the ball first touches it";
	EXPECT_TRUE(Bricks.empty());
}
