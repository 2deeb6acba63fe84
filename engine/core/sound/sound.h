// TSound, TSoundInstance and TSoundManager: sounds by data name, their playing voices and the volumes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/backend.h"
#include "base/str.h"

namespace PG50 {

class TSound;
class TSoundInstance;
using TSoundRef = std::shared_ptr<TSound>;
using TSoundInstanceRef = std::shared_ptr<TSoundInstance>;

// Sound types: each has its own volume in the sound manager.
enum SoundType : int { kSoundEffect = 0, kSoundMusic = 1, kSoundVoice = 2, kSoundTypeCount = 3 };

class TSound : public std::enable_shared_from_this<TSound> {
public:
    // A sound by data name. "?group=N" at the end gives the sound type N (0 effects, 1 music, 2 voice; default
    // 0); a name without extension finds NAME.ogg, then NAME.wav. decodeOnce true: the whole sound is decoded
    // now (effects); false: it is streamed from the file while it plays (music). Sounds are kept by full name
    // for the whole run. A missing or unreadable file gives an empty ref and one debug line. Without an audio
    // device an existing file still gives a sound whose instances are done at once.
    static TSoundRef Get(const str& name, bool decodeOnce = true);
    // Lets go of every kept sound (the engine calls it at shutdown, before the backend goes).
    static void ReleaseAll();

    ~TSound();
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    // A new voice of this sound, registered with the sound manager so that it plays on even when the caller
    // drops the instance. fadeInSeconds > 0 rises from silence.
    TSoundInstanceRef Play(bool loop = false, float fadeInSeconds = 0);

    const str& GetName() const { return name_; }
    int GetType() const { return type_; }
    bool IsStreamed() const { return streamed_; }
    BackendSoundId GetId() const { return id_; }

    // Splits "file?group=N" into the file name and the type; a bad group is logged and gives 0.
    static str ParseName(const str& name, int& type);

private:
    TSound(const str& name, int type, bool streamed, BackendSoundId id, TBackend* owner);
    friend class TSoundInstance;

    str name_;
    int type_ = kSoundEffect;
    bool streamed_ = false;
    BackendSoundId id_ = 0;
    TBackend* owner_ = nullptr;   // the backend the id belongs to, and its serial
    uint64_t ownerSerial_ = 0;
    // The running backend when it is the one that loaded this sound; null when that one has gone.
    TBackend* Owner() const;
};

class TSoundInstance {
public:
    TSoundInstance(TSoundRef sound, BackendVoiceId voice, bool loop);
    TSoundInstance(const TSoundInstance&) = delete;
    TSoundInstance& operator=(const TSoundInstance&) = delete;

    // Stops the voice, fading out over fadeSeconds. A killed instance counts as done at once: the caller may
    // start the sound again right away while the old voice fades.
    void Kill(float fadeSeconds = 0);
    // Pauses or resumes, fading over fadeSeconds.
    void Pause(bool pause, float fadeSeconds = 0);
    // The instance's own volume 0..1 (values outside are clamped); heard as volume * type * master volume.
    void SetVolume(float volume);
    float GetVolume() const { return volume_; }
    float GetEffectiveVolume() const;

    // True once the voice has ended, was killed, or never started (no audio device, a sound that failed).
    bool IsDonePlaying() const;
    // Sounding now: not done and not paused.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    bool IsLooping() const { return loop_; }
    int GetType() const;
    const TSoundRef& GetSound() const { return sound_; }
    BackendVoiceId GetVoice() const { return voice_; }

    // The manager pushes a new effective volume to the backend.
    void ApplyVolume();

private:
    // The backend that plays the voice, or null when it is gone, was replaced or has no audio device.
    TBackend* Backend() const;

    TSoundRef sound_;
    BackendVoiceId voice_ = 0;
    bool loop_ = false;
    bool paused_ = false;
    bool killed_ = false;
    float volume_ = 1;
};

class TSoundManager {
public:
    static TSoundManager* GetInstance();   // created on first use
    // Stops every voice and lets go of every sound; the engine calls it before the backend goes.
    static void Shutdown();

    // Volume of a sound type (0 effects, 1 music, 2 voice), 0..1; applies to playing and future sounds.
    void SetTypeVolume(int type, float gain);
    float GetTypeVolume(int type) const;
    // Master volume 0..1 over every type.
    void SetVolume(float gain);
    float GetVolume() const { return master_; }

    // Stops every voice with a fade.
    void StopAll(float fadeSeconds = 0);
    // Voices still sounding or paused (finished ones are forgotten on the way).
    size_t GetActiveCount();

    // TSound::Play registers its instances here.
    void Register(const TSoundInstanceRef& instance);

private:
    TSoundManager();
    void Prune();

    float typeVolume_[kSoundTypeCount] = {1, 1, 1};
    float master_ = 1;
    std::vector<TSoundInstanceRef> active_;
};

}  // namespace PG50
