// A window's named pictures and sounds, with the progress a loading bar shows.
#include "assetmap.h"

#include <algorithm>

#include "base/debug.h"
#include "sound/sound.h"

namespace PG50 {

// Keeps a window's textures and sounds by name and tracks how far loading has got. AddAsset queues
// names, LoadPending works through the queue in order, and the getters can pull a queued name
// forward through Fetch. Both routes end in LoadOne, which files the result under textures, sounds
// or failed names and advances the done count. A name is counted as requested once, when it is
// queued or when auto-load first meets it, so done catches up with requested as the queue empties.
TAssetMap::Kind TAssetMap::KindOf(const str& name) {
    if (name.find("?group=") != str::npos || name.ends_with(".ogg") || name.ends_with(".wav")) return Kind::kSound;
    if (name.ends_with("/")) return Kind::kAnimation;
    return Kind::kTexture;
}

void TAssetMap::AddAsset(const str& name) {
    // Names already held, failed or queued are skipped, as counting one twice would leave the
    // progress short of 1.
    if (name.empty() || textures_.count(name) || sounds_.count(name) || failed_.count(name)) return;
    for (const auto& queued : pending_) {
        if (queued.first == name) return;
    }
    pending_.emplace_back(name, KindOf(name));
    ++requested_;
}

void TAssetMap::AddAssets(const std::vector<str>& names) {
    for (const str& name : names) AddAsset(name);
}

bool TAssetMap::LoadPending(int count) {
    int loaded = 0;
    while (!pending_.empty() && (count <= 0 || loaded < count)) {
        // The pair is copied, not referenced, because the erase on the next line destroys the
        // queue's element.
        auto [name, kind] = pending_.front();
        pending_.erase(pending_.begin());
        LoadOne(name, kind);
        ++loaded;
    }
    return pending_.empty();
}

// Kind decides both the loader and the map that receives the result; animations share textures_
// with still pictures.
void TAssetMap::LoadOne(const str& name, Kind kind) {
    bool ok = false;
    if (kind == Kind::kSound) {
        if (TSoundRef sound = TSound::Get(name, true)) {
            sounds_[name] = sound;
            ok = true;
        }
    } else {
        TTextureRef texture = kind == Kind::kAnimation ? TAnimatedTexture::Get(name, true) : TTexture::Get(name);
        if (texture) {
            textures_[name] = texture;
            ok = true;
        }
    }
    if (!ok) failed_.insert(name);   // TTexture and TSound have said why
    // Failures count as well, otherwise one missing file would hold a loading bar below 1 for
    // good.
    ++done_;
}

// Held, queued (loaded now, out of turn) or, with auto-load, loaded now. Returns false when the map may
// not load the name.
bool TAssetMap::Fetch(const str& name, Kind kind) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->first == name) {
            pending_.erase(it);
            // The getter's kind replaces the queued one. requested_ stays as it is, since AddAsset
            // has already counted this name.
            LoadOne(name, kind);
            return true;
        }
    }
    if (!autoLoad_) return false;
    ++requested_;
    LoadOne(name, kind);
    // True means the load was tried, not that it worked, so the getters look in their map again
    // afterwards.
    return true;
}

TTextureRef TAssetMap::GetTexture(const str& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    // A failed name returns here before Fetch, so it is neither read from disk nor logged again on
    // every frame.
    if (name.empty() || failed_.count(name)) return nullptr;
    if (!Fetch(name, KindOf(name) == Kind::kAnimation ? Kind::kAnimation : Kind::kTexture)) {
        pfWriteDbg("!E! TAssetMap::GetTexture: not loaded and auto-load is off: " + name);
        return nullptr;
    }
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

TAnimatedTextureRef TAssetMap::GetAnimatedTexture(const str& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        if (auto animation = std::dynamic_pointer_cast<TAnimatedTexture>(it->second)) return animation;
        // A still picture of the same name was asked for before; the folder is a different asset.
        return TAnimatedTexture::Get(name, true);
    }
    if (name.empty() || failed_.count(name)) return nullptr;
    if (!Fetch(name, Kind::kAnimation)) {
        pfWriteDbg("!E! TAssetMap::GetAnimatedTexture: not loaded and auto-load is off: " + name);
        return nullptr;
    }
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : std::dynamic_pointer_cast<TAnimatedTexture>(it->second);
}

TSoundRef TAssetMap::GetSound(const str& name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second;
    if (name.empty() || failed_.count(name)) return nullptr;
    if (!Fetch(name, Kind::kSound)) {
        pfWriteDbg("!E! TAssetMap::GetSound: not loaded and auto-load is off: " + name);
        return nullptr;
    }
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second;
}

float TAssetMap::GetAmountLoaded() const {
    // Nothing requested counts as complete and avoids dividing by zero. With 4 requested and 1
    // done the result is 0.25.
    if (requested_ <= 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(done_) / static_cast<float>(requested_));
}

void TAssetMap::Clear() {
    // The map only drops its own references; a texture or sound someone else still holds lives on.
    // Forgetting the failed names lets them be tried again.
    pending_.clear();
    textures_.clear();
    sounds_.clear();
    failed_.clear();
    requested_ = 0;
    done_ = 0;
}

}  // namespace PG50
