/*
 * Tests the console through gConsole, with each fixture test installing a CaptureStream that
 * records appended text, flushes and unregister calls into a CaptureLog owned by the fixture. The
 * cases cover argument formatting, a flush per line, stream replacement, level filtering,
 * FileOutputStream, and the log-once helpers. Because gConsole outlives every test, TearDown
 * resets the minimum level and reinstalls a standard-output stream.
 */
#include "io/fileoutputstream.hpp"
#include "utils/console.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace Vorn;

namespace
{
	// Kept outside the stream, so the counts stay readable after the console has destroyed the
	// stream.
	struct CaptureLog
	{
		std::string Text;
		int Flushes = 0;
		int Unregisters = 0;
	};

	class CaptureStream : public OutputStream
	{
	public:
		explicit CaptureStream(CaptureLog* log) : Log(log) {}
		void Append(const char* text, std::size_t length) override { Log->Text.append(text, length); }
		void Flush() override { ++Log->Flushes; }
		void OnUnregister() override { ++Log->Unregisters; }

	private:
		CaptureLog* Log;
	};

	// Routes gConsole into a capture for one test and puts standard output back afterwards.
	class ConsoleTest : public ::testing::Test
	{
	protected:
		void SetUp() override { gConsole.RegisterStream(std::make_unique<CaptureStream>(&Captured)); }
		void TearDown() override
		{
			gConsole.SetMinimumLevel(eLogLevel::DEBUG);
			// Replacing the capture calls its OnUnregister, which writes into a CaptureLog of the
			// fixture, still alive here.
			gConsole.RegisterStream(std::make_unique<StdOutStream>());
		}

		CaptureLog Captured;
		CaptureLog SecondCapture; // outlives the test body: TearDown still talks to the installed stream
	};
} // namespace

TEST_F(ConsoleTest, FormatsLinesWithLevelAndArguments)
{
	struct Case
	{
		const char* Name;
		void (*Log)();
		const char* Expected;
	};
	// Captureless lambdas convert to the plain function pointer in Case. In the "not rescanned"
	// case the search resumes after the inserted "{}", so 5 fills the second marker.
	const Case cases[] = {
	    {"string and C string", [] { gConsole.LogInfo("{} {}", String("a"), "b"); }, "[INFO] a b\n"},
	    {"integers in decimal", [] { gConsole.LogDebug("{},{},{}", 42, -7, u64{1} << 40); },
	     "[DEBUG] 42,-7,1099511627776\n"},
	    {"floats with six decimals", [] { gConsole.LogWarning("{} {}", 1.5f, -0.25); },
	     "[WARNING] 1.500000 -0.250000\n"},
	    {"leftover braces stay", [] { gConsole.LogError("a {} b {}", 1); }, "[ERROR] a 1 b {}\n"},
	    {"surplus arguments dropped", [] { gConsole.LogInfo("none", 1, "x"); }, "[INFO] none\n"},
	    {"inserted text is not rescanned", [] { gConsole.LogInfo("{} {}", "{}", 5); }, "[INFO] {} 5\n"},
	    {"no arguments", [] { gConsole.LogInfo("plain {}"); }, "[INFO] plain {}\n"},
	    {"explicit level", [] { gConsole.Log(eLogLevel::ERROR, "x{}", true); }, "[ERROR] xtrue\n"},
	};
	for (const Case& c : cases)
	{
		Captured.Text.clear();
		// Cleared before each case so the expectation sees only that case's line.
		c.Log();
		EXPECT_EQ(Captured.Text, c.Expected) << c.Name;
	}
}

TEST_F(ConsoleTest, EveryLineIsFlushed)
{
	gConsole.LogInfo("one");
	gConsole.LogInfo("two");
	// One flush per line, from WriteLine.
	EXPECT_EQ(Captured.Flushes, 2);
}

TEST_F(ConsoleTest, ReplacedStreamIsToldBeforeItGoes)
{
	CaptureLog& second = SecondCapture;
	gConsole.RegisterStream(std::make_unique<CaptureStream>(&second));
	// The old stream is told before the new one takes over, and afterwards it receives nothing.
	EXPECT_EQ(Captured.Unregisters, 1);
	gConsole.LogInfo("to the second");
	EXPECT_TRUE(Captured.Text.empty());
	EXPECT_EQ(second.Text, "[INFO] to the second\n");
	// The standard stream now writes through the new buffer; std::flush adds no newline, so "raw
	// 3" follows directly.
	gConsole.GetStdStream() << "raw " << 3 << std::flush;
	EXPECT_EQ(second.Text, "[INFO] to the second\nraw 3");
}

TEST_F(ConsoleTest, MinimumLevelDropsLowerLinesWithoutWritingThem)
{
	EXPECT_EQ(gConsole.GetMinimumLevel(), eLogLevel::DEBUG);
	struct Case
	{
		eLogLevel Minimum;
		const char* Expected;
	};
	const Case cases[] = {
	    {eLogLevel::DEBUG, "[DEBUG] d\n[INFO] i\n[WARNING] w 1\n[ERROR] e\n"},
	    {eLogLevel::INFO, "[INFO] i\n[WARNING] w 1\n[ERROR] e\n"},
	    {eLogLevel::WARNING, "[WARNING] w 1\n[ERROR] e\n"},
	    {eLogLevel::ERROR, "[ERROR] e\n"},
	};
	for (const Case& c : cases)
	{
		gConsole.SetMinimumLevel(c.Minimum);
		Captured.Text.clear();
		Captured.Flushes = 0;
		// Levels count 0 to 3 from DEBUG, so a minimum of m shows 4 - m lines and flushes; WARNING
		// (2) shows two.
		gConsole.LogDebug("d");
		gConsole.LogInfo("i");
		gConsole.LogWarning("w {}", 1);
		gConsole.LogError("e");
		EXPECT_EQ(Captured.Text, c.Expected) << GetLogLevelName(c.Minimum);
		// A dropped line reaches the stream in no form, not even as a flush.
		EXPECT_EQ(Captured.Flushes, 4 - static_cast<int>(c.Minimum)) << GetLogLevelName(c.Minimum);
	}
	// A dropped line leaves nothing behind in the formatter for the next shown line.
	gConsole.SetMinimumLevel(eLogLevel::WARNING);
	Captured.Text.clear();
	// Log returns before touching its static builder, so "hidden 7" leaves nothing in it.
	gConsole.LogInfo("hidden {}", 7);
	gConsole.LogWarning("shown {}", 8);
	EXPECT_EQ(Captured.Text, "[WARNING] shown 8\n");
}

TEST(ConsoleDeathTest, MinimumLevelMustBeALevel)
{
	// _COUNT is not a level; the process dies with the check's message.
	EXPECT_DEATH(gConsole.SetMinimumLevel(eLogLevel::_COUNT), "Invalid log level!");
}

TEST(FileOutputStreamTest, WritesAppendedTextAndReportsBadPaths)
{
	const char* path = "fileoutputstream_test.txt";
	{
		FileOutputStream stream(path);
		stream.Append("abc", 3);
		stream.Append("de", 2);
		// Read while the stream is still open, so the text must already be in the file without any
		// close.
		std::ifstream written(path);
		std::stringstream content;
		content << written.rdbuf();
		EXPECT_EQ(content.str(), "abcde") << "each append reaches the file at once";
	}
	std::remove(path);
	// A path inside a missing directory makes the constructor throw.
	EXPECT_THROW(FileOutputStream("no/such/dir/file.txt"), FileIOException);
}

TEST(LogWhenItBeginsTest, SaysASituationWhenItBeginsAndAgainOnlyAfterItEnded)
{
	// Whether the situation holds at each check, and whether that check should log.
	const struct
	{
		bool Holds;
		bool Begins;
	} checks[] = {{false, false}, {true, true},   {true, false}, {true, false},
	              {false, false}, {false, false}, {true, true},  {true, false}};
	LogWhenItBegins single;
	LogWhenItBeginsFor byKey;
	for (std::size_t index = 0; index < std::size(checks); ++index)
	{
		// Logs only on a change from not holding to holding, so the third and fourth true checks
		// stay silent.
		EXPECT_EQ(single.Begins(checks[index].Holds), checks[index].Begins) << "check " << index;
		// Key 7 follows the same course; key 9 holds all along and is said once, whatever key 7 does.
		EXPECT_EQ(byKey.Begins(7, checks[index].Holds), checks[index].Begins) << "check " << index;
		// Key 9 is inserted at the first check and stays in the set, since only key 7 is ever
		// erased.
		EXPECT_EQ(byKey.Begins(9, true), index == 0) << "check " << index;
	}
}
