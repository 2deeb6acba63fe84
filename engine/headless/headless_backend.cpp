// THeadlessBackend: virtual time, recorded output, and the file header readers it needs to size
// pictures and sounds without decoding them.
#include "headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <utility>

#include "base/debug.h"
#include "base/file.h"

namespace PG50 {

namespace {

// Stands in for a real display and sound device by keeping books: textures, fonts and sounds
// become map entries under ids counted up from 1, and 0 reports failure. Loading reads just enough
// of a file's header to learn a picture's size, a font's type or a sound's length. Drawing appends
// records stamped with the frame number and clip in force, which tests read back until
// ClearRecords. Voices produce no sound; whether one still plays is worked out from the virtual
// clock, its pauses and its length. The most recently built backend is reachable through one
// global pointer.
THeadlessBackend* gCurrent = nullptr;

// Returns up to `count` bytes from `offset`. A missing file gives an empty string and a short file
// a shorter one, so callers must check the size before they index into the result.
std::string readBytes(const std::string& path, std::streamoff offset, size_t count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    if (offset > 0) in.seekg(offset);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Opening at the end makes the first tellg the file's length. A file that cannot be opened gives
// -1, which callers reject together with 0.
std::streamoff fileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return -1;
    return in.tellg();
}

// Each byte goes through uint8_t first: char may be signed, and a byte above 0x7F would otherwise
// spread its sign into the upper bits. Bytes 00 00 04 00 give 1024. None of these readers checks
// bounds; the caller must have done so.
uint32_t be32(const std::string& b, size_t i) {
    return (uint32_t(uint8_t(b[i])) << 24) | (uint32_t(uint8_t(b[i + 1])) << 16) | (uint32_t(uint8_t(b[i + 2])) << 8) |
           uint32_t(uint8_t(b[i + 3]));
}
uint32_t be16(const std::string& b, size_t i) { return (uint32_t(uint8_t(b[i])) << 8) | uint32_t(uint8_t(b[i + 1])); }
uint32_t le32(const std::string& b, size_t i) {
    return uint32_t(uint8_t(b[i])) | (uint32_t(uint8_t(b[i + 1])) << 8) | (uint32_t(uint8_t(b[i + 2])) << 16) |
           (uint32_t(uint8_t(b[i + 3])) << 24);
}
uint64_t le64(const std::string& b, size_t i) { return uint64_t(le32(b, i)) | (uint64_t(le32(b, i + 4)) << 32); }

// The 24 bytes asked for are the 8 of the signature, 4 of chunk length, the 4 of "IHDR", and width
// and height at offsets 16 and 20. Sizes of 0 or too large for an int are refused, and the outputs
// are written only on success.
bool pngSize(const std::string& b, int& width, int& height) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    const uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Walks the JPEG markers up to the first start-of-frame, which holds the picture's size.
bool jpegSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char soi[2];
    if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    // The bound ends the walk on a file that is nothing but endless small segments. Each round
    // must begin on a marker byte, so running off the end of the file also stops here.
    for (int markers = 0; markers < 10000; ++markers) {
        int c = in.get();
        if (c != 0xFF) return false;
        int marker;
        do marker = in.get();
        while (marker == 0xFF);   // fill bytes
        if (marker == EOF) return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // no length follows
        if (marker == 0xD9 || marker == 0xDA) return false;                     // end or scan before a frame
        unsigned char len[2];
        if (!in.read(reinterpret_cast<char*>(len), 2)) return false;
        // The stored length counts its own two bytes, so anything below 2 is malformed. A length
        // of 16 leaves 14 bytes to skip to the next marker.
        const int length = (len[0] << 8) | len[1];
        if (length < 2) return false;
        // C4, C8 and CC lie inside the start-of-frame range but are not frame headers, so their
        // contents must not be read as a size.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // After the length come one byte of sample precision, then height, then width, two
            // bytes each. Hence the minimum length of 7 (2 + 5) and height at index 1 before width
            // at index 3: bytes 08 03 00 04 00 mean 1024 wide and 768 high.
            std::string frame(5, '\0');
            if (length < 7 || !in.read(frame.data(), 5)) return false;
            const uint32_t h = be16(frame, 1), w = be16(frame, 3);
            if (w == 0 || h == 0) return false;
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
        in.seekg(length - 2, std::ios::cur);
        if (!in) return false;
    }
    return false;
}

// The header fields needed to match a page to its stream and to find where it ends: the next byte
// after the page is at its start + headerSize + bodySize.
struct OggPage {
    uint8_t flags = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
    size_t headerSize = 0;
    size_t bodySize = 0;
};

// The page that starts at `at` in `b`, when its header is whole.
bool readOggPage(const std::string& b, size_t at, OggPage& page) {
    // A page has 27 fixed bytes, then one length byte per segment. Both parts must lie inside the
    // buffer before they are read; the body need not, so a caller that wants a complete page
    // checks that itself.
    if (at + 27 > b.size() || b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0) return false;
    const size_t segments = uint8_t(b[at + 26]);
    if (at + 27 + segments > b.size()) return false;
    page.flags = uint8_t(b[at + 5]);
    page.granule = le64(b, at + 6);
    page.serial = le32(b, at + 14);
    page.headerSize = 27 + segments;
    page.bodySize = 0;
    // The body is the sum of the segment lengths. Two segments of 255 and 45 bytes give a
    // headerSize of 29 and a bodySize of 300.
    for (size_t i = 0; i < segments; ++i) page.bodySize += uint8_t(b[at + 27 + i]);
    return true;
}

}  // namespace

std::optional<uint32_t> THeadlessBackend::ReadOggDurationMs(const std::string& path) {
    // A page header is at most 27 + 255 bytes, so 4096 bytes hold the first one and the start of
    // its packet.
    const std::string head = readBytes(path, 0, 4096);
    OggPage first;
    if (!readOggPage(head, 0, first)) return std::nullopt;
    // The first packet is the Vorbis identification header: type 1, "vorbis", version, channels, rate.
    const size_t id = first.headerSize;
    if (id + 16 > head.size() || head[id] != 1 || head.compare(id + 1, 6, "vorbis") != 0) return std::nullopt;
    // The rate follows the type byte, the 6 letters, 4 bytes of version and 1 of channel count: 1
    // + 6 + 4 + 1 = 12.
    const uint32_t rate = le32(head, id + 12);
    if (rate == 0) return std::nullopt;

    // The last page starts within the last 64 KiB (a page is at most 65307 bytes); take the last
    // well-formed page of the same stream that carries a granule position.
    const std::streamoff size = fileSize(path);
    if (size <= 0) return std::nullopt;
    const std::streamoff tailStart = size > 70000 ? size - 70000 : 0;
    const std::string tail = readBytes(path, tailStart, static_cast<size_t>(size - tailStart));
    std::optional<uint64_t> granule;
    // Searches backwards, since "OggS" can also turn up by chance inside a page's data and a
    // candidate may fail the checks. The test for 0 matters: 0 - 1 would wrap to npos and start
    // the search from the end again.
    for (size_t at = tail.rfind("OggS"); at != std::string::npos; at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        OggPage page;
        // A granule with all bits set marks a page on which no packet ends, so it carries no
        // position. The serial check skips pages of other streams in the same file.
        if (readOggPage(tail, at, page) && page.serial == first.serial && page.granule != ~uint64_t(0) &&
            at + page.headerSize + page.bodySize <= tail.size()) {
            granule = page.granule;
            break;
        }
    }
    if (!granule) return std::nullopt;
    // The granule position counts samples, so 220500 at 44100 Hz gives 5000 ms.
    const uint64_t ms = *granule * 1000 / rate;
    return static_cast<uint32_t>(std::min<uint64_t>(ms, 0xFFFFFFFFu));
}

// The first bytes choose the reader. 32 bytes are enough for a PNG, while a JPEG is reopened from
// its path because its frame header can lie behind segments of any length. On failure width and
// height may be left as they were.
bool THeadlessBackend::ReadImageSize(const std::string& path, int& width, int& height) {
    const std::string head = readBytes(path, 0, 32);
    if (head.size() >= 8 && head[0] == '\x89') return pngSize(head, width, height);
    if (head.size() >= 2 && uint8_t(head[0]) == 0xFF && uint8_t(head[1]) == 0xD8) return jpegSize(path, width, height);
    return false;
}

THeadlessBackend::THeadlessBackend() { gCurrent = this; }

// Clears the pointer only if it is still this one's: when a second backend was created later,
// destroying the first must not hide the second.
THeadlessBackend::~THeadlessBackend() {
    if (gCurrent == this) gCurrent = nullptr;
}

THeadlessBackend* THeadlessBackend::GetCurrent() { return gCurrent; }

// Picks the records whose stamp equals the current frame number, so after a BeginFrame with no
// draws the result is empty. The records are copies, but their `source` still points into this
// backend and must not outlive it.
std::vector<THeadlessBackend::DrawRecord> THeadlessBackend::GetFrameDraws() const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& d : draws_)
        if (d.frame == frame_) out.push_back(d);
    return out;
}

std::vector<THeadlessBackend::FillRecord> THeadlessBackend::GetFrameFills() const {
    std::vector<FillRecord> out;
    for (const FillRecord& f : fills_)
        if (f.frame == frame_) out.push_back(f);
    return out;
}

std::vector<const THeadlessBackend::VoiceRecord*> THeadlessBackend::GetVoices() const {
    std::vector<const VoiceRecord*> out;
    // Never adds null: PlaySound enters each voice in voices_ before listing it in plays_, and
    // entries are not erased from voices_. The map's nodes stay put, so the pointers survive later
    // plays.
    for (BackendVoiceId id : plays_) out.push_back(FindVoice(id));
    return out;
}

const THeadlessBackend::VoiceRecord* THeadlessBackend::FindVoice(BackendVoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

THeadlessBackend::VoiceRecord* THeadlessBackend::Voice(BackendVoiceId voice) {
    return const_cast<VoiceRecord*>(std::as_const(*this).FindVoice(voice));
}

std::vector<const THeadlessBackend::VoiceRecord*> THeadlessBackend::FindVoicesOf(const std::string& nameSuffix) const {
    std::vector<const VoiceRecord*> out;
    for (BackendVoiceId id : plays_)
        if (const VoiceRecord* v = FindVoice(id); v->path.ends_with(nameSuffix)) out.push_back(v);
    return out;
}

// Drops queued input along with the records. The frame number keeps counting, and recordedSources_
// and voices_ are left alone because callers may still hold views and pointers into them.
void THeadlessBackend::ClearRecords() {
    draws_.clear();
    fills_.clear();
    plays_.clear();
    events_.clear();
    idleWaits_.clear();
}

void THeadlessBackend::WaitForEvent(uint32_t milliseconds) {
    idleWaits_.push_back(milliseconds);
    // The shorter of the two times counts: with a step of 16, a wait of 100 ms moves the clock by
    // 16 and a wait of 5 ms by 5. With a step of 0 it stands still.
    if (events_.empty()) now_ += std::min<uint64_t>(milliseconds, autoAdvance_);
}

// Reports a lost picture once; reading it clears the flag until the next LosePicture.
bool THeadlessBackend::TakeLostPicture() {
    const bool lost = pictureLost_;
    pictureLost_ = false;
    return lost;
}

const THeadlessBackend::TextureInfo* THeadlessBackend::FindTexture(BackendTextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

const THeadlessBackend::FontInfo* THeadlessBackend::FindFont(BackendFontId id) const {
    auto it = fonts_.find(id);
    return it == fonts_.end() ? nullptr : &it->second;
}

const THeadlessBackend::SoundInfo* THeadlessBackend::FindSound(BackendSoundId id) const {
    auto it = sounds_.find(id);
    return it == sounds_.end() ? nullptr : &it->second;
}

bool THeadlessBackend::OpenDisplay(const std::string& title, const TDisplayMode& mode) {
    title_ = title;
    mode_ = mode;
    displayOpen_ = true;
    return true;
}

// A refused size leaves the previous mode in force.
bool THeadlessBackend::SetDisplayMode(const TDisplayMode& mode) {
    if (mode.width <= 0 || mode.height <= 0) return false;
    mode_ = mode;
    return true;
}

bool THeadlessBackend::PollEvent(TEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

// An id is taken only after the header could be read, so a failed load leaves no entry and gives 0
// x 0.
BackendTextureId THeadlessBackend::LoadTexture(const std::string& path, int& width, int& height) {
    width = height = 0;
    int w = 0, h = 0;
    if (!ReadImageSize(path, w, h)) {
        pfWriteDbg("!E! headless: cannot read the picture '" + str(path) + "' (missing, or not a PNG or JPEG)");
        return 0;
    }
    const BackendTextureId id = nextTexture_++;
    textures_[id] = {path, w, h};
    width = w;
    height = h;
    return id;
}

BackendTextureId THeadlessBackend::CreateTexture(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        pfWriteDbg(str::getFormatted("!E! headless: CreateTexture refused %d x %d", width, height));
        return 0;
    }
    const BackendTextureId id = nextTexture_++;
    textures_[id] = {"pixels:" + std::to_string(width) + "x" + std::to_string(height), width, height};
    return id;
}

void THeadlessBackend::DestroyTexture(BackendTextureId id) {
    textures_.erase(id);
    // The table reaches only as far as the highest id drawn so far, hence the bound. Only the
    // shortcut is cleared; the string stays in recordedSources_ for draw records that still view
    // it.
    if (id < sourceOfTexture_.size()) sourceOfTexture_[id] = nullptr;
}

std::string_view THeadlessBackend::RecordedSource(BackendTextureId texture) {
    const TextureInfo* info = FindTexture(texture);
    // The insert returns the existing string when the same source was kept before, so two textures
    // from one path share an entry.
    const std::string& kept = *recordedSources_.insert(info ? info->source : "unknown:" + std::to_string(texture)).first;
    // Ids are handed out in order and never reused, so the table stays as long as the number of textures.
    if (info) {
        // Drawing id 7 for the first time with a table of 3 grows it to 8 entries, with null for
        // the ids not drawn yet. A texture that is gone gets no entry.
        if (texture >= sourceOfTexture_.size()) sourceOfTexture_.resize(texture + 1, nullptr);
        sourceOfTexture_[texture] = &kept;
    }
    return kept;
}

// The first frame is number 1; anything drawn before it is stamped 0. The clip of the previous
// frame does not carry over.
void THeadlessBackend::BeginFrame() {
    ++frame_;
    inFrame_ = true;
    clip_.reset();
}

void THeadlessBackend::DrawQuad(BackendTextureId texture, const TQuad& quad, const TColor& color, BlendMode blend) {
    if (!recordDraws_) return;
    std::string_view source;
    if (texture != 0) {
        // The quick path for a texture drawn before; its first draw goes through RecordedSource,
        // which fills the table. Texture 0 leaves the source empty.
        const bool known = texture < sourceOfTexture_.size() && sourceOfTexture_[texture];
        source = known ? std::string_view(*sourceOfTexture_[texture]) : RecordedSource(texture);
    }
    // Filled in place: a record built elsewhere and copied in costs more than the fields themselves.
    DrawRecord& record = draws_.emplace_back();
    record.frame = frame_;
    record.texture = texture;
    record.source = source;
    record.quad = quad;
    record.color = color;
    record.blend = blend;
    record.clip = clip_;
}

void THeadlessBackend::FillRect(const TRect& rect, const TColor& color) {
    if (recordDraws_) fills_.push_back({frame_, rect, color, clip_});
}

void THeadlessBackend::SetClip(const TRect* rect) {
    if (rect) {
        clip_ = *rect;
    } else {
        clip_.reset();
    }
}

BackendFontId THeadlessBackend::LoadFont(const std::string& path, int pixelSize) {
    if (pixelSize <= 0) {
        pfWriteDbg(str::getFormatted("!E! headless: font '%s' asked at size %d", path.c_str(), pixelSize));
        return 0;
    }
    const std::string magic = readBytes(path, 0, 4);
    // The length 4 is needed for the first magic: it begins with a zero byte, so a string built
    // without it would be empty. A missing file reads as an empty string and matches none of them.
    const bool font = magic == std::string("\0\1\0\0", 4) || magic == "true" || magic == "OTTO" || magic == "ttcf";
    if (!font) {
        pfWriteDbg("!E! headless: cannot read the font '" + str(path) + "' (missing, or not a TrueType font)");
        return 0;
    }
    uint32_t measured = 0;
    // With a measurer, its refusal fails the whole load. Without one, `measured` stays 0, which
    // later sends the metrics calls to the fixed numbers.
    if (measurer_ && (measured = measurer_->Open(path, pixelSize)) == 0) {
        pfWriteDbg("!E! headless: the font measurer cannot open '" + str(path) + "'");
        return 0;
    }
    const BackendFontId id = nextFont_++;
    fonts_[id] = {path, pixelSize, measured};
    return id;
}

void THeadlessBackend::DestroyFont(BackendFontId id) {
    auto it = fonts_.find(id);
    if (it == fonts_.end()) return;
    if (it->second.measured && measurer_) measurer_->Close(it->second.measured);
    fonts_.erase(it);
}

bool THeadlessBackend::MeasureText(BackendFontId font, const std::string& utf8, bool bold, int& width, int& height) {
    const FontInfo* info = FindFont(font);
    if (!info) {
        width = height = 0;
        return false;
    }
    if (info->measured && measurer_) return measurer_->Measure(info->measured, utf8, bold, width, height);
    // Counts code points, not bytes, so an accented letter is as wide as a plain one. Ten
    // characters at size 20 measure 0.55 * 20 * 10 = 110 wide, or 120 in bold, and 24 high.
    const float advance = (bold ? kBoldGlyphWidth : kGlyphWidth) * static_cast<float>(info->pixelSize);
    width = static_cast<int>(std::lround(advance * static_cast<float>(str(utf8).codepoints())));
    height = FontLineHeight(font);
    return true;
}

// Answers true unless a measurer holds this font and says otherwise, so text is not reported as
// lacking glyphs when there are no real fonts to ask.
bool THeadlessBackend::HasGlyphs(BackendFontId font, const std::string& utf8) {
    const FontInfo* info = FindFont(font);
    return !(info && info->measured && measurer_) || measurer_->HasGlyphs(info->measured, utf8);
}

int THeadlessBackend::FontLineHeight(BackendFontId font) {
    const FontInfo* info = FindFont(font);
    if (info && info->measured && measurer_) return measurer_->LineHeight(info->measured);
    return info ? static_cast<int>(std::lround(kLineHeight * static_cast<float>(info->pixelSize))) : 0;
}

// Makes no pixels: the text becomes a texture entry with its measured size and the source "text:"
// plus the string, which is how a test finds drawn text among the records.
BackendTextureId THeadlessBackend::RenderText(BackendFontId font, const std::string& utf8, bool bold, bool /*underline*/,
                                              int& width, int& height) {
    if (!MeasureText(font, utf8, bold, width, height)) {
        pfWriteDbg("!E! headless: RenderText with an unknown font");
        return 0;
    }
    if (width <= 0) return 0;   // nothing to show; a real rasterizer makes no picture of an empty line either
    const BackendTextureId id = nextTexture_++;
    textures_[id] = {"text:" + utf8, width, height};
    return id;
}

// Only a missing or empty file is refused. One whose length cannot be read still loads, with a
// warning and the default length.
BackendSoundId THeadlessBackend::LoadSound(const std::string& path, bool stream) {
    const std::streamoff size = fileSize(path);
    if (size <= 0) {
        pfWriteDbg("!E! headless: cannot read the sound '" + str(path) + "' (missing or empty)");
        return 0;
    }
    SoundInfo info{path, stream, kDefaultSoundMs};
    if (auto ms = ReadOggDurationMs(path)) {
        info.durationMs = *ms;
    } else {
        pfWriteDbg(str::getFormatted("!W! headless: the length of '%s' is unknown, played as %u ms", path.c_str(),
                                     kDefaultSoundMs));
    }
    const BackendSoundId id = nextSound_++;
    sounds_[id] = info;
    return id;
}

BackendVoiceId THeadlessBackend::PlaySound(BackendSoundId sound, bool loop, float volume, float fadeInSeconds) {
    const SoundInfo* info = FindSound(sound);
    if (!info) {
        pfWriteDbg(str::getFormatted("!E! headless: PlaySound with unknown sound %u", sound));
        return 0;
    }
    // Path and length are copied into the record, so the voice keeps its timing and can be read
    // after the sound is destroyed.
    VoiceRecord v;
    v.voice = nextVoice_++;
    v.sound = sound;
    v.path = info->path;
    v.loop = loop;
    v.volume = v.currentVolume = volume;
    v.fadeInSeconds = fadeInSeconds;
    v.startedMs = v.resumedMs = now_;
    v.durationMs = info->durationMs;
    voices_[v.voice] = v;
    plays_.push_back(v.voice);
    return v.voice;
}

void THeadlessBackend::SetVoiceVolume(BackendVoiceId voice, float volume) {
    if (VoiceRecord* v = Voice(voice)) v->currentVolume = volume;
}

// Time banked at earlier pauses plus the stretch since the last resume. Started at 1000 and paused
// at 1300, a voice has 300; resumed at 2000, it has 400 at 2100.
uint64_t THeadlessBackend::PlayedMs(const VoiceRecord& v) const {
    return v.playedMs + (v.paused ? 0 : now_ - v.resumedMs);
}

void THeadlessBackend::PauseVoice(BackendVoiceId voice, bool pause, float fadeSeconds) {
    VoiceRecord* v = Voice(voice);
    if (!v || v->stopped || v->paused == pause) return;
    v->lastFadeSeconds = fadeSeconds;
    if (pause) {
        // The time must be banked before `paused` is set below, because PlayedMs leaves out the
        // running stretch of a paused voice.
        v->playedMs = PlayedMs(*v);
    } else {
        v->resumedMs = now_;
    }
    v->paused = pause;
}

void THeadlessBackend::StopVoice(BackendVoiceId voice, float fadeSeconds) {
    VoiceRecord* v = Voice(voice);
    if (!v || v->stopped) return;
    v->stopped = true;
    v->lastFadeSeconds = fadeSeconds;
    // A fading stop still sounds until the fade is over (a paused voice has nothing left to fade).
    if (fadeSeconds > 0 && !v->paused) v->stopAtMs = now_ + static_cast<uint64_t>(std::lround(fadeSeconds * 1000.0f));
}

bool THeadlessBackend::IsVoicePlaying(BackendVoiceId voice) {
    const VoiceRecord* v = FindVoice(voice);
    if (!v) return false;
    // During a fading stop a voice without loop can also end early, when its own length runs out.
    // A paused voice that was not stopped still counts as playing, as its played time stands
    // still.
    if (v->stopped) return v->stopAtMs && now_ < *v->stopAtMs && (v->loop || PlayedMs(*v) < v->durationMs);
    return v->loop || PlayedMs(*v) < v->durationMs;
}

// A program that runs the whole loop on this backend (the simulator) gets 60 virtual frames a second;
// the test harness sets the step to 0 and moves the clock itself.
std::unique_ptr<TBackend> pfCreateBackend() {
    auto backend = std::make_unique<THeadlessBackend>();
    backend->SetAutoAdvance(16);
    return backend;
}

}  // namespace PG50
