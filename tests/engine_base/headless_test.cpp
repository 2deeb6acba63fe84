// The headless backend: picture sizes from file headers, fixed text metrics, recorded output and
// sounds that end on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness.h"
#include "requirement.h"

using namespace PG50;

namespace {

// Builds small picture and sound files byte by byte, writes them into the harness's data folder
// and checks what the backend makes of them. The helpers assemble headers and leave checksums at
// zero, so a reader has to work from sizes, markers and positions. The tests then go through the
// harness: draws and fills are read back from the backend's records, sounds are timed by stepping
// the virtual clock, and input is polled from the event queue. Records and live objects are
// separate state, so several tests clear the log or the records first to count what follows.
std::string be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
// Ogg fields go low byte first, the reverse of be32: 44100 is 0xAC44 and becomes 44 AC 00 00.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le64(uint64_t v) { return le32(uint32_t(v)) + le32(uint32_t(v >> 32)); }

// The result is 33 bytes: 8 of signature, 4 of length, 4 of chunk name, 13 of chunk data and 4 of
// checksum. The width starts at byte 16 and the height at byte 20.
std::string pngHeader(uint32_t w, uint32_t h) {
    // Pieces that hold zero bytes are given an explicit length, because a plain literal would end
    // at its first zero and shift everything after it.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5) +
           be32(0);
}

// A reader has to walk the segments to find the size. Each segment length counts its own two bytes
// but not the marker, so APP0 with length 16 takes 18 bytes in the string. The size fields start
// at byte 32.
std::string jpegHeader(uint16_t w, uint16_t h) {
    std::string j = "\xFF\xD8";
    j += std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);   // APP0, skipped
    j += std::string("\xFF\xDB\x00\x04\x00\x00", 6);                          // a (short) table, skipped
    j += std::string("\xFF\xFF\xC0\x00\x11\x08", 6);                          // fill byte, then SOF0
    // JPEG stores the height before the width, high byte first. Swapping them would turn 1024x768
    // into 768x1024.
    j += {char(h >> 8), char(h), char(w >> 8), char(w)};
    j += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    j += "\xFF\xD9";
    return j;
}

// Lays out one page: a 27-byte header ending in the segment count, then the lacing table, then the
// body. The count is one byte, so the body may be at most 65024 bytes (254 segments of 255 and a
// last one of 254).
std::string oggPage(uint8_t flags, uint64_t granule, uint32_t serial, const std::string& body) {
    std::string p = "OggS";
    // Added as a single character, since a zero byte at the end of the literal above would be
    // lost.
    p += '\0';
    p += char(flags);
    p += le64(granule) + le32(serial) + le32(0) + le32(0);
    std::string lacing;
    size_t left = body.size();
    // A packet ends at the first lacing value below 255. A body of 300 bytes gives 255, 45; one of
    // exactly 255 gives 255, 0; an empty one gives a single 0. The loop therefore runs at least
    // once and must not stop merely because nothing is left.
    do {
        const size_t n = std::min<size_t>(left, 255);
        lacing += char(n);
        left -= n;
        if (n < 255) break;
    } while (true);
    p += char(lacing.size());
    return p + lacing + body;
}

// A minimal Ogg Vorbis stream: identification header, a data page, and a last page at `samples`.
std::string oggFile(uint32_t rate, uint64_t samples) {
    // The identification packet is 30 bytes: type and name, version, two channels, sample rate,
    // three bitrates, block sizes and the framing bit. The rate is what turns a granule into time.
    std::string id = "\x01vorbis" + le32(0) + std::string("\x02", 1) + le32(rate) + le32(0) + le32(128000) + le32(0) +
                     std::string("\xB8\x01", 2);
    // Flag 0x02 marks the first page and 0x04 the last. The page before the last carries half the
    // samples, so a reader that stops too early reports about half the length.
    return oggPage(0x02, 0, 77, id) + oggPage(0, 0, 77, std::string(300, 'x')) + oggPage(0, samples / 2, 77, std::string(40, 'y')) +
           oggPage(0x04, samples, 77, std::string(20, 'z'));
}

class HeadlessTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(true); }
    THeadlessBackend& backend() { return harness->Backend(); }
    std::string path(const std::string& name) { return (harness->DataDir() / name).string(); }
};

}  // namespace

TEST_F(HeadlessTest, PictureSizesComeFromTheFileHeader) {
    harness->WriteDataFile("a.png", pngHeader(64, 48));
    harness->WriteDataFile("b.jpg", jpegHeader(1024, 768));
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"a.png", 64, 48}, Case{"b.jpg", 1024, 768}}) {
        // The start value -1 is no valid size, so an output the call never wrote would show up in
        // the comparison.
        int w = -1, h = -1;
        const BackendTextureId id = backend().LoadTexture(path(c.name), w, h);
        ASSERT_NE(id, 0u) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
        EXPECT_EQ(backend().FindTexture(id)->source, path(c.name));
    }
}

// The bad files stop a reader at different points: no bytes, a wrong signature, a cut header, a
// zero width, or no frame segment. All must end the same way: id 0, both sizes set to 0 rather
// than left at -1, and one log line with the file's name.
TEST_F(HeadlessTest, MissingOrBrokenPicturesGiveNoTextureAndALogLine) {
    harness->WriteDataFile("empty.png", "");
    harness->WriteDataFile("text.png", "this is not a picture at all");
    // 18 bytes keep the signature, length, chunk name and just two of the four width bytes.
    harness->WriteDataFile("cut.png", pngHeader(10, 10).substr(0, 18));
    harness->WriteDataFile("zero.png", pngHeader(0, 10));
    // 30 bytes end inside the frame segment's length field, two bytes after its marker begins to
    // be followed by data, so the size at byte 32 is never reached.
    harness->WriteDataFile("cut.jpg", jpegHeader(10, 10).substr(0, 30));
    harness->WriteDataFile("noframe.jpg", "\xFF\xD8\xFF\xD9");
    for (const char* name : {"missing.png", "empty.png", "text.png", "cut.png", "zero.png", "cut.jpg", "noframe.jpg"}) {
        // Cleared for each name, so that the count of one below belongs to this load alone.
        harness->ClearDebug();
        int w = -1, h = -1;
        EXPECT_EQ(backend().LoadTexture(path(name), w, h), 0u) << name;
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(harness->DebugCount(name), 1u) << name;
    }
}

TEST_F(HeadlessTest, TextMetricsAreFixedNumbers) {
    // The length 18 keeps the leading zero bytes: 4 bytes of tag and 14 of text.
    harness->WriteDataFile("f.ttf", std::string("\0\1\0\0rest of a font", 18));
    const BackendFontId font = backend().LoadFont(path("f.ttf"), 20);
    ASSERT_NE(font, 0u);
    struct Case {
        const char* text;
        bool bold;
        int width;
    };
    // At size 20 a character works out to 11 wide, or 12 in bold: "Play" is 4 x 11 = 44 or 4 x 12
    // = 48. The last text has 7 bytes but 6 characters, so 66 shows that code points are counted.
    // Empty text has no width yet keeps the full height of 24.
    const Case cases[] = {{"Play", false, 44}, {"Play", true, 48}, {"", false, 0}, {"K\xC3\xA1roly", false, 66}};
    for (const Case& c : cases) {
        int w = -1, h = -1;
        ASSERT_TRUE(backend().MeasureText(font, c.text, c.bold, w, h));
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, 24) << c.text;
    }
    EXPECT_EQ(backend().FontLineHeight(font), 24);
    int w = 0, h = 0;
    const BackendTextureId text = backend().RenderText(font, "Play", false, false, w, h);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(backend().FindTexture(text)->source, "text:Play");
    EXPECT_EQ(w, 44);

    harness->ClearDebug();
    EXPECT_EQ(backend().LoadFont(path("nofont.ttf"), 20), 0u);
    // The font file exists here, so it is the size 0 that is refused. Together with the missing
    // file this makes the two log lines expected below.
    EXPECT_EQ(backend().LoadFont(path("f.ttf"), 0), 0u);
    EXPECT_EQ(harness->DebugLines().size(), 2u);
    EXPECT_FALSE(backend().MeasureText(999, "x", false, w, h));
}

// A record names its picture by a view the backend keeps, so the name must stay right (and readable) after the
// texture is destroyed, when a destroyed id is drawn again, and when another texture takes the same file.
TEST_F(HeadlessTest, RecordedSourcesOutliveTheirTextures) {
    harness->WriteDataFile("a.png", pngHeader(8, 8));
    int w, h;
    const BackendTextureId first = backend().LoadTexture(path("a.png"), w, h);
    // Four bytes per pixel, 2 x 2 pixels, make 16 bytes.
    const uint8_t rgba[16] = {};
    const BackendTextureId pixels = backend().CreateTexture(rgba, 2, 2);
    TQuad quad;
    backend().BeginFrame();
    backend().DrawQuad(first, quad, TColor(), BlendMode::kAlpha);
    backend().DrawQuad(pixels, quad, TColor(), BlendMode::kAlpha);
    backend().DestroyTexture(first);
    backend().DestroyTexture(pixels);
    // The id is already destroyed. The draw is still recorded, under a name made from the id,
    // while the earlier record of the same id must keep its file path.
    backend().DrawQuad(first, quad, TColor(), BlendMode::kAlpha);
    const BackendTextureId again = backend().LoadTexture(path("a.png"), w, h);
    backend().DrawQuad(again, quad, TColor(), BlendMode::kAlpha);
    backend().DrawQuad(0, quad, TColor(), BlendMode::kAlpha);
    backend().EndFrame();

    const std::vector<std::string> expected = {path("a.png"), "pixels:2x2", "unknown:" + std::to_string(first),
                                               path("a.png"), ""};
    // The sources are copied into strings so that they can be compared with the expected list as a
    // whole, in drawing order.
    std::vector<std::string> sources;
    for (const auto& d : backend().GetFrameDraws()) sources.emplace_back(d.source);
    EXPECT_EQ(sources, expected);
    // The same file loaded again gets a new id. If the old id were handed out again, a holder of
    // the destroyed one would draw the new texture.
    EXPECT_NE(again, first);
}

TEST_F(HeadlessTest, DrawsAndFillsAreRecordedPerFrame) {
    harness->WriteDataFile("a.png", pngHeader(8, 8));
    int w, h;
    const BackendTextureId tex = backend().LoadTexture(path("a.png"), w, h);
    TQuad quad;
    quad.corners[0] = {1, 2};
    quad.corners[2] = {9, 10};
    backend().BeginFrame();
    backend().DrawQuad(tex, quad, TColor(1, 0, 0, 0.5f), BlendMode::kAdditive);
    const TRect clip(0, 0, 100, 100);
    // The clip applies to what is drawn after it, so the fill carries it and the quad drawn before
    // does not.
    backend().SetClip(&clip);
    backend().FillRect(TRect(5, 5, 10, 10), TColor(0, 0, 0, 1));
    backend().SetClip(nullptr);
    backend().EndFrame();

    auto draws = backend().GetFrameDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, tex);
    EXPECT_EQ(draws[0].source, path("a.png"));
    EXPECT_EQ(draws[0].quad.corners[2], TVec2(9, 10));
    EXPECT_EQ(draws[0].color, TColor(1, 0, 0, 0.5f));
    EXPECT_EQ(draws[0].blend, BlendMode::kAdditive);
    EXPECT_FALSE(draws[0].clip.has_value());
    auto fills = backend().GetFrameFills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, TRect(5, 5, 10, 10));
    EXPECT_EQ(*fills[0].clip, clip);

    backend().BeginFrame();   // a new frame starts empty; the history stays until cleared
    // The per-frame view is empty as soon as the frame begins, while the full history still holds
    // the one draw of the frame before.
    EXPECT_TRUE(backend().GetFrameDraws().empty());
    EXPECT_EQ(backend().GetDraws().size(), 1u);
    harness->ClearRecords();
    EXPECT_TRUE(backend().GetDraws().empty());
    EXPECT_NE(backend().FindTexture(tex), nullptr);   // textures outlive the records
}

TEST_F(HeadlessTest, DrawsAreNotRecordedWhileRecordingIsOff) {
    harness->ClearRecords();
    backend().SetRecordDraws(false);
    backend().BeginFrame();
    backend().DrawQuad(0, TQuad(), TColor(1, 1, 1, 1), BlendMode::kAlpha);
    backend().FillRect(TRect(0, 0, 4, 4), TColor(0, 0, 0, 1));
    backend().EndFrame();
    // Recording is on again before the checks, so they show that the skipped draw and fill were
    // dropped and not just held back.
    backend().SetRecordDraws(true);
    EXPECT_TRUE(backend().GetDraws().empty());
    EXPECT_TRUE(backend().GetFills().empty());

    backend().BeginFrame();
    backend().FillRect(TRect(0, 0, 4, 4), TColor(0, 0, 0, 1));
    backend().EndFrame();
    // One and not two: the fill made while recording was off does not count.
    EXPECT_EQ(backend().GetFills().size(), 1u);
}

TEST_F(HeadlessTest, OggLengthComesFromTheLastGranule) {
    harness->WriteDataFile("two_seconds.ogg", oggFile(44100, 88200));
    harness->WriteDataFile("short.ogg", oggFile(22050, 5513));
    harness->WriteDataFile("noise.ogg", "not an ogg file");
    // The length is the last granule over the rate: 88200 / 44100 is 2 s. For the short file 5513
    // / 22050 is 250.02 ms, given as 250.
    EXPECT_EQ(THeadlessBackend::ReadOggDurationMs(path("two_seconds.ogg")), 2000u);
    EXPECT_EQ(THeadlessBackend::ReadOggDurationMs(path("short.ogg")), 250u);
    EXPECT_FALSE(THeadlessBackend::ReadOggDurationMs(path("noise.ogg")).has_value());
    EXPECT_FALSE(THeadlessBackend::ReadOggDurationMs(path("missing.ogg")).has_value());

    harness->ClearDebug();
    // A file that is there but has no readable length still loads, with the default length and a
    // log line. A missing file gives id 0 instead.
    const BackendSoundId unknown = backend().LoadSound(path("noise.ogg"), false);
    ASSERT_NE(unknown, 0u);
    EXPECT_EQ(backend().FindSound(unknown)->durationMs, THeadlessBackend::kDefaultSoundMs);
    EXPECT_TRUE(harness->DebugContains("noise.ogg"));
    EXPECT_EQ(backend().LoadSound(path("missing.ogg"), false), 0u);
}

TEST_F(HeadlessTest, VoicesEndWhenTheVirtualClockPassesTheirEnd) {
    harness->WriteDataFile("s.ogg", oggFile(44100, 44100));   // one second
    const BackendSoundId sound = backend().LoadSound(path("s.ogg"), false);
    ASSERT_NE(sound, 0u);
    const BackendVoiceId once = backend().PlaySound(sound, false, 0.8f, 0);
    const BackendVoiceId looped = backend().PlaySound(sound, true, 0.5f, 0.25f);
    // A one-second sound still plays at 999 ms and is over at exactly 1000 ms. The looped voice
    // passes the same point and goes on.
    harness->Step(999);
    EXPECT_TRUE(backend().IsVoicePlaying(once));
    harness->Step(1);
    EXPECT_FALSE(backend().IsVoicePlaying(once));
    EXPECT_TRUE(backend().IsVoicePlaying(looped));

    // Pausing holds the position.
    const BackendVoiceId paused = backend().PlaySound(sound, false, 1, 0);
    harness->Step(400);
    backend().PauseVoice(paused, true, 0);
    harness->Step(5000);
    EXPECT_TRUE(backend().IsVoicePlaying(paused));
    backend().PauseVoice(paused, false, 0);
    // Played time is 400 + 599 = 999 ms, and the 5000 ms spent paused do not count. One more
    // millisecond ends it.
    harness->Step(599);
    EXPECT_TRUE(backend().IsVoicePlaying(paused));
    harness->Step(1);
    EXPECT_FALSE(backend().IsVoicePlaying(paused));

    // A stop with a fade sounds until the fade is over.
    backend().StopVoice(looped, 0.5f);
    // The fade of 0.5 s is 500 ms, so the voice still sounds at 499 and is silent at 500.
    harness->Step(499);
    EXPECT_TRUE(backend().IsVoicePlaying(looped));
    harness->Step(1);
    EXPECT_FALSE(backend().IsVoicePlaying(looped));
    backend().StopVoice(once, 0);   // stopping a finished voice is harmless

    // This voice has already finished, yet its record still takes the new volume. The record keeps
    // the starting volume and the current one in separate fields.
    backend().SetVoiceVolume(paused, 0.25f);
    auto voices = backend().GetVoices();
    // Finished voices stay in the list in the order they were started: once, looped, paused.
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[0]->path, path("s.ogg"));
    EXPECT_FLOAT_EQ(voices[0]->volume, 0.8f);
    EXPECT_TRUE(voices[1]->loop);
    EXPECT_FLOAT_EQ(voices[1]->fadeInSeconds, 0.25f);
    EXPECT_TRUE(voices[1]->stopped);
    EXPECT_FLOAT_EQ(voices[2]->currentVolume, 0.25f);
    EXPECT_EQ(backend().FindVoicesOf("s.ogg").size(), 3u);
    EXPECT_FALSE(backend().IsVoicePlaying(12345));
    EXPECT_EQ(backend().PlaySound(999, false, 1, 0), 0u);
}

// Clearing drops the voice from the recorded list but not from playback, so its id still answers
// and it still ends after its full second.
TEST_F(HeadlessTest, ClearRecordsKeepsVoicesAlive) {
    harness->WriteDataFile("s.ogg", oggFile(44100, 44100));
    const BackendVoiceId voice = backend().PlaySound(backend().LoadSound(path("s.ogg"), true), false, 1, 0);
    harness->ClearRecords();
    EXPECT_TRUE(backend().GetVoices().empty());
    EXPECT_TRUE(backend().IsVoicePlaying(voice));
    harness->Step(1000);
    EXPECT_FALSE(backend().IsVoicePlaying(voice));
}

TEST_F(HeadlessTest, EventsComeOutInOrder) {
    harness->Engine().Stop();   // read the queue directly instead of through frames
    harness->MouseDown(3, 4, 0);
    // Typing an empty text queues nothing, so the event polled right after the mouse press must be
    // the Enter key.
    harness->Type("");
    harness->KeyDown(TEvent::kEnter);
    harness->Activate(false);
    TEvent e;
    ASSERT_TRUE(backend().PollEvent(e));
    EXPECT_EQ(e.type, TEvent::kMouseDown);
    EXPECT_EQ(e.position, TVec2(3, 4));
    ASSERT_TRUE(backend().PollEvent(e));
    EXPECT_EQ(e.param1, TEvent::kEnter);
    ASSERT_TRUE(backend().PollEvent(e));
    EXPECT_EQ(e.type, TEvent::kActivate);
    EXPECT_EQ(e.param1, 0);
    EXPECT_FALSE(backend().PollEvent(e));
}

// The six bytes hold characters of one, two and three bytes. Each event must carry a whole
// character, since splitting by bytes would give six events with broken text.
TEST_F(HeadlessTest, TypeSendsOneCharacterEventPerCodePoint) {
    std::vector<std::string> typed;
    harness->Engine().Stop();
    harness->Backend().ClearRecords();
    // Without frames the characters queue up; read them back from the backend.
    harness->Type("a\xC3\xA9\xE2\x82\xAC");
    TEvent e;
    while (backend().PollEvent(e)) {
        EXPECT_EQ(e.type, TEvent::kChar);
        typed.push_back(e.text);
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"a", "\xC3\xA9", "\xE2\x82\xAC"}));
}

TEST_F(HeadlessTest, RealOggFileFromSox) {
    VELTRANA_REQUIRE(std::system("command -v sox >/dev/null 2>&1") == 0, "sox");
    const std::string out = path("tone.ogg");
    // The path is in single quotes for the shell, so a space in the folder name does not split it.
    // 1.5 s at 22050 Hz is 33075 samples, which reads back as 1500 ms.
    const std::string command = "sox -q -n -r 22050 -c 1 '" + out + "' synth 1.5 sine 440 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(THeadlessBackend::ReadOggDurationMs(out), 1500u);
}
