// Sounds by name, their voices and the three type volumes under one master volume.
#include "sound.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "base/debug.h"
#include "base/file.h"
#include "base/platform.h"

namespace PG50 {

namespace {

// Effects are decoded once and kept for the whole run, so the cache holds them strongly. It lives on the
// heap until ReleaseAll: game objects that die during static destruction may still hold sounds.
struct SoundCache {
    // Keyed by data root, name and decode mode, as built in TSound::Get.
    std::map<std::string, TSoundRef> sounds;
    // Keys that failed to load. They are not tried again until ReleaseAll, which saves the file
    // lookups and repeated log lines.
    std::set<std::string> missing;
};

SoundCache& Cache() {
    static SoundCache* cache = new SoundCache();
    return *cache;
}

TSoundManager* gManager = nullptr;

TBackend* CurrentBackend() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetBackend() : nullptr;
}

float Clamp01(float v) {
    // Written as a negated comparison because each comparison with NaN is false; v < 0 would let
    // NaN through.
    if (!(v >= 0)) return 0;   // also NaN
    return v > 1 ? 1 : v;
}

bool HasExtension(const str& file) {
    const size_t slash = file.rfind("/");
    const size_t dot = file.rfind(".");
    // The dot must come after the last slash: "music.v2/theme" has no extension, "sfx/hit.ogg" has
    // one.
    return dot != str::npos && (slash == str::npos || dot > slash);
}

}  // namespace

// ---- TSound ----

TSound::TSound(const str& name, int type, bool streamed, BackendSoundId id, TBackend* owner)
    : name_(name),
      type_(type),
      streamed_(streamed),
      id_(id),
      owner_(owner),
      ownerSerial_(owner ? owner->GetSerial() : 0) {}

TSound::~TSound() {
    // Id 0 means the sound was made without an audio device, so the backend holds nothing for it.
    if (id_ == 0) return;
    if (TBackend* backend = Owner()) backend->DestroySound(id_);
}

TBackend* TSound::Owner() const {
    TBackend* current = CurrentBackend();
    // The serial is compared as well as the address, because a new backend may be allocated where
    // the old one was. Only the current backend is dereferenced; owner_ serves purely for
    // comparison and may point to one that has gone.
    return current != nullptr && current == owner_ && current->GetSerial() == ownerSerial_ ? current : nullptr;
}

str TSound::ParseName(const str& name, int& type) {
    type = kSoundEffect;
    const size_t query = name.find("?");
    if (query == str::npos) return name;
    const str file = name.substr(0, query);
    const str rest = name.substr(query + 1);
    if (rest.starts_with("group=")) {
        const str digits = rest.substr(6);
        bool numeric = !digits.empty();
        for (size_t i = 0; i < digits.length(); ++i) numeric = numeric && std::isdigit(static_cast<unsigned char>(digits[i]));
        // At most three digits are converted, so the number cannot overflow. "group=1" gives
        // music; "group=7", "group=" and "group=x" all end in the log line below and play as
        // effects.
        const int group = numeric && digits.length() < 4 ? digits.to_int() : -1;
        if (group >= 0 && group < kSoundTypeCount) {
            type = group;
            return file;
        }
    }
    pfWriteDbg("!E! TSound: unknown sound group in '" + name + "', played as an effect");
    return file;
}

TSoundRef TSound::Get(const str& name, bool decodeOnce) {
    if (name.empty()) return nullptr;
    // The decode mode is part of the key, so one name asked for both ways gives two separate
    // sounds. The data root keeps equal names from different trees apart.
    const std::string key = pfGetDataRoot() + '\n' + name.std_str() + (decodeOnce ? "\n1" : "\n0");
    SoundCache& cache = Cache();
    if (auto it = cache.sounds.find(key); it != cache.sounds.end()) {
        // A sound of a backend that has gone (a test started a new one) is loaded again.
        if (it->second->Owner() != nullptr) return it->second;
        // This drops only the cache's reference; instances that still hold the old sound keep the
        // object alive.
        cache.sounds.erase(it);
    }
    if (cache.missing.count(key)) return nullptr;
    auto refuse = [&](const str& why) -> TSoundRef {
        if (cache.missing.insert(key).second) pfWriteDbg(why);
        return nullptr;
    };

    int type = kSoundEffect;
    const str base = ParseName(name, type);
    str file;
    // A name with an extension is tried exactly as given. "door" tries door.ogg first, then
    // door.wav, so the .ogg wins when both exist.
    if (HasExtension(base)) {
        if (pfFileExists(base)) file = base;
    } else if (pfFileExists(base + ".ogg")) {
        file = base + ".ogg";
    } else if (pfFileExists(base + ".wav")) {
        file = base + ".wav";
    }
    if (file.empty()) return refuse("!E! TSound::Get: sound not found: " + name);
    std::optional<std::string> path = pfResolvePath(file);
    if (!path) return refuse("!E! TSound::Get: sound name refused: " + name);

    TBackend* backend = CurrentBackend();
    if (backend == nullptr) return refuse("!E! TSound::Get: no backend to load '" + name + "'");
    BackendSoundId id = 0;
    // Without an audio device the sound still exists: the game keeps working, its voices end at once.
    if (backend->HasAudio()) {
        // The flag asks for streaming, the opposite of decodeOnce.
        id = backend->LoadSound(*path, !decodeOnce);
        if (id == 0) {
            // The backend has said why it could not decode the file.
            cache.missing.insert(key);
            return nullptr;
        }
    }
    // Built with plain new because the constructor is private and std::make_shared cannot reach
    // it. The shared_ptr must own the object before Play can call shared_from_this.
    TSoundRef sound(new TSound(name, type, !decodeOnce, id, backend));
    cache.sounds[key] = sound;
    return sound;
}

void TSound::ReleaseAll() {
    SoundCache& cache = Cache();
    cache.sounds.clear();
    cache.missing.clear();
}

TSoundInstanceRef TSound::Play(bool loop, float fadeInSeconds) {
    TSoundManager* manager = TSoundManager::GetInstance();
    BackendVoiceId voice = 0;
    TBackend* backend = Owner();
    if (id_ != 0 && backend != nullptr && backend->HasAudio()) {
        // A new instance has its own volume at 1, so type times master is already its effective
        // volume: 0.5 for music under a master of 0.8 starts at 0.4.
        const float volume = manager->GetTypeVolume(type_) * manager->GetVolume();
        voice = backend->PlaySound(id_, loop, volume, std::max(0.0f, fadeInSeconds));
    }
    // The caller gets an instance even when no voice started; with voice 0 it reports itself done.
    auto instance = std::make_shared<TSoundInstance>(shared_from_this(), voice, loop);
    // The manager's list keeps the instance alive, and the instance keeps the sound alive, until
    // the voice is found finished. An instance without a voice has nothing to keep alive.
    if (voice != 0) manager->Register(instance);
    return instance;
}

// ---- TSoundInstance ----

TSoundInstance::TSoundInstance(TSoundRef sound, BackendVoiceId voice, bool loop)
    : sound_(std::move(sound)), voice_(voice), loop_(loop) {}

TBackend* TSoundInstance::Backend() const {
    TBackend* backend = sound_ ? sound_->Owner() : nullptr;
    return backend != nullptr && backend->HasAudio() ? backend : nullptr;
}

int TSoundInstance::GetType() const { return sound_ ? sound_->GetType() : kSoundEffect; }

bool TSoundInstance::IsDonePlaying() const {
    if (killed_ || voice_ == 0) return true;
    TBackend* backend = Backend();
    // There is no callback when a voice ends; the end is noticed by asking the backend here.
    return backend == nullptr || !backend->IsVoicePlaying(voice_);
}

bool TSoundInstance::IsPlaying() const { return !paused_ && !IsDonePlaying(); }

void TSoundInstance::Kill(float fadeSeconds) {
    if (killed_) return;
    // Set before the voice is stopped, so IsDonePlaying is true while the fade still runs. From
    // then on volume and pause changes no longer reach the voice.
    killed_ = true;
    if (voice_ == 0) return;
    if (TBackend* backend = Backend()) backend->StopVoice(voice_, std::max(0.0f, fadeSeconds));
}

void TSoundInstance::Pause(bool pause, float fadeSeconds) {
    // Repeating the current state does nothing, so a fade in progress is not restarted. paused_
    // changes at once, not when the fade ends.
    if (IsDonePlaying() || pause == paused_) return;
    paused_ = pause;
    if (TBackend* backend = Backend()) backend->PauseVoice(voice_, pause, std::max(0.0f, fadeSeconds));
}

void TSoundInstance::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    ApplyVolume();
}

float TSoundInstance::GetEffectiveVolume() const {
    TSoundManager* manager = TSoundManager::GetInstance();
    // For example 0.5 for the instance, 0.5 for its type and a master of 0.8 give 0.2.
    return volume_ * manager->GetTypeVolume(GetType()) * manager->GetVolume();
}

void TSoundInstance::ApplyVolume() {
    if (IsDonePlaying()) return;
    if (TBackend* backend = Backend()) backend->SetVoiceVolume(voice_, GetEffectiveVolume());
}

// ---- TSoundManager ----

TSoundManager::TSoundManager() = default;

TSoundManager* TSoundManager::GetInstance() {
    if (gManager == nullptr) gManager = new TSoundManager();
    return gManager;
}

void TSoundManager::Shutdown() {
    if (gManager != nullptr) {
        // Voices are stopped before the sounds behind them are released. The instances hold
        // references too, so the list must be emptied for ReleaseAll to free those sounds.
        gManager->StopAll(0);
        delete gManager;
        gManager = nullptr;
    }
    TSound::ReleaseAll();
}

void TSoundManager::Prune() {
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [](const TSoundInstanceRef& i) { return i->IsDonePlaying(); }),
                  active_.end());
}

void TSoundManager::Register(const TSoundInstanceRef& instance) {
    // Pruning on each registration keeps finished voices from piling up when nobody asks for the
    // count.
    Prune();
    if (instance && !instance->IsDonePlaying()) active_.push_back(instance);
}

void TSoundManager::SetTypeVolume(int type, float gain) {
    if (type < 0 || type >= kSoundTypeCount) {
        pfWriteDbg(str::getFormatted("!E! TSoundManager::SetTypeVolume: no sound type %d", type));
        return;
    }
    // Stored before the loop, because ApplyVolume reads the type volume back through
    // GetTypeVolume.
    typeVolume_[type] = Clamp01(gain);
    Prune();
    for (const TSoundInstanceRef& instance : active_) {
        if (instance->GetType() == type) instance->ApplyVolume();
    }
}

float TSoundManager::GetTypeVolume(int type) const {
    // An unknown type is neutral, so it leaves the product of volumes unchanged.
    return type >= 0 && type < kSoundTypeCount ? typeVolume_[type] : 1.0f;
}

void TSoundManager::SetVolume(float gain) {
    master_ = Clamp01(gain);
    Prune();
    for (const TSoundInstanceRef& instance : active_) instance->ApplyVolume();
}

void TSoundManager::StopAll(float fadeSeconds) {
    // Kill does not touch active_, so the loop may run over it directly. Clearing afterwards drops
    // the instances while the backend carries on with any fade.
    for (const TSoundInstanceRef& instance : active_) instance->Kill(fadeSeconds);
    active_.clear();
}

size_t TSoundManager::GetActiveCount() {
    Prune();
    return active_.size();
}

}  // namespace PG50
