// The story texts of the intro and the outro: each fades in, is held, fades out, and then the sequence
// moves on to its next text. Counted in animation steps.
#pragma once

#include "sound/sound.h"

namespace PG50 {
class TText;
class TWindow;
}

namespace veltrana {

class storyText {
public:
    static constexpr float kFadeStep = 0.009f;   // alpha per step, both ways

    // The layout's text child of `parent` named `name`, made invisible; without it the fades stay still.
    void attach(PG50::TWindow* parent, const char* name);
    bool exists() const { return text != nullptr; }
    PG50::TText* widget() const { return text; }

    // One step. Fading in, then held while `counter` counts down (a hold of `holdSteps` starts when the
    // fade-in ends; 0: the caller sets the counter), then fading out. True at the step a fade-out ends:
    // the caller then shows its next text, which fades in from the next step.
    bool step(int& counter, int holdSteps);
    // A new text starting from nothing.
    void restart();

    float getAlpha() const { return alpha; }
    bool isFadingIn() const { return fadeIn; }

private:
    void apply();

    PG50::TText* text = nullptr;
    float alpha = 0;
    bool fadeIn = true;
};

// Starts `name` once: while `instance` is empty the sound is looked up and played (a missing sound is
// tried again at the next call, so a sequence runs silent rather than stops).
void startStorySound(PG50::TSoundInstanceRef& instance, const char* name);

// Whether the game window is inactive: the story sequences stand still then.
bool storyPaused();

// A string-table text by key, with no parameters.
PG50::str storyString(const PG50::str& key);

}  // namespace veltrana
