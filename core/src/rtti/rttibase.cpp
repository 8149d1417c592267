/*
 * Writes and reads an object's registered properties as one flat JSON object, keyed by property
 * name. Both directions walk the list from GetPropertyManager() and reach each member through its
 * byte offset from the object's start, and only bool and string properties are handled. Saving
 * builds the whole text first, skips the write when the file already holds exactly that text, and
 * otherwise writes a temporary file and renames it over the target. Loading maps file-read
 * failures onto deserialization statuses, applies each usable value, and joins every problem,
 * unknown keys included, into one message.
 */
#include "rtti/rttibase.hpp"

#include "io/fileoutputstream.hpp"
#include "io/regularfile.hpp"
#include "utils/stringbuilder.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace Vorn
{
	namespace
	{
		// Adds the property's byte offset to the object's address and reinterprets the result; T
		// must be the member's real type, which each caller picks from the property's CoreType.
		template <typename T>
		T& MemberAt(RTTIBase* object, const RTTIProperty& property)
		{
			return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + property.Offset);
		}

		String Quoted(const String& name) { return "\"" + name + "\""; }
	} // namespace

	void PropertyManagerBase::AddProperty(const RTTIProperty& property) { Properties.PushBack(property); }

	void RTTIBase::SerializeToFile(const String& path, eSerializationType type)
	{
		VORN_CHECK(type == eSerializationType::JSON, "Unsupported serialization type!");
		// ordered_json keeps keys in insertion order, so properties appear in registration order
		// and the same values always give the same text, which the unchanged-file check relies on.
		nlohmann::ordered_json root = nlohmann::ordered_json::object();
		for (const RTTIProperty& property : GetPropertyManager()->GetPropertyList())
		{
			const std::string& key = property.Name.GetStdString();
			switch (property.CoreType)
			{
			case eCorePropertyType::BOOL:
				root[key] = MemberAt<bool>(this, property);
				break;
			case eCorePropertyType::STRING:
				root[key] = MemberAt<String>(this, property).GetStdString();
				break;
			default:
				VORN_FAIL("Unhandled property type!");
			}
		}

		// Four-space indent; the trailing newline is part of the text compared against the file.
		const std::string text = root.dump(4) + "\n";
		// A file that holds this text already is left as it is, so settings on a medium the user cannot write (an
		// installed engine's assets) are read without a failed write.
		std::string current;
		// Only text.size() bytes are asked for, enough to compare; a missing or unreadable file
		// fails IsOk and falls through to the write.
		if (ReadRegularFile(path, text.size(), current).IsOk() && current == text)
			return;

		// Write beside the target and rename over it, so a failed write never destroys the old file.
		const String temporaryPath = path + ".tmp";
		{
			std::ofstream file(temporaryPath.GetCStr(), std::ios::binary | std::ios::trunc);
			if (!file)
				throw FileIOException("Cannot open file for writing: " + temporaryPath);
			file.write(text.data(), static_cast<std::streamsize>(text.size()));
			file.close();
			if (!file)
			{
				std::remove(temporaryPath.GetCStr());
				throw FileIOException("Cannot write file: " + temporaryPath);
			}
		}
		// On failure the temporary file is removed and the old target stays as it was.
		if (std::rename(temporaryPath.GetCStr(), path.GetCStr()) != 0)
		{
			std::remove(temporaryPath.GetCStr());
			throw FileIOException("Cannot replace file: " + path);
		}
	}

	DeserializationResult RTTIBase::DeserializeFromFile(const String& path, eSerializationType type)
	{
		VORN_CHECK(type == eSerializationType::JSON, "Unsupported serialization type!");
		DeserializationResult result;

		std::string content;
		// The size limit keeps an oversized file from being read into memory.
		const RegularFileResult file = ReadRegularFile(path, MAX_SERIALIZED_FILE_BYTES, content);
		switch (file.Status)
		{
		case eRegularFileStatus::OK:
			break;
		case eRegularFileStatus::MISSING:
			result.Status = eDeserializationStatus::FILE_MISSING;
			break;
		case eRegularFileStatus::UNREADABLE:
			result.Status = eDeserializationStatus::UNREADABLE;
			break;
		// Every other file status counts as MALFORMED, such as a file that is not regular or is
		// too large.
		default:
			result.Status = eDeserializationStatus::MALFORMED;
			break;
		}
		// Returns before parsing, so no member has been touched.
		if (!file.IsOk())
		{
			result.Problem = file.Problem;
			return result;
		}

		// With exceptions off, bad JSON yields a discarded value instead of throwing.
		const nlohmann::json root = nlohmann::json::parse(content, nullptr, false);
		// An array or number is valid JSON but has no keys to map onto properties.
		if (root.is_discarded() || !root.is_object())
		{
			result.Status = eDeserializationStatus::MALFORMED;
			result.Problem = path + " is not a JSON object";
			return result;
		}

		StringBuilder problems;
		// Any reported problem makes the whole result MALFORMED; messages join with "; ", e.g. a
		// bad bool then an unknown key gives `property "a" is not a boolean; unknown property
		// "x"`.
		auto reportProblem = [&](const String& text)
		{
			result.Status = eDeserializationStatus::MALFORMED;
			if (problems.GetLength() > 0)
				problems.Append("; ");
			problems.Append(text);
		};

		const Dynarray<RTTIProperty>& properties = GetPropertyManager()->GetPropertyList();
		for (const RTTIProperty& property : properties)
		{
			const auto value = root.find(property.Name.GetStdString());
			// An absent key is not a problem: the member keeps its value.
			if (value == root.end())
				continue;
			switch (property.CoreType)
			{
			// A wrongly typed value leaves the member unchanged and loading goes on with the rest.
			case eCorePropertyType::BOOL:
				if (value->is_boolean())
					MemberAt<bool>(this, property) = value->get<bool>();
				else
					reportProblem("property " + Quoted(property.Name) + " is not a boolean");
				break;
			case eCorePropertyType::STRING:
				if (value->is_string())
					MemberAt<String>(this, property) = String(value->get<std::string>());
				else
					reportProblem("property " + Quoted(property.Name) + " is not a string");
				break;
			default:
				VORN_FAIL("Unhandled property type!");
			}
		}

		// Keys we do not know would vanish on the next save; say so rather than drop them quietly.
		for (const auto& item : root.items())
		{
			// Each key is compared against every property name, so the cost is keys times
			// properties.
			bool isKnown = false;
			for (const RTTIProperty& property : properties)
				isKnown = isKnown || property.Name == item.key().c_str();
			if (!isKnown)
				reportProblem("unknown property " + Quoted(String(item.key().c_str())));
		}

		// Stays empty, with Status still OK, when nothing was reported.
		result.Problem = problems.StealString();
		return result;
	}
} // namespace Vorn
