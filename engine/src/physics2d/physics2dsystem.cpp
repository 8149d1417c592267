/*
 * Runs one frame of 2D physics. It adds the gameplay timer's delta to the accumulated time and
 * pushes each entity's transform into its body. It then takes as many fixed steps as that time
 * holds and writes the bodies back into their entities. IsStepping tells the contact callbacks
 * whether they come from a step.
 */
#include "physics2d/physics2dsystem.hpp"

#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "math/quaternion.hpp"
#include "physics2d/physics2dimpl.hpp"
#include "physics2d/physics2dworldcomponent.hpp"
#include "physics2d/rigidbody2dcomponent.hpp"
#include "time/timesystem.hpp"

namespace Vorn
{
	void Physics2DSystem::Physics2DUpdatePhase(World* world)
	{
		Physics2DWorldComponent& physics = *world->GetWorldComponent<Physics2DWorldComponent>();
		physics.AccumulatedTime += static_cast<float>(TimeSystem::GetTimerDeltaTime(world, eEngineTimer::GAMEPLAY));
		// With the root at identity, local values equal global ones, so the local accessors and
		// the write-back cache are used.
		const bool isRootAligned = world->GetRoot()->GetTransform().IsLocalIdentity();

		// The entity is authoritative at the start of a frame: whatever game code did to it teleports the body.
		for (auto [body] : world->IterateComponents<RigidBody2DComponent>())
		{
			body->PushTransformToBody(isRootAligned);
			body->EnsureInit();
		}

		const Physics2DConfig& config = physics.Config;
		b2World& box2DWorld = physics.ImplData->Box2DWorld;
		physics.StartContactEvents(physics.AccumulatedTime >= config.TimeStep);
		physics.IsStepping = true;
		// For example, with a step of 1/60 s and 0.04 s accumulated, two steps run and about
		// 0.0067 s waits for the next frame.
		while (physics.AccumulatedTime >= config.TimeStep)
		{
			physics.AccumulatedTime -= config.TimeStep;
			box2DWorld.Step(config.TimeStep, config.VelocityIterations, config.PositionIterations);
		}
		physics.IsStepping = false;

		for (auto [body] : world->IterateComponents<RigidBody2DComponent>())
			body->PullTransformFromBody(isRootAligned);
	}
} // namespace Vorn
