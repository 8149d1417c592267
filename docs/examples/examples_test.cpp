// Runs the guide's examples in an engine with the testing kit's headless device, so the guide's code is compiled and
// its claims checked.
#include "examples.hpp"

#include <vorn/audio/soundsystem.hpp>
#include <vorn/ecs/world.hpp>
#include <vorn/particles/particlecomponent.hpp>
#include <vorn/pathfinding/gridnavgraph.hpp>
#include <vorn/pathfinding/pathfindingcomponent.hpp>
#include <vorn/rendering/viewportworldcomponent.hpp>
#include <vorn/testing/consolecapture.hpp>
#include <vorn/testing/gametestengine.hpp>
#include <vorn/text/screenspacetextcomponent.hpp>
#include <vorn/utils/console.hpp>

#include <gtest/gtest.h>

using namespace Vorn;
using namespace GuideExamples;

// Defined with C linkage in game.cpp; each test's engine gets a new game from it.
extern "C" IGame* CreateGame();

namespace
{
	// [guide:fixture]
	class GuideExamplesTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// The tests rely on the game's Init having run here: the score, both viewports with
			// cameras, and the game's two phases exist before any test body starts.
			Test = std::make_unique<Testing::GameTestEngine>(std::unique_ptr<IGame>(CreateGame()),
			                                                 VORN_ENGINE_ASSETS_PATH, VORN_GAME_ASSETS_PATH);
			ASSERT_TRUE(Test->Init());
		}
		// gConsole is global and ShowLogging raises its minimum level to INFO, so this reset keeps
		// that change out of later tests.
		void TearDown() override { gConsole.SetMinimumLevel(eLogLevel::DEBUG); }

		World* GetWorld() { return Test->GetWorld(); }
		std::unique_ptr<Testing::GameTestEngine> Test;
	};
	// [/guide:fixture]
} // namespace

// [guide:test]
TEST_F(GuideExamplesTest, EnemyIsDestroyedAtTheEndOfTheFrameItsHealthRunsOut)
{
	Entity* enemy = SpawnEnemy(GetWorld());
	const UniqueID id = enemy->GetID();
	auto isAlive = [&]
	{
		for (Entity* child : GetWorld()->GetRoot()->GetChildren())
			if (child->GetID() == id)
				return true;
		return false;
	};
	// DamagePhase takes one point per frame from the 3 it starts with, so after two frames one
	// remains. The third frame reaches 0 and queues the destruction, and the score grows by one
	// each frame to 3.
	Test->RunFrames(2);
	EXPECT_TRUE(isAlive());
	Test->RunFrame();
	EXPECT_FALSE(isAlive()) << "three points of damage, one a frame";
	EXPECT_EQ(GetScore(GetWorld()), 3);
}
// [/guide:test]

TEST_F(GuideExamplesTest, TurretFollowsItsShip)
{
	Entity* ship = SpawnRedSphere(GetWorld(), Vector(0.0f, 0.0f, 0.0f));
	Entity* turret = SpawnTurret(GetWorld(), ship);
	const Vector turretAt = turret->GetTransform().GetGlobalTranslation();
	// The ship moved to (5, 0, -3) at twice its size: the turret one local unit above it is two world units up.
	EXPECT_NEAR(turretAt.x, 5.0f, 1e-4f);
	EXPECT_NEAR(turretAt.y, 2.0f, 1e-4f);
	EXPECT_NEAR(turretAt.z, -3.0f, 1e-4f);
}

TEST_F(GuideExamplesTest, CamerasFillTwoViewports)
{
	const ViewportWorldComponent* viewports = GetWorld()->GetWorldComponent<ViewportWorldComponent>();
	// Viewport 0 plus the minimap viewport that AddCameras adds during the game's Init.
	ASSERT_EQ(viewports->GetViewports().size(), 2u);
	for (const auto& [id, viewport] : viewports->GetViewports())
		EXPECT_NE(viewport.GetCamera(), nullptr) << "viewport " << id;
}

TEST_F(GuideExamplesTest, BallLandsOnTheGroundAndCrateOnTheFloor)
{
	SpawnGround(GetWorld());
	Entity* ball = SpawnBall(GetWorld(), Vector(0.0f, 3.0f, 0.0f));
	SpawnFloor3D(GetWorld());
	Entity* crate = SpawnCrate(GetWorld(), Vector(0.0f, 3.0f, 0.0f));
	Testing::ConsoleCapture log;
	bool landed = false;
	// Both report functions read only the contacts begun in the latest frame, so they are called
	// after every frame.
	for (int frame = 0; frame < 180 && !landed; ++frame)
	{
		Test->RunFrame();
		landed = HasLanded(GetWorld(), ball);
		ReportImpacts3D(GetWorld());
	}
	EXPECT_TRUE(landed);
	Test->RunFrames(240);
	// The box's half-extent is 0.5 and the plane is y = 0, so a resting crate has its centre at y
	// = 0.5.
	EXPECT_NEAR(crate->GetTransform().GetGlobalTranslation().y, 0.5f, 0.05f) << "resting on the floor";
	EXPECT_TRUE(log.Contains("[INFO] Impact at height ")) << log.GetText();
}

TEST_F(GuideExamplesTest, TitleIsCentredAndParticlesBurst)
{
	ScreenSpaceTextComponent* title = AddCentredTitle(GetWorld(), 1280, 720);
	const float width = title->GetText().GetSize().Width;
	EXPECT_GT(width, 100.0f);
	// 640 is half of 1280; the tolerance of 1 covers the truncation to int in AddCentredTitle.
	EXPECT_NEAR(title->GetScreenPosition().x + width / 2.0f, 640.0f, 1.0f);

	Entity* smoke = SpawnSmoke(GetWorld(), Vector(0.0f, 0.0f, 0.0f));
	SpawnAnimatedSprite(GetWorld(), "Textures/Spritesheet.png");
	Test->RunFrame();
	const u64 before = smoke->GetComponent<ParticleComponent>()->GetEmitter()->GetInstancesCount();
	Explode(smoke);
	Test->RunFrame();
	// Timed bursts of 2 to 6 may add particles as well, so the check is a lower bound.
	EXPECT_GE(smoke->GetComponent<ParticleComponent>()->GetEmitter()->GetInstancesCount(), before + 50);
}

TEST_F(GuideExamplesTest, WalkerFindsAWayAroundTheWall)
{
	std::unique_ptr<GridNavGraph> grid = BuildGrid();
	Entity* walker = SpawnWalker(GetWorld(), grid.get());
	Test->RunFrame();
	const Dynarray<Vector>& path = walker->GetComponent<PathfindingComponent>()->GetPath();
	ASSERT_GE(path.GetSize(), 3u) << "a straight line would cross the wall";
	EXPECT_NEAR(path[path.GetSize() - 1].z, 8.5f, 1e-4f);
	for (const Vector& corner : path)
		EXPECT_TRUE(corner.x < -8.0f || corner.x > 8.0f || std::abs(corner.z - 0.5f) > 0.5f) << "a corner in the wall";
	// Removed before `grid` is destroyed at the end of the scope, because the graph must outlive
	// the component.
	GetWorld()->RemoveComponent<PathfindingComponent>(walker);
}

// OpenAL's null device plays in real time, not by the test's clock, so this checks that both sounds load and start.
TEST_F(GuideExamplesTest, MachineHumsAndTheClickPlaysWithoutAnError)
{
	Testing::ConsoleCapture log;
	Entity* machine = SpawnHummingMachine(GetWorld(), Vector(2.0f, 0.0f, 0.0f));
	PlayClick(GetWorld(), Vector(0.0f, 0.0f, 0.0f));
	Test->RunFrames(10);
	EXPECT_TRUE(SoundSystem::IsEmmiterActive(GetWorld(), machine));
	EXPECT_FALSE(log.Contains("[ERROR]")) << log.GetText();
}

TEST_F(GuideExamplesTest, LoggingDropsLinesBelowTheMinimumLevel)
{
	Testing::ConsoleCapture log;
	ShowLogging();
	DrawDebugShapes(GetWorld(), Vector(1.0f, 1.0f, 1.0f));
	Test->RunFrame();
	EXPECT_FALSE(log.Contains("not written"));
	EXPECT_TRUE(log.Contains("[INFO] Wave 3 of 25 starts\n"));
	// The float is printed with six decimals.
	EXPECT_TRUE(log.Contains("[WARNING] Low health: 0.250000\n"));
	EXPECT_TRUE(log.Contains("[ERROR] Level Moon is missing\n"));
}
