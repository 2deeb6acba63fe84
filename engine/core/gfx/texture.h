// TTexture and TAnimatedTexture: pictures by data name, uploaded once to the backend and shared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/backend.h"
#include "base/str.h"

namespace PG50 {

class TTexture;
class TAnimatedTexture;
using TTextureRef = std::shared_ptr<TTexture>;
using TAnimatedTextureRef = std::shared_ptr<TAnimatedTexture>;

class TTexture {
public:
    // A picture by data name. A name without extension finds NAME.png, then NAME.jpg; a folder NAME/ with an
    // anim.txt gives the animated texture (a plain sprite then loops its "main" sequence). Textures are shared
    // by name while anyone holds them. A missing or unreadable picture gives an empty ref and one debug line
    // naming it (the name is remembered, so asking again stays quiet).
    static TTextureRef Get(const str& name);
    // A texture from RGBA8 pixels (generated pictures); not shared by name. Empty on failure.
    static TTextureRef CreateFromPixels(const uint8_t* rgba, int width, int height, const str& name = str());
    // Takes over a backend texture made elsewhere (rasterized text); destroyed with the returned object.
    static TTextureRef Adopt(BackendTextureId id, int width, int height, const str& name = str());
    // Forgets the names remembered as missing (the data root changed, a test wrote new files).
    static void ForgetMissing();
    // Number of named textures alive now (for tests and statistics).
    static size_t GetLiveCount();

    // Picture sets. Every picture file NAME has a twin 2x/NAME in the data tree with twice the pixels each
    // way; a texture keeps one name and its size in layout pixels whichever set its pixels come from. Get
    // reads new pictures from the set the display wants now (pfPictureSetFor(pfPixelScale())); a picture the
    // 2x set lacks is read from the 1x set, with one debug line per picture.
    static int WantedPictureSet();
    // Brings every picture held now to the set the display wants, in place: the same objects with their
    // names and layout sizes, new pixels (the old ones are given back). Pictures already held keep their set
    // until then, so a screen never changes its pictures while it shows; the window manager calls this when
    // a screen opens. Returns how many pictures were read again.
    static int FollowDisplay();

    virtual ~TTexture();
    TTexture(const TTexture&) = delete;
    TTexture& operator=(const TTexture&) = delete;

    const str& GetName() const { return name_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    BackendTextureId GetId() const { return id_; }
    // The set the pixels came from: 1 or 2; 0 for pixels that came from no file (text, generated pictures).
    int GetPictureSet() const { return set_; }
    virtual bool IsAnimated() const { return false; }
    // False once the backend that holds the pixels has gone (a test started a new one).
    virtual bool IsLive() const;

protected:
    TTexture(const str& name, BackendTextureId id, int width, int height);
    friend class TAnimatedTexture;

    // Reads the pixels of the picture set asked for in place of the ones held; false when nothing changed.
    bool ReadSet(int set);

    str name_;
    BackendTextureId id_ = 0;
    int width_ = 0, height_ = 0;   // layout pixels
    str file_;                     // the data file of the 1x set (with its extension); empty: no file
    int set_ = 0;                  // the set the pixels came from
    int askedSet_ = 0;             // the set they were asked from (differs when the 2x picture is missing)
    TBackend* owner_ = nullptr;   // the backend the id belongs to, and its serial
    uint64_t ownerSerial_ = 0;
};

// A picture sequence: the folder NAME/ holds frames 00.png, 01.png, ... and NAME/anim.txt with the lines
// "delay MS" (milliseconds per frame) and "sequence NAME FIRST LAST" (inclusive frame numbers).
// The sequence "main" always exists: when anim.txt does not name it, it spans every frame.
class TAnimatedTexture : public TTexture {
public:
    struct Sequence {
        int first = 0;
        int last = 0;
    };
    static constexpr int kDefaultDelay = 100;   // ms per frame when anim.txt gives none

    // The animation by folder name, shared like still textures. autoLoad true uploads every frame now;
    // false reads anim.txt only and uploads the frames the first time one is drawn. Missing folder,
    // descriptor or first frame: empty ref and one debug line.
    static TAnimatedTextureRef Get(const str& name, bool autoLoad = true);

    bool IsAnimated() const override { return true; }
    bool IsLive() const override;
    int GetFrameCount() const { return static_cast<int>(framePaths_.size()); }
    int GetFrameDelay() const { return delay_; }
    // Milliseconds from `elapsedMs` into a run until its next frame shows.
    uint32_t MsUntilNextFrame(uint32_t elapsedMs) const {
        const uint32_t delay = static_cast<uint32_t>(delay_ > 1 ? delay_ : 1);
        return delay - elapsedMs % delay;
    }
    bool HasSequence(const str& name) const { return sequences_.count(name) != 0; }
    // The sequence by name; null when there is none.
    const Sequence* GetSequence(const str& name) const;
    const std::map<str, Sequence>& GetSequences() const { return sequences_; }
    // Frame picture by number (uploaded on demand); null when out of range or unreadable.
    TTextureRef GetFrame(int index);
    // The frame of a sequence that shows `elapsedMs` after it started; a sequence that does not loop stays
    // on its last frame. Unknown sequences fall back to "main".
    int FrameAt(const str& sequence, uint32_t elapsedMs, bool loop) const;
    // True once a non-looping run of the sequence has shown its last frame for a full delay.
    bool IsFinishedAt(const str& sequence, uint32_t elapsedMs) const;
    // Uploads every frame now (the autoLoad of Get).
    void LoadFrames();

    // Reads an anim.txt text; unknown lines and broken numbers are skipped with a debug line naming `name`.
    // Exposed so the format has one reader.
    static bool ParseDescriptor(const std::string& text, const str& name, int& delay, std::map<str, Sequence>& sequences);

private:
    TAnimatedTexture(const str& name, std::vector<std::string> framePaths, int delay, std::map<str, Sequence> sequences);
    friend class TTexture;

    std::vector<std::string> framePaths_;
    std::vector<TTextureRef> frames_;   // filled by LoadFrames or on demand
    int delay_ = kDefaultDelay;
    std::map<str, Sequence> sequences_;
};

}  // namespace PG50
