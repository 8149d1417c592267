#include "testing/gametestengine.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Vorn::Testing
{
	namespace
	{
		namespace fs = std::filesystem;

		// The configured roots are joined to relative paths as strings, so they must end with a separator.
		std::string AsFolder(const fs::path& path)
		{
			std::string text = fs::absolute(path).lexically_normal().string();
			if (text.empty() || text.back() != '/')
				text += '/';
			return text;
		}
	} // namespace

	GameTestEngine::GameTestEngine(std::unique_ptr<IGame> game, const fs::path& engineAssetsPath,
	                               const fs::path& gameAssetsPath, ScreenSize screenSize)
	    : PreviousDirectory(fs::current_path()), Size(screenSize), PendingGame(std::move(game))
	{
		setenv("ALSOFT_DRIVERS", "null", 0);

		std::string pattern = (fs::temp_directory_path() / "vorn-game-test-XXXXXX").string();
		if (!mkdtemp(pattern.data()))
			throw std::runtime_error("Cannot create a temporary folder for the game test");
		Root = pattern;

		// The engine writes its debug configuration under the engine assets root, so the test gets a root of its own
		// whose entries link to the real ones: the package's folder is never written to.
		const fs::path engineRoot = Root / "Engine";
		fs::create_directories(engineRoot);
		std::error_code error;
		for (const fs::directory_entry& entry : fs::directory_iterator(engineAssetsPath, error))
		{
			if (entry.path().filename() != "Configs")
				fs::create_symlink(fs::absolute(entry.path()), engineRoot / entry.path().filename(), error);
		}

		std::ofstream(Root / "AssetsPathConfig.json") << "{\n    \"EngineAssetsPath\": \"" << AsFolder(engineRoot)
		                                              << "\",\n    \"GameAssetsPath\": \"" << AsFolder(gameAssetsPath)
		                                              << "\",\n    \"RenderingDeviceLibPath\": \"\",\n"
		                                                 "    \"GameLibPath\": \"\"\n}\n";
		fs::current_path(Root);
		EngineInstance = std::make_unique<Engine>();
	}

	GameTestEngine::~GameTestEngine()
	{
		EngineInstance.reset();
		fs::current_path(PreviousDirectory);
		std::error_code ignored;
		fs::remove_all(Root, ignored);
	}

	bool GameTestEngine::Init()
	{
		Game = PendingGame.get();
		if (!EngineInstance->Init(std::move(PendingGame), std::make_unique<TestRenderingDevice>(&DeviceLog, Size)))
		{
			Game = nullptr;
			return false;
		}
		return true;
	}

	void GameTestEngine::RunFrame(u64 frameMilliseconds)
	{
		Clock.AdvanceMilliseconds(frameMilliseconds);
		EngineInstance->Update();
	}

	void GameTestEngine::RunFrames(u64 count, u64 frameMilliseconds)
	{
		for (u64 frame = 0; frame < count; ++frame)
			RunFrame(frameMilliseconds);
	}

	void GameTestEngine::PressKey(eKey key) { EngineInstance->KeyDown(key); }

	void GameTestEngine::ReleaseKey(eKey key) { EngineInstance->KeyUp(key); }
} // namespace Vorn::Testing
