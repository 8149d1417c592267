// Runs the launcher program end to end against the display the test runs under, each run in its own folder with
// its own AssetsPathConfig.json.
#include "fixtures/filesystementry.hpp"
#include "support/launcherprocess.hpp"
#include "support/logcheck.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
	namespace fs = std::filesystem;
	using namespace std::chrono_literals;
	using namespace VornTests;

	// Paths fixed at build time by the build system's definitions; the tests write them into each
	// run's AssetsPathConfig.json.
	const std::string DEVICE_LIBRARY = VORN_DEVICE_LIBRARY_PATH;
	const std::string KIVO_GAME_LIBRARY = VORN_KIVO_GAME_LIBRARY_PATH;
	const std::string TEST_GAME_LIBRARY = VORN_TEST_GAME_LIBRARY_PATH;
	const std::string GAME_ASSETS_PATH = VORN_GENERATED_GAME_ASSETS_PATH;

	// The success line the launcher logs after resolving a function from a shared library; the
	// expected text must match the launcher's wording exactly.
	std::string LoadedLine(const std::string& function, const std::string& path)
	{
		return "[INFO] Function [" + function + "] from shared library [" + path + "] loaded succesfully!";
	}

	// What every successful start logs, in order, up to the frame loop; `gameLines` are the game's own.
	std::vector<std::string> StartUpLines(const std::string& gamePath, const std::vector<std::string>& gameLines)
	{
		// Lines such as "[INFO] GL Renderer: " and "[INFO] Ext 0: " stop where driver-specific
		// text begins, so only their start can match.
		std::vector<std::string> lines = {
		    "[DEBUG] SDL initialized.",
		    "[DEBUG] Window created.",
		    "[DEBUG] Engine created.",
		    LoadedLine("VornCreateRenderingDevice", DEVICE_LIBRARY),
		    "[DEBUG] Library libRenderingDevice loaded.",
		    LoadedLine("CreateGame", gamePath),
		    "[DEBUG] Library libGame loaded.",
		    "[DEBUG] Game created",
		    "[INFO] OpenGL context set up successfully",
		    "[INFO] GL Renderer: ",
		    "[INFO] Fitting renderer (0 - Fallback, 1 - Highend): 1",
		    "[DEBUG] Device created.",
		    "[INFO] GLRenderingDevice::Init",
		    "[INFO] OpenGL supported extensions:",
		    "[INFO] Ext 0: ",
		    "[INFO] GLRenderingDevice::CreateUtilityTextures",
		};
		lines.insert(lines.end(), gameLines.begin(), gameLines.end());
		lines.push_back("[DEBUG] Engine initialization and handshake successfull. Starting main loop...");
		return lines;
	}

	// Takes the first list by value, appends the second and returns the copy; neither argument is
	// changed.
	std::vector<std::string> Concatenate(std::vector<std::string> first, const std::vector<std::string>& second)
	{
		first.insert(first.end(), second.begin(), second.end());
		return first;
	}

	// Frames count from 1, so FrameLines(3) gives frames 1, 2 and 3, and FrameLines(0) gives an
	// empty list.
	std::vector<std::string> FrameLines(int frameCount)
	{
		std::vector<std::string> lines;
		for (int frame = 1; frame <= frameCount; ++frame)
			lines.push_back("[INFO] FrameCountingGame frame " + std::to_string(frame));
		return lines;
	}

	const std::vector<std::string> TEST_GAME_INIT_LINES = {"[INFO] FrameCountingGame::RegisterEngine",
	                                                       "[INFO] FrameCountingGame::Init"};
	const std::vector<std::string> SHUTDOWN_LINES = {"[DEBUG] Closing main loop...", "[INFO] FrameCountingGame::Deinit",
	                                                 "[DEBUG] Exiting..."};

	// Waits for the started launcher's frame loop, lets it draw `frameCount` frames, then closes its window. False when
	// the loop never started or ended before those frames; `closeSent` tells whether the window was found.
	bool PlayThenCloseTheWindow(LauncherRun& run, int frameCount, bool& closeSent)
	{
		// The && short-circuits, so frames are waited for only once the log shows the main loop
		// started.
		const bool isRunning = run.WaitForLog([](const std::string& log)
		                                      { return log.find("Starting main loop...") != std::string::npos; }) &&
		                       run.WaitForFrames(frameCount);
		// Set before the early return, so the caller always reads a defined value even when the
		// loop never ran.
		closeSent = false;
		if (!isRunning)
			return false;
		// The window exists before the loop starts; retry only in case the server is slow to list it.
		for (int attempt = 0; attempt < 100 && !closeSent; ++attempt)
		{
			closeSent = RequestWindowClose("VornEngine standalone");
			if (!closeSent)
				std::this_thread::sleep_for(50ms);
		}
		return true;
	}

	// The game's sky seen from above is sand: warm, clearly unlike the device's neutral grey clear colour.
	bool IsSand(const unsigned char* rgb) { return rgb[0] > 60 && rgb[0] > rgb[1] + 8 && rgb[1] > rgb[2] + 8; }
	// Example: (40, 80, 200) is blue because 200 > 150 and 200 > 80.
	bool IsBulletBlue(const unsigned char* rgb) { return rgb[2] > 150 && rgb[2] > rgb[0] + 40; }

	// Checks a single pixel 20 pixels in from the left edge and 20 pixels up from the bottom.
	bool ShowsTheArena(const Screenshot& shot) { return IsSand(shot.At(20, shot.Height - 20)); }

	// The screen once the game shows its arena. The first frame comes after the sky's environment capture, which
	// takes a while on a software renderer; the last screenshot when it never comes.
	Screenshot WaitForTheArena(LauncherRun& run) { return run.WaitForScreen(ShowsTheArena, 80s); }

	// For the message when the arena never showed: whether anything was read, and what the checked pixel was.
	std::string DescribeArenaPixel(const Screenshot& shot)
	{
		// Checked first, so At is never called on a screenshot with no pixels.
		if (shot.IsEmpty())
			return "no screen could be read";
		const unsigned char* rgb = shot.At(20, shot.Height - 20);
		return "the pixel at (20, " + std::to_string(shot.Height - 20) + ") was " + std::to_string(rgb[0]) + ", " +
		       std::to_string(rgb[1]) + ", " + std::to_string(rgb[2]);
	}

	// The player's drone sits where the top-down camera sees the arena's origin: above the screen's centre.
	int CountDronePixels(const Screenshot& shot)
	{
		// Counts every non-sand pixel in an 80-pixel-wide band from a quarter of the height down
		// to half of it. On 1280 x 720 that is columns 600 to 679 and rows 180 to 359, 14,400
		// pixels, of which more than 200 must differ from sand.
		const int centreX = shot.Width / 2;
		int dronePixels = 0;
		for (int y = shot.Height / 4; y < shot.Height / 2; ++y)
			for (int x = centreX - 40; x < centreX + 40; ++x)
				dronePixels += IsSand(shot.At(x, y)) ? 0 : 1;
		return dronePixels;
	}

	// Its bullets: blue, on the way up from the drone.
	int CountBulletPixels(const Screenshot& shot)
	{
		// A 40-pixel-wide column over the top half of the screen; on 1280 x 720, columns 620 to
		// 659 and rows 0 to 359.
		const int centreX = shot.Width / 2;
		int bulletPixels = 0;
		for (int y = 0; y < shot.Height / 2; ++y)
			for (int x = centreX - 20; x < centreX + 20; ++x)
				bulletPixels += IsBulletBlue(shot.At(x, y)) ? 1 : 0;
		return bulletPixels;
	}

	bool ShowsTheDroneFiring(const Screenshot& shot)
	{
		// The same two thresholds the renderer test asserts on its firing screenshot, so holding
		// the key stops only on a frame that passes them.
		return CountDronePixels(shot) > 200 && CountBulletPixels(shot) > 10;
	}

	TEST(LauncherTest, GameQuittingAfterFiveFramesRunsThemAndExitsWithZero)
	{
		LauncherRun run;
		// Run's environment variable tells the test game to quit on its own after five frames.
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY);

		const LauncherResult result = run.Run({{"VORN_TEST_QUIT_AFTER_FRAMES", "5"}});

		ASSERT_EQ(result.ExitCode, 0) << Describe(result);
		const std::vector<std::string> expected = Concatenate(
		    Concatenate(StartUpLines(TEST_GAME_LIBRARY, TEST_GAME_INIT_LINES), FrameLines(5)), SHUTDOWN_LINES);
		EXPECT_TRUE(HasLinesInOrder(result.ConsoleLog, expected));
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[INFO] FrameCountingGame frame "), 5);
		EXPECT_EQ(LastLine(result.ConsoleLog), "[DEBUG] Exiting...");
		// Nothing but the log reaches standard output, so both hold exactly the same lines.
		EXPECT_EQ(result.StandardOutput, result.ConsoleLog);
	}

	// The frames the launcher drew cut its log where each ended, so a line the game logs in every frame shows as one
	// repeated on consecutive frames, and nothing else does.
	TEST(LauncherTest, RecordedFramesCutTheLogAtEachFrameAndShowALineLoggedEveryFrame)
	{
		LauncherRun run;
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY);
		const std::string flood = "[INFO] FrameCountingGame logs this every frame";

		const LauncherResult result =
		    run.Run({{"VORN_TEST_QUIT_AFTER_FRAMES", "10"},
		             {"VORN_TEST_LOG_EVERY_FRAME", flood.substr(std::string("[INFO] ").size())}});

		ASSERT_EQ(result.ExitCode, 0) << Describe(result);
		ASSERT_EQ(result.FrameEnds.size(), 10u) << Describe(result);
		// The game's phase runs before the frame is drawn: frame n's line ends the log's part n - 1.
		const std::vector<std::vector<std::string>> frames = SplitIntoFrames(result.ConsoleLog, result.FrameEnds);
		// Ten frame ends cut the log into eleven parts, the last being whatever follows the tenth
		// frame.
		ASSERT_EQ(frames.size(), 11u);
		for (std::size_t frame = 1; frame <= 10; ++frame)
		{
			const std::vector<std::string>& lines = frames[frame - 1];
			EXPECT_EQ(std::count(lines.begin(), lines.end(), "[INFO] FrameCountingGame frame " + std::to_string(frame)),
			          1)
			    << "part " << frame - 1 << " of\n"
			    << result.ConsoleLog;
		}
		const std::vector<RepeatedLine> repeated = FindLinesRepeatedOnConsecutiveFrames(frames);
		// On failure, IsCleanRunLog's message is printed as the detail of why the repeat count
		// differs.
		ASSERT_EQ(repeated.size(), 1u) << IsCleanRunLog(result.ConsoleLog, result.FrameEnds).message();
		EXPECT_EQ(repeated[0].Line, flood);
		// The flood line appears in parts 0 through 9, so its run starts at part 0 and spans ten
		// parts.
		EXPECT_EQ(repeated[0].FirstFrame, 0u);
		EXPECT_EQ(repeated[0].FrameCount, 10u);
		EXPECT_FALSE(IsCleanRunLog(result.ConsoleLog, result.FrameEnds));
	}

	TEST(LauncherTest, MissingConfigurationLeavesEmptyPathsAndStopsAtDeviceLibraryWithExitCodeOne)
	{
		LauncherRun run;

		// No configuration is written first, so the launcher falls back to defaults with empty
		// library paths.
		const LauncherResult result = run.Run();

		ASSERT_EQ(result.ExitCode, 1) << Describe(result);
		EXPECT_TRUE(HasLinesInOrder(result.ConsoleLog,
		                            {"[DEBUG] SDL initialized.", "[DEBUG] Window created.", "[DEBUG] Engine created.",
		                             "[ERROR] Shared library [] load failed. Error code: empty library path"}));
		// No "Function [" line means no library got as far as resolving a function.
		EXPECT_EQ(result.ConsoleLog.find("Function ["), std::string::npos) << result.ConsoleLog;
		EXPECT_EQ(LastLine(result.ConsoleLog), "[ERROR] Shared library [] load failed. Error code: empty library path");
		EXPECT_EQ(result.StandardOutput, result.ConsoleLog);

		// The launcher writes its defaults into the run folder; both library paths must appear
		// there as empty strings.
		const std::string writtenConfig = ReadFile(run.GetRunFolder() / "AssetsPathConfig.json");
		EXPECT_NE(writtenConfig.find("\"RenderingDeviceLibPath\": \"\""), std::string::npos) << writtenConfig;
		EXPECT_NE(writtenConfig.find("\"GameLibPath\": \"\""), std::string::npos) << writtenConfig;
	}

	struct LibraryFailureCase
	{
		const char* Name;
		std::string DevicePath;
		std::string GamePath;
		// The last lines of the log, in order; the last one ends the run.
		std::vector<std::string> ClosingLines;
		// Part of the loader's error text that must follow "Error code: " in the last line.
		std::string ErrorCodeText;
	};

	// Makes gtest print the case's name instead of the struct's bytes when it describes a
	// parameter.
	void PrintTo(const LibraryFailureCase& failure, std::ostream* stream) { *stream << failure.Name; }

	class LauncherLibraryFailureTest : public testing::TestWithParam<LibraryFailureCase>
	{
	};

	TEST_P(LauncherLibraryFailureTest, LogsTheLoaderErrorLastAndExitsWithOne)
	{
		const LibraryFailureCase& failure = GetParam();
		LauncherRun run;
		run.WriteAssetsPathConfig(failure.DevicePath, failure.GamePath);

		const LauncherResult result = run.Run();

		ASSERT_EQ(result.ExitCode, 1) << Describe(result);
		EXPECT_TRUE(HasLinesInOrder(result.ConsoleLog, failure.ClosingLines));
		const std::string lastLine = LastLine(result.ConsoleLog);
		// The last expected line ends where the loader's error text begins, so it is matched as a
		// prefix of the log's last line.
		EXPECT_TRUE(StartsWith(lastLine, failure.ClosingLines.back())) << result.ConsoleLog;
		EXPECT_NE(lastLine.find(failure.ErrorCodeText), std::string::npos) << lastLine;
		// Every case fails while loading libraries, so the game must never be created.
		EXPECT_EQ(result.ConsoleLog.find("Game created"), std::string::npos) << result.ConsoleLog;
	}

	INSTANTIATE_TEST_SUITE_P(
	    LoaderErrors, LauncherLibraryFailureTest,
	    testing::Values(LibraryFailureCase{"MissingDeviceLibrary",
	                                       "./missingdevice.so",
	                                       TEST_GAME_LIBRARY,
	                                       {"[DEBUG] Engine created.",
	                                        "[ERROR] Shared library [./missingdevice.so] load failed. Error code: "},
	                                       "./missingdevice.so: cannot open shared object file"},
	                    LibraryFailureCase{
	                        "DeviceLibraryWithoutDeviceFactory",
	                        TEST_GAME_LIBRARY,
	                        TEST_GAME_LIBRARY,
	                        {"[DEBUG] Engine created.", "[ERROR] Function [VornCreateRenderingDevice] from shared "
	                                                    "library [" +
	                                                        TEST_GAME_LIBRARY + "] load failed. Error code: "},
	                        "undefined symbol: VornCreateRenderingDevice"},
	                    LibraryFailureCase{"EmptyGameLibraryPath",
	                                       DEVICE_LIBRARY,
	                                       "",
	                                       {LoadedLine("VornCreateRenderingDevice", DEVICE_LIBRARY),
	                                        "[DEBUG] Library libRenderingDevice loaded.",
	                                        "[ERROR] Shared library [] load failed. Error code: "},
	                                       "empty library path"},
	                    LibraryFailureCase{"GameLibraryWithoutGameFactory",
	                                       DEVICE_LIBRARY,
	                                       DEVICE_LIBRARY,
	                                       {"[DEBUG] Library libRenderingDevice loaded.",
	                                        "[ERROR] Function [CreateGame] from shared library [" + DEVICE_LIBRARY +
	                                            "] load failed. Error code: "},
	                                       "undefined symbol: CreateGame"}),
	    [](const testing::TestParamInfo<LibraryFailureCase>& info) { return info.param.Name; });

	TEST(LauncherTest, RealGameRunsForSecondsAndShutsDownOnceWhenTheWindowCloses)
	{
		LauncherRun run;
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, KIVO_GAME_LIBRARY, GAME_ASSETS_PATH);
		// Start returns while the launcher runs; Wait below collects its result.
		run.Start();

		bool closeSent = false;
		// Thirty frames: a few seconds of play on a software renderer, where the first enemy wave comes after two, and
		// frames enough for the log's check below to see a line logged every frame.
		const bool isRunning = PlayThenCloseTheWindow(run, 30, closeSent);
		// Waited for before any ASSERT, so a failing assertion never leaves the launcher running.
		const LauncherResult result = run.Wait();

		ASSERT_TRUE(isRunning) << Describe(result);
		ASSERT_TRUE(closeSent) << "no window titled \"VornEngine standalone\"";
		ASSERT_EQ(result.ExitCode, 0) << Describe(result);
		EXPECT_TRUE(HasLinesInOrder(
		    result.ConsoleLog,
		    Concatenate(StartUpLines(KIVO_GAME_LIBRARY,
		                             {"[INFO] KivoGame::InitCommon", "[INFO] KivoGame::Init register update phases",
		                              "[INFO] DravSystem::Init", "[INFO] DravSystem::CreateCamera"}),
		                {"[DEBUG] Closing main loop...", "[INFO] GameManagerSystem::Deinit",
		                 "[INFO] DravSystem::Cleanup", "[DEBUG] Exiting..."})));
		// Closing the window must end the loop exactly once.
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[DEBUG] Closing main loop..."), 1);
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[ERROR] Resource loading failed!"), 0);
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[ERROR] Error Importing Asset"), 0);
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[ERROR] Failed to load texture: "), 0);
		EXPECT_EQ(LastLine(result.ConsoleLog), "[DEBUG] Exiting...");
		// Fails when a line is logged on consecutive frames, as the frame-cut test above shows.
		EXPECT_TRUE(IsCleanRunLog(result.ConsoleLog, result.FrameEnds));
	}

	// The game on each renderer: the tiled one on the driver's 4.3 context, the forward one where the driver is
	// limited to 3.3.
	struct RendererCase
	{
		const char* Name;
		// Extra environment variables for the launcher. Mesa's version override limits the
		// reported GL version to 3.3, which makes the launcher choose renderer 0.
		std::map<std::string, std::string> Environment;
		const char* FittingRendererLine;
	};

	void PrintTo(const RendererCase& renderer, std::ostream* out) { *out << renderer.Name; }

	class LauncherRendererTest : public testing::TestWithParam<RendererCase>
	{
	};

	TEST_P(LauncherRendererTest, RealGameShowsTheArenaThePlayerAndBlueBulletsWhileSpaceIsHeld)
	{
		LauncherRun run;
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, KIVO_GAME_LIBRARY, GAME_ASSETS_PATH);
		run.Start(GetParam().Environment);

		// Waits up to 80 seconds; the key is held only when the arena actually showed.
		const Screenshot shot = WaitForTheArena(run);
		bool firing = false;
		bool played = false;
		Screenshot firingShot;
		if (!shot.IsEmpty() && ShowsTheArena(shot))
		{
			// Bullets fly 300 units a second towards the top of the screen and live for two seconds; the game fires
			// while space is down, so it stays down until they show.
			firingShot = run.HoldKeyUntilScreen("space", ShowsTheDroneFiring, firing);
			// Some more play after the first shots, for the log's check below.
			played = run.WaitForFrames(10);
		}
		// Closed and waited for before the ASSERTs, so the launcher is never left running when one
		// fails.
		const bool closeSent = RequestWindowClose("VornEngine standalone");
		const LauncherResult result = run.Wait();

		ASSERT_FALSE(shot.IsEmpty()) << "no screen to read";
		ASSERT_TRUE(ShowsTheArena(shot)) << "the sky panorama never showed: " << DescribeArenaPixel(shot)
		                                 << "; window found by name: " << closeSent << "\n"
		                                 << Describe(result);
		ASSERT_TRUE(firing) << "xdotool could not press space";
		ASSERT_FALSE(firingShot.IsEmpty());
		EXPECT_TRUE(played) << Describe(result);
		EXPECT_TRUE(closeSent);
		EXPECT_EQ(result.ExitCode, 0) << Describe(result);

		EXPECT_GT(CountDronePixels(firingShot), 200) << "the player's drone";
		EXPECT_GT(CountBulletPixels(firingShot), 10) << "blue bullets";
		// The chosen renderer's line must appear exactly once, which tells the two cases apart.
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, GetParam().FittingRendererLine), 1) << Describe(result);
		EXPECT_TRUE(IsCleanRunLog(result.ConsoleLog, result.FrameEnds));
	}

	INSTANTIATE_TEST_SUITE_P(
	    Renderers, LauncherRendererTest,
	    testing::Values(RendererCase{"Tiled", {}, "[INFO] Fitting renderer (0 - Fallback, 1 - Highend): 1"},
	                    RendererCase{"Forward",
	                                 {{"MESA_GL_VERSION_OVERRIDE", "3.3"}},
	                                 "[INFO] Fitting renderer (0 - Fallback, 1 - Highend): 0"}),
	    [](const testing::TestParamInfo<RendererCase>& info) { return std::string(info.param.Name); });

	// The frame counter's text: white, with its baseline 300 pixels above the window's bottom-left corner.
	int CountFrameCounterPixels(const Screenshot& shot)
	{
		int white = 0;
		// A box 160 pixels wide from x = 300, with rows from 30 pixels above the baseline to 3
		// below it. On a 720-pixel-high screen that is rows 390 to 423. A pixel counts only if all
		// three channels exceed 200.
		for (int y = shot.Height - 300 - 30; y < shot.Height - 300 + 4; ++y)
			for (int x = 300; x < 300 + 160; ++x)
			{
				const unsigned char* rgb = shot.At(x, y);
				white += (rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200) ? 1 : 0;
			}
		return white;
	}

	TEST(LauncherTest, F10ShowsTheFrameCounterOverTheGameAndF5HidesItAgain)
	{
		LauncherRun run;
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, KIVO_GAME_LIBRARY, GAME_ASSETS_PATH);
		run.Start();

		const Screenshot before = WaitForTheArena(run);
		const bool isPlaying = !before.IsEmpty() && ShowsTheArena(before);
		Screenshot debug;
		Screenshot after;
		bool keysSent = false;
		if (isPlaying)
		{
			// Each key stays down until its effect shows: the game reads keys once a frame, a few frames a second.
			bool f5Sent = false;
			// Shown means more than 60 white pixels in the box; hidden means fewer than 5. The gap
			// keeps a stray light pixel from counting either way.
			debug = run.HoldKeyUntilScreen(
			    "F10", [](const Screenshot& shot) { return CountFrameCounterPixels(shot) > 60; }, keysSent);
			after = run.HoldKeyUntilScreen(
			    "F5", [](const Screenshot& shot) { return CountFrameCounterPixels(shot) < 5; }, f5Sent);
			// True only if both keys could be sent.
			keysSent = keysSent && f5Sent;
		}
		const bool closeSent = RequestWindowClose("VornEngine standalone");
		const LauncherResult result = run.Wait();

		ASSERT_TRUE(isPlaying) << "the game never showed: " << DescribeArenaPixel(before)
		                       << "; window found by name: " << closeSent << "\n"
		                       << Describe(result);
		ASSERT_TRUE(keysSent) << "xdotool could not press the keys";
		ASSERT_FALSE(debug.IsEmpty());
		ASSERT_FALSE(after.IsEmpty());
		EXPECT_TRUE(closeSent);
		EXPECT_EQ(result.ExitCode, 0) << Describe(result);
		// No font error may be logged, since the counter needs a font to draw.
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[ERROR] Font: "), 0) << Describe(result);

		EXPECT_LT(CountFrameCounterPixels(before), 5) << "no counter before debug mode";
		EXPECT_GT(CountFrameCounterPixels(debug), 60) << "\"FPS: n\" in white at (300, 300)";
		EXPECT_LT(CountFrameCounterPixels(after), 5) << "leaving debug mode hides it";
	}

	TEST(LauncherTest, QuitEventAndGameQuitInTheSameFrameShutDownOnceAfterThatFrame)
	{
		LauncherRun run;
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY);

		// The event posted in frame 3 is drained at the start of frame 4, the frame in which the game asks to quit.
		const LauncherResult result =
		    run.Run({{"VORN_TEST_PUSH_QUIT_AT_FRAME", "3"}, {"VORN_TEST_QUIT_AFTER_FRAMES", "4"}});

		ASSERT_EQ(result.ExitCode, 0) << Describe(result);
		EXPECT_TRUE(HasLinesInOrder(result.ConsoleLog, Concatenate(FrameLines(4), SHUTDOWN_LINES)));
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[INFO] FrameCountingGame frame "), 4);
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[DEBUG] Closing main loop..."), 1);
		// Deinit runs once even though both a quit event and the game asked to stop.
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[INFO] FrameCountingGame::Deinit"), 1);
	}

	TEST(LauncherTest, QuitEventAloneStillRunsTheFrameItArrivesIn)
	{
		LauncherRun run;
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY);

		const LauncherResult result =
		    run.Run({{"VORN_TEST_PUSH_QUIT_AT_FRAME", "2"}, {"VORN_TEST_QUIT_AFTER_FRAMES", "0"}});

		ASSERT_EQ(result.ExitCode, 0) << Describe(result);
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[INFO] FrameCountingGame frame "), 3);
		EXPECT_EQ(CountLinesStartingWith(result.ConsoleLog, "[DEBUG] Closing main loop..."), 1);
	}

	// A copy of the engine assets the build lays out, under <root>/Engine/Res, for cases that break one of its files.
	void CopyEngineAssets(const LauncherRun& run)
	{
		// The Engine folder is created first because fs::copy creates the Res target folder but
		// not its parents.
		fs::create_directories(run.GetRoot() / "Engine");
		fs::copy(VORN_BUILD_ENGINE_ASSETS_PATH, run.GetRoot() / "Engine" / "Res", fs::copy_options::recursive);
	}

	// Binary mode writes the text byte for byte; the temporary stream is closed at the end of the
	// statement.
	void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

	// A bad input the launcher must survive: it never aborts, hangs or changes a file the user had.
	struct BadInputCase
	{
		const char* Name;
		// Lays the input out; returns the user's files (relative to the run root) and where each must end up: the
		// same path for files the launcher must leave alone, a backup name for files it moves aside.
		std::function<std::map<std::string, std::string>(LauncherRun&)> Prepare;
		int ExitCode;
		// Lines of the log, in order, each a prefix; the last one is the last line of the log.
		std::vector<std::string> Lines;
		// Runs the launcher as an unprivileged user, so that permission bits the case sets
		// actually stop it; root would pass them.
		bool IsUnprivileged = false;
	};

	void PrintTo(const BadInputCase& badInput, std::ostream* stream) { *stream << badInput.Name; }

	class LauncherBadInputTest : public testing::TestWithParam<BadInputCase>
	{
	};

	TEST_P(LauncherBadInputTest, ExitsCleanlyWithOneLineToFixAndKeepsEveryUserFile)
	{
		const BadInputCase& badInput = GetParam();
		LauncherRun run;
		// The user switch is requested before Prepare, so it applies to the Run below.
		if (badInput.IsUnprivileged && !run.RunNextAsUnprivilegedUser())
			GTEST_SKIP() << "no way to run the launcher as an unprivileged user here (setpriv is missing)";
		const std::map<std::string, std::string> userFiles = badInput.Prepare(run);
		std::map<std::string, std::string> before;
		for (const auto& [path, destination] : userFiles)
			before[path] = DescribeEntry(run.GetRoot() / path);

		const LauncherResult result = run.Run({{"VORN_TEST_QUIT_AFTER_FRAMES", "2"}});

		// A missing log file leaves standard output as the only log.
		const std::string& log = result.StandardOutput;
		// A timeout means the launcher hung, so nothing else is checked.
		ASSERT_FALSE(result.TimedOut) << Describe(result);
		EXPECT_EQ(result.ExitCode, badInput.ExitCode) << Describe(result) << log;
		EXPECT_TRUE(HasLinesInOrder(log, badInput.Lines));
		EXPECT_TRUE(StartsWith(LastLine(log), badInput.Lines.back())) << log;
		// A fatal check message on standard error means the launcher aborted instead of exiting.
		EXPECT_EQ(result.StandardError.find("Fatal check failed"), std::string::npos) << result.StandardError;
		for (const auto& [path, destination] : userFiles)
			EXPECT_EQ(DescribeEntry(run.GetRoot() / destination), before[path]) << path << " -> " << destination;
	}

	const std::string ENGINE_FAILED = "[ERROR] Engine initialization failed; see the errors above. Exiting...";
	const std::string EMPTY_DEVICE_PATH = "[ERROR] Shared library [] load failed. Error code: empty library path";
	const std::string TEST_GAME_EXIT = "[DEBUG] Exiting...";

	// Maps each path to itself, for files the launcher must leave where they are.
	std::map<std::string, std::string> Unchanged(std::initializer_list<std::string> paths)
	{
		std::map<std::string, std::string> files;
		for (const std::string& path : paths)
			files[path] = path;
		return files;
	}

	// A plug-in file cut short: its header is whole but its segments are not.
	std::map<std::string, std::string> WriteTruncatedDevice(LauncherRun& run)
	{
		const std::string library = ReadFile(DEVICE_LIBRARY);
		// Keeps only the first 64 KiB of the real device library, so the start of the file is
		// intact but the rest is missing.
		WriteText(run.GetRunFolder() / "truncated.so", library.substr(0, 64 * 1024));
		run.WriteAssetsPathConfig("./truncated.so", TEST_GAME_LIBRARY);
		return Unchanged({"run/truncated.so"});
	}

	// An asset root under a path of about 3,000 characters, far beyond any usual buffer but within the system's limit,
	// written without its trailing slash.
	std::map<std::string, std::string> WriteLongEngineAssetsPath(LauncherRun& run)
	{
		fs::path folder = run.GetRoot();
		// 14 folder names of 200 characters each, every name under the usual 255-character limit.
		// With separators that adds 2,814 characters to the root.
		for (int level = 0; level < 14; ++level)
			folder /= std::string(200, static_cast<char>('a' + level));
		fs::create_directories(folder);
		// A symlink makes the long path reach the build's engine assets without copying them.
		fs::create_directory_symlink(VORN_BUILD_ENGINE_ASSETS_PATH, folder / "Res");
		// Passed as the fourth argument, the engine assets path, written without a trailing slash.
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY, "", (folder / "Res").string());
		// Nothing here belongs to the user, so no files are checked afterwards.
		return {};
	}

	INSTANTIATE_TEST_SUITE_P(
	    Inputs, LauncherBadInputTest,
	    testing::Values(
	        BadInputCase{
	            "EngineAssetsFolderMissing",
	            [](LauncherRun& run)
	            {
		            run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY, "", "../NoSuchEngine/Res/");
		            // Listing the missing folder as unchanged checks that the launcher does not
		            // create it.
		            return std::map<std::string, std::string>{{"NoSuchEngine", "NoSuchEngine"}};
	            },
	            1,
	            {"[ERROR] Engine shader ../NoSuchEngine/Res/Shaders/cubemapCapture.vert.glsl cannot be read (File "
	             "load failed from all sources, check config); the engine assets folder \"../NoSuchEngine/Res/\" "
	             "(EngineAssetsPath in AssetsPathConfig.json) does not exist",
	             ENGINE_FAILED}},
	        BadInputCase{"ShaderMissingUnderARootWithoutTrailingSlash",
	                     [](LauncherRun& run)
	                     {
		                     CopyEngineAssets(run);
		                     fs::remove(run.GetRoot() / "Engine/Res/Shaders/dof.frag.glsl");
		                     // Without a trailing slash on the root, the shader path logged below
		                     // must still have a single slash before "Shaders".
		                     run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY, "", "../Engine/Res");
		                     return Unchanged({"Engine/Res/Shaders"});
	                     },
	                     1,
	                     {"[ERROR] Engine shader ../Engine/Res/Shaders/dof.frag.glsl cannot be read", ENGINE_FAILED}},
	        BadInputCase{"ShaderWithASyntaxError",
	                     [](LauncherRun& run)
	                     {
		                     CopyEngineAssets(run);
		                     WriteText(run.GetRoot() / "Engine/Res/Shaders/gamma.frag.glsl",
		                               "#version 430 core\nvoid main() { this is not GLSL }\n");
		                     run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY, "", "../Engine/Res/");
		                     return Unchanged({"Engine/Res/Shaders"});
	                     },
	                     1,
	                     {"[ERROR] Shader compilation: ",
	                      "[ERROR] Engine shader ../Engine/Res/Shaders/gamma.frag.glsl does not compile",
	                      ENGINE_FAILED}},
	        BadInputCase{"VeryLongEngineAssetsPath",
	                     WriteLongEngineAssetsPath,
	                     0,
	                     {"[DEBUG] Engine initialization and handshake successfull.", TEST_GAME_EXIT}},
	        BadInputCase{"LogFileIsAFolder",
	                     [](LauncherRun& run)
	                     {
		                     // A folder where the log file goes: the launcher cannot open it and
		                     // logs to standard output only.
		                     fs::create_directory(run.GetRunFolder() / "console.log");
		                     run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY);
		                     return Unchanged({"run/console.log"});
	                     },
	                     0,
	                     {"[WARNING] Logging to standard output only: Cannot open file for writing: console.log",
	                      "[DEBUG] SDL initialized.", TEST_GAME_EXIT}},
	        BadInputCase{"ReadOnlyWorkingFolder",
	                     [](LauncherRun& run)
	                     {
		                     run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY);
		                     // The run folder becomes 755, so the unprivileged launcher can read
		                     // the configuration but can neither create console.log nor rewrite
		                     // the file.
		                     fs::permissions(run.GetRunFolder(), fs::perms::owner_all | fs::perms::group_read |
		                                                             fs::perms::group_exec | fs::perms::others_read |
		                                                             fs::perms::others_exec);
		                     return Unchanged({"run/AssetsPathConfig.json"});
	                     },
	                     0,
	                     {"[WARNING] Logging to standard output only: Cannot open file for writing: console.log",
	                      "[ERROR] Config file AssetsPathConfig.json could not be written", TEST_GAME_EXIT},
	                     true},
	        BadInputCase{"AssetsPathConfigLinksToAnEndlessDevice",
	                     [](LauncherRun& run)
	                     {
		                     // Reading /dev/zero never ends, so the launcher must refuse it as not
		                     // a regular file. The symlink itself is moved to the .bak name.
		                     fs::create_symlink("/dev/zero", run.GetRunFolder() / "AssetsPathConfig.json");
		                     return std::map<std::string, std::string>{
		                         {"run/AssetsPathConfig.json", "run/AssetsPathConfig.json.bak"}};
	                     },
	                     1,
	                     {"[ERROR] Config file AssetsPathConfig.json is malformed (AssetsPathConfig.json: is not a "
	                      "regular file",
	                      EMPTY_DEVICE_PATH}},
	        BadInputCase{"DebugConfigLinksToAnEndlessDevice",
	                     [](LauncherRun& run)
	                     {
		                     CopyEngineAssets(run);
		                     fs::create_directories(run.GetRoot() / "Engine/Res/Configs");
		                     // Removed first because create_symlink fails when the target name
		                     // already exists.
		                     fs::remove(run.GetRoot() / "Engine/Res/Configs/DebugConfig.json");
		                     fs::create_symlink("/dev/zero", run.GetRoot() / "Engine/Res/Configs/DebugConfig.json");
		                     run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY, "", "../Engine/Res/");
		                     return std::map<std::string, std::string>{
		                         {"Engine/Res/Configs/DebugConfig.json", "Engine/Res/Configs/DebugConfig.json.bak"}};
	                     },
	                     0,
	                     {"[ERROR] Config file ../Engine/Res/Configs/DebugConfig.json is malformed", TEST_GAME_EXIT}},
	        BadInputCase{"AssetsPathConfigIsANamedPipe",
	                     [](LauncherRun& run)
	                     {
		                     // Opening a named pipe for reading blocks until a writer appears, so
		                     // the launcher must reject it before reading. It is then moved aside
		                     // like the symlink case.
		                     mkfifo((run.GetRunFolder() / "AssetsPathConfig.json").c_str(), 0644);
		                     return std::map<std::string, std::string>{
		                         {"run/AssetsPathConfig.json", "run/AssetsPathConfig.json.bak"}};
	                     },
	                     1,
	                     {"[ERROR] Config file AssetsPathConfig.json is malformed (AssetsPathConfig.json: is not a "
	                      "regular file",
	                      EMPTY_DEVICE_PATH}},
	        BadInputCase{"MalformedConfigBesideTheUsersOwnBackup",
	                     [](LauncherRun& run)
	                     {
		                     WriteText(run.GetRunFolder() / "AssetsPathConfig.json.bak", "the user's own backup");
		                     WriteText(run.GetRunFolder() / "AssetsPathConfig.json", "{ \"GameLibPath\": ");
		                     // The user's existing .bak must stay as it is, so the malformed file
		                     // moves to the next free name, .bak.1.
		                     return std::map<std::string, std::string>{
		                         {"run/AssetsPathConfig.json.bak", "run/AssetsPathConfig.json.bak"},
		                         {"run/AssetsPathConfig.json", "run/AssetsPathConfig.json.bak.1"}};
	                     },
	                     1,
	                     {"[ERROR] Config file AssetsPathConfig.json is malformed", EMPTY_DEVICE_PATH}},
	        BadInputCase{"UnreadableAssetsPathConfig",
	                     [](LauncherRun& run)
	                     {
		                     run.WriteAssetsPathConfig(DEVICE_LIBRARY, TEST_GAME_LIBRARY);
		                     fs::permissions(run.GetRunFolder() / "AssetsPathConfig.json", fs::perms::none);
		                     // The folder stays writable, so the file is left in place by choice
		                     // even though moving it would be possible.
		                     fs::permissions(run.GetRunFolder(), fs::perms::all);
		                     return Unchanged({"run/AssetsPathConfig.json"});
	                     },
	                     1,
	                     {"[ERROR] Config file AssetsPathConfig.json exists but cannot be read (AssetsPathConfig.json: "
	                      "Permission denied); using the defaults and leaving the file as it is",
	                      EMPTY_DEVICE_PATH},
	                     true},
	        BadInputCase{"TruncatedDevicePlugin",
	                     WriteTruncatedDevice,
	                     1,
	                     {"[ERROR] Shared library [./truncated.so] load failed. Error code: truncated ELF file: a "
	                      "loadable segment lies past its end"}},
	        BadInputCase{"DevicePluginThatIsNoLibrary",
	                     [](LauncherRun& run)
	                     {
		                     WriteText(run.GetRunFolder() / "text.so", "just some text");
		                     run.WriteAssetsPathConfig("./text.so", TEST_GAME_LIBRARY);
		                     return Unchanged({"run/text.so"});
	                     },
	                     1,
	                     {"[ERROR] Shared library [./text.so] load failed. Error code: not an ELF file"}},
	        BadInputCase{"DevicePluginThatIsAFolder",
	                     [](LauncherRun& run)
	                     {
		                     fs::create_directory(run.GetRunFolder() / "folder.so");
		                     run.WriteAssetsPathConfig("./folder.so", TEST_GAME_LIBRARY);
		                     return Unchanged({"run/folder.so"});
	                     },
	                     1,
	                     {"[ERROR] Shared library [./folder.so] load failed. Error code: ./folder.so: is a folder"}}),
	    [](const testing::TestParamInfo<BadInputCase>& info) { return info.param.Name; });

	// The real game over a copy of its assets with a material library whose statements start before any material,
	// textures that are an endless device and a named pipe, and a sky that is an endless device: it starts, plays
	// without those textures, and leaves every file as it was.
	TEST(LauncherTest, RealGameWithBrokenAssetsPlaysAndLeavesTheFilesAlone)
	{
		LauncherRun run;
		const fs::path assets = run.GetRoot() / "Game" / "Res";
		fs::create_directories(assets.parent_path());
		// The game's assets are copied so the broken files below replace only the copies.
		fs::copy(GAME_ASSETS_PATH, assets, fs::copy_options::recursive);
		const fs::path drone = assets / "Models/Drone/OBJ";
		WriteText(drone / "Drone_00.mtl",
		          "Kd 1 1 1\nmap_Kd Drone_00_Albedo.png\nnewmtl DroneMaterial\nmap_Kd endless.png\nmap_Ks pipe.png\n");
		fs::create_symlink("/dev/zero", drone / "endless.png");
		ASSERT_EQ(mkfifo((drone / "pipe.png").c_str(), 0644), 0);
		// Removed first because create_symlink fails when the target name already exists.
		fs::remove(assets / "HDR/HDR.hdr");
		fs::create_symlink("/dev/zero", assets / "HDR/HDR.hdr");
		// Snapshot of the whole asset tree, compared after the run so no file, link or pipe is
		// changed, moved or added.
		const std::string before = DescribeEntry(assets);
		run.WriteAssetsPathConfig(DEVICE_LIBRARY, KIVO_GAME_LIBRARY, assets.string());
		run.Start();

		bool closeSent = false;
		const bool isRunning = PlayThenCloseTheWindow(run, 20, closeSent);
		const LauncherResult result = run.Wait();

		ASSERT_TRUE(isRunning) << Describe(result);
		EXPECT_TRUE(closeSent);
		EXPECT_EQ(result.ExitCode, 0) << Describe(result);
		// The expected order is sky first, then the material warning, then the two textures, then
		// shutdown.
		EXPECT_TRUE(HasLinesInOrder(result.ConsoleLog,
		                            {"[INFO] Vorn::LoadImageHDR Failed to load: " + assets.string() + "/HDR/HDR.hdr",
		                             "[WARNING] Material library " + (drone / "Drone_00.mtl").string() +
		                                 " has statements before its first newmtl line; they are ignored",
		                             "[INFO] Vorn::LoadImage Failed to load: " + (drone / "endless.png").string(),
		                             "[INFO] Vorn::LoadImage Failed to load: " + (drone / "pipe.png").string(),
		                             "[DEBUG] Closing main loop...", "[DEBUG] Exiting..."}));
		EXPECT_EQ(DescribeEntry(assets), before);
	}
} // namespace
