// Test support, preloaded into the launcher by the tests that drive it: at every buffer swap (one per drawn frame)
// it appends the size the log file "console.log" in the working directory has then to the file named by
// VORN_TEST_FRAMES_FILE, one number a line. The tests count frames from it and cut the log into frames.
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
	using SwapFunction = void (*)(SDL_Window*);
	static const auto nextSwap = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
	static const int frames = []
	{
		const char* path = std::getenv("VORN_TEST_FRAMES_FILE");
		return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
	}();

	nextSwap(window);
	if (frames < 0)
		return;
	struct stat log = {};
	const long long size = stat("console.log", &log) == 0 ? static_cast<long long>(log.st_size) : 0;
	char line[32];
	const int length = std::snprintf(line, sizeof(line), "%lld\n", size);
	// One write per frame, so a reader never sees half a number followed by a newline.
	if (write(frames, line, static_cast<std::size_t>(length)) != length)
		return;
}
