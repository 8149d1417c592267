#pragma once

// The testing kit: runs a game's own IGame inside a real engine with no window, no GPU and no sound card, so a game's
// tests step frames with a fixed time and look at the world.
//
//   #include <vorn/testing/gametestengine.hpp>
//
//   Vorn::Testing::GameTestEngine test(std::make_unique<MyGame>(), VORN_ENGINE_ASSETS_PATH, MY_GAME_ASSETS_PATH);
//   ASSERT_TRUE(test.Init());
//   test.RunFrames(600);                       // ten seconds of game time at 60 frames a second
//   Vorn::World* world = test.GetWorld();      // inspect entities and components as usual
//
// Link the test against the CMake target Vorn::Testing (it brings Vorn::Engine). Its parts can also be used alone:
// TestRenderingDevice (the headless device), ManualClock (the engine's time stands still until a test advances it)
// and ConsoleCapture (the log goes into a string).

#include "defines.hpp"
#include "engine.hpp"
#include "testing/manualclock.hpp"
#include "testing/testrenderingdevice.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace Vorn::Testing
{
	// One engine around a game, in a private temporary working folder that is removed with it. Only one engine exists
	// at a time in a process (the engine is the global gEngine), so build one per test.
	class GameTestEngine
	{
	public:
		// `engineAssetsPath` is the engine's assets folder (VORN_ENGINE_ASSETS_PATH in a game built with
		// vorn_add_game), `gameAssetsPath` the game's own; both are read, never written. The engine opens OpenAL's
		// silent null device unless ALSOFT_DRIVERS is already set. `screenSize` is what the headless device reports.
		GameTestEngine(std::unique_ptr<IGame> game, const std::filesystem::path& engineAssetsPath,
		               const std::filesystem::path& gameAssetsPath, ScreenSize screenSize = {1280, 720});
		~GameTestEngine();
		GameTestEngine(const GameTestEngine&) = delete;
		GameTestEngine& operator=(const GameTestEngine&) = delete;

		// Hands the game and the headless device to the engine, which calls the game's RegisterEngine and Init.
		// False when the engine could not start (the log says why).
		bool Init();
		// Advances the clock by `frameMilliseconds`, then runs one whole frame (every phase, the game's included).
		void RunFrame(u64 frameMilliseconds = 16);
		// RunFrame `count` times.
		void RunFrames(u64 count, u64 frameMilliseconds = 16);

		// Input goes through the engine as the launcher sends it; the next frame's input phase applies it.
		void PressKey(eKey key);
		void ReleaseKey(eKey key);

		Engine& GetEngine() { return *EngineInstance; }
		World* GetWorld() const { return EngineInstance->GetWorld(); }
		// The game the engine owns; null after Init failed.
		IGame* GetGame() const { return Game; }
		ManualClock& GetClock() { return Clock; }
		// Every call the engine made on the headless device: textures, meshes, texts, particle updates, frames.
		const TestRenderingDeviceLog& GetDeviceLog() const { return DeviceLog; }
		// The temporary folder the engine runs in (its working directory while this object lives).
		const std::filesystem::path& GetWorkingFolder() const { return Root; }

	private:
		std::filesystem::path Root;
		std::filesystem::path PreviousDirectory;
		ManualClock Clock;
		TestRenderingDeviceLog DeviceLog;
		ScreenSize Size;
		std::unique_ptr<IGame> PendingGame;
		IGame* Game = nullptr;
		std::unique_ptr<Engine> EngineInstance;
	};
} // namespace Vorn::Testing
