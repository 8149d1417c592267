/*
 * Checks that GameTestEngine, wrapped around a TestGame, moves the process into a private working
 * folder as soon as it is constructed. Init then runs the game's init with the engine and exposes
 * the given engine root inside that folder. RunFrames and RunFrame step the world with a given
 * frame time, and pressed keys reach the world's input on the next frame. Destroying the engine
 * deinitialises the game, deletes the folder and restores the previous working directory. The
 * fixture builds its own asset roots in a temporary directory.
 */
#include "testing/gametestengine.hpp"

#include "ecs/deferredtasksystem.hpp"
#include "ecs/world.hpp"
#include "fixtures/filesystementry.hpp"
#include "fixtures/tempworkingdirectory.hpp"
#include "fixtures/testgame.hpp"
#include "input/inputworldcomponent.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/viewportworldcomponent.hpp"
#include "time/timesystem.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Vorn;
using namespace VornTests;

// The testing kit's engine around a game: what a game's own test relies on.
namespace
{
	namespace fs = std::filesystem;

	// Asset roots of the test's own: an engine root with one file, and an empty game root.
	class GameTestEngineTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// The engine root holds one known file to read back through the private folder, while
			// the game root exists but stays empty.
			WriteFile(Folder.GetRoot() / "assets" / "engine" / "Models" / "Thing.txt", "engine file");
			fs::create_directories(Folder.GetRoot() / "assets" / "game");
			// Log keeps a pointer to Trace, and both are fixture members, so they live for the
			// whole test.
			Log.Trace = &Trace;
		}

		// The camera phase needs a camera in viewport 0; the test game adds none.
		void AddPhaseThatPutsACamera(TestGame* game)
		{
			game->AddPhaseOnInit(
			    [](World* world)
			    {
				    ViewportWorldComponent* viewports = world->GetWorldComponent<ViewportWorldComponent>();
				    // Init phases run every frame, as the key test below shows, so a camera is
				    // added only while viewport 0 has none.
				    if (viewports->GetViewports().at(0).GetCamera())
					    return;
				    viewports->SetCamera(0, DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
				                                world, world->GetRoot(), Angle::FromDegrees(60.0f), 0.1f, 100.0f));
			    });
		}

		fs::path EngineAssets() const { return Folder.GetRoot() / "assets" / "engine"; }
		fs::path GameAssets() const { return Folder.GetRoot() / "assets" / "game"; }

		TempWorkingDirectory Folder;
		std::vector<std::string> Trace;
		TestGameLog Log;
	};
} // namespace

TEST_F(GameTestEngineTest, RunsTheGameInAPrivateFolderAndLeavesTheAssetRootsAsTheyWere)
{
	// Snapshots of the working directory and of the engine assets, compared once the engine is
	// gone.
	const fs::path before = fs::current_path();
	const std::string engineAssetsBefore = DescribeEntry(EngineAssets());
	fs::path working;
	{
		auto game = std::make_unique<TestGame>(&Log);
		TestGame* gamePointer = game.get();
		Testing::GameTestEngine test(std::move(game), EngineAssets(), GameAssets());
		working = test.GetWorkingFolder();
		// The constructor already switched the working directory, before Init is called.
		EXPECT_EQ(fs::current_path(), working);
		EXPECT_NE(working.string().find("vorn-game-test-"), std::string::npos);

		ASSERT_TRUE(test.Init());
		EXPECT_EQ(test.GetGame(), gamePointer);
		EXPECT_EQ(Log.InitCalls, 1);
		EXPECT_EQ(Log.RegisteredEngine, &test.GetEngine());
		// The engine reads the roots it was given: the engine file is there, through the private root.
		EXPECT_EQ(ReadFile(working / "Engine" / "Models" / "Thing.txt"), "engine file");
		// The debug config is written under the private folder's Engine directory, and the final
		// check shows nothing was written into the given engine root.
		EXPECT_TRUE(fs::exists(working / "Engine" / "Configs" / "DebugConfig.json")) << "written in the private root";
	}
	// Leaving the scope destroyed the engine: the game was deinitialised once, its folder was
	// removed and the working directory restored.
	EXPECT_EQ(Log.DeinitCalls, 1);
	EXPECT_FALSE(fs::exists(working));
	EXPECT_EQ(fs::current_path(), before);
	EXPECT_EQ(DescribeEntry(EngineAssets()), engineAssetsBefore) << "nothing written into the engine assets";
}

TEST_F(GameTestEngineTest, FramesAdvanceTheClockByTheirTimeAndKeysReachTheNextFrame)
{
	auto game = std::make_unique<TestGame>(&Log);
	AddPhaseThatPutsACamera(game.get());
	bool spaceSeen = false;
	game->AddPhaseOnInit([&spaceSeen](World* world)
	                     { spaceSeen = world->GetWorldComponent<InputWorldComponent>()->IsPressed(eKey::SPACE); });
	Testing::GameTestEngine test(std::move(game), EngineAssets(), GameAssets());
	ASSERT_TRUE(test.Init());

	// 60 frames of 20 ms each render the world once per frame and bring the gameplay timer to
	// about 1.2 s. The 0.021 tolerance allows for one frame's time lost if the first frame starts
	// the timer.
	test.RunFrames(60, 20);
	EXPECT_EQ(Log.FramesRun, 60u);
	EXPECT_EQ(test.GetDeviceLog().RenderWorldCalls, 60);
	EXPECT_NEAR(TimeSystem::GetTimerElapsedTime(test.GetWorld(), eEngineTimer::GAMEPLAY), 1.2, 0.021)
	    << "60 frames of 20 ms (the first frame may start the timer)";

	// A key pressed between frames is seen only once the next frame runs, and a release likewise
	// shows only after one more frame.
	test.PressKey(eKey::SPACE);
	EXPECT_FALSE(spaceSeen);
	test.RunFrame();
	EXPECT_TRUE(spaceSeen);
	test.ReleaseKey(eKey::SPACE);
	test.RunFrame();
	EXPECT_FALSE(spaceSeen);
}
