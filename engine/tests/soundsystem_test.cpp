/*
 * Tests the engine's sound system against a real OpenAL. The fixture tests run a live engine and
 * read source and listener state back through OpenAL calls, covering playback state, setters,
 * shared resource reference counts, listener choice and one-shot limits and lifetimes. The output
 * tests run a scenario in a child process whose OpenAL mix is written to a WAV file, then parse
 * that file and measure each channel's level and frequency. The silent tests point ALSOFT_DRIVERS
 * at an unknown driver and match the summary line a child prints to stderr. RecordInChildProcess
 * and the silent tests put back the environment variables and the gtest death-test style they
 * change.
 */
#include "audio/soundemittercomponent.hpp"
#include "audio/soundresource.hpp"
#include "audio/soundsystem.hpp"
#include "audio/soundworldcomponent.hpp"

#include "ecs/deferredtasksystem.hpp"
#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"
#include "math/quaternion.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/viewportworldcomponent.hpp"

#include <gtest/gtest.h>

#include <al.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Vorn;
using namespace VornTests;
using namespace std::chrono_literals;

namespace
{
	// Adjacent string literals are concatenated here, so VORN_TEST_SOUNDS_PATH must expand to a
	// string literal.
	const std::string MONO_TONE = VORN_TEST_SOUNDS_PATH "tone_mono.ogg";
	const std::string STEREO_TONE = VORN_TEST_SOUNDS_PATH "tone_stereo.ogg";
	// The shortest clip; the one-shot lifetime test waits for it to finish playing.
	const std::string BLIP = VORN_TEST_SOUNDS_PATH "blip_mono_0.1.ogg";

	// A new camera entity shown in viewport 0, in place of the one the harness put there.
	Entity* SpawnMainCamera(World* world, const Vector& position, const Quaternion& rotation)
	{
		// Spawned immediately so that the transform can be set and the entity returned before any
		// frame runs.
		Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
		entity->GetTransform().SetGlobalTranslation(position);
		entity->GetTransform().SetGlobalRotation(rotation);
		CameraComponent* camera = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
		    world, entity, Angle::FromDegrees(60.0f), 0.1f, 1000.0f);
		// Viewport 0 is the one whose camera the listener-fallback and side tests rely on.
		world->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, camera);
		return entity;
	}

	// Counts non-overlapping matches, because each search resumes just past the previous match.
	// For example, "aaaa" with "aa" gives 2.
	std::size_t CountOccurrences(const std::string& text, const std::string& part)
	{
		std::size_t count = 0;
		for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
			++count;
		return count;
	}

	// An engine on OpenAL Soft's silent null driver (which plays in real time, so offsets move) with emitters on
	// entities under the world's root.
	class SoundSystemTest : public ::testing::Test
	{
	protected:
		// Every test gets a freshly initialised engine, and GetWorld is only usable after this
		// call.
		void SetUp() override { Harness.Init(); }

		World* GetWorld() { return Harness.GetWorld(); }

		// The entity is spawned immediately and moved before the component is added. The path is
		// passed on exactly as given, so a bad path still yields an entity, just with source 0 and
		// no resource.
		Entity* SpawnEmitter(const std::string& path, const Vector& position = Vector(0.0f, 0.0f, 0.0f))
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			entity->GetTransform().SetGlobalTranslation(position);
			GetWorld()->AddComponent<SoundEmitterComponent>(entity, path.c_str(), eResourceSource::NONE, false);
			return entity;
		}

		// This is the OpenAL source name, which is 0 when the sound failed to load.
		static ALuint Source(Entity* entity) { return entity->GetComponent<SoundEmitterComponent>()->GetEmitterID(); }

		static float SourceFloat(Entity* entity, ALenum parameter)
		{
			// Seeded with -1 so that a query which does not write its output reads as -1 rather
			// than as a plausible value.
			ALfloat value = -1.0f;
			alGetSourcef(Source(entity), parameter, &value);
			return value;
		}

		static ALint SourceInt(Entity* entity, ALenum parameter)
		{
			// Seeded with -1 for the same reason as SourceFloat.
			ALint value = -1;
			alGetSourcei(Source(entity), parameter, &value);
			return value;
		}

		// Waits (at most two seconds) until the playing source has moved past `seconds`.
		static float WaitForOffsetPast(Entity* entity, float seconds)
		{
			// The offset is polled every 5 ms. If the deadline passes, the last offset is returned
			// anyway, so callers must assert on the result.
			const auto deadline = std::chrono::steady_clock::now() + 2s;
			float offset = SourceFloat(entity, AL_SEC_OFFSET);
			while (offset <= seconds && std::chrono::steady_clock::now() < deadline)
			{
				std::this_thread::sleep_for(5ms);
				offset = SourceFloat(entity, AL_SEC_OFFSET);
			}
			return offset;
		}

		// Owned by the fixture, so each test's engine is torn down along with it.
		TestEngine Harness;
	};

	// A WAV file's samples, 16-bit, interleaved.
	struct WaveFile
	{
		// A value of 0 means no "fmt " chunk was read, which the output tests' channel assertions
		// catch.
		int Channels = 0;
		int SampleRate = 0;
		std::vector<i16> Samples;
	};

	// Walks the RIFF chunk list, reading only the channel count and the sample rate from "fmt "
	// (body offsets 2 and 4), and stops at the first "data" chunk.
	WaveFile ReadWave(const std::filesystem::path& path)
	{
		WaveFile wave;
		const std::string bytes = ReadFile(path);
		// A file that is too short or has the wrong header yields an empty WaveFile rather than an
		// error.
		if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
			return wave;
		for (std::size_t at = 12; at + 8 <= bytes.size();)
		{
			std::uint32_t chunkSize = 0;
			std::memcpy(&chunkSize, bytes.data() + at + 4, 4);
			const std::string id = bytes.substr(at, 4);
			const std::size_t body = at + 8;
			if (id == "fmt " && body + 16 <= bytes.size())
			{
				std::uint16_t channels = 0;
				std::uint32_t rate = 0;
				std::memcpy(&channels, bytes.data() + body + 2, 2);
				std::memcpy(&rate, bytes.data() + body + 4, 4);
				wave.Channels = channels;
				wave.SampleRate = static_cast<int>(rate);
			}
			if (id == "data")
			{
				// Clamped to the bytes actually present, so a size field larger than the file
				// cannot read past its end. A trailing odd byte is dropped by the division by 2.
				const std::size_t available = std::min<std::size_t>(chunkSize, bytes.size() - body);
				wave.Samples.resize(available / 2);
				std::memcpy(wave.Samples.data(), bytes.data() + body, wave.Samples.size() * 2);
				break;
			}
			// RIFF chunks are padded to an even length. A 5-byte chunk at 12, for example, moves
			// the cursor to 12 + 8 + 5 + 1 = 26.
			at = body + chunkSize + (chunkSize & 1);
		}
		return wave;
	}

	// Root mean square of one channel over frames [first, last).
	double ChannelLevel(const WaveFile& wave, int channel, std::size_t first, std::size_t last)
	{
		// Samples are scaled by 1/32768 into [-1, 1). A constant sample of 16384 gives a level of
		// 0.5, and an empty range gives 0.
		double sum = 0.0;
		for (std::size_t frame = first; frame < last; ++frame)
		{
			// Samples are interleaved, so frame f of channel c sits at f * Channels + c.
			const double sample = wave.Samples[frame * wave.Channels + channel] / 32768.0;
			sum += sample * sample;
		}
		return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
	}

	// Frames of one channel that cross zero upwards, per second, over frames [first, last).
	double ChannelFrequency(const WaveFile& wave, int channel, std::size_t first, std::size_t last)
	{
		// Counts each step from a negative sample to a non-negative one. A 440 Hz tone over 13230
		// frames crosses about 132 times, and 132 * 44100 / 13230 = 440.
		int crossings = 0;
		for (std::size_t frame = first + 1; frame < last; ++frame)
			crossings += wave.Samples[(frame - 1) * wave.Channels + channel] < 0 &&
			                     wave.Samples[frame * wave.Channels + channel] >= 0
			                 ? 1
			                 : 0;
		return crossings * static_cast<double>(wave.SampleRate) / static_cast<double>(last - first);
	}

	// Returns the frame holding the first sample whose magnitude exceeds 300; in stereo, sample
	// index 7 is frame 3.
	std::size_t FirstAudibleFrame(const WaveFile& wave)
	{
		for (std::size_t index = 0; index < wave.Samples.size(); ++index)
			if (std::abs(wave.Samples[index]) > 300)
				return index / static_cast<std::size_t>(wave.Channels);
		// With nothing audible, the result is the sample count rather than a frame count. That is
		// larger than the frame count size()/2, so every caller's "no tone in the mix" assertion
		// fails.
		return wave.Samples.size();
	}

	// Runs `scenario` in a fresh process whose OpenAL writes its mix into a WAV file (OpenAL Soft's wave driver, which
	// mixes in real time and finishes the file when the device closes), and returns that file. OpenAL reads its
	// settings once per process, hence the child.
	WaveFile RecordInChildProcess(const std::function<void()>& scenario)
	{
		// The child runs this test again from its start; it finds the parent's folder through the environment.
		const char* const FOLDER_VARIABLE = "VORN_TEST_WAVE_FOLDER";
		// The child inherits this variable from the parent, so both use one folder and the parent
		// can read the child's file.
		const char* inherited = std::getenv(FOLDER_VARIABLE);
		std::filesystem::path folder;
		if (inherited)
			folder = inherited;
		else
		{
			// mkdtemp replaces the XXXXXX in place, which is why the pattern is held in a mutable
			// string. If it fails, an empty WaveFile comes back.
			std::string pattern = (std::filesystem::temp_directory_path() / "vorn-wave-test-XXXXXX").string();
			if (!mkdtemp(pattern.data()))
				return WaveFile();
			folder = pattern;
			setenv(FOLDER_VARIABLE, folder.c_str(), 1);
		}
		const std::filesystem::path wavePath = folder / "mix.wav";
		const std::filesystem::path configPath = folder / "alsoft.conf";
		// The output tests' ASSERTs on 2 channels and 44100 Hz depend on these settings. HRTF is
		// off so that the level checks compare plain left and right channels.
		WriteFile(configPath, "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\nsample-type = int16\n"
		                      "hrtf = false\n[wave]\nfile = " +
		                          wavePath.string() + "\n");
		// A variable that was unset is later restored as an empty string, not unset.
		const std::string previousDrivers = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
		const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
		setenv("ALSOFT_DRIVERS", "wave", 1);
		setenv("ALSOFT_CONF", configPath.c_str(), 1);
		// The threadsafe style re-executes the test binary instead of forking it, so the child
		// starts a fresh OpenAL that reads the environment set above.
		GTEST_FLAG_SET(death_test_style, "threadsafe");

		// The scenario returns before std::exit, so any engine it built on its stack has been
		// destroyed by then.
		EXPECT_EXIT(
		    {
			    scenario();
			    std::exit(0);
		    },
		    ::testing::ExitedWithCode(0), "");

		GTEST_FLAG_SET(death_test_style, previousStyle);
		setenv("ALSOFT_DRIVERS", previousDrivers.c_str(), 1);
		unsetenv("ALSOFT_CONF");
		unsetenv(FOLDER_VARIABLE);
		// The file is read only after the child has exited, because it is complete only once the
		// device closes. Removal errors are ignored.
		const WaveFile wave = ReadWave(wavePath);
		std::error_code ignored;
		std::filesystem::remove_all(folder, ignored);
		return wave;
	}

	// Runs frames of `harness` for about `duration` of real time, the audio device mixing meanwhile.
	void PlayFor(TestEngine& harness, std::chrono::milliseconds duration)
	{
		// How many frames run depends on timing, since each iteration runs one frame and then
		// sleeps 10 ms until the deadline passes.
		const auto end = std::chrono::steady_clock::now() + duration;
		while (std::chrono::steady_clock::now() < end)
		{
			harness.RunFrame(10);
			std::this_thread::sleep_for(10ms);
		}
	}
} // namespace

TEST_F(SoundSystemTest, PlayGoesOnWhilePlayingReplayRestartsAndPauseResumesWhereItStopped)
{
	Entity* emitter = SpawnEmitter(STEREO_TONE);
	ASSERT_NE(Source(emitter), 0u);
	EXPECT_FALSE(SoundSystem::IsEmmiterActive(GetWorld(), emitter));

	SoundSystem::PlayEmitter(GetWorld(), emitter);
	EXPECT_TRUE(SoundSystem::IsEmmiterActive(GetWorld(), emitter));
	// Passing 0.2 s first leaves a margin, so "kept playing" and "started again" are told apart by
	// the offset comparisons below.
	const float played = WaitForOffsetPast(emitter, 0.2f);
	ASSERT_GT(played, 0.2f);

	// Calling Play while playing must leave the offset where it was or further on.
	SoundSystem::PlayEmitter(GetWorld(), emitter);
	EXPECT_GE(SourceFloat(emitter, AL_SEC_OFFSET), played) << "a playing emitter is not restarted";

	SoundSystem::ReplayEmitter(GetWorld(), emitter);
	EXPECT_LT(SourceFloat(emitter, AL_SEC_OFFSET), played) << "replay starts again";

	// Waiting again gives the pause an offset above zero to hold on to.
	WaitForOffsetPast(emitter, 0.1f);
	SoundSystem::PauseEmitter(GetWorld(), emitter);
	const float paused = SourceFloat(emitter, AL_SEC_OFFSET);
	EXPECT_FALSE(SoundSystem::IsEmmiterActive(GetWorld(), emitter));
	EXPECT_EQ(SourceInt(emitter, AL_SOURCE_STATE), AL_PAUSED);
	SoundSystem::PlayEmitter(GetWorld(), emitter);
	EXPECT_GE(SourceFloat(emitter, AL_SEC_OFFSET), paused) << "play resumes from the pause";
	EXPECT_TRUE(SoundSystem::IsEmmiterActive(GetWorld(), emitter));

	SoundSystem::StopEmitter(GetWorld(), emitter);
	EXPECT_EQ(SourceInt(emitter, AL_SOURCE_STATE), AL_STOPPED);
}

// The setters write straight through to the OpenAL source. Swapping in another sound then leaves
// gain, pitch, looping and offset at OpenAL's defaults and releases the previous resource.
TEST_F(SoundSystemTest, SettersReachTheSourceAndANewSourceStartsFromOpenALsDefaults)
{
	Entity* emitter = SpawnEmitter(MONO_TONE);
	SoundSystem::SetEmitterGain(GetWorld(), emitter, 0.25f);
	SoundSystem::SetEmitterFrequency(GetWorld(), emitter, 1.5f);
	SoundSystem::LoopEmitter(GetWorld(), emitter);
	// This offset is never read back directly; it is set so that the reset to 0.0 after the swap
	// has something to undo.
	SoundSystem::SetEmitterOffsetInSeconds(GetWorld(), emitter, 0.5f);
	EXPECT_FLOAT_EQ(SourceFloat(emitter, AL_GAIN), 0.25f);
	EXPECT_FLOAT_EQ(SourceFloat(emitter, AL_PITCH), 1.5f);
	EXPECT_EQ(SourceInt(emitter, AL_LOOPING), AL_TRUE);
	SoundSystem::UnLoopEmitter(GetWorld(), emitter);
	EXPECT_EQ(SourceInt(emitter, AL_LOOPING), AL_FALSE);
	// Looping is turned back on so that the swap has to clear it.
	SoundSystem::LoopEmitter(GetWorld(), emitter);

	SoundSystem::SetEmitterSource(GetWorld(), emitter, STEREO_TONE.c_str(), eResourceSource::NONE);

	EXPECT_FLOAT_EQ(SourceFloat(emitter, AL_GAIN), 1.0f);
	EXPECT_FLOAT_EQ(SourceFloat(emitter, AL_PITCH), 1.0f);
	EXPECT_EQ(SourceInt(emitter, AL_LOOPING), AL_FALSE);
	EXPECT_FLOAT_EQ(SourceFloat(emitter, AL_SEC_OFFSET), 0.0f);
	EXPECT_EQ(SourceInt(emitter, AL_BUFFER),
	          static_cast<ALint>(emitter->GetComponent<SoundEmitterComponent>()->GetResource()->GetBufferID()));
	EXPECT_EQ(Impl::gALSoundResourcesMap.count(MONO_TONE.c_str()), 0u) << "the old sound had no other user";
}

// Two emitters of one path share one resource with a reference count of 2. Destroying one keeps
// that resource and leaves the other playing, and destroying both empties the global map.
TEST_F(SoundSystemTest, EmittersOfOnePathShareOneResourceUntilTheLastGoes)
{
	Entity* first = SpawnEmitter(MONO_TONE);
	Entity* second = SpawnEmitter(MONO_TONE);
	SoundResource* shared = first->GetComponent<SoundEmitterComponent>()->GetResource();
	ASSERT_NE(shared, nullptr);
	EXPECT_EQ(second->GetComponent<SoundEmitterComponent>()->GetResource(), shared);
	EXPECT_EQ(shared->GetRefCount(), 2u);
	SoundSystem::PlayEmitter(GetWorld(), second);

	DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), first);
	EXPECT_EQ(Impl::gALSoundResourcesMap.size(), 1u);
	EXPECT_TRUE(SoundSystem::IsEmmiterActive(GetWorld(), second));

	DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), second);
	EXPECT_TRUE(Impl::gALSoundResourcesMap.empty());
}

// A failed load logs an error and leaves source 0 and a null resource. The calls below and a frame
// then cause no OpenAL error and never make the emitter active.
TEST_F(SoundSystemTest, EmitterWhoseSoundDidNotLoadIgnoresEveryCall)
{
	ConsoleCapture console;
	Entity* emitter = SpawnEmitter("no/such/sound.ogg");
	EXPECT_TRUE(console.Contains("[ERROR] Resource loading failed! no/such/sound.ogg"));
	EXPECT_EQ(Source(emitter), 0u);
	EXPECT_EQ(emitter->GetComponent<SoundEmitterComponent>()->GetResource(), nullptr);

	SoundSystem::PlayEmitter(GetWorld(), emitter);
	SoundSystem::LoopEmitter(GetWorld(), emitter);
	SoundSystem::SetEmitterGain(GetWorld(), emitter, 0.5f);
	SoundSystem::SetEmitterOffsetInBytes(GetWorld(), emitter, 100);
	Harness.RunFrame(10);
	EXPECT_FALSE(SoundSystem::IsEmmiterActive(GetWorld(), emitter));
	// alGetError also clears OpenAL's error flag, so this reports only errors raised since the
	// last check.
	EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSystemTest, DeviceListAndNamesComeFromTheEngineDevice)
{
	const Dynarray<String>& devices = SoundSystem::GetAvailableDevices();
	ASSERT_GE(devices.GetSize(), 1u);
	// The engine is expected to have opened the first device in the list.
	EXPECT_EQ(SoundSystem::GetDeviceName(), devices[0]);
	EXPECT_NE(GetWorld()->GetWorldComponent<SoundWorldComponent>()->GetNativeContext(), nullptr);
}

TEST_F(SoundSystemTest, ActiveListenerCarriesItsEntityTransformAndGainToOpenAL)
{
	Entity* listener = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
	GetWorld()->AddComponent<SoundListenerComponent>(listener, GetWorld()->GetWorldComponent<SoundWorldComponent>());
	listener->GetTransform().SetGlobalTranslation(Vector(1.0f, 2.0f, 3.0f));
	listener->GetTransform().SetGlobalRotation(Quaternion(Vector::UNIT_Y, Angle::FromDegrees(90.0f)));
	Entity* emitter = SpawnEmitter(MONO_TONE, Vector(-4.0f, 0.5f, 2.0f));

	// The listener's state reaches OpenAL only after the frame run below.
	SoundSystem::ActivateListener(GetWorld(), listener);
	SoundSystem::SetListenerGain(GetWorld(), listener, 0.5f);
	Harness.RunFrame(10);

	ALfloat position[3] = {};
	alGetListenerfv(AL_POSITION, position);
	EXPECT_FLOAT_EQ(position[0], 1.0f);
	EXPECT_FLOAT_EQ(position[2], 3.0f);
	ALfloat orientation[6] = {};
	alGetListenerfv(AL_ORIENTATION, orientation);
	// Turned a quarter about Y, the listener looks down -X.
	EXPECT_NEAR(orientation[0], -1.0f, 1e-5f);
	// The orientation is the forward vector followed by the up vector, so index 4 is up.y. Here
	// forward is (-1, 0, 0) and up is (0, 1, 0).
	EXPECT_NEAR(orientation[4], 1.0f, 1e-5f);
	ALfloat gain = 0.0f;
	alGetListenerf(AL_GAIN, &gain);
	EXPECT_FLOAT_EQ(gain, 0.5f);
	ALfloat source[3] = {};
	alGetSourcefv(Source(emitter), AL_POSITION, source);
	EXPECT_FLOAT_EQ(source[0], -4.0f);
	EXPECT_FLOAT_EQ(source[1], 0.5f);

	SoundSystem::DeactivateListener(GetWorld(), listener);
	EXPECT_EQ(GetWorld()->GetWorldComponent<SoundWorldComponent>()->GetActiveListener(), nullptr);
	alGetListenerfv(AL_POSITION, position);
	// After deactivation the listener is back at the origin with gain 1.
	EXPECT_FLOAT_EQ(position[0], 0.0f) << "with no listener OpenAL's defaults are back";
	alGetListenerf(AL_GAIN, &gain);
	EXPECT_FLOAT_EQ(gain, 1.0f);
}

// The cases run in order and each builds on the last: the camera alone, then the game's listener
// activated, then deactivated, then viewport 0 removed.
TEST_F(SoundSystemTest, ListenerIsTheGamesListenerElseTheMainCameraElseOpenALsDefault)
{
	SpawnMainCamera(GetWorld(), Vector(5.0f, 1.0f, 2.0f), Quaternion(Vector::UNIT_Y, Angle::FromDegrees(90.0f)));
	Entity* listener = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
	GetWorld()->AddComponent<SoundListenerComponent>(listener, GetWorld()->GetWorldComponent<SoundWorldComponent>());
	listener->GetTransform().SetGlobalTranslation(Vector(-7.0f, 0.0f, 0.0f));
	Entity* emitter = SpawnEmitter(MONO_TONE, Vector(-4.0f, 0.5f, 2.0f));

	const struct
	{
		const char* Name;
		std::function<void()> Change;
		Vector Position;
		float ForwardX;
		ALint IsEmitterRelative;
	} cases[] = {
	    // Turned a quarter about Y, the camera looks down -X. Emitters stay heard as from the origin.
	    {"the main camera", [] {}, Vector(5.0f, 1.0f, 2.0f), -1.0f, AL_TRUE},
	    {"the game's listener", [&] { SoundSystem::ActivateListener(GetWorld(), listener); }, Vector(-7.0f, 0.0f, 0.0f),
	     0.0f, AL_FALSE},
	    {"the camera again", [&] { SoundSystem::DeactivateListener(GetWorld(), listener); }, Vector(5.0f, 1.0f, 2.0f),
	     -1.0f, AL_TRUE},
	    {"no camera", [&] { GetWorld()->GetWorldComponent<ViewportWorldComponent>()->RemoveViewport(0); },
	     Vector(0.0f, 0.0f, 0.0f), 0.0f, AL_TRUE},
	};
	// Each case applies its change and runs one frame so the sound phase can push the listener,
	// then reads the listener and the emitter back.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		c.Change();
		Harness.RunFrame(10);
		ALfloat position[3] = {};
		alGetListenerfv(AL_POSITION, position);
		EXPECT_FLOAT_EQ(position[0], c.Position.x);
		EXPECT_FLOAT_EQ(position[1], c.Position.y);
		EXPECT_FLOAT_EQ(position[2], c.Position.z);
		ALfloat orientation[6] = {};
		alGetListenerfv(AL_ORIENTATION, orientation);
		EXPECT_NEAR(orientation[0], c.ForwardX, 1e-5f);
		EXPECT_NEAR(orientation[4], 1.0f, 1e-5f);
		// The source is relative whenever the camera or the default is the listener, and absolute
		// only under the game's listener.
		EXPECT_EQ(SourceInt(emitter, AL_SOURCE_RELATIVE), c.IsEmitterRelative);
		ALfloat source[3] = {};
		alGetSourcefv(Source(emitter), AL_POSITION, source);
		EXPECT_FLOAT_EQ(source[0], -4.0f) << "emitters keep their entity's position";
	}
}

TEST_F(SoundSystemTest, OneShotsNeverExceedTheBoundAndTheOldestMakesWay)
{
	constexpr std::size_t EXTRA = 3;
	std::vector<std::string> paths;
	// Each shot gets its own file name, and so its own resource, so the map entries show exactly
	// which shots were released.
	for (std::size_t index = 0; index < SoundWorldComponent::MAX_ONE_SHOTS + EXTRA; ++index)
	{
		paths.push_back("shot" + std::to_string(index) + ".ogg");
		WriteFile(paths.back(), ReadFile(MONO_TONE));
	}
	const SoundWorldComponent* sound = GetWorld()->GetWorldComponent<SoundWorldComponent>();

	for (const std::string& path : paths)
	{
		SoundSystem::PlayOneShot(GetWorld(), path.c_str(), eResourceSource::NONE, Vector(1.0f, 0.0f, 0.0f));
		EXPECT_LE(sound->GetPlayingOneShotCount(), SoundWorldComponent::MAX_ONE_SHOTS);
	}

	// The one-second sounds all still play: the first ones were stopped to make room, and their sounds let go.
	EXPECT_EQ(sound->GetPlayingOneShotCount(), SoundWorldComponent::MAX_ONE_SHOTS);
	for (std::size_t index = 0; index < paths.size(); ++index)
		EXPECT_EQ(Impl::gALSoundResourcesMap.count(paths[index].c_str()), index < EXTRA ? 0u : 1u) << paths[index];
	EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Reference counts trace the shot's lifetime. The emitter holds 1, the playing shot adds 1 and the
// world's recent list adds 1, giving 3. Once the shot ends and a frame runs, the count is 2; with
// the emitter destroyed it is 1. A new shot raises it to 2, and after its end and a frame it is 1
// again.
TEST_F(SoundSystemTest, OneShotHoldsItsSoundUntilTheSoundPhaseAfterItEndsAndTheWorldKeepsItLoaded)
{
	// An emitter of the same sound shows the one-shot's own references.
	Entity* emitter = SpawnEmitter(BLIP);
	SoundResource* blip = emitter->GetComponent<SoundEmitterComponent>()->GetResource();
	ASSERT_NE(blip, nullptr);
	const SoundWorldComponent* sound = GetWorld()->GetWorldComponent<SoundWorldComponent>();
	const auto waitForTheEnd = [&]
	{
		const auto deadline = std::chrono::steady_clock::now() + 2s;
		// The playing count falls without any frame running, while the reference is held until the
		// next RunFrame.
		while (sound->GetPlayingOneShotCount() != 0 && std::chrono::steady_clock::now() < deadline)
			std::this_thread::sleep_for(5ms);
		return sound->GetPlayingOneShotCount() == 0;
	};

	// One reference for the playing shot, one for the world's recently played sounds.
	SoundSystem::PlayOneShot(GetWorld(), BLIP.c_str(), eResourceSource::NONE, Vector(0.0f, 0.0f, -2.0f), 0.5f);
	EXPECT_EQ(sound->GetPlayingOneShotCount(), 1u);
	EXPECT_EQ(blip->GetRefCount(), 3u);
	ASSERT_TRUE(waitForTheEnd()) << "the tenth of a second never ended";
	EXPECT_EQ(blip->GetRefCount(), 3u) << "given back in the sound phase, not before";
	Harness.RunFrame(10);
	EXPECT_EQ(blip->GetRefCount(), 2u);

	// With no other holder the sound stays loaded for the next shot, which takes no new load.
	DeferredTaskSystem::DestroyEntityImmediate(GetWorld(), emitter);
	EXPECT_EQ(blip->GetRefCount(), 1u);
	SoundSystem::PlayOneShot(GetWorld(), BLIP.c_str(), eResourceSource::NONE, Vector(0.0f, 0.0f, -2.0f));
	EXPECT_EQ(blip->GetRefCount(), 2u);
	ASSERT_TRUE(waitForTheEnd());
	Harness.RunFrame(10);
	EXPECT_EQ(blip->GetRefCount(), 1u);
	// The recent list alone keeps the resource in the global map.
	EXPECT_EQ(Impl::gALSoundResourcesMap.count(BLIP.c_str()), 1u);
	EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSystemTest, OneShotOfASoundThatFailsToLoadIsLoggedOnceAndNeverPlays)
{
	// Two kinds of failure are tried: a missing file, and a present file of 6000 'n' bytes.
	WriteFile("noise.ogg", std::string(6000, 'n'));
	for (const char* path : {"no/such/sound.ogg", "noise.ogg"})
	{
		SCOPED_TRACE(path);
		ConsoleCapture console;
		// Five attempts across five frames must log each message exactly once, so a failed path is
		// not retried.
		for (int frame = 0; frame < 5; ++frame)
		{
			SoundSystem::PlayOneShot(GetWorld(), path, eResourceSource::NONE, Vector(1.0f, 0.0f, 0.0f));
			Harness.RunFrame(10);
		}
		EXPECT_EQ(CountOccurrences(console.GetText(), std::string("[ERROR] Resource loading failed! ") + path), 1u)
		    << console.GetText();
		EXPECT_EQ(CountOccurrences(console.GetText(), std::string("[ERROR] ResourceManager: ") + path), 1u);
		EXPECT_EQ(GetWorld()->GetWorldComponent<SoundWorldComponent>()->GetPlayingOneShotCount(), 0u);
	}
	EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSystemTest, WorldDestroyedWhileOneShotsPlayLetsGoOfTheirSounds)
{
	// The emitter and the odd-indexed shots use MONO_TONE and the even-indexed shots use
	// STEREO_TONE, so exactly two resources are loaded.
	SpawnEmitter(MONO_TONE);
	for (std::size_t index = 0; index < SoundWorldComponent::MAX_ONE_SHOTS; ++index)
		SoundSystem::PlayOneShot(GetWorld(), (index % 2 ? MONO_TONE : STEREO_TONE).c_str(), eResourceSource::NONE,
		                         Vector(static_cast<float>(index), 0.0f, 0.0f));
	ASSERT_EQ(Impl::gALSoundResourcesMap.size(), 2u);

	Harness.DestroyEngine();

	// DestroyEngine must release the playing shots' references as well as the emitter's.
	EXPECT_TRUE(Impl::gALSoundResourcesMap.empty());
}

TEST(SoundSystemDeathTest, UnknownDeviceNameStops)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// Runs in a child process, which must die with the message shown.
	EXPECT_DEATH(
	    {
		    TestEngine harness;
		    harness.Init();
		    SoundSystem::SetDevice("no device of this name");
	    },
	    "OpenAL device creation failed");
}

TEST(SoundSystemOutputTest, PlayedToneReachesTheMixAtItsFrequency)
{
	const WaveFile wave = RecordInChildProcess(
	    []
	    {
		    TestEngine harness;
		    harness.Init();
		    World* world = harness.GetWorld();
		    Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
		    world->AddComponent<SoundEmitterComponent>(entity, MONO_TONE.c_str(), eResourceSource::NONE, false);
		    SoundSystem::PlayEmitter(world, entity);
		    // The tone plays for about 0.6 s of mixing, in real time.
		    PlayFor(harness, 600ms);
	    });

	ASSERT_EQ(wave.Channels, 2);
	ASSERT_EQ(wave.SampleRate, 44100);
	const std::size_t start = FirstAudibleFrame(wave);
	// Stereo, so size()/2 is the frame count. At least 22050 frames, or half a second, must follow
	// the tone's start.
	ASSERT_LT(start + 22050, wave.Samples.size() / 2) << "no tone in the mix";
	const std::size_t end = start + 13230; // 0.3 s of the tone
	EXPECT_NEAR(ChannelFrequency(wave, 0, start, end), 440.0, 10.0);
	EXPECT_NEAR(ChannelFrequency(wave, 1, start, end), 440.0, 10.0);
	// Checks that the tone is loud enough, not only that it has the right frequency.
	EXPECT_GT(ChannelLevel(wave, 0, start, end), 0.15);
}

TEST(SoundSystemOutputTest, MonoEmitterToTheListenersLeftIsLouderOnTheLeftAndFollowsItsEntity)
{
	const WaveFile wave = RecordInChildProcess(
	    []
	    {
		    TestEngine harness;
		    harness.Init();
		    World* world = harness.GetWorld();
		    Entity* listener = DeferredTaskSystem::SpawnEntityImmediate(world);
		    // The listener entity is never moved, so it sits at the origin with its default
		    // rotation.
		    world->AddComponent<SoundListenerComponent>(listener, world->GetWorldComponent<SoundWorldComponent>());
		    SoundSystem::ActivateListener(world, listener);
		    Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
		    entity->GetTransform().SetGlobalTranslation(Vector(-3.0f, 0.0f, 0.0f));
		    world->AddComponent<SoundEmitterComponent>(entity, MONO_TONE.c_str(), eResourceSource::NONE, false);
		    // Looping keeps the tone going through the full second, across the move.
		    SoundSystem::LoopEmitter(world, entity);
		    // A frame before Play pushes the emitter's position to the source before any audio is
		    // mixed.
		    harness.RunFrame(10);
		    SoundSystem::PlayEmitter(world, entity);
		    PlayFor(harness, 500ms);
		    entity->GetTransform().SetGlobalTranslation(Vector(3.0f, 0.0f, 0.0f));
		    PlayFor(harness, 500ms);
	    });

	ASSERT_EQ(wave.Channels, 2);
	const std::size_t start = FirstAudibleFrame(wave);
	// Well inside each half second, away from the move.
	const std::size_t leftFirst = start + 2205;
	const std::size_t leftLast = start + 17640;
	const std::size_t rightFirst = start + 26460;
	const std::size_t rightLast = start + 39690;
	ASSERT_LT(rightLast, wave.Samples.size() / 2) << "no tone in the mix";
	// One channel must be at least 1.5 times louder than the other.
	EXPECT_GT(ChannelLevel(wave, 0, leftFirst, leftLast), 1.5 * ChannelLevel(wave, 1, leftFirst, leftLast));
	EXPECT_GT(ChannelLevel(wave, 1, rightFirst, rightLast), 1.5 * ChannelLevel(wave, 0, rightFirst, rightLast));
}

namespace
{
	// Heard through the camera of viewport 0, at (10, 0, 5) and turned half round so that its right is world -X: a
	// sound placed by the camera is heard on the camera's side, an emitter as from the origin, as it always was.
	struct SideCase
	{
		const char* Name;
		bool IsOneShot;
		Vector Position;
		float Gain;
		int LouderChannel; // 0 left, 1 right
		// The louder channel's level, within a tenth.
		double LouderLevel;
	};

	// gtest prints a parameter through this overload, so failures show the case's name.
	void PrintTo(const SideCase& side, std::ostream* stream) { *stream << side.Name; }

	class SoundSystemSideTest : public ::testing::TestWithParam<SideCase>
	{
	};

	// The half-scale tone panned fully to one side measures about 0.356 there.
	constexpr double FULL_SIDE_LEVEL = 0.356;

	// Camera (10, 0, 5) turned 180 degrees about Y. A point at x = -10 is 20 units off on its
	// right, and x = 30 is 20 units off on its left.
	const SideCase SIDE_CASES[] = {
	    // Twenty units away, a one-shot is as loud as next to the camera, where OpenAL's default distance rule would
	    // leave a twentieth of it.
	    {"OneShotOnTheCamerasRight", true, Vector(-10.0f, 0.0f, 5.0f), 1.0f, 1, FULL_SIDE_LEVEL},
	    {"OneShotOnTheCamerasLeft", true, Vector(30.0f, 0.0f, 5.0f), 1.0f, 0, FULL_SIDE_LEVEL},
	    {"OneShotAtHalfGain", true, Vector(-10.0f, 0.0f, 5.0f), 0.5f, 1, FULL_SIDE_LEVEL / 2.0},
	    // On the camera's right, but left of the origin looking down -Z; three units away, a third as loud.
	    {"EmitterHeardAsFromTheOrigin", false, Vector(-3.0f, 0.0f, 0.0f), 1.0f, 0, FULL_SIDE_LEVEL / 3.0},
	};
} // namespace

TEST_P(SoundSystemSideTest, MonoSoundIsLouderOnItsSide)
{
	const SideCase side = GetParam();
	const WaveFile wave = RecordInChildProcess(
	    [side]
	    {
		    TestEngine harness;
		    harness.Init();
		    World* world = harness.GetWorld();
		    // A half turn about Y, which makes the camera's right world -X.
		    SpawnMainCamera(world, Vector(10.0f, 0.0f, 5.0f), Quaternion(Vector::UNIT_Y, Angle::FromDegrees(180.0f)));
		    // A frame first, so the sound phase has moved the listener to the camera before the
		    // sound starts.
		    harness.RunFrame(10);
		    if (side.IsOneShot)
			    SoundSystem::PlayOneShot(world, MONO_TONE.c_str(), eResourceSource::NONE, side.Position, side.Gain);
		    else
		    {
			    Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
			    entity->GetTransform().SetGlobalTranslation(side.Position);
			    world->AddComponent<SoundEmitterComponent>(entity, MONO_TONE.c_str(), eResourceSource::NONE, false);
			    SoundSystem::PlayEmitter(world, entity);
		    }
		    PlayFor(harness, 600ms);
	    });

	ASSERT_EQ(wave.Channels, 2);
	const std::size_t start = FirstAudibleFrame(wave);
	// At 44100 Hz this window is 0.05 s to 0.4 s after the tone starts.
	const std::size_t first = start + 2205;
	const std::size_t last = start + 17640;
	ASSERT_LT(last, wave.Samples.size() / 2) << "no tone in the mix";
	const double louder = ChannelLevel(wave, side.LouderChannel, first, last);
	EXPECT_GT(louder, 1.5 * ChannelLevel(wave, 1 - side.LouderChannel, first, last));
	// The tolerance is a tenth of the expected level, so 0.356 passes anywhere within 0.0356 of
	// it.
	EXPECT_NEAR(louder, side.LouderLevel, side.LouderLevel / 10.0);
}

// Test names come from SideCase::Name, which therefore must hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sides, SoundSystemSideTest, ::testing::ValuesIn(SIDE_CASES),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return info.param.Name; });

// With no device, 100 frames of valid and failing one-shots must log nothing, leave nothing
// playing and leave nothing loaded.
TEST(SoundSystemSilentTest, OneShotsWithoutADeviceDoNothingAndSayNothing)
{
	const std::string previous = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
	const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// Set before EXPECT_EXIT so that the re-executed child inherits it.
	setenv("ALSOFT_DRIVERS", "no-such-driver", 1);

	EXPECT_EXIT(
	    {
		    TestEngine harness;
		    harness.Init();
		    World* world = harness.GetWorld();
		    ConsoleCapture frames;
		    for (int frame = 0; frame < 100; ++frame)
		    {
			    // Half gain and the failing path are both tried in every frame.
			    SoundSystem::PlayOneShot(world, MONO_TONE.c_str(), eResourceSource::NONE, Vector(1.0f, 0.0f, 0.0f));
			    SoundSystem::PlayOneShot(world, "no/such/sound.ogg", eResourceSource::NONE, Vector(), 0.5f);
			    harness.RunFrame(16);
		    }
		    const std::size_t playing = world->GetWorldComponent<SoundWorldComponent>()->GetPlayingOneShotCount();
		    const bool isAnyLoaded = !Impl::gALSoundResourcesMap.empty();
		    harness.DestroyEngine();
		    std::fprintf(stderr, "frames=[%s] playing=%zu loaded=%d\n", frames.GetText().c_str(), playing, isAnyLoaded);
		    std::exit(0);
	    },
	    ::testing::ExitedWithCode(0), "frames=\\[\\] playing=0 loaded=0");

	setenv("ALSOFT_DRIVERS", previous.c_str(), 1);
	GTEST_FLAG_SET(death_test_style, previousStyle);
}

// With no device, start-up warns exactly once, while emitters still load their sounds (loaded=1).
// Over 600 frames of play and gain calls nothing is logged and no emitter becomes active.
TEST(SoundSystemSilentTest, WithoutADeviceEverythingRunsAndSoundIsOffIsSaidOnce)
{
	const std::string previous = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
	const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	setenv("ALSOFT_DRIVERS", "no-such-driver", 1);

	EXPECT_EXIT(
	    {
		    ConsoleCapture startUp;
		    TestEngine harness;
		    harness.Init();
		    World* world = harness.GetWorld();
		    std::vector<Entity*> emitters;
		    for (int index = 0; index < 3; ++index)
		    {
			    Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
			    world->AddComponent<SoundEmitterComponent>(entity, MONO_TONE.c_str(), eResourceSource::NONE, false);
			    emitters.push_back(entity);
		    }
		    Entity* listener = DeferredTaskSystem::SpawnEntityImmediate(world);
		    world->AddComponent<SoundListenerComponent>(listener, world->GetWorldComponent<SoundWorldComponent>());
		    SoundSystem::ActivateListener(world, listener);
		    const std::string startUpLog = startUp.GetText();
		    ConsoleCapture frames;
		    bool isAnyActive = false;
		    for (int frame = 0; frame < 600; ++frame)
		    {
			    // The emitters are played and their gain set on every frame, and the result is
			    // ORed across all of them, so a single active report fails the test.
			    for (Entity* emitter : emitters)
			    {
				    SoundSystem::PlayEmitter(world, emitter);
				    SoundSystem::SetEmitterGain(world, emitter, 0.5f);
				    isAnyActive = isAnyActive || SoundSystem::IsEmmiterActive(world, emitter);
			    }
			    harness.RunFrame(16);
		    }
		    const std::string warning =
		        "[WARNING] OpenAL: no audio output device could be opened, running without sound";
		    const bool saidOnce =
		        startUpLog.find(warning) != std::string::npos && startUpLog.find(warning) == startUpLog.rfind(warning);
		    std::fprintf(stderr, "once=%d frames=[%s] active=%d loaded=%d\n", saidOnce, frames.GetText().c_str(),
		                 isAnyActive, emitters[0]->GetComponent<SoundEmitterComponent>()->GetResource() != nullptr);
		    std::exit(0);
	    },
	    ::testing::ExitedWithCode(0), "once=1 frames=\\[\\] active=0 loaded=1");

	// The previous driver setting and death-test style are put back for the tests that follow.
	setenv("ALSOFT_DRIVERS", previous.c_str(), 1);
	GTEST_FLAG_SET(death_test_style, previousStyle);
}
