#pragma once

// What the log of a normal run may hold: no ERROR or WARNING line but the ones the test machine itself causes, and no
// line logged again frame after frame. Shared by the tests that run the game and the samples through the launcher.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace VornTests
{
	// Lines that only say what this machine lacks (no sound card, no vertical sync under Xvfb); each is a prefix.
	inline const std::vector<std::string> ENVIRONMENT_LINES = {
	    "[WARNING] OpenAL: no audio output device could be opened, running without sound",
	    "[WARNING] Vertical sync could not be enabled, "};

	// A line in this many frames in a row is logged per frame: a situation that holds is logged when it starts and
	// when it changes, and an event (a key, a load) does not come again in the next frame, let alone two frames on.
	constexpr std::size_t REPEATED_FRAMES_LIMIT = 3;

	// The log cut at the given byte offsets: lines before the first offset, between each two, and after the last.
	// An offset is the log's size when a frame ended, so each part but the first and last holds one frame's lines.
	inline std::vector<std::vector<std::string>> SplitIntoFrames(const std::string& log,
	                                                             const std::vector<std::size_t>& frameEnds)
	{
		std::vector<std::vector<std::string>> frames(1);
		std::size_t nextEnd = 0;
		std::size_t start = 0;
		while (start < log.size())
		{
			while (nextEnd < frameEnds.size() && frameEnds[nextEnd] <= start)
			{
				frames.emplace_back();
				++nextEnd;
			}
			std::size_t end = log.find('\n', start);
			if (end == std::string::npos)
				end = log.size();
			frames.back().push_back(log.substr(start, end - start));
			start = end + 1;
		}
		return frames;
	}

	inline bool IsEnvironmentLine(const std::string& line)
	{
		for (const std::string& prefix : ENVIRONMENT_LINES)
			if (line.rfind(prefix, 0) == 0)
				return true;
		return false;
	}

	// ERROR and WARNING lines other than the environment's, in log order.
	inline std::vector<std::string> FindProblemLines(const std::string& log)
	{
		std::vector<std::string> problems;
		std::istringstream stream(log);
		for (std::string line; std::getline(stream, line);)
			if ((line.rfind("[ERROR]", 0) == 0 || line.rfind("[WARNING]", 0) == 0) && !IsEnvironmentLine(line))
				problems.push_back(line);
		return problems;
	}

	struct RepeatedLine
	{
		std::string Line;
		// Index of the first of the frames in a row that log it (0: the part before the first frame ended).
		std::size_t FirstFrame = 0;
		std::size_t FrameCount = 0;
	};

	// Lines logged in at least REPEATED_FRAMES_LIMIT consecutive frames, each with its longest such run. A line
	// repeated within one frame (the shader scan's per-program lines) does not count.
	inline std::vector<RepeatedLine> FindLinesRepeatedOnConsecutiveFrames(
	    const std::vector<std::vector<std::string>>& frames)
	{
		std::map<std::string, RepeatedLine> current;
		std::map<std::string, RepeatedLine> longest;
		for (std::size_t frame = 0; frame < frames.size(); ++frame)
		{
			std::map<std::string, RepeatedLine> next;
			for (const std::string& line : frames[frame])
			{
				if (next.count(line) != 0)
					continue;
				const auto previous = current.find(line);
				RepeatedLine run = previous != current.end() ? previous->second : RepeatedLine{line, frame, 0};
				++run.FrameCount;
				next[line] = run;
				if (run.FrameCount > longest[line].FrameCount)
					longest[line] = run;
			}
			current.swap(next);
		}
		std::vector<RepeatedLine> repeated;
		for (const auto& [line, run] : longest)
			if (run.FrameCount >= REPEATED_FRAMES_LIMIT)
				repeated.push_back(run);
		return repeated;
	}

	// The whole check of a normal run's log, given where its frames ended; the failure quotes every offending line.
	inline testing::AssertionResult IsCleanRunLog(const std::string& log, const std::vector<std::size_t>& frameEnds)
	{
		// Fewer frames could not show a line logged every frame.
		if (frameEnds.size() < 2 * REPEATED_FRAMES_LIMIT)
			return testing::AssertionFailure() << "only " << frameEnds.size() << " frames drawn, too few to judge";
		const std::vector<std::string> problems = FindProblemLines(log);
		const std::vector<RepeatedLine> repeated =
		    FindLinesRepeatedOnConsecutiveFrames(SplitIntoFrames(log, frameEnds));
		if (problems.empty() && repeated.empty())
			return testing::AssertionSuccess();
		testing::AssertionResult failure = testing::AssertionFailure();
		for (const std::string& line : problems)
			failure << "unexpected: " << line << "\n";
		for (const RepeatedLine& run : repeated)
			failure << "in each of " << run.FrameCount << " frames from frame " << run.FirstFrame << " on: " << run.Line
			        << "\n";
		return failure << "(" << frameEnds.size() << " frames)";
	}
} // namespace VornTests
