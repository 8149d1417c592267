#include "game.hpp"

#include <vorn/audio/soundsystem.hpp>
#include <vorn/ecs/deferredtasksystem.hpp>
#include <vorn/ecs/world.hpp>
#include <vorn/input/inputworldcomponent.hpp>
#include <vorn/particles/particlecomponent.hpp>
#include <vorn/rendering/camera/cameracomponent.hpp>
#include <vorn/rendering/lights/directionallightcomponent.hpp>
#include <vorn/rendering/meshrenderingcomponent.hpp>
#include <vorn/rendering/postprocesssettingscomponent.hpp>
#include <vorn/rendering/skyboxworldcomponent.hpp>
#include <vorn/rendering/viewportworldcomponent.hpp>
#include <vorn/resources/meshresource.hpp>
#include <vorn/text/screenspacetextcomponent.hpp>
#include <vorn/time/timesystem.hpp>
#include <vorn/utils/console.hpp>

#include <cmath>
#include <random>

using namespace Vorn;

extern "C" IGame* CreateGame() { return new @NAME@Game(); }

namespace
{
	// Every path below names an asset the engine ships (eResourceSource::ENGINE); a game's own assets, in its assets/
	// folder, load with eResourceSource::GAME.
	const char* const FONT = "Fonts/Raleway/Raleway-Regular.ttf";

	// A mesh from the engine's starter set, with one material on all its parts.
	Entity* SpawnMesh(World* world, const char* path, const Vector& position, const Vector& scale,
	                  const Material& material)
	{
		Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
		MeshRenderingComponent* mesh = DeferredTaskSystem::AddComponentImmediate<MeshRenderingComponent>(
		    world, entity, path, eResourceSource::ENGINE);
		if (mesh->GetMesh())
			for (std::size_t part = 0; part < mesh->GetMesh()->GetSubMeshes().GetSize(); ++part)
				mesh->SetMaterial(part, material);
		entity->GetTransform().SetGlobalTranslation(position);
		entity->GetTransform().SetGlobalScale(scale);
		return entity;
	}

	String ScoreLine(int score) { return "Score: " + String::From(score) + "   (Space)"; }
} // namespace

void @NAME@Game::RegisterEngine(Engine* engine) { GameEngine = engine; }

void @NAME@Game::Init()
{
	// The engine reports every file it loads at DEBUG level; INFO and above is enough for a game running normally.
	gConsole.SetMinimumLevel(eLogLevel::INFO);
	World* world = GameEngine->GetWorld();

	// The default daylight sky: drawn behind everything and lighting the scene.
	world->AddWorldComponent<SkyboxWorldComponent>("HDR/Sky.hdr", eResourceSource::ENGINE);

	// The camera, a little above the floor and looking down at the cube; viewport 0 shows what it sees.
	Entity* camera = DeferredTaskSystem::SpawnEntityImmediate(world);
	CameraComponent* lens = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
	    world, camera, Angle::FromDegrees(60.0f), 0.1f, 1000.0f);
	// Post-processing settings of the picture; a blur disc of size 0 turns depth of field off, so all is sharp.
	DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(world, camera)->DOFSize = 0.0f;
	camera->GetTransform().SetGlobalTranslation(Vector(0.0f, 3.0f, 7.0f));
	camera->GetTransform().SetGlobalRotation(Quaternion(Vector::UNIT_X, Angle::FromDegrees(-10.0f)));
	world->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, lens);

	// Sunlight from above and to the side.
	Entity* sun = DeferredTaskSystem::SpawnEntityImmediate(world);
	DeferredTaskSystem::AddComponentImmediate<DirectionalLightComponent>(world, sun, Color(1.0f, 0.95f, 0.85f, 1.0f),
	                                                                     1.5f);
	sun->GetTransform().SetGlobalRotation(Quaternion(Vector::UNIT_Y, Angle::FromDegrees(-30.0f)) *
	                                      Quaternion(Vector::UNIT_X, Angle::FromDegrees(-60.0f)));

	// A grey floor 20 units across, and an orange cube standing on it.
	SpawnMesh(world, "Models/Plane.obj", Vector(0.0f, 0.0f, 0.0f), Vector(10.0f, 1.0f, 10.0f),
	          Material(Color(0.0f, 0.0f, 0.0f, 1.0f), Color(0.3f, 0.32f, 0.35f, 1.0f), 0.9f, 0.0f, 0.5f));
	Spinner = SafePtr<Entity>(
	    SpawnMesh(world, "Models/Cube.obj", Vector(0.0f, 1.2f, 0.0f), Vector(1.0f, 1.0f, 1.0f),
	              Material(Color(0.0f, 0.0f, 0.0f, 1.0f), Color(0.95f, 0.3f, 0.05f, 1.0f), 0.4f, 0.0f, 0.5f)));

	// Particles over the cube, only when Space asks for them: no timed bursts.
	ParticleEmitter::Settings sparks;
	sparks.MaxSize = 200;
	sparks.InitialSize = 0;
	sparks.Spritesheet.SpritePath = "Textures/Particle.png";
	sparks.Spritesheet.SpriteSource = eResourceSource::ENGINE;
	sparks.Spritesheet.SubImages = Vector2f(1.0f, 1.0f);
	sparks.EmitterColor = Color(1.0f, 0.8f, 0.3f, 1.0f);
	sparks.ParticleInitFunc = [](ParticleEmitter::Particle* particle)
	{
		static std::mt19937 random(31u);
		std::uniform_real_distribution<float> spread(-0.05f, 0.05f);
		particle->Velocity = Vector(spread(random), 0.06f + spread(random), spread(random));
		particle->Acceleration = Vector(0.0f, -0.002f, 0.0f);
		particle->Scale = Vector(0.15f, 0.15f, 0.15f);
		particle->LifeTime = 1.5f;
	};
	Entity* burst = DeferredTaskSystem::SpawnEntityImmediate(world);
	burst->GetTransform().SetGlobalTranslation(Vector(0.0f, 2.4f, 0.0f));
	DeferredTaskSystem::AddComponentImmediate<ParticleComponent>(world, burst, sparks)
	    ->GetEmitter()
	    ->SetBurstEnabled(false);
	Burst = SafePtr<Entity>(burst);

	// The score, 20 pixels in from the top left corner of a 720-line screen (screen positions count from the bottom
	// left, in pixels).
	Entity* score = DeferredTaskSystem::SpawnEntityImmediate(world);
	DeferredTaskSystem::AddComponentImmediate<ScreenSpaceTextComponent>(world, score, Vector2i(20, 680), FONT,
	                                                                    eResourceSource::ENGINE, 32, ScoreLine(Score),
	                                                                    Color(1.0f, 1.0f, 1.0f, 1.0f));
	ScoreText = SafePtr<Entity>(score);

	GameEngine->RegisterGameUpdatePhase([this](World* phaseWorld) { Update(phaseWorld); });
	gConsole.LogInfo("@NAME@ is running: press Space");
}

void @NAME@Game::Update(World* world)
{
	const float seconds = static_cast<float>(TimeSystem::GetTimerDeltaTime(world, eEngineTimer::GAMEPLAY));
	if (Entity* spinner = Spinner.Get())
	{
		SpinDegrees = std::fmod(SpinDegrees + SPIN_DEGREES_PER_SECOND * seconds, 360.0f);
		spinner->GetTransform().SetGlobalRotation(Quaternion(Vector::UNIT_Y, Angle::FromDegrees(SpinDegrees)));
	}

	const InputWorldComponent* input = world->GetWorldComponent<InputWorldComponent>();
	if (input->IsClicked(eKey::SPACE))
	{
		++Score;
		ScoreText->GetComponent<ScreenSpaceTextComponent>()->SetText(ScoreLine(Score));
		if (Entity* burst = Burst.Get())
		{
			burst->GetComponent<ParticleComponent>()->GetEmitter()->Emit(BURST_SIZE);
			SoundSystem::PlayOneShot(world, "Sounds/Click.ogg", eResourceSource::ENGINE,
			                         burst->GetTransform().GetGlobalTranslation());
		}
	}
}

void @NAME@Game::Deinit() {}
