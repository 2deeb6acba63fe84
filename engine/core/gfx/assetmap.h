// TAssetMap: the named pictures and sounds one window uses, loaded ahead (with progress) or on demand.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/str.h"
#include "texture.h"

namespace PG50 {

class TSound;
using TSoundRef = std::shared_ptr<TSound>;

class TAssetMap {
public:
    explicit TAssetMap(bool autoLoad = false) : autoLoad_(autoLoad) {}
    TAssetMap(const TAssetMap&) = delete;
    TAssetMap& operator=(const TAssetMap&) = delete;

    // With auto-load on, asking for a name the map does not hold loads it and keeps it.
    void SetAutoLoad(bool on) { autoLoad_ = on; }
    bool GetAutoLoad() const { return autoLoad_; }

    // Queues names for LoadPending. A sound is a name ending in .ogg or .wav, or carrying "?group=";
    // a name ending in '/' is an animated texture; anything else a picture (TTexture::Get, which also finds
    // animation folders).
    void AddAsset(const str& name);
    void AddAssets(const std::vector<str>& names);
    // Loads at most `count` queued assets (0: all). Returns true when nothing is left in the queue.
    // An asset that fails is logged and counts as done, so progress always reaches 1.
    bool LoadPending(int count = 0);

    // The picture by name: held, or queued and loaded now, or (auto-load on) loaded now. Otherwise, or when
    // it cannot be read, an empty ref and a debug line.
    TTextureRef GetTexture(const str& name);
    TAnimatedTextureRef GetAnimatedTexture(const str& name);
    // The sound by name under the same rule; effects are decoded once (TSound::Get(name, true)).
    TSoundRef GetSound(const str& name);

    // Progress for a loading bar: queued or asked-for assets, and how many of them are done.
    int GetRequestedCount() const { return requested_; }
    int GetLoadedCount() const { return done_; }
    // done / requested; 1 when nothing was requested.
    float GetAmountLoaded() const;

    // Lets go of everything (the window closes) and resets the progress.
    void Clear();

private:
    enum class Kind { kTexture, kAnimation, kSound };
    static Kind KindOf(const str& name);
    void LoadOne(const str& name, Kind kind);
    bool Fetch(const str& name, Kind kind);

    bool autoLoad_ = false;
    std::vector<std::pair<str, Kind>> pending_;
    std::map<str, TTextureRef> textures_;
    std::map<str, TSoundRef> sounds_;
    std::set<str> failed_;   // tried and logged once; asking again stays quiet
    int requested_ = 0;
    int done_ = 0;
};

}  // namespace PG50
