// The guide's examples of input, physics, audio, text, particles, debug drawing, pathfinding and logging. The guide
// quotes the parts between "// [guide:name]" and "// [/guide:name]"; the test beside these files runs them.
#include "examples.hpp"

#include <vorn/audio/soundemittercomponent.hpp>
#include <vorn/audio/soundsystem.hpp>
#include <vorn/debugdrawing/debugdrawsystem.hpp>
#include <vorn/ecs/deferredtasksystem.hpp>
#include <vorn/ecs/world.hpp>
#include <vorn/input/inputworldcomponent.hpp>
#include <vorn/particles/particlecomponent.hpp>
#include <vorn/particles/spritesheetcomponent.hpp>
#include <vorn/pathfinding/gridnavgraph.hpp>
#include <vorn/pathfinding/pathfindingcomponent.hpp>
#include <vorn/physics2d/box2dcollidercomponent.hpp>
#include <vorn/physics2d/circle2dcollidercomponent.hpp>
#include <vorn/physics2d/physics2dworldcomponent.hpp>
#include <vorn/physics2d/rigidbody2dcomponent.hpp>
#include <vorn/physics3d/collider3dcomponent.hpp>
#include <vorn/physics3d/physics3dshapes.hpp>
#include <vorn/physics3d/physics3dworldcomponent.hpp>
#include <vorn/physics3d/rigidbody3dcomponent.hpp>
#include <vorn/text/screenspacetextcomponent.hpp>
#include <vorn/time/timesystem.hpp>
#include <vorn/utils/console.hpp>

#include <memory>

using namespace Vorn;

namespace GuideExamples
{
	// [guide:input]
	void PlayerInputPhase(World* world)
	{
		const InputWorldComponent* input = world->GetWorldComponent<InputWorldComponent>();
		const float seconds = static_cast<float>(TimeSystem::GetTimerDeltaTime(world, eEngineTimer::GAMEPLAY));
		float move = 0.0f;
		if (input->IsPressed(eKey::A)) // held this frame
			move -= 5.0f * seconds;
		if (input->IsPressed(eKey::D))
			move += 5.0f * seconds;
		if (input->IsClicked(eKey::SPACE)) // went down since the previous frame
			gConsole.LogInfo("Jump");
		if (input->IsClicked(eMouseButton::LEFT))
			gConsole.LogInfo("Click at {} {}", input->GetMousePos().x, input->GetMousePos().y);
		// Controllers by player: the first one connected is player 0. Axes run from -1 to 1.
		if (input->IsControllerConnected(0))
			move += input->GetControllerAxis(0, eControllerAxis::LEFTX) * 5.0f * seconds;
		(void)move;
	}
	// [/guide:input]

	// [guide:physics2d]
	// Bodies are direct children of the root; the world's X and Y are the simulation's plane.
	Entity* SpawnBall(World* world, const Vector& position)
	{
		Entity* ball = DeferredTaskSystem::SpawnEntityImmediate(world);
		ball->GetTransform().SetGlobalTranslation(position);
		// The collider first, then the body: density 1, friction 0.3.
		Circle2DColliderComponent* shape =
		    DeferredTaskSystem::AddComponentImmediate<Circle2DColliderComponent>(world, ball, 0.5f);
		shape->SetRestitution(0.6f); // bounces back with 60% of its speed
		DeferredTaskSystem::AddComponentImmediate<RigidBody2DComponent>(world, ball, world, eRigidBody2DType::DYNAMIC,
		                                                                1.0f, 0.3f);
		return ball;
	}

	Entity* SpawnGround(World* world)
	{
		Entity* ground = DeferredTaskSystem::SpawnEntityImmediate(world);
		ground->GetTransform().SetGlobalTranslation(Vector(0.0f, -2.0f, 0.0f));
		DeferredTaskSystem::AddComponentImmediate<Box2DColliderComponent>(world, ground, Vector(20.0f, 1.0f, 0.0f));
		DeferredTaskSystem::AddComponentImmediate<RigidBody2DComponent>(world, ground, world, eRigidBody2DType::STATIC,
		                                                                1.0f, 0.5f);
		return ground;
	}

	// The physics phase runs before the game's phases, so the game sees this frame's contacts. Events name entities
	// by ID, which stays valid (and never matches another entity) after the entity is gone.
	bool HasLanded(World* world, Entity* ball)
	{
		const Physics2DWorldComponent* physics = world->GetWorldComponent<Physics2DWorldComponent>();
		for (const Physics2DWorldComponent::ContactEvent& contact : physics->GetContactsBegun())
			if (contact.FirstEntity == ball->GetID() || contact.SecondEntity == ball->GetID())
				return true;
		return false;
	}
	// [/guide:physics2d]

	// [guide:physics3d]
	Entity* SpawnCrate(World* world, const Vector& position)
	{
		Entity* crate = DeferredTaskSystem::SpawnEntityImmediate(world);
		crate->GetTransform().SetGlobalTranslation(position);
		// The shape: a box of half-extents 0.5 (the starter cube scaled by 0.5).
		Collider3DComponentTemplate collider;
		collider.Shape = std::make_unique<Physics3DBoxShape>(Vector(0.5f, 0.5f, 0.5f));
		DeferredTaskSystem::AddComponentImmediate<Collider3DComponent>(world, crate, world, std::move(collider));
		// The body: 10 kg, a little bouncy. Without it the collider is a trigger that pushes nothing.
		Rigidbody3DComponentTemplate body;
		body.Mass = 10.0f;
		body.Restitution = 0.3f;
		DeferredTaskSystem::AddComponentImmediate<Rigidbody3DComponent>(world, crate, world, body);
		return crate;
	}

	Entity* SpawnFloor3D(World* world)
	{
		Entity* floor = DeferredTaskSystem::SpawnEntityImmediate(world);
		Collider3DComponentTemplate collider;
		collider.Shape = std::make_unique<Physics3DPlaneShape>(Vector(0.0f, 1.0f, 0.0f), 0.0f); // y = 0
		DeferredTaskSystem::AddComponentImmediate<Collider3DComponent>(world, floor, world, std::move(collider));
		Rigidbody3DComponentTemplate body;
		body.BodyType = eRigidBody3DType::STATIC; // mass 0
		DeferredTaskSystem::AddComponentImmediate<Rigidbody3DComponent>(world, floor, world, body);
		return floor;
	}

	void ReportImpacts3D(World* world)
	{
		const Physics3DWorldComponent* physics = world->GetWorldComponent<Physics3DWorldComponent>();
		for (const Physics3DWorldComponent::ContactEvent& contact : physics->GetContactsBegun())
			gConsole.LogInfo("Impact at height {}", contact.Point.y);
	}
	// [/guide:physics3d]

	// [guide:audio]
	void PlayClick(World* world, const Vector& where)
	{
		// Fire and forget: loaded on first use, then kept; positioned in the world, heard by the listener (the
		// camera of viewport 0 unless SoundSystem::ActivateListener chose another entity).
		SoundSystem::PlayOneShot(world, "Sounds/Click.ogg", eResourceSource::ENGINE, where, 0.8f);
	}

	Entity* SpawnHummingMachine(World* world, const Vector& where)
	{
		Entity* machine = DeferredTaskSystem::SpawnEntityImmediate(world);
		machine->GetTransform().SetGlobalTranslation(where);
		// The game's own sound, from its assets folder, played from the entity's position over and over.
		DeferredTaskSystem::AddComponentImmediate<SoundEmitterComponent>(world, machine, "Sounds/Hum.ogg",
		                                                                 eResourceSource::GAME);
		SoundSystem::LoopEmitter(world, machine);
		SoundSystem::PlayEmitter(world, machine);
		return machine;
	}
	// [/guide:audio]

	// [guide:text]
	ScreenSpaceTextComponent* AddCentredTitle(World* world, int screenWidth, int screenHeight)
	{
		Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
		// Screen positions are pixels from the bottom left corner to the start of the text's baseline.
		ScreenSpaceTextComponent* title = DeferredTaskSystem::AddComponentImmediate<ScreenSpaceTextComponent>(
		    world, entity, Vector2i(0, 0), "Fonts/Raleway/Raleway-Regular.ttf", eResourceSource::ENGINE, 48,
		    "Game over", Color(1.0f, 0.8f, 0.2f, 1.0f));
		// The text's size in pixels centres it.
		const float width = title->GetText().GetSize().Width;
		title->SetScreenPosition(Vector2i(static_cast<int>(screenWidth / 2 - width / 2), screenHeight / 2));
		return title;
	}
	// [/guide:text]

	// [guide:particles]
	Entity* SpawnSmoke(World* world, const Vector& position)
	{
		ParticleEmitter::Settings smoke;
		smoke.MaxSize = 300;       // the pool: no more particles live at once
		smoke.InitialSize = 0;     // none at the start
		smoke.BurstTimeMin = 0.1f; // a burst every 0.1 to 0.3 seconds,
		smoke.BurstTimeMax = 0.3f;
		smoke.BurstSizeMin = 2; // of 2 to 6 particles
		smoke.BurstSizeMax = 6;
		smoke.Spritesheet.SpritePath = "Textures/Particle.png";
		smoke.Spritesheet.SpriteSource = eResourceSource::ENGINE;
		smoke.Spritesheet.SubImages = Vector2f(1.0f, 1.0f); // one image, no animation
		smoke.EmitterColor = Color(0.6f, 0.6f, 0.6f, 1.0f);
		smoke.ParticleInitFunc = [](ParticleEmitter::Particle* particle)
		{
			particle->Velocity = Vector(0.0f, 0.02f, 0.0f); // added to the position every frame
			particle->Scale = Vector(0.3f, 0.3f, 0.3f);
			particle->LifeTime = 2.0f; // seconds
		};
		Entity* emitter = DeferredTaskSystem::SpawnEntityImmediate(world);
		emitter->GetTransform().SetGlobalTranslation(position);
		DeferredTaskSystem::AddComponentImmediate<ParticleComponent>(world, emitter, smoke);
		return emitter;
	}

	void Explode(Entity* emitter)
	{
		// Extra particles on the next particle phase, besides the timed bursts (SetBurstEnabled(false) stops those).
		emitter->GetComponent<ParticleComponent>()->GetEmitter()->Emit(50);
	}

	Entity* SpawnAnimatedSprite(World* world, const String& sheet)
	{
		// A 4 x 4 sprite sheet played at 8 frames a second (the game's own texture, from its assets folder).
		SpritesheetSettings settings;
		settings.SpritePath = sheet;
		settings.SpriteSource = eResourceSource::GAME;
		settings.SubImages = Vector2f(4.0f, 4.0f);
		settings.Speed = 8.0f;
		Entity* sprite = DeferredTaskSystem::SpawnEntityImmediate(world);
		DeferredTaskSystem::AddComponentImmediate<SpritesheetComponent>(world, sprite, settings);
		return sprite;
	}
	// [/guide:particles]

	// [guide:debugdraw]
	void DrawDebugShapes(World* world, const Vector& target)
	{
		// Drawn for this frame only, on top of the scene; call every frame to keep them.
		DebugDrawSystem::DrawLine(world, Vector(0.0f, 0.0f, 0.0f), target, Color::RED);
		DebugDrawSystem::DrawSphere(world, target, 0.5f, Color::GREEN);
		DebugDrawSystem::DrawBox(world, Vector(-1.0f, 0.0f, -1.0f), Vector(1.0f, 2.0f, 1.0f), Color::BLUE);
	}
	// [/guide:debugdraw]

	// [guide:pathfinding]
	// A 20 x 20 grid of 1-unit cells on the floor, from (-10, 0, -10), with a wall across it.
	std::unique_ptr<GridNavGraph> BuildGrid()
	{
		auto grid = std::make_unique<GridNavGraph>(20, 20, 1.0f, Vector(-10.0f, 0.0f, -10.0f));
		for (i32 x = 2; x < 18; ++x)
			grid->SetWalkable(x, 10, false);
		return grid;
	}

	Entity* SpawnWalker(World* world, const GridNavGraph* grid)
	{
		Entity* walker = DeferredTaskSystem::SpawnEntityImmediate(world);
		walker->GetTransform().SetGlobalTranslation(Vector(0.5f, 0.0f, -8.5f));
		// The graph must outlive the component. The path is found in the pathfinding phase after the game's phases;
		// the game then moves the entity along GetPath() itself.
		DeferredTaskSystem::AddComponentImmediate<PathfindingComponent>(world, walker, grid)
		    ->SetDestination(Vector(0.5f, 0.0f, 8.5f));
		return walker;
	}
	// [/guide:pathfinding]

	void ShowLogging()
	{
		// [guide:logging]
		gConsole.SetMinimumLevel(eLogLevel::INFO); // DEBUG lines are dropped from now on
		gConsole.LogDebug("not written");
		gConsole.LogInfo("Wave {} of {} starts", 3, 25);  // [INFO] Wave 3 of 25 starts
		gConsole.LogWarning("Low health: {}", 0.25f);     // [WARNING] Low health: 0.250000
		gConsole.LogError("Level {} is missing", "Moon"); // [ERROR] Level Moon is missing
		                                                  // [/guide:logging]
	}
} // namespace GuideExamples
