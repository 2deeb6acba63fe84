// TIntro: the story before the first visit to the world map. A calm night over the world's landmarks, the
// Great Quake that shakes them, the morning after and the call for a builder, told in seven texts over
// cross-fading pictures, then the world map fades in and the map takes over ("swapToWorldMap( )").
//
// Everything is counted in animation steps of 16 ms, so the sequence takes the same number of steps on any
// machine; only the shake offsets are random. "SendGameMessage('quit')" skips to the map, and the whole
// sequence stands still while the game window is inactive.
#pragma once

#include "base/str.h"
#include "frontend/story_text.h"
#include "gfx/sprite.h"
#include "shell/venum.h"
#include "sound/sound.h"
#include "ui/window.h"

namespace veltrana {

struct IntroStatesTag {
    enum Value : int8_t {
        IS_TO_MAP = 0,        // the day fades out, the world map fades in, then the map takes over
        IS_MENU_FADE = 1,     // the menu picture fades out, the music starts, a moment of darkness
        IS_NIGHT = 2,         // the night fades in under the layout's opening text
        IS_RUMBLE = 3,        // the ground starts to tremble
        IS_QUAKE = 4,         // the night shakes hard and fades out
        IS_MORNING = 5,       // the day fades in over the ruins
        IS_TEXT_4 = 6,
        IS_TEXT_5 = 7,
        IS_TEXT_6 = 8,
        IS_TEXT_7 = 9,
    };
    static constexpr int kMin = 0, kMax = 9;
    static constexpr Value kDefault = IS_MENU_FADE;
    static constexpr const char* kName = "INTRO_STATES";
    static constexpr RangeReport kReport = RangeReport::kLog;
};
using INTRO_STATES = ValidatedEnum<IntroStatesTag>;

class TIntro : public PG50::TWindow {
public:
    static PG50::TWindow* Create();
    static constexpr int kTextHoldSteps = 437;
    static constexpr int kDarknessSteps = 250;   // between the menu picture and the night
    static constexpr int kToMapSteps = 312;      // the last fade: day out, map in
    static constexpr int kMapFadeInBelow = 125;  // the map fades in while fewer steps than this are left

    TIntro();
    ~TIntro() override;

    const char* GetTypeName() const override { return "TIntro"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TIntro::Create) || PG50::TWindow::IsKindOf(id);
    }

    void Init(PG50::TWindowStyle& style) override;
    void PostChildrenInit(PG50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    // Enter, Space and Escape skip to the map while the skip button offers it.
    bool KeyHit(int kind, int key) override;

    // "quit": straight to the map at the next step. Other messages are ignored.
    void sendGameMessage(const PG50::str& message);

    // For tests.
    int getState() const { return state.raw(); }
    int getCounter() const { return counter; }
    bool isStopped() const { return stopped; }
    float getBackgroundAlpha() const;
    const PG50::TSpriteRef& getBackground() const { return background; }
    const PG50::TSoundInstanceRef& getMusic() const { return music; }
    const PG50::TSoundInstanceRef& getRumble() const { return rumble; }
    const storyText& getText() const { return text; }

private:
    void setBackgroundAlpha(float alpha);
    void setBackgroundTexture(const char* name);
    void placeBackground(float dx, float dy);
    void shake();
    void nextText();

    PG50::TSoundInstanceRef music;
    PG50::TSoundInstanceRef rumble;
    bool stopped = false;
    INTRO_STATES state;
    PG50::TSpriteRef background;
    int counter = 0;
    storyText text;
};

}  // namespace veltrana
