// Pictures by name, animation folders and the animated sprite on the virtual clock.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/file.h"
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using PG50::TAnimatedSprite;
using PG50::TAnimatedTexture;
using PG50::TSprite;
using PG50::TTexture;

// Adds nothing to GfxTest; it only names the suite for plain pictures, while the animation tests
// below have a fixture with a helper.
class TextureTest : public GfxTest {};

TEST_F(TextureTest, NameWithoutExtensionFindsPngThenJpg) {
    struct Case {
        std::vector<std::string> files;
        std::string name;
        std::string found;   // file name the texture was read from; empty: none
    };
    // Files stay on disk from one case to the next, so each case uses a base name of its own. The
    // last case shows that an extension which is spelled out is binding: other.png is not taken
    // when other.jpg was asked for.
    const Case cases[] = {
        {{"a/both.png", "a/both.jpg"}, "a/both", "a/both.png"},
        {{"a/only.jpg"}, "a/only", "a/only.jpg"},
        {{"a/named.png", "a/named.jpg"}, "a/named.jpg", "a/named.jpg"},
        {{"a/plain.png"}, "a/plain.png", "a/plain.png"},
        {{"a/other.png"}, "a/other.jpg", ""},
    };
    for (const Case& c : cases) {
        for (const std::string& f : c.files) WritePicture(f, 6, 4);
        auto texture = TTexture::Get(c.name.c_str());
        // An empty `found` marks a name that must give no texture, so there is nothing further to
        // compare.
        if (c.found.empty()) {
            EXPECT_EQ(texture, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->GetWidth(), 6);
        EXPECT_EQ(texture->GetHeight(), 4);
        const auto* info = Backend().FindTexture(texture->GetId());
        ASSERT_NE(info, nullptr);
        // Every picture here is 6 x 4, so the size cannot tell the png from the jpg; only the
        // source that the backend recorded can. The end of it is compared because the source may
        // carry the data root in front.
        EXPECT_TRUE(EndsWith(info->source, c.found)) << info->source << " for " << c.name;
    }
}

// The cache shares a texture but does not own it: two requests give the same object, and dropping
// both handles frees it on the backend.
TEST_F(TextureTest, TexturesAreSharedByNameAndFreedWhenNobodyHoldsThem) {
    WritePicture("pics/item.png", 8, 8);
    auto first = TTexture::Get("pics/item");
    auto second = TTexture::Get("pics/item");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    const size_t uploaded = Backend().GetTextureCount();
    // The id is copied out while a handle still exists, because it is needed after the last one is
    // gone.
    const auto id = first->GetId();
    first.reset();
    second.reset();
    EXPECT_EQ(Backend().FindTexture(id), nullptr);
    EXPECT_EQ(Backend().GetTextureCount(), uploaded - 1);
    EXPECT_NE(TTexture::Get("pics/item"), nullptr);   // read again on demand
}

TEST_F(TextureTest, MissingPictureGivesEmptyRefAndOneDebugLineAndDrawsNothing) {
    harness->ClearDebug();
    EXPECT_EQ(TTexture::Get("pics/nothing_here"), nullptr);
    // The second request for the same missing name stays silent. A picture asked for every frame
    // would otherwise flood the debug output.
    EXPECT_EQ(TTexture::Get("pics/nothing_here"), nullptr);
    EXPECT_EQ(harness->DebugCount("pics/nothing_here"), 1u);

    // A sprite accepts an empty texture and then behaves like one without a picture: it can be
    // placed and drawn, and it sends nothing to the backend.
    auto sprite = TSprite::Create(0, TTexture::Get("pics/nothing_here"));
    sprite->GetDrawSpec().SetPosition(10, 10);
    EXPECT_TRUE(DrawFrame([&] { sprite->Draw(); }).empty());
}

TEST_F(TextureTest, UnreadablePictureIsReportedLikeAMissingOne) {
    // Here the file is found but cannot be decoded, which is a different path to the same result:
    // an empty ref and one line naming the picture.
    harness->WriteDataFile("pics/broken.png", "this is not a picture");
    harness->ClearDebug();
    EXPECT_EQ(TTexture::Get("pics/broken"), nullptr);
    EXPECT_EQ(harness->DebugCount("pics/broken"), 1u);
}

TEST_F(TextureTest, RefusedNamesNeverReachTheFileSystem) {
    harness->ClearDebug();
    // One name climbs out of the data root and the other is absolute. Both must give an empty ref
    // and leave the backend with no textures, which also relies on each test starting with none.
    EXPECT_EQ(TTexture::Get("../outside"), nullptr);
    EXPECT_EQ(TTexture::Get("/etc/passwd"), nullptr);
    EXPECT_EQ(Backend().GetTextureCount(), 0u);
}

class AnimationTest : public GfxTest {
protected:
    // Lays out an animation folder as the loader expects it: frames named by a two-digit index
    // from 00.png upwards, and the descriptor in anim.txt. All frames are 12 x 10, which is the
    // size the animation reports.
    void WriteAnimation(const std::string& folder, int frames, const std::string& descriptor) {
        for (int i = 0; i < frames; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/%02d.png", i);
            WritePicture(folder + name, 12, 10);
        }
        harness->WriteDataFile(folder + "/anim.txt", descriptor);
    }
};

TEST_F(AnimationTest, DescriptorGivesDelayAndSequences) {
    // The descriptor mixes in a comment, a blank line and a Windows line ending, none of which may
    // disturb the values around them.
    WriteAnimation("anim/tube", 6, "# test tube\ndelay 50\nsequence main 0 3\n\nsequence shine 4 5\r\n");
    auto tube = TAnimatedTexture::Get("anim/tube", true);
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->GetFrameCount(), 6);
    EXPECT_EQ(tube->GetFrameDelay(), 50);
    EXPECT_EQ(tube->GetWidth(), 12);
    EXPECT_EQ(tube->GetHeight(), 10);
    ASSERT_NE(tube->GetSequence("main"), nullptr);
    EXPECT_EQ(tube->GetSequence("main")->first, 0);
    EXPECT_EQ(tube->GetSequence("main")->last, 3);
    ASSERT_NE(tube->GetSequence("shine"), nullptr);
    EXPECT_EQ(tube->GetSequence("shine")->first, 4);
    EXPECT_EQ(tube->GetSequence("shine")->last, 5);
    EXPECT_EQ(tube->GetSequence("missing"), nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_NE(tube->GetFrame(i), nullptr) << i;
    // The six frames have the indices 0 to 5, so 6 is the first index past the end and gives an
    // empty ref.
    EXPECT_EQ(tube->GetFrame(6), nullptr);

    // Frames by time: looping wraps, a single run stays on its last frame.
    EXPECT_EQ(tube->FrameAt("main", 0, true), 0);
    // The frame is the time divided by the delay: 149 / 50 gives 2. The four frames of main last
    // 200 ms, so at 200 the loop is back at 0.
    EXPECT_EQ(tube->FrameAt("main", 149, true), 2);
    EXPECT_EQ(tube->FrameAt("main", 200, true), 0);
    // Time counts from the start of the sequence but the answer is a frame of the whole animation:
    // 60 / 50 is 1 step, and 4 + 1 = 5.
    EXPECT_EQ(tube->FrameAt("shine", 60, false), 5);
    EXPECT_EQ(tube->FrameAt("shine", 5000, false), 5);
    // Two frames of 50 ms make 100 ms. The run counts as finished at 100 exactly, when the last
    // frame has had its full time, and not when that frame first appears at 50.
    EXPECT_FALSE(tube->IsFinishedAt("shine", 99));
    EXPECT_TRUE(tube->IsFinishedAt("shine", 100));
}

TEST_F(AnimationTest, BrokenLinesAreSkippedAndMainDefaultsToEveryFrame) {
    // With three frames the last index is 2. The lines give a delay that is no number, a range
    // that runs too far, one that starts too far, an unknown word and a reversed range. Each is
    // handled alone, so the valid part of glow survives.
    WriteAnimation("anim/spark", 3, "delay fast\nsequence glow 1 9\nsequence late 7 8\nwobble 3\nsequence x 2 1\n");
    harness->ClearDebug();
    // The slash at the end of the folder name must make no difference.
    auto spark = TAnimatedTexture::Get("anim/spark/", false);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetFrameDelay(), TAnimatedTexture::kDefaultDelay);
    // The descriptor names no main sequence, so one covering every frame, here 0 to 2, is
    // supplied.
    ASSERT_NE(spark->GetSequence("main"), nullptr);
    EXPECT_EQ(spark->GetSequence("main")->last, 2);
    ASSERT_NE(spark->GetSequence("glow"), nullptr);
    EXPECT_EQ(spark->GetSequence("glow")->last, 2);   // cut to the last frame
    EXPECT_EQ(spark->GetSequence("late"), nullptr);   // starts past the last frame
    EXPECT_EQ(spark->GetSequence("x"), nullptr);
    EXPECT_EQ(harness->DebugCount("anim/spark"), 5u);   // delay, wobble, x, glow cut, late dropped
}

TEST_F(AnimationTest, MissingFolderOrFramesGiveEmptyRefWithOneLine) {
    // This folder exists and has a valid descriptor but no frames, unlike anim/none, where there
    // is no folder at all.
    harness->WriteDataFile("anim/empty/anim.txt", "delay 10\n");
    harness->ClearDebug();
    EXPECT_EQ(TAnimatedTexture::Get("anim/none", true), nullptr);
    EXPECT_EQ(TAnimatedTexture::Get("anim/none", true), nullptr);
    EXPECT_EQ(TAnimatedTexture::Get("anim/empty", true), nullptr);
    EXPECT_EQ(harness->DebugCount("anim/none"), 1u);
    EXPECT_EQ(harness->DebugCount("anim/empty"), 1u);
}

TEST_F(AnimationTest, PlainTextureNameOfAFolderGivesTheAnimationLoopingOnEngineTime) {
    WriteAnimation("anim/sparkle", 3, "delay 100\n");
    auto texture = TTexture::Get("anim/sparkle");
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->IsAnimated());
    // The static cast is valid only because IsAnimated was asserted just before.
    auto animation = std::static_pointer_cast<TAnimatedTexture>(texture);
    auto sprite = TSprite::Create(0, texture);

    std::vector<PG50::BackendTextureId> shown;
    for (int step = 0; step < 4; ++step) {
        auto draws = DrawFrame([&] { sprite->Draw(); });
        ASSERT_EQ(draws.size(), 1u);
        shown.push_back(draws[0].texture);
        // The clock moves after the draw, so the four frames are drawn 0, 100, 200 and 300 ms from
        // the start. Three frames of 100 ms make a 300 ms loop, which brings the fourth draw back
        // to frame 0.
        Backend().Advance(100);
    }
    EXPECT_EQ(shown[0], animation->GetFrame(0)->GetId());
    EXPECT_EQ(shown[1], animation->GetFrame(1)->GetId());
    EXPECT_EQ(shown[2], animation->GetFrame(2)->GetId());
    EXPECT_EQ(shown[3], animation->GetFrame(0)->GetId());
}

TEST_F(AnimationTest, AnimatedSpritePlaysSequencesOnTheClock) {
    WriteAnimation("anim/test_tube", 4, "delay 40\nsequence main 0 1\nsequence pop 2 3\n");
    auto tube = TAnimatedTexture::Get("anim/test_tube", true);
    ASSERT_NE(tube, nullptr);
    auto sprite = TAnimatedSprite::Create(1);
    sprite->SetTexture(tube);
    // Setting a texture does not start anything; the sprite plays only once Play has been called.
    EXPECT_FALSE(sprite->IsPlaying());

    ASSERT_TRUE(sprite->Play("main"));
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetFrame(), 0);
    Backend().Advance(40);
    EXPECT_EQ(sprite->GetFrame(), 1);
    Backend().Advance(40);
    EXPECT_EQ(sprite->GetFrame(), 0);
    auto draws = DrawFrame([&] { sprite->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, tube->GetFrame(0)->GetId());

    // The new sequence starts from its own beginning, whatever time has already passed: 40 ms
    // later it is one step in, on frame 2 + 1 = 3.
    ASSERT_TRUE(sprite->Play("pop", false));
    Backend().Advance(40);
    EXPECT_EQ(sprite->GetFrame(), 3);
    EXPECT_TRUE(sprite->IsPlaying());
    Backend().Advance(40);
    // After 80 ms both frames of pop have had their time, so a run without looping stops, but it
    // goes on showing its last frame.
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetFrame(), 3);

    harness->ClearDebug();
    EXPECT_FALSE(sprite->Play("nonexistent"));
    EXPECT_EQ(harness->DebugCount("nonexistent"), 1u);
    EXPECT_FALSE(sprite->IsPlaying());
}

TEST_F(AnimationTest, AnimatedSpriteFollowsAPausedClockAndKeepsTimeAcrossTextures) {
    WriteAnimation("anim/lo", 4, "delay 10\n");
    WriteAnimation("anim/hi", 4, "delay 10\n");
    auto sprite = TAnimatedSprite::Create(0);
    sprite->SetTexture(TAnimatedTexture::Get("anim/lo"));
    auto clock = PG50::TClock::Create();
    // The sprite now takes its time from this clock and not from the engine directly, so pausing
    // the clock freezes the animation while the backend's time runs on.
    sprite->SetClock(clock);
    ASSERT_TRUE(sprite->Play());
    Backend().Advance(20);
    EXPECT_EQ(sprite->GetFrame(), 2);
    clock->Pause(true);
    Backend().Advance(500);
    // The 500 ms that passed during the pause do not count: the sprite is still at 20 ms, which is
    // frame 2.
    EXPECT_EQ(sprite->GetFrame(), 2);
    clock->Pause(false);
    // The selected look continues the same frame of the other animation.
    auto hi = TAnimatedTexture::Get("anim/hi");
    // Swapping the texture keeps both the playing state and the elapsed time, so frame 2 goes on
    // showing, now taken from the other folder.
    sprite->SetTexture(hi);
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetFrame(), 2);
    auto draws = DrawFrame([&] { sprite->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, hi->GetFrame(2)->GetId());
}

}  // namespace
}  // namespace gfxtest

namespace gfxtest {
namespace {

// Tools may start a new backend while the caches live on: a handle of the old backend must never be used
// with the new one, even when the new one sits at the old one's address.
TEST(BackendChangeTest, CachedPicturesAndSoundsFollowANewBackend) {
    // The process id in the folder name keeps test runs that go on at the same time out of each
    // other's files.
    const auto root = std::filesystem::temp_directory_path() / ("veltrana_backend_change_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "pics");
    std::filesystem::create_directories(root / "audio");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(root / "pics/a.png", std::ios::binary) << MakePng(4, 4);
    std::ofstream(root / "audio/s.ogg", std::ios::binary) << MakeWav(100);
    PG50::TPlatform::Create();
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    ASSERT_NE(platform, nullptr);
    PG50::pfSetDataRoot(root.string());

    platform->SetBackend(std::make_unique<THeadlessBackend>());
    PG50::TTextureRef oldPicture = TTexture::Get("pics/a");
    PG50::TSoundRef oldSound = PG50::TSound::Get("audio/s.ogg", true);
    ASSERT_NE(oldPicture, nullptr);
    ASSERT_NE(oldSound, nullptr);
    EXPECT_TRUE(oldPicture->IsLive());
    // An allocator may or may not give a new backend the address of the old one, so the swap is
    // repeated. The first picture and sound are held through all four swaps.
    for (int run = 0; run < 4; ++run) {
        platform->SetBackend(std::make_unique<THeadlessBackend>());
        auto& backend = *static_cast<THeadlessBackend*>(platform->GetBackend());
        EXPECT_FALSE(oldPicture->IsLive()) << run;
        auto picture = TTexture::Get("pics/a");
        ASSERT_NE(picture, nullptr);
        // The cached entry is stale although its name matches, so the lookup must read the file
        // again and return a new object.
        EXPECT_NE(picture, oldPicture);
        EXPECT_NE(backend.FindTexture(picture->GetId()), nullptr);
        auto sound = PG50::TSound::Get("audio/s.ogg", true);
        ASSERT_NE(sound, nullptr);
        EXPECT_NE(backend.FindSound(sound->GetId()), nullptr);
        EXPECT_FALSE(sound->Play(false, 0)->IsDonePlaying());
        // The stale handles let go without touching the new backend.
        const size_t textures = backend.GetTextureCount(), sounds = backend.GetSoundCount();
        // Only the last run lets the old handles go, after they have outlived several backends.
        // The counts must not move: their old ids could otherwise match textures or sounds of the
        // current backend and free those.
        if (run == 3) {
            oldPicture.reset();
            oldSound.reset();
        }
        EXPECT_EQ(backend.GetTextureCount(), textures);
        EXPECT_EQ(backend.GetSoundCount(), sounds);
        PG50::TSoundManager::Shutdown();
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace gfxtest
