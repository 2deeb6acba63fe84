// The 1x and 2x picture sets: which one the display's drawable calls for, one name and one layout size for
// both, the 1x picture when a 2x one is missing, and held pictures following the display when a screen opens.
#include <algorithm>

#include "base/platform.h"
#include "gfx/pixelscale.h"
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using PG50::TTexture;

class PictureSetTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // The display is what has a drawable; a test without one would always see scale 1.
        ASSERT_TRUE(PG50::TPlatform::GetInstance()->OpenDisplay());
    }
    // A picture at both sets: NAME.png at its layout size, 2x/NAME.png at twice as many pixels.
    void WriteBothSets(const std::string& name, int width, int height) {
        WritePicture(name + ".png", width, height);
        WritePicture("2x/" + name + ".png", 2 * width, 2 * height);
    }
    std::string SourceOf(const TTexture& texture) {
        const auto* info = Backend().FindTexture(texture.GetId());
        return info ? info->source : std::string();
    }
    int LinesWith(const std::string& text) {
        const auto& lines = harness->DebugLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // The width and height on the display of a sprite of the texture (layout pixels).
    PG50::TVec2 DrawnSize(const PG50::TTextureRef& texture) {
        auto sprite = PG50::TSprite::Create(0, texture);
        sprite->GetDrawSpec().SetPosition(100, 100);
        auto draws = DrawFrame([&] { sprite->Draw(); });
        if (draws.size() != 1) return PG50::TVec2(-1, -1);
        const PG50::TQuad& q = draws[0].quad;
        return PG50::TVec2(q.corners[1].x - q.corners[0].x, q.corners[3].y - q.corners[0].y);
    }
};

TEST(PixelScaleTest, TheDrawableAndTheDisplayModeGiveTheScaleAndTheSet) {
    struct Case {
        int width, height;
        bool letterbox;
        float scale;
        int set;
    };
    const Case cases[] = {
        {1024, 768, false, 1.0f, 1},
        {1024, 768, true, 1.0f, 1},
        {2048, 1536, false, 2.0f, 2},
        {2048, 1536, true, 2.0f, 2},
        {1536, 1152, true, 1.5f, 2},            // the threshold itself takes the 2x set
        {1534, 1150, true, 1150.0f / 768, 1},   // just under it
        {1920, 1080, true, 1080.0f / 768, 1},   // letterboxed: the height limits, bars at the sides
        {1920, 1080, false, 1920.0f / 1024, 2}, // stretched: the width enlarges most
        {3840, 2160, true, 2160.0f / 768, 2},
        {256, 192, false, 0.25f, 1},            // the smallest window the game allows
        {10, 10, true, PG50::kMinPixelScale, 1},
        {100000, 100000, true, PG50::kMaxPixelScale, 2},
        {0, 0, true, 1.0f, 1},                  // no drawable (minimised)
        {-5, 768, false, 1.0f, 1},
    };
    for (const Case& c : cases) {
        const float scale = PG50::pfPixelScaleFor(c.width, c.height, c.letterbox);
        EXPECT_NEAR(scale, c.scale, 1e-4) << c.width << " x " << c.height << (c.letterbox ? " letterbox" : "");
        EXPECT_EQ(PG50::pfPictureSetFor(scale), c.set) << c.width << " x " << c.height;
    }
}

TEST_F(PictureSetTest, TheDrawableChoosesTheSetAndTheLayoutSizeStays) {
    struct Case {
        int width, height;
        bool letterbox;
        int set;
    };
    const Case cases[] = {
        {1024, 768, false, 1}, {2048, 1536, false, 2}, {1600, 1200, true, 2}, {1400, 1050, true, 1},
        {1920, 1080, true, 1}, {1920, 1080, false, 2}, {3840, 2880, true, 2}, {300, 200, false, 1},
    };
    WriteBothSets("pics/item", 20, 10);
    for (const Case& c : cases) {
        Backend().SetDrawableSize(c.width, c.height);
        PG50::TPlatform::GetInstance()->SetDisplay(1024, 768, false, c.letterbox, 0);
        auto texture = TTexture::Get("pics/item");
        ASSERT_NE(texture, nullptr);
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(texture->GetPictureSet(), c.set) << where;
        EXPECT_TRUE(EndsWith(SourceOf(*texture), c.set == 2 ? "/2x/pics/item.png" : "/pics/item.png"))
            << SourceOf(*texture) << " at " << where;
        EXPECT_EQ(SourceOf(*texture).find("/2x/") != std::string::npos, c.set == 2) << where;
        // One name, one size in layout pixels: sprites and layouts never see the set.
        EXPECT_EQ(texture->GetName(), "pics/item");
        EXPECT_EQ(texture->GetWidth(), 20) << where;
        EXPECT_EQ(texture->GetHeight(), 10) << where;
        const PG50::TVec2 drawn = DrawnSize(texture);
        EXPECT_FLOAT_EQ(drawn.x, 20) << where;
        EXPECT_FLOAT_EQ(drawn.y, 10) << where;
    }
}

TEST_F(PictureSetTest, AMissingOrBroken2xPictureGivesThe1xOneToldOncePerPicture) {
    Backend().SetDrawableSize(2048, 1536);
    WritePicture("pics/only1x.png", 12, 8);
    WritePicture("pics/other.png", 6, 6);
    WritePicture("pics/broken.png", 10, 4);
    harness->WriteDataFile("2x/pics/broken.png", "not a picture at all");
    for (int round = 0; round < 3; ++round) {
        for (const char* name : {"pics/only1x", "pics/other", "pics/broken"}) {
            auto texture = TTexture::Get(name);
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_EQ(texture->GetPictureSet(), 1) << name;
            EXPECT_EQ(SourceOf(*texture).find("/2x/"), std::string::npos) << name;
        }
        // Released each round: the next round reads the pictures again, and stays quiet about them.
        TTexture::FollowDisplay();
    }
    EXPECT_EQ(TTexture::Get("pics/only1x")->GetWidth(), 12);
    EXPECT_EQ(LinesWith("no 2x picture 2x/pics/only1x.png"), 1);
    EXPECT_EQ(LinesWith("no 2x picture 2x/pics/other.png"), 1);
    // The broken one is named once, by the backend that could not read it.
    EXPECT_EQ(LinesWith("2x/pics/broken.png"), 1);
    EXPECT_EQ(LinesWith("no 2x picture"), 2);
}

TEST_F(PictureSetTest, ATreeWithNo2xSetIsToldOnceAndDrawsThe1xPictures) {
    Backend().SetDrawableSize(2048, 1536);
    for (const char* name : {"pics/a", "pics/b", "pics/c"}) WritePicture(std::string(name) + ".png", 10, 10);
    for (const char* name : {"pics/a", "pics/b", "pics/c"}) {
        auto texture = TTexture::Get(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->GetPictureSet(), 1) << name;
    }
    EXPECT_EQ(TTexture::WantedPictureSet(), 1);
    EXPECT_EQ(LinesWith("this data tree has no 2x pictures"), 1);
    EXPECT_EQ(LinesWith("no 2x picture 2x/"), 0) << "not once for every picture";
}

TEST_F(PictureSetTest, HeldPicturesKeepTheirSetUntilTheyFollowTheDisplay) {
    WriteBothSets("pics/tile", 40, 40);
    WriteBothSets("anim/spark/00", 8, 8);
    WriteBothSets("anim/spark/01", 8, 8);
    harness->WriteDataFile("anim/spark/anim.txt", "delay 100\n");
    auto tile = TTexture::Get("pics/tile");
    auto spark = PG50::TAnimatedTexture::Get("anim/spark");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(tile->GetPictureSet(), 1);

    // The window went to a dense screen: the screen that shows keeps its pictures as they are.
    Backend().SetDrawableSize(2048, 1536);
    const auto oldId = tile->GetId();
    EXPECT_EQ(TTexture::Get("pics/tile"), tile);
    EXPECT_EQ(tile->GetPictureSet(), 1);

    // The next screen: the same objects, new pixels, the old ones given back.
    EXPECT_EQ(TTexture::FollowDisplay(), 3);   // the tile and both frames
    EXPECT_EQ(TTexture::Get("pics/tile"), tile);
    EXPECT_EQ(tile->GetPictureSet(), 2);
    EXPECT_NE(tile->GetId(), oldId);
    EXPECT_EQ(Backend().FindTexture(oldId), nullptr);
    EXPECT_TRUE(EndsWith(SourceOf(*tile), "/2x/pics/tile.png"));
    EXPECT_EQ(tile->GetWidth(), 40);
    EXPECT_EQ(spark->GetFrame(1)->GetPictureSet(), 2);
    // An animation's own id is its first frame's: never a texture that was given back.
    EXPECT_EQ(spark->GetId(), spark->GetFrame(0)->GetId());
    EXPECT_NE(Backend().FindTexture(spark->GetId()), nullptr);
    const PG50::TVec2 drawn = DrawnSize(tile);
    EXPECT_FLOAT_EQ(drawn.x, 40);

    // Nothing changed: nothing is read again.
    EXPECT_EQ(TTexture::FollowDisplay(), 0);

    // Back to a plain screen, and a window made tiny: the 1x set, and nothing drawn from a stale id.
    Backend().SetDrawableSize(200, 150);
    EXPECT_EQ(TTexture::FollowDisplay(), 3);
    EXPECT_EQ(tile->GetPictureSet(), 1);
    EXPECT_TRUE(EndsWith(SourceOf(*tile), "/pics/tile.png"));
    EXPECT_EQ(spark->GetId(), spark->GetFrame(0)->GetId());
    auto sprite = PG50::TSprite::Create(0, tile);
    auto draws = DrawFrame([&] { sprite->Draw(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, tile->GetId());
}

}  // namespace
}  // namespace gfxtest
