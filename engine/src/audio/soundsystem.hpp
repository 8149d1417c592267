#pragma once

#include "collections/dynarray.hpp"
#include "math/vector.hpp"
#include "resources/resourcemanager.hpp"
#include "utils/string.hpp"

#include <cstddef>

namespace Vorn
{
	class Entity;
	class World;

	// Control of the world's sound. Emitter functions take an entity with a SoundEmitterComponent; listener functions
	// one with a SoundListenerComponent. All of them do nothing when sound is off or the emitter has no sound.
	//
	// Who hears, placed anew in every sound phase: the active listener (ActivateListener) when the game chose one;
	// otherwise the camera of the world's viewport 0 (its entity's position, looking down its -Z with +Y up);
	// otherwise OpenAL's default listener at the origin looking down -Z. Emitters are placed around the active
	// listener when there is one; without one they are heard as if from the origin looking down -Z, whatever the
	// camera does. One-shots are always placed around whoever hears. Only mono sounds are placed: OpenAL plays a stereo
	// sound as it is, from no direction.
	namespace SoundSystem
	{
		// Engine phase: every emitter's source takes its entity's global position, OpenAL's listener takes the
		// position, orientation and gain of whoever hears (see above), and one-shots that ended give back their
		// source and sound.
		void SoundPhase(World* world);

		// Opens the named output device in place of the current one; contexts made on the old device stay there.
		void SetDevice(const String& name);
		// The first device name OpenAL lists.
		const String& GetDeviceName();
		const Dynarray<String>& GetAvailableDevices();
		void SetWorldCurrent(World* world);

		// Starts or resumes; a playing emitter goes on undisturbed.
		void PlayEmitter(World* world, Entity* entity);
		// Starts from the beginning, also when playing.
		void ReplayEmitter(World* world, Entity* entity);
		void PauseEmitter(World* world, Entity* entity);
		void StopEmitter(World* world, Entity* entity);
		void LoopEmitter(World* world, Entity* entity);
		void UnLoopEmitter(World* world, Entity* entity);
		void SetEmitterGain(World* world, Entity* entity, float gain);
		// The pitch factor.
		void SetEmitterFrequency(World* world, Entity* entity, float pitch);
		void SetEmitterOffsetInSeconds(World* world, Entity* entity, float seconds);
		void SetEmitterOffsetInSamples(World* world, Entity* entity, std::size_t samples);
		void SetEmitterOffsetInBytes(World* world, Entity* entity, std::size_t bytes);
		void SetEmitterSource(World* world, Entity* entity, const String& path, eResourceSource source);
		// True only while playing (not when paused).
		bool IsEmmiterActive(World* world, Entity* entity);

		// Plays the sound once at `position` (world space) with `gain` (1 is the sound as recorded), without an
		// entity. The world owns the playing source and gives it back, with its hold on the sound, in the first
		// sound phase after the sound ends; at most SoundWorldComponent::MAX_ONE_SHOTS play at once, and one more
		// stops the one started first. One-shots are panned by their direction from the listener but not made
		// quieter by distance (a far 2D camera does not mute them). A sound that fails to load is logged once and
		// not tried again in this world. The world keeps the last SoundWorldComponent::MAX_KEPT_ONE_SHOT_SOUNDS
		// sounds it played loaded, so playing one again does not decode it again. Without sound this does nothing.
		void PlayOneShot(World* world, const String& path, eResourceSource source, const Vector& position,
		                 float gain = 1.0f);

		// One listener per world: activating one replaces the previous; with none, the camera of viewport 0 hears.
		void ActivateListener(World* world, Entity* entity);
		void DeactivateListener(World* world, Entity* entity);
		void SetListenerGain(World* world, Entity* entity, float gain);
	} // namespace SoundSystem
} // namespace Vorn
