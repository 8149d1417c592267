// The check the launcher tests apply to a normal run's log, on logs written here: it must catch a line logged every
// frame and a real ERROR or WARNING, and let the machine's own warnings and one-frame repeats through.
#include "support/logcheck.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace
{
	using namespace VornTests;

	// A log given frame by frame: the first entry is what comes before the first frame ends.
	struct LogCheckCase
	{
		const char* Name;
		std::vector<std::vector<std::string>> Frames;
		bool IsClean;
		// Text the failure message must quote.
		std::string Quoted;
	};

	void PrintTo(const LogCheckCase& logCase, std::ostream* out) { *out << logCase.Name; }

	class LogCheckTest : public testing::TestWithParam<LogCheckCase>
	{
	};

	TEST_P(LogCheckTest, AcceptsOnlyACleanLog)
	{
		const LogCheckCase& logCase = GetParam();
		std::string log;
		std::vector<std::size_t> frameEnds;
		for (std::size_t frame = 0; frame < logCase.Frames.size(); ++frame)
		{
			if (frame > 0)
				frameEnds.push_back(log.size());
			for (const std::string& line : logCase.Frames[frame])
				log += line + "\n";
		}

		// Quiet frames after the case's own, so every case has frames enough to be judged.
		for (std::size_t quiet = 0; quiet < 2 * REPEATED_FRAMES_LIMIT; ++quiet)
			frameEnds.push_back(log.size());

		const testing::AssertionResult result = IsCleanRunLog(log, frameEnds);

		EXPECT_EQ(static_cast<bool>(result), logCase.IsClean) << result.message();
		if (!logCase.IsClean)
		{
			EXPECT_NE(std::string(result.message()).find(logCase.Quoted), std::string::npos) << result.message();
		}
	}

	TEST(LogCheckTest, RefusesToJudgeARunOfTooFewFrames)
	{
		const testing::AssertionResult result = IsCleanRunLog("[INFO] start\n", {13, 13});

		EXPECT_FALSE(result);
		EXPECT_NE(std::string(result.message()).find("only 2 frames drawn"), std::string::npos) << result.message();
	}

	const std::string SCAN = "[DEBUG] Out oColor of type vec4 found.";
	const std::string NO_SKY = "[WARNING] TiledForwardRenderer::UpdateEnvCapture SkyboxWorldComponent not found!";

	INSTANTIATE_TEST_SUITE_P(
	    Logs, LogCheckTest,
	    testing::Values(LogCheckCase{"QuietFrames", {{"[INFO] start"}, {}, {}, {}, {"[DEBUG] Exiting..."}}, true, ""},
	                    LogCheckCase{
	                        "MachineWarnings",
	                        {{"[WARNING] OpenAL: no audio output device could be opened, running without sound",
	                          "[WARNING] Vertical sync could not be enabled, err: That operation is not supported"},
	                         {}},
	                        true,
	                        ""},
	                    // The shader scan names the same output once per program, all before the first frame.
	                    LogCheckCase{"RepeatWithinOneFrame", {{SCAN, SCAN, SCAN, SCAN, SCAN}, {}, {}}, true, ""},
	                    LogCheckCase{"Error",
	                                 {{"[INFO] start", "[ERROR] Failed to load texture: a.png"}, {}},
	                                 false,
	                                 "[ERROR] Failed to load texture: a.png"},
	                    LogCheckCase{"Warning",
	                                 {{}, {"[WARNING] Material library a.mtl is empty"}},
	                                 false,
	                                 "[WARNING] Material library a.mtl is empty"},
	                    // Only the start of the vertical sync line is the machine's.
	                    LogCheckCase{"OtherWarningThatStartsLikeOne",
	                                 {{"[WARNING] Vertical sync could not"}},
	                                 false,
	                                 "[WARNING] Vertical sync could not"},
	                    LogCheckCase{"LineEveryFrame",
	                                 {{}, {"[DEBUG] frame"}, {"[DEBUG] frame"}, {"[DEBUG] frame"}},
	                                 false,
	                                 "in each of 3 frames from frame 1 on: [DEBUG] frame"},
	                    // Two lines logged every frame, each time among others.
	                    LogCheckCase{"InterleavedPerFrameLines",
	                                 {{},
	                                  {"[INFO] a", "[INFO] b"},
	                                  {"[INFO] b", "[INFO] once", "[INFO] a"},
	                                  {"[INFO] a", "[INFO] b"},
	                                  {"[INFO] b", "[INFO] a"}},
	                                 false,
	                                 "in each of 4 frames from frame 1 on: [INFO] b"},
	                    LogCheckCase{"PerFrameWarningIsBothAProblemAndARepeat",
	                                 {{}, {NO_SKY}, {NO_SKY}, {NO_SKY}, {NO_SKY}, {NO_SKY}},
	                                 false,
	                                 "in each of 5 frames from frame 1 on: " + NO_SKY},
	                    // A frame without lines breaks a run.
	                    LogCheckCase{"QuietFrameBetweenRepeats",
	                                 {{}, {"[INFO] x"}, {"[INFO] x"}, {}, {"[INFO] x"}, {"[INFO] x"}},
	                                 true,
	                                 ""}),
	    [](const testing::TestParamInfo<LogCheckCase>& info) { return std::string(info.param.Name); });
} // namespace
