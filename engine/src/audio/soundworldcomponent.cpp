#include "audio/soundworldcomponent.hpp"

#include "audio/soundresource.hpp"
#include "engine.hpp"

#include <al.h>
#include <alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

VORN_DEFINE_WORLD_COMPONENT_TYPE(Vorn::SoundWorldComponent);

namespace Vorn
{
	// The sources of the world's one-shots, made when first needed and kept for the next shot, and the sounds they
	// play. Every call needs the world's context current.
	class SoundWorldComponent::OneShotPool : public BaseObject
	{
	public:
		~OneShotPool() override
		{
			// Sources go first: a buffer still bound to a source cannot be deleted with its sound.
			for (Slot& slot : Slots)
				if (slot.Source != 0)
					alDeleteSources(1, &slot.Source);
			for (Slot& slot : Slots)
				if (slot.Sound)
					ResourceManager<SoundResource>::Release(slot.Sound);
			for (SoundResource* sound : RecentSounds)
				ResourceManager<SoundResource>::Release(sound);
		}

		void Play(const String& path, eResourceSource source, const Vector& position, float gain)
		{
			const std::pair<eResourceSource, std::string> key(source, path.GetStdString());
			if (FailedSounds.count(key) != 0)
				return;
			SoundResource* sound = ResourceManager<SoundResource>::Load(path, source);
			if (!sound)
			{
				// The resource manager has said why; saying it again on every shot would bury it.
				FailedSounds.insert(key);
				return;
			}
			KeepRecent(sound);

			ReclaimEnded();
			Slot& slot = TakeSlot();
			if (slot.Source == 0)
				alGenSources(1, &slot.Source);
			if (slot.Source == 0)
			{
				// OpenAL has no source left to give; the shot is dropped.
				ResourceManager<SoundResource>::Release(sound);
				return;
			}
			slot.Sound = sound;
			slot.StartOrder = NextStartOrder++;

			const ALuint id = slot.Source;
			alSourcei(id, AL_BUFFER, static_cast<ALint>(sound->GetBufferID()));
			alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
			alSource3f(id, AL_POSITION, position.x, position.y, position.z);
			// Direction pans the sound, distance leaves it as loud as it is.
			alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
			alSourcef(id, AL_GAIN, std::isfinite(gain) && gain > 0.0f ? gain : 0.0f);
			alSourcei(id, AL_LOOPING, AL_FALSE);
			alSourcePlay(id);
		}

		void ReclaimEnded()
		{
			for (Slot& slot : Slots)
				if (slot.Sound && !IsPlaying(slot))
					Free(slot);
		}

		std::size_t CountPlaying() const
		{
			std::size_t count = 0;
			for (const Slot& slot : Slots)
				count += slot.Sound && IsPlaying(slot) ? 1 : 0;
			return count;
		}

	private:
		struct Slot
		{
			ALuint Source = 0;
			SoundResource* Sound = nullptr;
			u64 StartOrder = 0;
		};

		static bool IsPlaying(const Slot& slot)
		{
			ALint state = AL_STOPPED;
			alGetSourcei(slot.Source, AL_SOURCE_STATE, &state);
			return state == AL_PLAYING;
		}

		static void Free(Slot& slot)
		{
			alSourceStop(slot.Source);
			alSourcei(slot.Source, AL_BUFFER, 0);
			ResourceManager<SoundResource>::Release(slot.Sound);
			slot.Sound = nullptr;
		}

		// A free slot, else the one started first, stopped.
		Slot& TakeSlot()
		{
			Slot* oldest = &Slots[0];
			for (Slot& slot : Slots)
			{
				if (!slot.Sound)
					return slot;
				if (slot.StartOrder < oldest->StartOrder)
					oldest = &slot;
			}
			Free(*oldest);
			return *oldest;
		}

		// The last few sounds played stay loaded, so a sound played again and again is decoded once and not
		// announced in the log at every shot.
		void KeepRecent(SoundResource* sound)
		{
			const auto kept = std::find(RecentSounds.begin(), RecentSounds.end(), sound);
			if (kept != RecentSounds.end())
			{
				RecentSounds.erase(kept);
				RecentSounds.push_back(sound);
				return;
			}
			sound->AddRef();
			RecentSounds.push_back(sound);
			if (RecentSounds.size() > MAX_KEPT_ONE_SHOT_SOUNDS)
			{
				ResourceManager<SoundResource>::Release(RecentSounds.front());
				RecentSounds.erase(RecentSounds.begin());
			}
		}

		std::array<Slot, MAX_ONE_SHOTS> Slots;
		std::vector<SoundResource*> RecentSounds; // least recently played first, one reference each
		u64 NextStartOrder = 0;
		std::set<std::pair<eResourceSource, std::string>> FailedSounds;
	};

	SoundWorldComponent::SoundWorldComponent(World*)
	{
		// The engine warned once at start-up when it found no device; a world without one simply stays silent.
		if (void* device = gEngine->GetAudioDevice().GetNativeHandle())
			Context = alcCreateContext(static_cast<ALCdevice*>(device), nullptr);
		if (Context)
			OneShots = std::make_unique<OneShotPool>();
	}

	SoundWorldComponent::~SoundWorldComponent()
	{
		if (Context)
		{
			// The one-shots' sources belong to this context, which may not be the current one.
			ALCcontext* context = static_cast<ALCcontext*>(Context);
			ALCcontext* current = alcGetCurrentContext();
			if (current != context)
				alcMakeContextCurrent(context);
			OneShots.reset();
			alcMakeContextCurrent(current == context ? nullptr : current);
			alcDestroyContext(context);
		}
		Listeners.Clear();
	}

	std::size_t SoundWorldComponent::GetPlayingOneShotCount() const { return OneShots ? OneShots->CountPlaying() : 0; }

	void SoundWorldComponent::PlayOneShot(const String& path, eResourceSource source, const Vector& position,
	                                      float gain)
	{
		if (OneShots)
			OneShots->Play(path, source, position, gain);
	}

	void SoundWorldComponent::ReclaimEndedOneShots()
	{
		if (OneShots)
			OneShots->ReclaimEnded();
	}
} // namespace Vorn
