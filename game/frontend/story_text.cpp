// The story texts' fade cycle, and what the intro and the outro share.
#include "frontend/story_text.h"

#include "base/platform.h"
#include "shell/app_services.h"
#include "ui/text.h"
#include "ui/window.h"

using PG50::str;

namespace veltrana {

void storyText::attach(PG50::TWindow* parent, const char* name) {
    PG50::TWindow* child = parent ? parent->GetChildWindow(name) : nullptr;
    // The type check guards the cast: a child of another kind counts as missing, and step then
    // returns false without touching the counter.
    text = child && child->IsKindOf(PG50::TText::ClassId) ? static_cast<PG50::TText*>(child) : nullptr;
    alpha = 0;
    fadeIn = true;
    apply();
}

void storyText::restart() {
    alpha = 0;
    fadeIn = true;
    apply();
}

void storyText::apply() {
    if (text) text->SetAlpha(alpha);
}

// From alpha 0 the fade-in takes 112 steps, since 111 of them reach only 0.999. With a hold of
// 250, the next 250 steps count down and another 112 fade out, so true comes at step 474.
bool storyText::step(int& counter, int holdSteps) {
    if (!text) return false;
    bool ended = false;
    if (fadeIn) {
        if (alpha < 1) {
            alpha += kFadeStep;
            if (alpha > 1) {
                alpha = 1;
                if (holdSteps > 0) counter = holdSteps;
            }
        } else {
            if (counter > 0) --counter;
            // The step that brings the counter to 0 only ends the hold; alpha starts to fall at
            // the next one.
            if (counter <= 0) fadeIn = false;
        }
    } else if (alpha > 0) {
        alpha -= kFadeStep;
        if (alpha < 0) {
            alpha = 0;
            // Ready for the next text, so the caller need not call restart after a fade-out.
            fadeIn = true;
            ended = true;
        }
    }
    apply();
    return ended;
}

void startStorySound(PG50::TSoundInstanceRef& instance, const char* name) {
    if (instance) return;
    if (const PG50::TSoundRef sound = PG50::TSound::Get(name, false)) instance = sound->Play(false, 0);
}

bool storyPaused() {
    appServices* settings = appServices::GetInstance();
    // Without application services the story counts as running.
    return settings && settings->IsAppInactive();
}

str storyString(const str& key) {
    return PG50::TPlatform::GetInstance()->GetStringTable()->GetString(key, "", "", "", "");
}

}  // namespace veltrana
