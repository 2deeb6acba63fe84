// Font descriptors and the backend faces behind them.
#include "font.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unordered_map>

#include "base/debug.h"
#include "base/file.h"
#include "base/platform.h"

namespace PG50 {

namespace {

// Shared fonts are remembered weakly: a face nobody draws with gives its memory back. The cache lives on the
// heap for the whole run, because text held by globals may die during static destruction.
struct FontCache {
    // Keyed by CacheKey. An entry whose font has died stays in the map until Get builds that name
    // again or ResetDefaults clears it, so a hit must still be locked before use.
    std::unordered_map<std::string, std::weak_ptr<TFont>> live;
    std::set<std::string> reported;   // names already logged as unusable
    str defaultName;                  // the first descriptor that loaded
    std::string defaultRoot;          // the data tree it loaded from: another tree has its own default
};

FontCache& Cache() {
    static FontCache* cache = new FontCache();
    return *cache;
}

TBackend* CurrentBackend() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetBackend() : nullptr;
}

// `s` is lowered character by character but `suffix` is compared as given, so callers must pass
// the suffix in lower case: "Title.TTF" matches ".ttf", while a suffix of ".TTF" would match
// nothing.
bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    }
    return true;
}

// Text made of nothing but white space ends with first == last and gives an empty string. A
// carriage return counts as space, so descriptors with Windows line ends parse the same.
std::string Trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// Digits only, so a sign or inner space is refused and the result is never negative. The limit of
// six characters keeps the value at 999999 or below, so the sum cannot overflow an int. `out` is
// left alone on failure. "42" runs 0, 4, 4 * 10 + 2 = 42.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty() || text.size() > 6) return false;
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// A plain decimal such as "0.6" or "1"; no sign, exponent or trailing text.
bool ParseDecimal(const std::string& text, float& out) {
    if (text.empty() || text.size() > 8) return false;
    bool dot = false, digit = false;
    for (char c : text) {
        // A second dot falls through to the refusal below, so "1.2.3" fails; ".5" and "1." pass.
        if (c == '.' && !dot) {
            dot = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else {
            return false;
        }
    }
    // Catches a lone ".", which gets through the loop without a digit.
    if (!digit) return false;
    out = std::strtof(text.c_str(), nullptr);
    return true;
}

void ReportOnce(const std::string& key, const str& line) {
    // insert().second is true for a new key alone, which is what limits a name to one line until
    // ResetDefaults empties the set.
    if (Cache().reported.insert(key).second) pfWriteDbg(line);
}

// The data root is part of the key, so the same name in two data trees gives two separate fonts
// and two separate reports.
std::string CacheKey(const str& name) { return pfGetDataRoot() + '\n' + name.std_str(); }

}  // namespace

// Works on a local copy and assigns `out` at the very end, so a false return leaves the caller's
// descriptor untouched. A bad line costs just that line: it is logged and the field keeps its
// earlier value or default. When a key is repeated the last accepted value wins. A missing file
// name is the one thing that fails the whole descriptor.
bool TFont::ParseDescriptor(const std::string& text, const str& name, TFontDescriptor& out) {
    TFontDescriptor result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string trimmed = Trim(line);
        // The empty test must come first, since it guards the look at trimmed[0]. A '#' starts a
        // comment at the beginning of a line only; later in the line it belongs to the value.
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // Splits at the first '=', so a value may itself contain one.
        size_t eq = trimmed.find('=');
        if (eq == std::string::npos) {
            pfWriteDbg(str::getFormatted("!W! TFont: %s:%d: not a 'key = value' line", name.c_str(), number));
            continue;
        }
        std::string key = Trim(trimmed.substr(0, eq));
        std::string value = Trim(trimmed.substr(eq + 1));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        int number_value = 0;
        if (key == "file") {
            result.file = value;
        } else if (key == "size") {
            if (ParseInt(value, number_value) && number_value >= kMinSize && number_value <= kMaxSize) {
                result.size = number_value;
            } else {
                pfWriteDbg(str::getFormatted("!W! TFont: %s:%d: size '%s' is not a pixel size", name.c_str(), number,
                                             value.c_str()));
            }
        } else if (key == "fallback") {
            result.fallback = value;
        } else if (key == "outline") {
            // No lower bound is needed because ParseInt refuses a minus sign; 0 to 16 is accepted.
            if (ParseInt(value, number_value) && number_value <= 16) {
                result.outline = number_value;
            } else {
                pfWriteDbg(str::getFormatted("!W! TFont: %s:%d: outline '%s' is not a pixel width", name.c_str(),
                                             number, value.c_str()));
            }
        } else if (key == "scale") {
            float scale = 0;
            if (ParseDecimal(value, scale) && scale >= kMinScale && scale <= kMaxScale) {
                result.scale = scale;
            } else {
                pfWriteDbg(str::getFormatted("!W! TFont: %s:%d: scale '%s' is not a factor from %.1f to %.1f",
                                             name.c_str(), number, value.c_str(), kMinScale, kMaxScale));
            }
        } else {
            pfWriteDbg(str::getFormatted("!W! TFont: %s:%d: unknown key '%s'", name.c_str(), number, key.c_str()));
        }
    }
    if (result.file.empty()) {
        pfWriteDbg("!E! TFont: " + name + ": no 'file' line");
        return false;
    }
    out = result;
    return true;
}

TFontRef TFont::Get(const str& name) {
    FontCache& cache = Cache();
    const std::string key = CacheKey(name);
    if (auto it = cache.live.find(key); it != cache.live.end()) {
        if (TFontRef held = it->second.lock()) return held;
    }

    TFontDescriptor descriptor;
    bool usable = false;
    if (name.empty()) {
        // An empty name is the ordinary way to ask for the default face; nothing to report.
    } else if (EndsWithNoCase(name.std_str(), ".ttf") || EndsWithNoCase(name.std_str(), ".otf")) {
        // A font file named directly keeps the descriptor's defaults for everything else, and does
        // not become the default font as a descriptor would.
        descriptor.file = name;
        usable = pfFileExists(name);
        if (!usable) ReportOnce(key, "!E! TFont: font file not found: " + name + ", using the default font");
    } else if (std::optional<std::string> text = pfReadFile(name)) {
        if (!ParseDescriptor(*text, name, descriptor)) {
            ReportOnce(key, "!E! TFont: broken font descriptor: " + name + ", using the default font");
        } else if (!pfFileExists(descriptor.file)) {
            ReportOnce(key, "!E! TFont: " + name + " names a missing font file: " + descriptor.file +
                                ", using the default font");
        } else {
            usable = true;
            // The first usable descriptor becomes the default and stays so until the data root
            // changes or ResetDefaults runs.
            if (cache.defaultName.empty() || cache.defaultRoot != pfGetDataRoot()) {
                cache.defaultName = name;
                cache.defaultRoot = pfGetDataRoot();
            }
        }
    } else {
        ReportOnce(key, "!E! TFont: font descriptor not found: " + name + ", using the default font");
    }

    TFontRef font;
    if (usable) {
        font = TFontRef(new TFont(name, descriptor, false));
    } else {
        // The fallback keeps the asked-for name, so the same name finds it again without another line.
        TFontDescriptor fallback;
        // The test against `name` stops endless recursion: GetDefault calls Get with defaultName,
        // so if that descriptor has become unusable since, Get would come back here with the same
        // name forever. It takes the fallback file instead.
        if (!cache.defaultName.empty() && cache.defaultRoot == pfGetDataRoot() && cache.defaultName != name) {
            fallback = GetDefault()->GetDescriptor();
        } else {
            fallback.file = kFallbackFile;
        }
        font = TFontRef(new TFont(name, fallback, true));
    }
    // Stored weakly, so the returned reference is what keeps the font alive. This also replaces an
    // expired entry for the same key.
    cache.live[key] = font;
    return font;
}

TFontRef TFont::GetDefault() {
    FontCache& cache = Cache();
    if (!cache.defaultName.empty() && cache.defaultRoot == pfGetDataRoot()) return Get(cache.defaultName);
    return Get(str(kFallbackFile));
}

std::string& TFont::SystemFallback() {
    static std::string path = kSystemFallbackFile;
    return path;
}

// Takes effect for sizes loaded from now on; LoadFace keeps the ids, and the failures, it has
// already stored.
void TFont::SetSystemFallback(const std::string& path) { SystemFallback() = path; }

// Fonts still held by callers live on, but the next Get of their name builds a second object, and
// unusable names are logged again.
void TFont::ResetDefaults() {
    FontCache& cache = Cache();
    cache.defaultName = str();
    cache.defaultRoot.clear();
    cache.reported.clear();
    cache.live.clear();
}

TFont::TFont(const str& name, const TFontDescriptor& descriptor, bool fallback)
    : name_(name), descriptor_(descriptor), fallback_(fallback) {}

TFont::~TFont() {
    // A backend that has been replaced or shut down no longer knows the ids.
    if (owner_ != nullptr && CurrentBackend() == owner_) {
        for (const auto& [size, id] : faces_) {
            // An id of 0 records a size that failed to load, so there is nothing to destroy.
            if (id != 0) owner_->DestroyFont(id);
        }
        for (const auto& [size, id] : fallbackFaces_) {
            if (id != 0) owner_->DestroyFont(id);
        }
    }
}

int TFont::ClampSize(int pixelSize) { return std::clamp(pixelSize, kMinSize, kMaxSize); }

// Applies the descriptor's scale, rounds to the nearest pixel and then clamps: at scale 0.6, size
// 21 gives 12.6 and so 13. GetBackendFont, Measure and Render do not call this, so their pixelSize
// is used without the scale.
int TFont::ScaledSize(int size) const {
    if (descriptor_.scale == 1.0f) return ClampSize(size);
    return ClampSize(static_cast<int>(std::lround(static_cast<float>(size) * descriptor_.scale)));
}

// Binds the font to the running backend. It must run before LoadFace or a use of owner_, since it
// is what sets owner_; a nonzero result means owner_ is the current backend.
BackendFontId TFont::GetBackendFont(int pixelSize) {
    TBackend* backend = CurrentBackend();
    if (backend == nullptr) return 0;
    if (backend != owner_) {
        faces_.clear();   // ids of another backend mean nothing here
        fallbackFaces_.clear();
        owner_ = backend;
        // Lets a load failure be logged afresh for the new backend.
        loadFailed_ = false;
    }
    return LoadFace(descriptor_.file, pixelSize, faces_);
}

// Tries the named file, then kFallbackFile from the data tree, then the system's copy. The result
// is kept in the map the caller passes, under the clamped size, so out-of-range requests share one
// entry. A failure is kept as 0 too and is not tried again until the backend changes.
BackendFontId TFont::LoadFace(const str& file, int pixelSize, std::map<int, BackendFontId>& faces) {
    pixelSize = ClampSize(pixelSize);
    if (auto it = faces.find(pixelSize); it != faces.end()) return it->second;
    auto load = [&](const str& face) -> BackendFontId {
        BackendFontId loaded = 0;
        if (pfFileExists(face)) {
            if (std::optional<std::string> path = pfResolvePath(face)) loaded = owner_->LoadFont(*path, pixelSize);
        }
        // Without the data tree's own copy of the fallback face the system's is just as good.
        std::error_code ec;
        const std::string& system = SystemFallback();
        // The system face is considered only when kFallbackFile is being loaded, and an empty path
        // turns it off. The error_code overload makes a missing file give false instead of
        // throwing.
        if (loaded == 0 && face == kFallbackFile && !system.empty() && std::filesystem::is_regular_file(system, ec))
            loaded = owner_->LoadFont(system, pixelSize);
        return loaded;
    };
    BackendFontId id = load(file);
    if (id == 0 && file != kFallbackFile) {
        // A face that is there but cannot be read (cut short, overwritten) would leave every title blank.
        id = load(str(kFallbackFile));
        // loadFailed_ is shared by all sizes and both face maps, so a font logs one load problem
        // per backend, not one per size.
        if (id != 0 && !loadFailed_) {
            loadFailed_ = true;
            pfWriteDbg("!E! TFont: the face " + file + " of " + name_ + " cannot be read; " + kFallbackFile +
                       " draws its text instead");
        }
    }
    if (id == 0 && !loadFailed_) {
        loadFailed_ = true;
        pfWriteDbg("!E! TFont: cannot load the face " + file + " of " + name_ + "; its text stays empty");
    }
    faces[pixelSize] = id;
    return id;
}

// Chooses one face for the whole string: when HasGlyphs refuses the text, all of it moves to the
// descriptor's fallback face, with no mixing inside a string. If that face cannot be loaded, the
// font's own is used after all.
BackendFontId TFont::FaceFor(const std::string& utf8, int pixelSize) {
    const BackendFontId own = GetBackendFont(pixelSize);
    // The order matters: own is 0 when there is no backend, and the test for it keeps owner_ from
    // being used then.
    if (own == 0 || descriptor_.fallback.empty() || owner_->HasGlyphs(own, utf8)) return own;
    const BackendFontId other = LoadFace(descriptor_.fallback, pixelSize, fallbackFaces_);
    return other != 0 ? other : own;
}

bool TFont::Measure(const std::string& utf8, int pixelSize, bool bold, int& width, int& height) {
    width = height = 0;
    BackendFontId id = GetBackendFont(pixelSize);
    if (id == 0) return false;
    // Empty text succeeds with width 0 and the line height of the font's own face, so an empty
    // line still takes up its height.
    if (utf8.empty()) {
        height = owner_->FontLineHeight(id);
        return true;
    }
    // The same choice of face as in Render, so the measured size belongs to the face that will
    // draw the text.
    id = FaceFor(utf8, pixelSize);
    if (!owner_->MeasureText(id, utf8, bold, width, height)) {
        width = height = 0;
        return false;
    }
    return true;
}

BackendTextureId TFont::Render(const std::string& utf8, int pixelSize, bool bold, bool underline, int& width,
                               int& height) {
    width = height = 0;
    // Unlike Measure, empty text gives no texture and zero sizes, so a result of 0 does not by
    // itself mean failure.
    if (utf8.empty()) return 0;
    BackendFontId id = FaceFor(utf8, pixelSize);
    if (id == 0) return 0;
    return owner_->RenderText(id, utf8, bold, underline, width, height);
}

}  // namespace PG50
