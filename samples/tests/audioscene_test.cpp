/*
 * Tests the samples' audio scene through the shared fixture: each test starts with the scene
 * shown, presses keys or runs frames, and reads the result back from the emitter component, the
 * sound world component and the screen-space text lines. The fixture's helpers find the one
 * emitter, match whole text lines, sort the two click markers left to right, and run frames for a
 * span of real time, because OpenAL plays on the wall clock. Key sequences are replayed on a fresh
 * scene by showing scene 0 and then this one again. One test decodes the click asset on its own,
 * and a death test reruns the scene in a child process that has no usable audio driver.
 */
#include "audio/oggvorbisdecoder.hpp"
#include "audio/soundemittercomponent.hpp"
#include "audio/soundresource.hpp"
#include "audio/soundsystem.hpp"
#include "audio/soundworldcomponent.hpp"
#include "ecs/entity.hpp"
#include "rendering/meshrenderingcomponent.hpp"
#include "support/samplestest.hpp"
#include "text/screenspacetextcomponent.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace Vorn;

namespace
{
	// The audio scene's index for ShowScene; the tests show index 0 in between to tear the scene
	// down.
	constexpr std::size_t AUDIO_SCENE = 5;

	class AudioSceneTest : public SamplesTest
	{
	protected:
		// Every test begins with the scene already built, so its first checks see the scene's
		// initial state.
		AudioSceneTest() { ShowScene(AUDIO_SCENE); }

		Entity* GetEmitter()
		{
			// Returns the owner of the first emitter the iteration yields; a later test checks
			// that there is exactly one.
			for (auto [emitter] : GetWorld()->IterateComponents<SoundEmitterComponent>())
				return emitter->GetOwner();
			return nullptr;
		}

		bool HasText(const std::string& text)
		{
			// Compares whole lines, so "Pitch: 1.0" does not match a line reading "Pitch: 1.05".
			for (auto [line] : GetWorld()->IterateComponents<ScreenSpaceTextComponent>())
				if (line->GetText().GetText().GetStdString() == text)
					return true;
			return false;
		}

		bool IsPlaying() { return SoundSystem::IsEmmiterActive(GetWorld(), GetEmitter()); }

		std::size_t CountPlayingOneShots()
		{
			return GetWorld()->GetWorldComponent<SoundWorldComponent>()->GetPlayingOneShotCount();
		}

		// The small spheres beside the circle, by their place left to right as the camera sees them (its right is
		// world +X, looking down).
		std::vector<Entity*> GetClickMarkers()
		{
			std::vector<Entity*> markers;
			for (auto [mesh] : GetWorld()->IterateComponents<MeshRenderingComponent>())
			{
				Entity* entity = mesh->GetOwner();
				// A marker is told apart from other meshes by its X scale of 0.1, within 1e-4, and
				// the emitter is left out even if its scale matched.
				if (entity != GetEmitter() && std::abs(entity->GetTransform().GetGlobalScale().x - 0.1f) < 1e-4f)
					markers.push_back(entity);
			}
			// Sorting by world X puts the left marker at index 0 and the right one at 1.
			std::sort(
			    markers.begin(), markers.end(),
			    [](Entity* a, Entity* b)
			    { return a->GetTransform().GetGlobalTranslation().x < b->GetTransform().GetGlobalTranslation().x; });
			return markers;
		}

		static bool IsGlowing(Entity* marker)
		{
			const Color& emissive = marker->GetComponent<MeshRenderingComponent>()->GetMaterial(0).Emissive;
			// Any emissive channel above zero counts as glowing; a dim marker has all three at
			// zero.
			return emissive.r + emissive.g + emissive.b > 0.0f;
		}

		// Runs frames for about `seconds` of real time: OpenAL plays in real time, whatever the engine's clock says.
		void PlayFor(double seconds)
		{
			// steady_clock cannot jump with the system clock, so the wait always lasts the span
			// asked for.
			const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
			while (std::chrono::steady_clock::now() < end)
			{
				RunFrame();
				// The sleep caps the loop at about a hundred frames a second instead of spinning.
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
			}
		}
	};

	using AudioSceneDeathTest = AudioSceneTest;
} // namespace

TEST_F(AudioSceneTest, StartsStoppedAtNormalPitchOnTheEnginesDevice)
{
	ASSERT_NE(GetEmitter(), nullptr);
	EXPECT_NE(GetEmitter()->GetComponent<SoundEmitterComponent>()->GetEmitterID(), 0u);
	EXPECT_NE(GetEmitter()->GetComponent<MeshRenderingComponent>(), nullptr) << "the emitter is seen as well as heard";
	EXPECT_TRUE(HasText("State: stopped"));
	EXPECT_TRUE(HasText("Loop: off"));
	EXPECT_TRUE(HasText("Pitch: 1.0"));
	EXPECT_TRUE(HasText("Audio device: " + SoundSystem::GetDeviceName().GetStdString()));
	EXPECT_FALSE(IsPlaying());
}

TEST_F(AudioSceneTest, EachKeyChangesTheEmittersStateAndTheTextSaysSo)
{
	// Each press of UP or DOWN moves the pitch by 0.1: three DOWNs take 1.0 to 0.7, while twelve
	// UPs would reach 2.2 and stop at 2.0, and seven DOWNs would reach 0.3 and stop at 0.5.
	const struct
	{
		std::vector<eKey> Keys;
		const char* State;
		bool IsPlaying;
		const char* Loop;
		const char* Pitch;
	} CASES[] = {
	    {{eKey::P}, "State: playing", true, "Loop: off", "Pitch: 1.0"},
	    {{eKey::P, eKey::P}, "State: playing", true, "Loop: off", "Pitch: 1.0"},
	    {{eKey::P, eKey::SPACE}, "State: paused", false, "Loop: off", "Pitch: 1.0"},
	    {{eKey::P, eKey::SPACE, eKey::P}, "State: playing", true, "Loop: off", "Pitch: 1.0"},
	    {{eKey::P, eKey::S}, "State: stopped", false, "Loop: off", "Pitch: 1.0"},
	    {{eKey::P, eKey::SPACE, eKey::S}, "State: stopped", false, "Loop: off", "Pitch: 1.0"},
	    // Pausing what does not play changes nothing.
	    {{eKey::SPACE}, "State: stopped", false, "Loop: off", "Pitch: 1.0"},
	    {{eKey::L}, "State: stopped", false, "Loop: on", "Pitch: 1.0"},
	    {{eKey::L, eKey::P, eKey::L}, "State: playing", true, "Loop: off", "Pitch: 1.0"},
	    {{eKey::UP}, "State: stopped", false, "Loop: off", "Pitch: 1.1"},
	    {{eKey::DOWN, eKey::DOWN, eKey::DOWN}, "State: stopped", false, "Loop: off", "Pitch: 0.7"},
	    {{eKey::UP, eKey::DOWN}, "State: stopped", false, "Loop: off", "Pitch: 1.0"},
	    // The pitch stays between half and twice the sound's own.
	    {std::vector<eKey>(12, eKey::UP), "State: stopped", false, "Loop: off", "Pitch: 2.0"},
	    {std::vector<eKey>(7, eKey::DOWN), "State: stopped", false, "Loop: off", "Pitch: 0.5"},
	};

	for (const auto& testCase : CASES)
	{
		std::string keys;
		for (eKey key : testCase.Keys)
			keys += std::to_string(static_cast<int>(key)) + " ";
		SCOPED_TRACE("keys " + keys);
		// A fresh scene for each sequence.
		ShowScene(0);
		ShowScene(AUDIO_SCENE);
		for (eKey key : testCase.Keys)
			PressKey(key);
		EXPECT_TRUE(HasText(testCase.State));
		EXPECT_EQ(IsPlaying(), testCase.IsPlaying);
		EXPECT_TRUE(HasText(testCase.Loop));
		EXPECT_TRUE(HasText(testCase.Pitch));
	}
}

TEST_F(AudioSceneTest, EmitterCirclesTheListenerAtAFixedDistance)
{
	Entity* camera = GetContext().GetCamera();
	ASSERT_NE(camera->GetComponent<SoundListenerComponent>(), nullptr);
	EXPECT_EQ(GetWorld()->GetWorldComponent<SoundWorldComponent>()->GetActiveListener(), camera);

	const Vector listener = camera->GetTransform().GetGlobalTranslation();
	const Vector start = GetEmitter()->GetTransform().GetGlobalTranslation();
	const float distance = (start - listener).Length();
	EXPECT_GT(distance, 1.0f);
	float minX = start.x;
	float maxX = start.x;
	float minZ = start.z;
	float maxZ = start.z;
	// For 640 frames the distance to the listener must hold within 1e-4 and the height within
	// 1e-5, while the X and Z extremes are recorded.
	for (int frame = 0; frame < 10 * 64; ++frame)
	{
		RunFrame();
		const Vector position = GetEmitter()->GetTransform().GetGlobalTranslation();
		ASSERT_NEAR((position - listener).Length(), distance, 1e-4f) << "frame " << frame;
		ASSERT_NEAR(position.y, start.y, 1e-5f) << "frame " << frame;
		minX = std::min(minX, position.x);
		maxX = std::max(maxX, position.x);
		minZ = std::min(minZ, position.z);
		maxZ = std::max(maxZ, position.z);
	}
	// All the way round: to each side of the listener and in front and behind it.
	const float radius = std::hypot(start.x - listener.x, start.z - listener.z);
	// Each extreme must reach 90% of the horizontal radius, on both sides of the listener and
	// along both axes.
	EXPECT_LT(minX, listener.x - 0.9f * radius);
	EXPECT_GT(maxX, listener.x + 0.9f * radius);
	EXPECT_LT(minZ, listener.z - 0.9f * radius);
	EXPECT_GT(maxZ, listener.z + 0.9f * radius);
}

TEST_F(AudioSceneTest, SoundThatDoesNotLoopStopsAtItsEndAndOneThatLoopsPlaysOn)
{
	// At twice its pitch the two-second sound lasts one second.
	for (int step = 0; step < 10; ++step)
		PressKey(eKey::UP);
	// Ten UPs from 1.0 give exactly the upper bound.
	ASSERT_TRUE(HasText("Pitch: 2.0"));

	PressKey(eKey::P);
	// 1.6 seconds is past the one second the sound lasts at double pitch, which leaves room for
	// timing slack.
	PlayFor(1.6);
	EXPECT_FALSE(IsPlaying());
	EXPECT_TRUE(HasText("State: stopped")) << "the text follows the sound's end";

	// With loop on, the same 1.6 seconds must find the sound still going.
	PressKey(eKey::L);
	PressKey(eKey::P);
	PlayFor(1.6);
	EXPECT_TRUE(IsPlaying());
	EXPECT_TRUE(HasText("State: playing"));
}

TEST_F(AudioSceneTest, ArrowKeysPlayAClickOnceBesideTheListenerOnThatSide)
{
	EXPECT_TRUE(HasText("Left/Right: a click on that side"));
	const std::vector<Entity*> markers = GetClickMarkers();
	// Exactly two markers, and each must stand more than one unit to its side of the listener.
	ASSERT_EQ(markers.size(), 2u);
	const Vector listener = GetContext().GetCamera()->GetTransform().GetGlobalTranslation();
	EXPECT_LT(markers[0]->GetTransform().GetGlobalTranslation().x, listener.x - 1.0f);
	EXPECT_GT(markers[1]->GetTransform().GetGlobalTranslation().x, listener.x + 1.0f);

	const struct
	{
		eKey Key;
		int GlowingMarker;
	} cases[] = {{eKey::LEFT, 0}, {eKey::RIGHT, 1}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.GlowingMarker == 0 ? "left" : "right");
		// Checked before each press, so the second case also confirms that the first marker dimmed
		// again.
		EXPECT_FALSE(IsGlowing(markers[0]));
		EXPECT_FALSE(IsGlowing(markers[1]));

		PressKey(c.Key);

		// The click is a sixteenth of a second: it may already have ended by the frame after the press.
		EXPECT_LE(CountPlayingOneShots(), 1u);
		EXPECT_TRUE(IsGlowing(markers[c.GlowingMarker]));
		EXPECT_FALSE(IsGlowing(markers[1 - c.GlowingMarker]));
		// The scene's emitter count stays at one: a click adds no emitter component.
		EXPECT_EQ(CountComponents<SoundEmitterComponent>(), 1u) << "a one-shot needs no emitter";
		EXPECT_FALSE(IsPlaying()) << "the hum is left alone";

		// Once it has ended, the click is let go and the marker dims; the world keeps its sound for the next one.
		PlayFor(0.4);
		// By now the click has ended, even with the slow frames.
		EXPECT_EQ(CountPlayingOneShots(), 0u);
		// The click's resource stays loaded after the click ends, ready for the next press.
		EXPECT_EQ(Impl::gALSoundResourcesMap.count("Sounds/Click.ogg"), 1u);
		// More frames before the next case checks that both markers are dark.
		RunFrames(FRAMES_PER_SECOND / 2);
	}
	// The click was loaded for the first press only.
	const std::string loading = "[INFO] ResourceManager: Loading: " VORN_SAMPLES_ASSETS_PATH "Sounds/Click.ogg";
	const std::string& log = Console.GetText();
	EXPECT_NE(log.find(loading), std::string::npos) << log;
	// The first and last positions of the loading line are equal only when it appears exactly
	// once.
	EXPECT_EQ(log.find(loading), log.rfind(loading));
	EXPECT_EQ(log.find("[ERROR] Resource loading failed! Sounds/Click.ogg"), std::string::npos);
}

TEST(AudioSceneAssetsTest, ClickFitsOneDecoderChunkAndStillDecodes)
{
	const std::string click = VornTests::ReadFile(VORN_SAMPLES_ASSETS_PATH "Sounds/Click.ogg");
	ASSERT_GT(click.size(), 0u);
	// At most 4096 bytes, the size the test's name treats as one decoder chunk.
	EXPECT_LE(click.size(), 4096u);
	const DecodedSound sound = DecodeOggVorbis(reinterpret_cast<const u8*>(click.data()), click.size());
	// The sample count that follows is 0.06 × 44100 × 2 = 5292, accepted within 4.
	EXPECT_EQ(sound.Channels, 1) << "a stereo click would not be placed";
	// A sixteenth of a second of 16-bit samples at 44100 Hz.
	EXPECT_NEAR(static_cast<double>(sound.Pcm.size()), 0.06 * 44100 * 2, 4.0);
}

TEST_F(AudioSceneTest, LeavingTheSceneReleasesTheEmitterTheListenerAndTheSound)
{
	PressKey(eKey::L);
	PressKey(eKey::P);
	ASSERT_TRUE(IsPlaying());
	// Leaving the scene while its looping sound plays must still release everything.
	ShowScene(0);

	EXPECT_EQ(CountComponents<SoundEmitterComponent>(), 0u);
	EXPECT_EQ(CountComponents<SoundListenerComponent>(), 0u);
	EXPECT_EQ(GetWorld()->GetWorldComponent<SoundWorldComponent>()->GetActiveListener(), nullptr);
	// An empty resource map means no sound resource outlives the scene.
	EXPECT_TRUE(Impl::gALSoundResourcesMap.empty());
	EXPECT_FALSE(HasText("State: playing"));

	// Back again, it starts over instead of carrying the last visit's state.
	ShowScene(AUDIO_SCENE);
	// A stopped state with loop off, even though the last visit left the sound looping and
	// playing.
	EXPECT_TRUE(HasText("State: stopped"));
	EXPECT_TRUE(HasText("Loop: off"));
	EXPECT_FALSE(IsPlaying());
	EXPECT_EQ(CountComponents<SoundListenerComponent>(), 1u);
}

TEST_F(AudioSceneDeathTest, WithoutAnAudioDeviceTheSceneRunsSilentAndSaysSo)
{
	// OpenAL reads its drivers once per process, so the scene runs in a child that re-executes this test with no
	// usable driver; its fixture's engine then opens no device.
	const std::string previous = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
	// The old style is kept so that it can be put back once the test ends.
	const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
	// The threadsafe style runs the child by re-executing the test binary, so OpenAL starts afresh
	// in the child and reads the driver variable.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// Set before EXPECT_EXIT so that the child inherits it.
	setenv("ALSOFT_DRIVERS", "no-such-driver", 1);

	// The child folds its four checks into one line on stderr and exits with 0; the pattern
	// matches only when all four are 1.
	EXPECT_EXIT(
	    {
		    const bool isSilent = !GetEngine().GetAudioDevice().IsOpen();
		    const bool saysSilent = HasText("No audio device: running silent");
		    PressKey(eKey::P);
		    PressKey(eKey::L);
		    PressKey(eKey::UP);
		    PressKey(eKey::LEFT);
		    PressKey(eKey::RIGHT);
		    RunFrames(64);
		    const bool followsKeys = HasText("State: playing") && HasText("Loop: on") && HasText("Pitch: 1.1");
		    ShowScene(0);
		    const bool isReleased = CountComponents<SoundEmitterComponent>() == 0 && Impl::gALSoundResourcesMap.empty();
		    std::fprintf(stderr, "silent=%d says=%d keys=%d released=%d\n", isSilent, saysSilent, followsKeys,
		                 isReleased);
		    std::exit(0);
	    },
	    ::testing::ExitedWithCode(0), "silent=1 says=1 keys=1 released=1");

	// Putting back the variable and the style keeps later tests in this process from running
	// without a driver.
	setenv("ALSOFT_DRIVERS", previous.c_str(), 1);
	GTEST_FLAG_SET(death_test_style, previousStyle);
}
