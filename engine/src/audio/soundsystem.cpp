/*
 * Drives OpenAL for one world through free functions. Each function finds the entity's emitter or
 * listener component and either acts on the emitter's OpenAL source directly or leaves per-world
 * state (sound on or off, active listener, native context, one-shot pool) to the world's
 * SoundWorldComponent. SoundPhase runs once per phase: it frees ended one-shots, moves every
 * emitter's source to its entity, then places OpenAL's listener. Play and Replay also place the
 * emitter straight away, between phases. Source and listener calls act on whichever context is
 * current, and SetWorldCurrent makes the world's context current.
 */
#include "audio/soundsystem.hpp"

#include "audio/soundemittercomponent.hpp"
#include "audio/soundworldcomponent.hpp"
#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "engine.hpp"
#include "math/quaternion.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/viewportworldcomponent.hpp"
#include "utils/check.hpp"

#include <al.h>
#include <alc.h>

namespace Vorn
{
	namespace
	{
		// The emitter's source, or 0 when there is nothing to play.
		ALuint GetSource(Entity* entity)
		{
			VORN_CHECK(entity != nullptr, "Invalid entity - entity with that ID does not exist!");
			const SoundEmitterComponent* emitter = entity->GetComponent<SoundEmitterComponent>();
			VORN_CHECK(emitter != nullptr, "Entity has no SoundEmitterComponent!");
			return emitter->GetEmitterID();
		}

		SoundListenerComponent* GetListener(Entity* entity)
		{
			VORN_CHECK(entity != nullptr, "Invalid entity - entity with that ID does not exist!");
			SoundListenerComponent* listener = entity->GetComponent<SoundListenerComponent>();
			VORN_CHECK(listener != nullptr, "Entity has no SoundListenerComponent!");
			return listener;
		}

		SoundWorldComponent* GetSoundWorld(World* world)
		{
			return world ? world->GetWorldComponent<SoundWorldComponent>() : nullptr;
		}

		void ResetListener()
		{
			// The first three values are the forward vector and the last three the up vector, so
			// this faces -Z with +Y up.
			const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
			alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
			alListenerfv(AL_ORIENTATION, orientation);
			alListenerf(AL_GAIN, 1.0f);
		}

		// OpenAL's listener at the entity, looking down its -Z with its +Y up.
		void PlaceListener(const EntityTransform& transform, float gain)
		{
			const Vector& position = transform.GetGlobalTranslation();
			const Vector forward = transform.GetGlobalRotation() * Vector(0.0f, 0.0f, -1.0f);
			const Vector up = transform.GetGlobalRotation() * Vector(0.0f, 1.0f, 0.0f);
			const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
			alListener3f(AL_POSITION, position.x, position.y, position.z);
			alListenerfv(AL_ORIENTATION, orientation);
			alListenerf(AL_GAIN, gain);
		}

		// Emitters are placed around the game's listener when there is one, else around the origin looking down -Z,
		// which is where they were always heard from before the listener followed the camera.
		void PlaceEmitter(const SoundWorldComponent& sound, const SoundEmitterComponent& emitter)
		{
			const Vector& position = emitter.GetTransform().GetGlobalTranslation();
			// A relative source takes its position as an offset from OpenAL's listener, so the
			// camera's listener placement does not move it.
			alSourcei(emitter.GetEmitterID(), AL_SOURCE_RELATIVE, sound.GetActiveListener() ? AL_FALSE : AL_TRUE);
			alSource3f(emitter.GetEmitterID(), AL_POSITION, position.x, position.y, position.z);
		}

		// Places the emitter now, so that a sound started before the next sound phase starts in the right place.
		void PlaceBeforePlaying(World* world, Entity* entity)
		{
			const SoundWorldComponent* sound = GetSoundWorld(world);
			// The component is not null-checked here because every caller passes the entity
			// through GetSource first, which checks it.
			if (sound && sound->IsSoundOn())
				PlaceEmitter(*sound, *entity->GetComponent<SoundEmitterComponent>());
		}

		const CameraComponent* GetMainCamera(World* world)
		{
			const ViewportWorldComponent* viewports = world->GetWorldComponent<ViewportWorldComponent>();
			if (!viewports)
				return nullptr;
			// Only the viewport keyed 0 counts; other viewports' cameras never hear.
			const auto found = viewports->GetViewports().find(0);
			return found != viewports->GetViewports().end() ? found->second.GetCamera() : nullptr;
		}

		ALint GetSourceState(ALuint source)
		{
			// AL_INITIAL stays the answer if the query writes nothing, and that is never
			// AL_PLAYING.
			ALint state = AL_INITIAL;
			alGetSourcei(source, AL_SOURCE_STATE, &state);
			return state;
		}
	} // namespace

	void SoundSystem::SoundPhase(World* world)
	{
		SoundWorldComponent* sound = GetSoundWorld(world);
		if (!sound || !sound->IsSoundOn())
			return;

		// Freed first, so one-shots that ended since the last phase give back their sources before
		// anything else happens this phase.
		sound->ReclaimEndedOneShots();

		// Emitters whose ID is 0 have no source and are skipped.
		for (auto [emitter] : world->IterateComponents<SoundEmitterComponent>())
			if (emitter->GetEmitterID() != 0)
				PlaceEmitter(*sound, *emitter);

		if (Entity* listenerEntity = sound->GetActiveListener())
		{
			// The component may have been removed since the entity was activated.
			const SoundListenerComponent* listener = listenerEntity->GetComponent<SoundListenerComponent>();
			PlaceListener(listenerEntity->GetTransform(), listener ? listener->GetGain() : 1.0f);
		}
		else if (const CameraComponent* camera = GetMainCamera(world))
			PlaceListener(camera->GetTransform(), 1.0f);
		else
			ResetListener();
	}

	void SoundSystem::PlayOneShot(World* world, const String& path, eResourceSource source, const Vector& position,
	                              float gain)
	{
		if (SoundWorldComponent* sound = GetSoundWorld(world))
			sound->PlayOneShot(path, source, position, gain);
	}

	void SoundSystem::SetDevice(const String& name)
	{
		VORN_CHECK(gEngine->GetAudioDevice().Reopen(name), "OpenAL device creation failed");
	}

	const String& SoundSystem::GetDeviceName() { return gEngine->GetAudioDevice().GetAvailableDevices()[0]; }

	const Dynarray<String>& SoundSystem::GetAvailableDevices()
	{
		return gEngine->GetAudioDevice().GetAvailableDevices();
	}

	void SoundSystem::SetWorldCurrent(World* world)
	{
		// With sound off or no world, the current context is left as it was.
		if (const SoundWorldComponent* sound = GetSoundWorld(world); sound && sound->IsSoundOn())
			alcMakeContextCurrent(static_cast<ALCcontext*>(sound->GetNativeContext()));
	}

	void SoundSystem::PlayEmitter(World* world, Entity* entity)
	{
		// Per the OpenAL spec, alSourcePlay resumes a paused source and restarts a stopped one, so
		// only a playing source is left alone.
		if (const ALuint source = GetSource(entity); source != 0 && GetSourceState(source) != AL_PLAYING)
		{
			PlaceBeforePlaying(world, entity);
			alSourcePlay(source);
		}
	}

	void SoundSystem::ReplayEmitter(World* world, Entity* entity)
	{
		if (const ALuint source = GetSource(entity))
		{
			// Per the OpenAL spec, alSourcePlay on a playing source restarts it from the
			// beginning, which is what sets Replay apart from Play.
			PlaceBeforePlaying(world, entity);
			alSourcePlay(source);
		}
	}

	void SoundSystem::PauseEmitter(World*, Entity* entity)
	{
		if (const ALuint source = GetSource(entity))
			alSourcePause(source);
	}

	void SoundSystem::StopEmitter(World*, Entity* entity)
	{
		if (const ALuint source = GetSource(entity))
			alSourceStop(source);
	}

	void SoundSystem::LoopEmitter(World*, Entity* entity)
	{
		if (const ALuint source = GetSource(entity))
			alSourcei(source, AL_LOOPING, AL_TRUE);
	}

	void SoundSystem::UnLoopEmitter(World*, Entity* entity)
	{
		if (const ALuint source = GetSource(entity))
			alSourcei(source, AL_LOOPING, AL_FALSE);
	}

	void SoundSystem::SetEmitterGain(World*, Entity* entity, float gain)
	{
		if (const ALuint source = GetSource(entity))
			alSourcef(source, AL_GAIN, gain);
	}

	void SoundSystem::SetEmitterFrequency(World*, Entity* entity, float pitch)
	{
		if (const ALuint source = GetSource(entity))
			alSourcef(source, AL_PITCH, pitch);
	}

	void SoundSystem::SetEmitterOffsetInSeconds(World*, Entity* entity, float seconds)
	{
		if (const ALuint source = GetSource(entity))
			alSourcef(source, AL_SEC_OFFSET, seconds);
	}

	void SoundSystem::SetEmitterOffsetInSamples(World*, Entity* entity, std::size_t samples)
	{
		if (const ALuint source = GetSource(entity))
			alSourcef(source, AL_SAMPLE_OFFSET, static_cast<float>(samples));
	}

	void SoundSystem::SetEmitterOffsetInBytes(World*, Entity* entity, std::size_t bytes)
	{
		if (const ALuint source = GetSource(entity))
			alSourcef(source, AL_BYTE_OFFSET, static_cast<float>(bytes));
	}

	void SoundSystem::SetEmitterSource(World*, Entity* entity, const String& path, eResourceSource source)
	{
		VORN_CHECK(entity != nullptr, "Invalid entity - entity with that ID does not exist!");
		SoundEmitterComponent* emitter = entity->GetComponent<SoundEmitterComponent>();
		VORN_CHECK(emitter != nullptr, "Entity has no SoundEmitterComponent!");
		emitter->SetSource(path, source);
	}

	bool SoundSystem::IsEmmiterActive(World*, Entity* entity)
	{
		// A paused source reports AL_PAUSED, so it counts as inactive.
		const ALuint source = GetSource(entity);
		return source != 0 && GetSourceState(source) == AL_PLAYING;
	}

	void SoundSystem::ActivateListener(World* world, Entity* entity)
	{
		// Called only for its checks on the entity and its listener component; the returned
		// pointer is unused.
		GetListener(entity);
		if (SoundWorldComponent* sound = GetSoundWorld(world))
			sound->SetActiveListener(entity);
	}

	void SoundSystem::DeactivateListener(World* world, Entity* entity)
	{
		GetListener(entity);
		SoundWorldComponent* sound = GetSoundWorld(world);
		// Deactivating an entity that is not the active listener changes nothing.
		if (!sound || sound->GetActiveListener() != entity)
			return;
		sound->SetActiveListener(nullptr);
		// The next sound phase would move the listener to the camera anyway; resetting now keeps
		// the old listener's placement from lasting until then.
		if (sound->IsSoundOn())
			ResetListener();
	}

	// Only the component's gain changes; OpenAL hears it at the next sound phase, and only while
	// this entity is the active listener.
	void SoundSystem::SetListenerGain(World*, Entity* entity, float gain) { GetListener(entity)->SetGain(gain); }
} // namespace Vorn
