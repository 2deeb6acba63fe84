// Named pictures and picture sequences, shared by name and uploaded through the backend.
#include "texture.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "base/debug.h"
#include "base/file.h"
#include "base/platform.h"
#include "pixelscale.h"

namespace PG50 {

namespace {

// Bounds both the frame numbers a descriptor may name and the search for frame files, so the
// highest frame is 999.
constexpr int kMaxFrames = 1000;

// Textures are shared while somebody holds them; the cache only remembers them weakly, so a picture no
// window uses any more gives its memory back. The key carries the data root: a new root is a new tree.
// Both containers live on the heap for the whole run: sprites held by the game's globals may die during
// static destruction, after a static container would already be gone.
struct TextureCache {
    std::unordered_map<std::string, std::weak_ptr<TTexture>> live;
    std::set<std::string> missing;
    std::set<std::string> missingTwoX;   // 1x files whose 2x twin is missing or unreadable (told once each)
    std::optional<std::string> twoXCheckedRoot;   // the data root whose 2x/ folder was looked for
    bool twoXPresent = false;
};

TextureCache& Cache() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

// The kind keeps apart "T" entries, made by TTexture::Get, and "A" entries, made by
// TAnimatedTexture::Get, so that a failure under one does not block the same name under the other.
std::string CacheKey(const char* kind, const str& name) {
    return std::string(kind) + pfGetDataRoot() + '\n' + name.std_str();
}

TBackend* CurrentBackend() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetBackend() : nullptr;
}

// The running backend when it is the one that made a handle; null when that one has gone.
TBackend* OwningBackend(TBackend* owner, uint64_t serial) {
    TBackend* current = CurrentBackend();
    // The stored pointer is only compared, never dereferenced, as its object may be gone. The
    // serial settles the case where a new backend was created at the old one's address.
    return current != nullptr && current == owner && current->GetSerial() == serial ? current : nullptr;
}

// Only the name is lowered, so ext must be given in lower case: "Gem.PNG" matches ".png". The size
// check comes first because the unsigned subtraction below would wrap for a shorter name.
bool HasExtension(const str& name, const char* ext) {
    const std::string& s = name.std_str();
    size_t n = std::char_traits<char>::length(ext);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != ext[i]) return false;
    }
    return true;
}

// Logs a missing picture once per name, so a screen that asks every frame does not flood the output.
void ReportMissing(const std::string& key, const str& what) {
    if (Cache().missing.insert(key).second) pfWriteDbg(what);
}

// The data name of a 1x picture file in another set.
str FileInSet(const str& file, int set) { return set == 2 ? "2x/" + file : file; }

struct LoadedPicture {
    BackendTextureId id = 0;
    int width = 0, height = 0;   // layout pixels
    int set = 1;
};

// One picture file from the set asked for; a 2x picture that is missing or cannot be read gives the 1x one
// (one line per picture for the whole run). The backend has said why a file it found could not be decoded.
LoadedPicture LoadFromSet(TBackend& backend, const str& file, int set) {
    LoadedPicture out;
    if (set == 2 && !Cache().missingTwoX.count(file.std_str())) {
        const str twin = FileInSet(file, 2);
        const bool exists = pfFileExists(twin);
        std::optional<std::string> path = exists ? pfResolvePath(twin) : std::nullopt;
        int width = 0, height = 0;
        const BackendTextureId id = path ? backend.LoadTexture(*path, width, height) : 0;
        if (id != 0 && width > 0 && height > 0) {
            out.id = id;
            out.width = (width + 1) / 2;
            out.height = (height + 1) / 2;
            out.set = 2;
            return out;
        }
        if (id != 0) backend.DestroyTexture(id);
        // Not tried again this run. A twin that is there but unreadable has been named by the backend.
        Cache().missingTwoX.insert(file.std_str());
        if (!exists) pfWriteDbg("!W! TTexture: no 2x picture " + twin + ", the 1x picture is drawn enlarged");
    }
    std::optional<std::string> path = pfResolvePath(file);
    if (!path) return out;
    out.id = backend.LoadTexture(*path, out.width, out.height);
    if (out.id != 0 && (out.width <= 0 || out.height <= 0)) {
        backend.DestroyTexture(out.id);
        out.id = 0;
        pfWriteDbg("!E! TTexture::Get: picture has no size: " + file);
    }
    return out;
}

// Erasing invalidates the iterator, so the loop continues from the one erase returns.
void PruneExpired() {
    auto& live = Cache().live;
    for (auto it = live.begin(); it != live.end();) {
        if (it->second.expired()) it = live.erase(it);
        else ++it;
    }
}

}  // namespace

// The backend running now is taken as the maker of id, so a texture object has to be built while
// that backend is still current. The serial is stored with it for the later ownership checks.
TTexture::TTexture(const str& name, BackendTextureId id, int width, int height)
    : name_(name), id_(id), width_(width), height_(height), owner_(CurrentBackend()) {
    ownerSerial_ = owner_ ? owner_->GetSerial() : 0;
}

TTexture::~TTexture() {
    // A backend that has been replaced or shut down no longer knows the id.
    if (id_ == 0) return;
    // An animated texture has a null owner_, so it gets no backend here and the id it borrowed
    // from frame 0 is left for the frame to destroy.
    if (TBackend* backend = OwningBackend(owner_, ownerSerial_)) backend->DestroyTexture(id_);
}

TTextureRef TTexture::Get(const str& name) {
    if (name.empty()) return nullptr;
    const std::string key = CacheKey("T", name);
    auto& cache = Cache();
    if (auto it = cache.live.find(key); it != cache.live.end()) {
        TTextureRef held = it->second.lock();
        if (held && held->IsLive()) return held;
    }
    if (cache.missing.count(key)) return nullptr;

    TBackend* backend = CurrentBackend();
    if (backend == nullptr) {
        ReportMissing(key, "!E! TTexture::Get: no display to load '" + name + "' into");
        return nullptr;
    }

    str file;
    if (HasExtension(name, ".png") || HasExtension(name, ".jpg") || HasExtension(name, ".jpeg")) {
        if (pfFileExists(name)) file = name;
    } else if (pfFileExists(name + ".png")) {
        file = name + ".png";
    } else if (pfFileExists(name + ".jpg")) {
        file = name + ".jpg";
    } else if (pfFileExists(name + "/anim.txt")) {
        TTextureRef animation = TAnimatedTexture::Get(name, true);
        if (animation) cache.live[key] = animation;
        else cache.missing.insert(key);   // TAnimatedTexture::Get has said why
        return animation;
    }
    if (file.empty()) {
        ReportMissing(key, "!E! TTexture::Get: picture not found: " + name);
        return nullptr;
    }
    std::optional<std::string> path = pfResolvePath(file);
    if (!path) {
        ReportMissing(key, "!E! TTexture::Get: picture name refused: " + name);
        return nullptr;
    }
    const int set = WantedPictureSet();
    const LoadedPicture picture = LoadFromSet(*backend, file, set);
    if (picture.id == 0) {
        // The backend has said why it could not decode the file; one line per picture is enough.
        cache.missing.insert(key);
        return nullptr;
    }
    if (cache.live.size() > 64) PruneExpired();
    TTextureRef texture(new TTexture(name, picture.id, picture.width, picture.height));
    texture->file_ = file;
    texture->set_ = picture.set;
    texture->askedSet_ = set;
    cache.live[key] = texture;
    return texture;
}

// False once the backend that made the texture is no longer the running one; Get and GetFrame take
// that as the sign to load again.
bool TTexture::IsLive() const { return OwningBackend(owner_, ownerSerial_) != nullptr; }

namespace {

// A data tree made without the 2x set (a small download, say) has no 2x/ folder at all: it is told once for
// the tree instead of once for each of its pictures, and the 1x set is used.
bool HasTwoXSet() {
    TextureCache& cache = Cache();
    const std::string root = pfGetDataRoot();
    if (cache.twoXCheckedRoot == root) return cache.twoXPresent;
    cache.twoXCheckedRoot = root;
    std::error_code ec;
    const std::optional<std::string> folder = pfResolvePath("2x");
    const bool present = cache.twoXPresent = folder && std::filesystem::is_directory(*folder, ec);
    if (!present) pfWriteDbg("!W! TTexture: this data tree has no 2x pictures (no folder 2x/), the 1x ones are drawn enlarged");
    return present;
}

}  // namespace

int TTexture::WantedPictureSet() {
    const int set = pfPictureSetFor(pfPixelScale());
    return set == 2 && !HasTwoXSet() ? 1 : set;
}

bool TTexture::ReadSet(int set) {
    if (file_.empty() || askedSet_ == set) return false;
    TBackend* backend = OwningBackend(owner_, ownerSerial_);
    if (backend == nullptr) return false;
    askedSet_ = set;
    const LoadedPicture picture = LoadFromSet(*backend, file_, set);
    if (picture.id == 0) return false;   // the pixels held stay; the reason has been told
    if (picture.set == set_) {
        backend->DestroyTexture(picture.id);   // the 2x twin is missing: the 1x pixels held are the same
        return false;
    }
    if (std::abs(picture.width - width_) > 1 || std::abs(picture.height - height_) > 1) {
        // Layouts are measured in the picture's size: a twin of another shape is drawn at the size it had.
        pfWriteDbg(str::getFormatted("!W! TTexture: %s at %dx is %d x %d layout pixels, not %d x %d", file_.c_str(),
                                     picture.set, picture.width, picture.height, width_, height_));
    }
    backend->DestroyTexture(id_);
    id_ = picture.id;
    set_ = picture.set;
    return true;
}

int TTexture::FollowDisplay() {
    const int set = WantedPictureSet();
    int count = 0;
    std::vector<std::shared_ptr<TAnimatedTexture>> animations;
    for (const auto& entry : Cache().live) {
        TTextureRef held = entry.second.lock();
        if (!held || !held->IsLive()) continue;
        if (held->IsAnimated()) animations.push_back(std::static_pointer_cast<TAnimatedTexture>(held));
        else if (held->ReadSet(set)) ++count;
    }
    // An animation lends its first frame's pixels to code that wants "a picture": they may be new now.
    for (const auto& animation : animations) {
        if (!animation->frames_.empty() && animation->frames_[0]) animation->id_ = animation->frames_[0]->GetId();
    }
    return count;
}

// The result does not enter the cache: two calls with one name give two textures, and Get(name)
// does not find either. The caller's reference is what keeps it alive.
TTextureRef TTexture::CreateFromPixels(const uint8_t* rgba, int width, int height, const str& name) {
    TBackend* backend = CurrentBackend();
    if (backend == nullptr || rgba == nullptr || width <= 0 || height <= 0) {
        pfWriteDbg("!E! TTexture::CreateFromPixels: no display or no pixels for '" + name + "'");
        return nullptr;
    }
    BackendTextureId id = backend->CreateTexture(rgba, width, height);
    if (id == 0) {
        pfWriteDbg("!E! TTexture::CreateFromPixels: the display refused '" + name + "'");
        return nullptr;
    }
    return TTextureRef(new TTexture(name, id, width, height));
}

// The new object takes over the id, and its destructor destroys it, so the caller must not destroy
// it as well. The id must come from the backend running now.
TTextureRef TTexture::Adopt(BackendTextureId id, int width, int height, const str& name) {
    if (id == 0) return nullptr;
    return TTextureRef(new TTexture(name, id, width, height));
}

void TTexture::ForgetMissing() {
    Cache().missing.clear();
    Cache().missingTwoX.clear();
    Cache().twoXCheckedRoot.reset();
}

size_t TTexture::GetLiveCount() {
    // Expired entries stay in the map until a sweep, so its size alone would count too many.
    size_t count = 0;
    for (const auto& entry : Cache().live) {
        if (!entry.second.expired()) ++count;
    }
    return count;
}

// ---- animated textures ----

TAnimatedTexture::TAnimatedTexture(const str& name, std::vector<std::string> framePaths, int delay,
                                   std::map<str, Sequence> sequences)
    : TTexture(name, 0, 0, 0),
      framePaths_(std::move(framePaths)),
      delay_(delay),
      sequences_(std::move(sequences)) {
    // One empty slot per path; GetFrame fills a slot when it is first asked for.
    frames_.resize(framePaths_.size());
    // The frames own their backend textures; this object only lends frame 0's id to code that wants
    // "a picture" from any texture.
    owner_ = nullptr;
}

// Reads lines such as "delay 80" and "sequence spin 0 7" (first and last frame, both included). A
// bad line is logged and skipped while the others still count. delay and sequences change only
// through good lines, so the caller's defaults survive, and a repeated sequence name takes the
// later range.
bool TAnimatedTexture::ParseDescriptor(const std::string& text, const str& name, int& delay,
                                       std::map<str, Sequence>& sequences) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    bool clean = true;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Files with CRLF line ends leave a '\r' here, since getline removes only the '\n'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#') continue;
        std::string rest;
        bool ok = false;
        if (keyword == "delay") {
            long ms = 0;
            // The final read must fail: a word left over after the number makes the whole line
            // invalid.
            ok = static_cast<bool>(words >> ms) && ms > 0 && ms <= 60000 && !(words >> rest);
            if (ok) delay = static_cast<int>(ms);
        } else if (keyword == "sequence") {
            std::string sequenceName;
            long first = -1, last = -1;
            ok = static_cast<bool>(words >> sequenceName >> first >> last) && first >= 0 && last >= first &&
                 last < kMaxFrames && !(words >> rest);
            if (ok) sequences[str(sequenceName)] = Sequence{static_cast<int>(first), static_cast<int>(last)};
        }
        if (!ok) {
            pfWriteDbg(str::getFormatted("!E! TAnimatedTexture: %s/anim.txt line %d skipped: %s", name.c_str(),
                                         lineNumber, line.c_str()));
            clean = false;
        }
    }
    return clean;
}

TAnimatedTextureRef TAnimatedTexture::Get(const str& name, bool autoLoad) {
    str folder = name;
    while (folder.ends_with("/")) folder = folder.substr(0, folder.length() - 1);
    if (folder.empty()) return nullptr;
    const std::string key = CacheKey("A", folder);
    auto& cache = Cache();
    if (auto it = cache.live.find(key); it != cache.live.end()) {
        auto held = std::dynamic_pointer_cast<TAnimatedTexture>(it->second.lock());
        if (held && held->IsLive()) {
            if (autoLoad) held->LoadFrames();
            return held;
        }
    }
    if (cache.missing.count(key)) return nullptr;

    std::optional<std::string> descriptor = pfReadFile(folder + "/anim.txt");
    if (!descriptor) {
        ReportMissing(key, "!E! TAnimatedTexture::Get: animation not found: " + folder + "/anim.txt");
        return nullptr;
    }
    int delay = kDefaultDelay;
    std::map<str, Sequence> sequences;
    // The result is not needed: bad lines have been logged, and the animation works with whatever
    // was valid.
    ParseDescriptor(*descriptor, folder, delay, sequences);

    std::vector<std::string> frames;
    // Frames are numbered from 00.png without gaps: with 00, 01 and 03 present only two are found.
    // The two digits are a minimum width, so frame 100 is 100.png.
    for (int i = 0; i < kMaxFrames; ++i) {
        str frame = str::getFormatted("%s/%02d.png", folder.c_str(), i);
        if (!pfFileExists(frame)) break;
        frames.push_back(frame.std_str());
    }
    if (frames.empty()) {
        ReportMissing(key, "!E! TAnimatedTexture::Get: animation has no frame 00.png: " + folder);
        return nullptr;
    }
    const int last = static_cast<int>(frames.size()) - 1;
    // Fits each range to the frames found. With 6 frames (last is 5), a sequence 4 to 9 is cut to
    // 4 to 5, and one from 6 to 9 is removed.
    for (auto it = sequences.begin(); it != sequences.end();) {
        if (it->second.first > last) {
            pfWriteDbg("!E! TAnimatedTexture: sequence '" + it->first + "' of " + folder + " starts past the last frame");
            it = sequences.erase(it);
            continue;
        }
        if (it->second.last > last) {
            pfWriteDbg("!E! TAnimatedTexture: sequence '" + it->first + "' of " + folder + " cut to the last frame");
            it->second.last = last;
        }
        ++it;
    }
    // This comes after the trimming, so a "main" that was just removed is replaced by one over all
    // frames. FrameAt and IsFinishedAt rely on it as their fallback for unknown names.
    if (!sequences.count("main")) sequences["main"] = Sequence{0, last};

    TAnimatedTextureRef animation(new TAnimatedTexture(folder, std::move(frames), delay, std::move(sequences)));
    // Frame 0 gives the size and proves the pictures can be read at all.
    TTextureRef first = animation->GetFrame(0);
    if (!first) {
        cache.missing.insert(key);
        return nullptr;
    }
    animation->width_ = first->GetWidth();
    animation->height_ = first->GetHeight();
    animation->id_ = first->GetId();
    if (autoLoad) animation->LoadFrames();
    cache.live[key] = animation;
    return animation;
}

// The animation has no backend of its own, so frame 0 answers for it.
bool TAnimatedTexture::IsLive() const { return !frames_.empty() && frames_[0] && frames_[0]->IsLive(); }

const TAnimatedTexture::Sequence* TAnimatedTexture::GetSequence(const str& name) const {
    auto it = sequences_.find(name);
    return it == sequences_.end() ? nullptr : &it->second;
}

// Loads a frame on first use, and again when its backend has gone. The frames go through
// TTexture::Get, so they are shared with anyone who asks for the same file by name. The result is
// null for an index out of range or a picture that cannot be loaded.
TTextureRef TAnimatedTexture::GetFrame(int index) {
    if (index < 0 || index >= GetFrameCount()) return nullptr;
    if (!frames_[index] || !frames_[index]->IsLive()) frames_[index] = TTexture::Get(str(framePaths_[index]));
    return frames_[index];
}

void TAnimatedTexture::LoadFrames() {
    for (int i = 0; i < GetFrameCount(); ++i) GetFrame(i);
}

// With delay 100 and a sequence 2 to 5, 950 ms gives step 9: looping, 9 % 4 = 1 shows frame 3; not
// looping, the step is held at 3 and shows frame 5. The parser ensures last >= first, so length is
// at least 1 and the modulo never divides by zero.
int TAnimatedTexture::FrameAt(const str& sequence, uint32_t elapsedMs, bool loop) const {
    const Sequence* s = GetSequence(sequence);
    if (s == nullptr) s = GetSequence("main");
    if (s == nullptr) return 0;
    const uint32_t length = static_cast<uint32_t>(s->last - s->first + 1);
    uint32_t step = elapsedMs / static_cast<uint32_t>(std::max(delay_, 1));
    step = loop ? step % length : std::min(step, length - 1);
    return s->first + static_cast<int>(step);
}

// The last frame gets its full delay too: 4 frames at 100 ms reach the last one at 300 ms but
// finish at 400. An unknown name falls back to "main" exactly as in FrameAt, so both judge the
// same range.
bool TAnimatedTexture::IsFinishedAt(const str& sequence, uint32_t elapsedMs) const {
    const Sequence* s = GetSequence(sequence);
    if (s == nullptr) s = GetSequence("main");
    if (s == nullptr) return true;
    const uint64_t length = static_cast<uint64_t>(s->last - s->first + 1);
    return elapsedMs >= length * static_cast<uint64_t>(std::max(delay_, 1));
}

}  // namespace PG50
