/*
 * Declares the guide's example functions, defined in scene.cpp and gameplay.cpp, so the game and
 * the test call the same code. Forward declarations let callers that only pass pointers skip the
 * engine headers; the test includes the full headers it dereferences. Most functions act on the
 * given World and return the entity or component they create, so the caller can check it.
 */
#pragma once

// The functions of the guide's examples, for the game and the test that run them.
#include <vorn/engine.hpp>
#include <vorn/math/vector.hpp>
#include <vorn/utils/string.hpp>

#include <memory>

namespace Vorn
{
	class CameraComponent;
	class Entity;
	class GridNavGraph;
	class ScreenSpaceTextComponent;
	class World;
} // namespace Vorn

namespace GuideExamples
{
	Vorn::Entity* SpawnEnemy(Vorn::World* world);
	void DamagePhase(Vorn::World* world);
	void AddScore(Vorn::World* world);
	// Reads the world component that AddScore adds, so AddScore must have run on that world first.
	int GetScore(Vorn::World* world);
	Vorn::Entity* SpawnTurret(Vorn::World* world, Vorn::Entity* ship);
	Vorn::Entity* SpawnRedSphere(Vorn::World* world, const Vorn::Vector& position);
	Vorn::CameraComponent* AddCameras(Vorn::World* world);
	void AddLightsAndSky(Vorn::World* world);

	void PlayerInputPhase(Vorn::World* world);
	Vorn::Entity* SpawnBall(Vorn::World* world, const Vorn::Vector& position);
	Vorn::Entity* SpawnGround(Vorn::World* world);
	bool HasLanded(Vorn::World* world, Vorn::Entity* ball);
	Vorn::Entity* SpawnCrate(Vorn::World* world, const Vorn::Vector& position);
	Vorn::Entity* SpawnFloor3D(Vorn::World* world);
	void ReportImpacts3D(Vorn::World* world);
	void PlayClick(Vorn::World* world, const Vorn::Vector& where);
	Vorn::Entity* SpawnHummingMachine(Vorn::World* world, const Vorn::Vector& where);
	Vorn::ScreenSpaceTextComponent* AddCentredTitle(Vorn::World* world, int screenWidth, int screenHeight);
	Vorn::Entity* SpawnSmoke(Vorn::World* world, const Vorn::Vector& position);
	// Expects an entity carrying a ParticleComponent, such as the one SpawnSmoke returns.
	void Explode(Vorn::Entity* emitter);
	Vorn::Entity* SpawnAnimatedSprite(Vorn::World* world, const Vorn::String& sheet);
	void DrawDebugShapes(Vorn::World* world, const Vorn::Vector& target);
	// The caller owns the graph and must keep it alive for as long as any PathfindingComponent
	// uses it.
	std::unique_ptr<Vorn::GridNavGraph> BuildGrid();
	Vorn::Entity* SpawnWalker(Vorn::World* world, const Vorn::GridNavGraph* grid);
	void ShowLogging();
} // namespace GuideExamples
