// TFont: a font descriptor (.mvec) resolved to a TTF file and rasterized by the backend at any pixel size.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/backend.h"
#include "base/str.h"

namespace PG50 {

// What a descriptor says: lines "key = value", '#' starts a comment line.
struct TFontDescriptor {
    str file;          // data name of the TTF; required
    int size = 16;     // default pixel size
    int outline = 0;   // outline width in pixels, 0 = none
    str fallback;      // data name of a TTF for text the face has no glyphs for (other scripts); optional
    // Every size asked of the face (the descriptor's, a text's own, markup sizes) is multiplied by this, so a
    // text whose sizes were chosen for a narrower face keeps its layout with a wider one.
    float scale = 1.0f;
};

class TFont;
using TFontRef = std::shared_ptr<TFont>;

class TFont {
public:
    // The face the engine falls back to when no descriptor has loaded yet.
    static constexpr const char* kFallbackFile = "fonts/DejaVuSans.ttf";
    // The same face as the system installs it: letters for the error screen of a game whose data tree is gone.
    static constexpr const char* kSystemFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 4.0f;

    // A font by data name: a ".mvec" descriptor, or a ".ttf" file used directly with its own name as the face.
    // Never empty: a missing or broken descriptor logs one debug line and gives the default font, so text is
    // still shown. Fonts are shared by name while anyone holds them.
    static TFontRef Get(const str& name);
    // The engine's default font: the first descriptor that loaded in this run, else kFallbackFile.
    static TFontRef GetDefault();
    // Reads a descriptor's text; unknown keys and broken lines are skipped with a debug line naming `name`.
    // False when the required "file" is missing.
    static bool ParseDescriptor(const std::string& text, const str& name, TFontDescriptor& out);
    // Forgets the default font and the names remembered as broken (tests that change the data tree).
    static void ResetDefaults();
    // Where the system's copy of the fallback face is looked for (empty: nowhere); kSystemFallbackFile at start.
    static void SetSystemFallback(const std::string& path);

    ~TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    const str& GetName() const { return name_; }           // the name it was asked for
    const TFontDescriptor& GetDescriptor() const { return descriptor_; }
    int GetDefaultSize() const { return descriptor_.size; }
    int GetOutline() const { return descriptor_.outline; }
    // A size as the face draws it: `size` times the descriptor's scale, rounded, within kMinSize..kMaxSize.
    int ScaledSize(int size) const;
    bool IsFallback() const { return fallback_; }          // true when the asked-for font could not be used

    // The backend font of that pixel size, loaded on first use; 0 when the face cannot be loaded (logged once).
    BackendFontId GetBackendFont(int pixelSize);
    // One line of text: its size in pixels. False (0 x 0) when the face is unusable.
    bool Measure(const std::string& utf8, int pixelSize, bool bold, int& width, int& height);
    // One line as a white texture with alpha; 0 when nothing could be rendered. The caller owns the id.
    BackendTextureId Render(const std::string& utf8, int pixelSize, bool bold, bool underline, int& width, int& height);

private:
    static std::string& SystemFallback();
    TFont(const str& name, const TFontDescriptor& descriptor, bool fallback);
    static int ClampSize(int pixelSize);

    str name_;
    TFontDescriptor descriptor_;
    bool fallback_ = false;
    bool loadFailed_ = false;                    // logged once per font
    // The face for one piece of text: the font's own, or its fallback face when that one lacks a glyph.
    BackendFontId FaceFor(const std::string& utf8, int pixelSize);
    BackendFontId LoadFace(const str& file, int pixelSize, std::map<int, BackendFontId>& faces);

    std::map<int, BackendFontId> faces_;         // by pixel size
    std::map<int, BackendFontId> fallbackFaces_; // by pixel size, when the descriptor names a fallback
    TBackend* owner_ = nullptr;                  // the backend the faces belong to
};

}  // namespace PG50
