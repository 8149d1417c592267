// The guide's example of a whole game: the IGame a game library hands the launcher, and where its phases go.
#include "examples.hpp"

#include <vorn/ecs/world.hpp>
#include <vorn/pathfinding/gridnavgraph.hpp>

#include <memory>

using namespace Vorn;
using namespace GuideExamples;

// [guide:game]
class MyGame : public Vorn::IGame
{
public:
	// First: the engine exists, its world too, but none of the engine's world components yet.
	void RegisterEngine(Vorn::Engine* engine) override { GameEngine = engine; }

	// Last in Engine::Init: build the scene and register the game's phases, which run every frame in this order
	// between the engine's PREUPDATE and POSTUPDATE phases.
	void Init() override
	{
		World* world = GameEngine->GetWorld();
		AddScore(world);
		AddCameras(world);
		AddLightsAndSky(world);
		SpawnRedSphere(world, Vector(0.0f, 1.0f, 0.0f));
		Grid = BuildGrid();
		GameEngine->RegisterGameUpdatePhase(PlayerInputPhase);
		GameEngine->RegisterGameUpdatePhase(DamagePhase);
	}

	// First in the engine's destructor, while the world and everything in it still exist.
	void Deinit() override {}

	Vorn::Engine* GameEngine = nullptr;
	std::unique_ptr<GridNavGraph> Grid; // outlives the world's pathfinding components: the game dies after the world
};

// The game library's one exported function; the launcher finds it by this name and owns what it returns.
extern "C" Vorn::IGame* CreateGame() { return new MyGame(); }
// [/guide:game]
