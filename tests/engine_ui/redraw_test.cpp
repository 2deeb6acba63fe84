// What asks the engine for a picture when it draws on demand: opening and closing windows, the command
// queue, loading pictures, a focused text field's caret and animated pictures; and what does not.
#include <gtest/gtest.h>

#include <functional>

#include "base/engine.h"
#include "base/event.h"
#include "gfx/renderer.h"
#include "gfx/sprite.h"
#include "headless/headless_backend.h"
#include "ui/textedit.h"
#include "ui_harness.h"

using namespace PG50;

namespace {

class RedrawTest : public vtest::UiHarnessTest {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions o = UiHarnessTest::Options();
        o.beforeStart = [] { TPlatform::GetInstance()->SetConfig(TPlatform::kDrawOnDemand, "1"); };
        return o;
    }

    void SetUp() override {
        UiHarnessTest::SetUp();
        Write("scripts/dialog.lua", R"(
            return { type = "ModalWindow", name = "dialog", x = 100, y = 100, w = 300, h = 200, fill = "202020ff",
              { type = "TextInput", name = "field", x = 10, y = 10, w = 200, h = 30, text = "abc" },
              { type = "Button", name = "ok", x = 10, y = 60, w = 80, h = 30 } })");
        Settle();
    }

    // Runs frames until the screen stands still (nothing asked for a picture in the last one).
    void Settle() {
        for (int i = 0; i < 10 && (i == 0 || harness->Engine().IsRedrawRequested()); ++i) harness->Step(16);
        drawn = harness->Engine().GetDrawnFrameCount();
    }
    // Pictures drawn since the last Settle or Drawn call.
    uint64_t Drawn() {
        const uint64_t now = harness->Engine().GetDrawnFrameCount();
        const uint64_t n = now - drawn;
        drawn = now;
        return n;
    }

    uint64_t drawn = 0;
};

}  // namespace

TEST_F(RedrawTest, OpeningAndClosingADialogEachDrawOnePicture) {
    harness->Step(200);
    EXPECT_EQ(Drawn(), 0u);
    ASSERT_TRUE(Lua("DoModal('scripts/dialog.lua')"));
    harness->Step(16);
    EXPECT_EQ(Drawn(), 1u);
    ASSERT_TRUE(Lua("CloseWindow('dialog')"));
    harness->Step(16);
    EXPECT_EQ(Drawn(), 1u);
    harness->Step(200);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(RedrawTest, QueuedCommandsAndLoadedPicturesAreShown) {
    ASSERT_TRUE(Lua("gCommandQueue[#gCommandQueue + 1] = function() gRan = 1 end"));
    harness->Step(16);
    EXPECT_EQ(Global("gRan"), 1);
    harness->Step(16);
    EXPECT_EQ(Drawn(), 1u);   // the frame after the command showed what it changed
    Write("ui/a.png", vtest::PngOfSize(4, 4));
    ASSERT_TRUE(Lua("PreloadAssets{ 'ui/a' }"));
    harness->Step(16);
    harness->Step(16);
    EXPECT_EQ(Drawn(), 1u);
    harness->Step(200);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(RedrawTest, AFocusedFieldDrawsItsCaretBlinksOnly) {
    ASSERT_TRUE(Lua("DoModal('scripts/dialog.lua')"));
    ClickOn(Find("field"));   // takes the focus
    Settle();
    // The caret blinks twice a second: two pictures a second, not sixty.
    harness->Step(2000);
    EXPECT_EQ(Drawn(), 4u);
}

TEST_F(RedrawTest, ACaretThatCannotBeSeenAnyMoreAsksForNoPicture) {
    struct Case {
        const char* what;
        std::function<void()> change;   // the change and the frames that show it
    };
    const Case cases[] = {
        {"its dialog closed", [&] { ASSERT_TRUE(Lua("CloseWindow('dialog')")); harness->Step(16); }},
        // The first Tab only shows where the focus is; the second moves it to the button.
        {"the focus moved on",
         [&] {
             harness->Key(TEvent::kTab);
             harness->Key(TEvent::kTab);
             EXPECT_EQ(Manager().GetFocus(), Find("ok"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Lua("DoModal('scripts/dialog.lua')"));
        ClickOn(Find("field"));
        Settle();
        // Just after a blink, so that the next one is due in half a second.
        uint64_t blinks = 0;
        for (int i = 0; i < 40 && blinks == 0; ++i) {
            harness->Step(16);
            blinks = Drawn();
        }
        ASSERT_EQ(blinks, 1u);
        c.change();
        EXPECT_GE(Drawn(), 1u);
        harness->Step(1200);
        EXPECT_EQ(Drawn(), 0u);
        if (Find("dialog")) Lua("CloseWindow('dialog')");
        Settle();
    }
}

TEST_F(RedrawTest, TheCaretShowsAtEachKeyAndBlinksOnFromThere) {
    ASSERT_TRUE(Lua("DoModal('scripts/dialog.lua')"));
    ClickOn(Find("field"));
    Settle();
    auto* field = static_cast<TTextEdit*>(Find("field"));
    // Typed in the hidden half of a blink: the caret is back at once and stays for a whole half.
    for (int i = 0; i < 40 && field->IsCaretShown(); ++i) harness->Step(16);
    ASSERT_FALSE(field->IsCaretShown());
    harness->Type("d");
    EXPECT_TRUE(field->IsCaretShown());
    harness->Step(TTextEdit::kBlinkMs - 40);
    EXPECT_TRUE(field->IsCaretShown());
    harness->Step(80);
    EXPECT_FALSE(field->IsCaretShown());
}

TEST_F(RedrawTest, AnAnimatedImageInALayoutAsksForEachOfItsFrames) {
    Write("anim/spin/anim.txt", "delay 100\n");
    Write("anim/spin/00.png", vtest::PngOfSize(4, 4));
    Write("anim/spin/01.png", vtest::PngOfSize(4, 4));
    ASSERT_NE(OpenModal("scripts/spinner.lua", R"(
        return { type = "ModalWindow", x = 0, y = 0, w = 200, h = 200,
          { type = "Image", name = "spinner", x = 10, y = 10, texture = "anim/spin" } })"),
              nullptr);
    Settle();
    harness->Step(1000);
    EXPECT_EQ(Drawn(), 10u);
}

TEST_F(RedrawTest, AnAnimatedPictureAsksForEachOfItsFramesAndAStillOneForNone) {
    Write("anim/spin/anim.txt", "delay 100\n");
    Write("anim/spin/00.png", vtest::PngOfSize(4, 4));
    Write("anim/spin/01.png", vtest::PngOfSize(4, 4));
    Write("ui/still.png", vtest::PngOfSize(4, 4));
    struct Case {
        const char* texture;
        bool animated;
    };
    for (const Case& c : {Case{"anim/spin", true}, Case{"ui/still", false}}) {
        SCOPED_TRACE(c.texture);
        TAnimatedSpriteRef sprite = TAnimatedSprite::Create();
        sprite->SetTexture(TTexture::Get(c.texture));
        if (c.animated) {
            ASSERT_TRUE(sprite->Play("main", true));
        }
        TEngineCallbacks callbacks = vtest::UiCallbacks();
        // Drawn as a window would draw it; the first picture comes from the request below.
        static TAnimatedSpriteRef current;
        current = sprite;
        harness->Engine().Stop();
        callbacks.draw = [] { current->Draw(TDrawSpec(), -1); };
        ASSERT_TRUE(harness->Engine().Start("", callbacks));
        harness->Step(16);
        Drawn();
        harness->Step(1000);
        if (c.animated)
            EXPECT_EQ(Drawn(), 10u);   // one picture per 100 ms frame of the animation
        else
            EXPECT_EQ(Drawn(), 0u);
        current.reset();
    }
}

namespace {

// A window that animates by itself: its step moves a box by `speed` pixels and asks for a picture only when
// the screen would change.
class Mover : public TWindow {
public:
    int x = 0;
    int speed = 0;
    void Draw() override { TRenderer::FillRect(TRect(x, 10, x + 20, 30), TColor(1, 0.5f, 0, 1)); }
    bool OnTaskAnimate() override {
        x += speed;
        TWindowManager::GetInstance()->InvalidateIfChanged();
        return true;
    }
};

}  // namespace

TEST_F(RedrawTest, AWindowThatAsksOnlyWhenItChangedDrawsOnlyItsMoves) {
    auto* mover = new Mover();
    mover->SetParentRelativeRect(TRect(0, 0, 400, 100));
    Manager().GetScreenWindow()->AddChild(mover);
    mover->StartWindowAnimation(16, 1);
    harness->Step(32);
    Settle();
    // Still: its steps run and ask for nothing.
    harness->Step(1000);
    EXPECT_EQ(Drawn(), 0u);
    // Moving: every step is a new picture.
    mover->speed = 1;
    harness->Step(160);
    EXPECT_EQ(Drawn(), 10u);
    mover->speed = 0;
    harness->Step(16);
    Drawn();
    harness->Step(500);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(RedrawTest, AProbeSendsNothingToTheBackendAndNumbersWhatWouldBeDrawn) {
    auto* backend = THeadlessBackend::GetCurrent();
    ASSERT_NE(backend, nullptr);
    const size_t fills = backend->GetFills().size();
    TRect clip;
    TRenderer::Begin2d();
    TRenderer::PushOffset(TVec2(5, 5));
    TRenderer::PushClip(TRect(0, 0, 50, 50));
    auto box = [](int x, float alpha, bool clipped) {
        return TRenderer::Probe([=] {
            if (clipped) TRenderer::PushClip(TRect(0, 0, 10, 10));
            TRenderer::FillRect(TRect(x, 0, x + 8, 8), TColor(1, 1, 1, alpha));
        });
    };
    EXPECT_EQ(box(0, 1, false), box(0, 1, false));
    EXPECT_NE(box(0, 1, false), box(1, 1, false));     // moved by a pixel
    EXPECT_NE(box(0, 1, false), box(0, 0.99f, false)); // a little more transparent
    EXPECT_NE(box(0, 1, false), box(0, 1, true));      // clipped
    EXPECT_TRUE(TRenderer::Probe([] {}) != box(0, 1, false));
    // The probe left the bracket, the offset and the clip as they were, and drew nothing.
    EXPECT_FALSE(TRenderer::IsProbing());
    EXPECT_EQ(TRenderer::GetOffset().x, 5.0f);
    ASSERT_TRUE(TRenderer::GetClip(clip));
    EXPECT_EQ(clip.x2, 55);
    EXPECT_EQ(backend->GetFills().size(), fills);
    TRenderer::End2d();
    EXPECT_FALSE(TRenderer::In2d());
}

namespace {

// The program's start: init queues the pictures of later screens (as the main loop script does behind the
// loading screen), then the engine shows its first picture.
bool queuePicturesAtInit(const str&) {
    vtest::Harness* harness = vtest::Harness::GetCurrent();
    std::vector<str> names;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "ui/later" + std::to_string(i);
        harness->WriteDataFile(name + ".png", vtest::PngOfSize(4, 4));
        names.push_back(name);
    }
    TWindowManager::GetInstance()->GetGUIAssets().AddAssets(names);
    return true;
}

class FirstPictureTest : public vtest::UiHarnessTest {
protected:
    vtest::HarnessOptions Options() override {
        vtest::HarnessOptions o = UiHarnessTest::Options();
        o.beforeStart = [] { TPlatform::GetInstance()->SetConfig(TPlatform::kDrawOnDemand, "1"); };
        o.callbacks.init = queuePicturesAtInit;
        return o;
    }
};

}  // namespace

TEST_F(FirstPictureTest, PicturesQueuedAtStartLoadOnlyAfterTheFirstPictureIsShown) {
    EXPECT_EQ(harness->Engine().GetDrawnFrameCount(), 1u);
    EXPECT_EQ(Manager().GetGUIAssets().GetLoadedCount(), 0);
    harness->Step(16);
    EXPECT_EQ(Manager().GetGUIAssets().GetLoadedCount(), TWindowManager::kAssetsPerFrame);
    harness->Step(16);
    EXPECT_FLOAT_EQ(Manager().GetGUIAssetsAmountLoaded(), 1.0f);
}
