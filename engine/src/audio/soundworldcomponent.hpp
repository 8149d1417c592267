#pragma once

#include "audio/soundsystem.hpp"
#include "collections/dynarray.hpp"
#include "ecs/componentbase.hpp"
#include "memory/safeptr.hpp"

#include <cstddef>
#include <memory>

namespace Vorn
{
	class World;
	class SoundListenerComponent;

	// A world's sound: its OpenAL context on the engine's device, which entity hears it, and the sources of the
	// one-shot sounds it plays (SoundSystem::PlayOneShot). Without an audio device there is no context and every sound
	// call of the world does nothing.
	class SoundWorldComponent : public ComponentBase
	{
	public:
		// One-shot sounds that play at once at most; one more stops and takes the place of the one started first.
		static constexpr std::size_t MAX_ONE_SHOTS = 16;
		// How many of the sounds played last as one-shots stay loaded between shots.
		static constexpr std::size_t MAX_KEPT_ONE_SHOT_SOUNDS = 16;

		explicit SoundWorldComponent(World* world = nullptr);
		~SoundWorldComponent() override;
		SoundWorldComponent(const SoundWorldComponent&) = delete;
		SoundWorldComponent& operator=(const SoundWorldComponent&) = delete;

		// The ALCcontext*, kept opaque so that OpenAL's headers stay out of the engine's public headers; null when
		// sound is off.
		void* GetNativeContext() const { return Context; }
		bool IsSoundOn() const { return Context != nullptr; }

		// Unused by the engine; kept for games that track listeners of their own.
		const Dynarray<SoundListenerComponent*>& GetListeners() const { return Listeners; }

		// The entity whose listener component OpenAL's listener follows; null when none is active. Set through
		// SoundSystem::ActivateListener and DeactivateListener.
		Entity* GetActiveListener() const { return ActiveListener.Get(); }
		void SetActiveListener(Entity* entity) { ActiveListener = SafePtr<Entity>(entity); }

		// One-shots whose sound is playing now (at most MAX_ONE_SHOTS); 0 when sound is off.
		std::size_t GetPlayingOneShotCount() const;

	private:
		class OneShotPool;

		void PlayOneShot(const String& path, eResourceSource source, const Vector& position, float gain);
		// Gives back the source and the sound of every one-shot that has ended.
		void ReclaimEndedOneShots();

		void* Context = nullptr;
		Dynarray<SoundListenerComponent*> Listeners;
		SafePtr<Entity> ActiveListener;
		// Null when sound is off.
		std::unique_ptr<OneShotPool> OneShots;

		friend void SoundSystem::SoundPhase(World* world);
		friend void SoundSystem::PlayOneShot(World* world, const String& path, eResourceSource source,
		                                     const Vector& position, float gain);
	};
} // namespace Vorn

VORN_DECLARE_WORLD_COMPONENT_TYPE(Vorn::SoundWorldComponent);
