/*
 * Tests the reflection layer: types registered by name, and an RTTIBase object's registered
 * properties saved to and loaded from JSON files. Settings registers two of its three members
 * through a function-local static PropertyManager. DerivedSettings places Settings behind a
 * polymorphic base so the same properties are used from a shifted address. Each serialization test
 * writes and reads its own file through the fixture and the two file helpers, and TearDown deletes
 * that file.
 */
#include "io/fileoutputstream.hpp"
#include "rtti/rttibase.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace Vorn;

namespace
{
	class Settings : public RTTIBase
	{
	public:
		String Path = "default/path/";
		bool Enabled = true;
		// This member is never added in GetPropertyManager, so it is neither written nor read.
		int NotPersisted = 7;

		TypeInfo GetTypeInfo() const override { return TypeManager::Get().RegisterOrGetType("Settings", {}); }

		PropertyManagerBase* GetPropertyManager() override
		{
			// The initializer runs once, on the first call, with the `this` of whichever object
			// asked first; every later call, on any object, returns this same manager.
			static PropertyManager<Settings> manager = [this]
			{
				PropertyManager<Settings> built;
				built.AddProperty(Impl::CreatePropertyInfo(this, &Path, "Path", 0));
				built.AddProperty(Impl::CreatePropertyInfo(this, &Enabled, "Enabled", 0));
				return built;
			}();
			return &manager;
		}
	};

	// Property offsets are relative to the RTTIBase part, which is not at offset 0 here.
	struct Padding
	{
		virtual ~Padding() = default;
		double Filler = 0.0;
	};
	class DerivedSettings : public Padding, public Settings
	{
	};

	// The temporary stream is flushed and closed at the end of the statement, so the file is
	// complete before the next line reads it. Binary mode keeps "\n" untranslated for exact
	// comparisons.
	void WriteFile(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

	std::string ReadFile(const char* path)
	{
		std::ifstream file(path, std::ios::binary);
		std::stringstream content;
		// Copies the whole file; a file that cannot be opened gives an empty string.
		content << file.rdbuf();
		return content.str();
	}

	class RTTISerializationTest : public ::testing::Test
	{
	protected:
		// ctest runs the cases of this suite side by side in one folder, so each needs its own file.
		void SetUp() override
		{
			// For example, "rtti_test_RoundTripThroughJson.json".
			Path =
			    std::string("rtti_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
			// Points into Path's buffer, so it stays valid only while Path is not reassigned.
			FilePath = Path.c_str();
		}
		// A test that never created the file makes remove fail, and that result is ignored.
		void TearDown() override { std::remove(FilePath); }
		std::string Path;
		const char* FilePath = nullptr;
	};
} // namespace

// The second argument lists base types, which GetBases returns in that order.
TEST(TypeManagerTest, SameNameGivesSameType)
{
	const TypeInfo first = TypeManager::Get().RegisterOrGetType("SomeType", {});
	const TypeInfo again = TypeManager::Get().RegisterOrGetType("SomeType", {});
	const TypeInfo other = TypeManager::Get().RegisterOrGetType("OtherType", {first});
	EXPECT_EQ(first, again);
	EXPECT_NE(first, other);
	EXPECT_STREQ(other.GetTypeName(), "OtherType");
	ASSERT_EQ(TypeManager::Get().GetBases(other).GetSize(), 1u);
	EXPECT_EQ(TypeManager::Get().GetBases(other)[0], first);
	EXPECT_FALSE(TypeInfo::INVALID.IsValid());
}

TEST_F(RTTISerializationTest, RoundTripThroughJson)
{
	DerivedSettings written;
	written.Path = "some/where \"quoted\"/";
	written.Enabled = false;
	written.SerializeToFile(FilePath);
	// Keys appear in registration order with a four-space indent, quotes are escaped with a
	// backslash, and the file ends with a newline. NotPersisted does not appear.
	EXPECT_EQ(ReadFile(FilePath), "{\n    \"Path\": \"some/where \\\"quoted\\\"/\",\n    \"Enabled\": false\n}\n");

	// The fresh object's defaults differ from the written values, so equal values after reading
	// must have come from the file.
	DerivedSettings read;
	const DeserializationResult result = read.DeserializeFromFile(FilePath);
	EXPECT_EQ(result.Status, eDeserializationStatus::OK);
	EXPECT_TRUE(result.Problem.IsEmpty());
	EXPECT_EQ(read.Path, written.Path);
	EXPECT_FALSE(read.Enabled);
}

TEST_F(RTTISerializationTest, UnreadableContentKeepsDefaults)
{
	struct Case
	{
		const char* Name;
		const char* Content;
		eDeserializationStatus Status;
		const char* Path;
		bool Enabled;
		const char* Problem;
	};
	// Each case gives the file content, the expected status, Path and Enabled after reading, and
	// text the problem message must contain. A value of the wrong type, or an unknown key, marks
	// the result MALFORMED, yet the other keys are still applied.
	const Case cases[] = {
	    {"not JSON", "{ \"Path\": ", eDeserializationStatus::MALFORMED, "default/path/", true, "is not a JSON object"},
	    {"JSON but not an object", "[1, 2]", eDeserializationStatus::MALFORMED, "default/path/", true,
	     "is not a JSON object"},
	    {"empty file", "", eDeserializationStatus::MALFORMED, "default/path/", true, "is not a JSON object"},
	    {"missing key keeps default", "{\"Enabled\": false}", eDeserializationStatus::OK, "default/path/", false, ""},
	    {"wrong type keeps default, rest is read", "{\"Path\": 5, \"Enabled\": false}",
	     eDeserializationStatus::MALFORMED, "default/path/", false, "property \"Path\" is not a string"},
	    {"unknown key is reported", "{\"Path\": \"p\", \"Enabeld\": false}", eDeserializationStatus::MALFORMED, "p",
	     true, "unknown property \"Enabeld\""},
	};
	for (const Case& c : cases)
	{
		WriteFile(FilePath, c.Content);
		// A fresh object per case, so every case starts from "default/path/" and true.
		Settings settings;
		const DeserializationResult result = settings.DeserializeFromFile(FilePath);
		EXPECT_EQ(result.Status, c.Status) << c.Name;
		EXPECT_EQ(settings.Path, c.Path) << c.Name;
		EXPECT_EQ(settings.Enabled, c.Enabled) << c.Name;
		EXPECT_TRUE(result.Problem.Contains(c.Problem)) << c.Name << ": " << result.Problem.GetCStr();
	}
}

TEST_F(RTTISerializationTest, MissingFileKeepsDefaults)
{
	Settings settings;
	settings.Path = "kept";
	const DeserializationResult result = settings.DeserializeFromFile("no_such_settings_file.json");
	EXPECT_EQ(result.Status, eDeserializationStatus::FILE_MISSING);
	EXPECT_EQ(settings.Path, "kept");
	EXPECT_TRUE(settings.Enabled);
}

TEST_F(RTTISerializationTest, FailedSaveReportsAndKeepsOldFile)
{
	Settings settings;
	EXPECT_THROW(settings.SerializeToFile("no/such/dir/settings.json"), FileIOException);

	// A directory in the way of the final rename must not cost the existing file.
	settings.SerializeToFile(FilePath);
	const std::string before = ReadFile(FilePath);
	const std::string blocked = std::string(FilePath) + ".tmp";
	// A directory now holds the name FilePath + ".tmp", so this save has to fail.
	ASSERT_EQ(std::system(("mkdir -p " + blocked).c_str()), 0);
	settings.Path = "changed";
	EXPECT_THROW(settings.SerializeToFile(FilePath), FileIOException);
	EXPECT_EQ(ReadFile(FilePath), before);
	// std::remove deletes the directory as well, because it is empty.
	std::remove(blocked.c_str());
}

// Settings in a place nothing can be written to (the blocked temporary file stands in for a read-only folder) still
// save when nothing changed, because nothing is written then.
TEST_F(RTTISerializationTest, UnchangedSettingsAreNotWrittenAgain)
{
	Settings settings;
	settings.Path = "kept";
	settings.SerializeToFile(FilePath);
	const std::string before = ReadFile(FilePath);
	const std::string blocked = std::string(FilePath) + ".tmp";
	ASSERT_EQ(std::system(("mkdir -p " + blocked).c_str()), 0);

	// The values equal what the file holds, so nothing is written and the blocked temporary does
	// not matter.
	EXPECT_NO_THROW(settings.SerializeToFile(FilePath));
	EXPECT_EQ(ReadFile(FilePath), before);
	settings.Enabled = !settings.Enabled;
	EXPECT_THROW(settings.SerializeToFile(FilePath), FileIOException) << "a change is written, and fails here";
	std::remove(blocked.c_str());

	// A file holding more than the settings (or other text) is written over.
	WriteFile(FilePath, before + " ");
	// Flipping back makes the values equal the file's settings again, but the extra space makes
	// the text differ, so the file is rewritten and must match `before` exactly.
	settings.Enabled = !settings.Enabled;
	settings.SerializeToFile(FilePath);
	EXPECT_EQ(ReadFile(FilePath), before);
}

TEST(RTTIPropertyDeathTest, UnhandledMemberTypeStops)
{
	struct WithFloat : public RTTIBase
	{
		float Value = 0.f;
		TypeInfo GetTypeInfo() const override { return TypeInfo::INVALID; }
		PropertyManagerBase* GetPropertyManager() override { return nullptr; }
	} object;
	// String and bool members are handled above; a float member ends the process with this
	// message.
	EXPECT_DEATH(Impl::CreatePropertyInfo(&object, &object.Value, "Value", 0), "Unhandled property type!");
}
