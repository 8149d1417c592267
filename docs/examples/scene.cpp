// The guide's examples of entities, components, transforms, meshes, cameras, lights and the sky. The guide quotes the
// parts between "// [guide:name]" and "// [/guide:name]"; the test beside these files runs them.
#include "examples.hpp"

#include <vorn/ecs/deferredtasksystem.hpp>
#include <vorn/ecs/world.hpp>
#include <vorn/rendering/ambientlightworldcomponent.hpp>
#include <vorn/rendering/camera/cameracomponent.hpp>
#include <vorn/rendering/lights/directionallightcomponent.hpp>
#include <vorn/rendering/lights/pointlightcomponent.hpp>
#include <vorn/rendering/lights/spotlightcomponent.hpp>
#include <vorn/rendering/meshrenderingcomponent.hpp>
#include <vorn/rendering/postprocesssettingscomponent.hpp>
#include <vorn/rendering/skyboxworldcomponent.hpp>
#include <vorn/rendering/viewportworldcomponent.hpp>
#include <vorn/resources/meshresource.hpp>

using namespace Vorn;

// [guide:component]
// A component is a plain class deriving from ComponentBase; a game's own types need no registration.
class HealthComponent : public ComponentBase
{
public:
	explicit HealthComponent(int points) : Points(points) {}
	int Points;
};

// A world component: one per world, for state that belongs to no entity.
class ScoreWorldComponent : public ComponentBase
{
public:
	int Score = 0;
};
// [/guide:component]

namespace GuideExamples
{
	// [guide:entities]
	Entity* SpawnEnemy(World* world)
	{
		// Immediate: the entity and its component exist as soon as the calls return.
		Entity* enemy = DeferredTaskSystem::SpawnEntityImmediate(world);
		DeferredTaskSystem::AddComponentImmediate<HealthComponent>(world, enemy, 3);
		return enemy;
	}

	// A system is a function over the world, registered as one of the game's update phases.
	void DamagePhase(World* world)
	{
		for (auto [health] : world->IterateComponents<HealthComponent>())
		{
			health->Points -= 1;
			// Deferred: the entity (and its children) goes in this frame's deferred task phase, after rendering, so
			// the rest of this frame's phases still see it.
			if (health->Points <= 0)
				DeferredTaskSystem::DestroyEntity(world, health->GetOwner());
		}
		world->GetWorldComponent<ScoreWorldComponent>()->Score += 1;
	}
	// [/guide:entities]

	void AddScore(World* world)
	{
		// [guide:world-component]
		world->AddWorldComponent<ScoreWorldComponent>();
		// [/guide:world-component]
	}

	// [guide:transforms]
	Entity* SpawnTurret(World* world, Entity* ship)
	{
		Entity* turret = DeferredTaskSystem::SpawnEntityImmediate(world);
		// A child moves with its parent: its local transform is relative to the parent's.
		turret->SetParent(ship);
		turret->GetTransform().SetLocalTranslation(Vector(0.0f, 1.0f, 0.0f));
		turret->GetTransform().SetLocalRotation(Quaternion(Vector::UNIT_Y, Angle::FromDegrees(90.0f)));
		// Global values are in world space; setting one changes the local value to match.
		ship->GetTransform().SetGlobalTranslation(Vector(5.0f, 0.0f, -3.0f));
		ship->GetTransform().SetGlobalScale(Vector(2.0f, 2.0f, 2.0f));
		return turret;
	}
	// [/guide:transforms]

	// [guide:mesh]
	Entity* SpawnRedSphere(World* world, const Vector& position)
	{
		Entity* ball = DeferredTaskSystem::SpawnEntityImmediate(world);
		MeshRenderingComponent* mesh = DeferredTaskSystem::AddComponentImmediate<MeshRenderingComponent>(
		    world, ball, "Models/Sphere.obj", eResourceSource::ENGINE);
		// One material per part of the model: emissive, albedo, roughness, metallic, opacity mask threshold.
		const Material red(Color(0.0f, 0.0f, 0.0f, 1.0f), Color(0.9f, 0.1f, 0.1f, 1.0f), 0.3f, 0.0f, 0.5f);
		if (mesh->GetMesh()) // null when the file could not be loaded (the log says why)
			for (std::size_t part = 0; part < mesh->GetMesh()->GetSubMeshes().GetSize(); ++part)
				mesh->SetMaterial(part, red);
		ball->GetTransform().SetGlobalTranslation(position);
		return ball;
	}
	// [/guide:mesh]

	// [guide:cameras]
	CameraComponent* AddCameras(World* world)
	{
		// A perspective camera: 60 degrees of vertical field of view, drawing from 0.1 to 1000 units away.
		Entity* eye = DeferredTaskSystem::SpawnEntityImmediate(world);
		CameraComponent* perspective = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
		    world, eye, Angle::FromDegrees(60.0f), 0.1f, 1000.0f);
		DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(world, eye);
		eye->GetTransform().SetGlobalTranslation(Vector(0.0f, 2.0f, 10.0f)); // cameras look along -Z
		ViewportWorldComponent* viewports = world->GetWorldComponent<ViewportWorldComponent>();
		viewports->SetCamera(0, perspective); // viewport 0 fills the screen and needs a camera

		// An orthographic camera for a 2D game: 10 units tall, 16:9, in a second viewport over the bottom right
		// quarter of the screen (rectangles in fractions of the screen, from the bottom left).
		Entity* map = DeferredTaskSystem::SpawnEntityImmediate(world);
		CameraComponent* orthographic = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
		    world, map, -5.0f, 5.0f, -5.0f * 16.0f / 9.0f, 5.0f * 16.0f / 9.0f, -100.0f, 100.0f);
		map->GetTransform().SetGlobalRotation(Quaternion(Vector::UNIT_X, Angle::FromDegrees(-90.0f))); // look down
		const u64 minimap = viewports->AddViewport(AARect(Vector2f(0.5f, 0.0f), Vector2f(0.5f, 0.5f)));
		viewports->SetCamera(minimap, orthographic);
		return perspective;
	}
	// [/guide:cameras]

	// [guide:lights]
	void AddLightsAndSky(World* world)
	{
		// The sky panorama (an equirectangular Radiance HDR image) is drawn behind everything and lights the scene.
		world->AddWorldComponent<SkyboxWorldComponent>("HDR/Sky.hdr", eResourceSource::ENGINE);
		// The engine adds a dim white ambient light; change it through its world component.
		world->GetWorldComponent<AmbientLightWorldComponent>()->SetIntensity(0.1f);

		// Lights shine along their entity's -Z: turn the entity to aim them.
		Entity* sun = DeferredTaskSystem::SpawnEntityImmediate(world);
		DeferredTaskSystem::AddComponentImmediate<DirectionalLightComponent>(world, sun, Color(1.0f, 0.95f, 0.9f, 1.0f),
		                                                                     3.0f);
		sun->GetTransform().SetGlobalRotation(Quaternion(Vector::UNIT_X, Angle::FromDegrees(-60.0f)));

		// Point and spot lights: colour, intensity, range in world units (and the spot's cone angles in degrees).
		Entity* lamp = DeferredTaskSystem::SpawnEntityImmediate(world);
		DeferredTaskSystem::AddComponentImmediate<PointLightComponent>(world, lamp, Color::RED, 2.0f, 8.0f);
		lamp->GetTransform().SetGlobalTranslation(Vector(0.0f, 3.0f, 0.0f));
		Entity* torch = DeferredTaskSystem::SpawnEntityImmediate(world);
		DeferredTaskSystem::AddComponentImmediate<SpotLightComponent>(world, torch, Color::WHITE, 5.0f, 20.0f, 12.0f,
		                                                              17.0f);
	}
	// [/guide:lights]
} // namespace GuideExamples

namespace GuideExamples
{
	int GetScore(World* world) { return world->GetWorldComponent<ScoreWorldComponent>()->Score; }
} // namespace GuideExamples
