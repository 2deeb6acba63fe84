// TOptions: the options dialog. It sets its toggles and sliders from the settings when it opens, lets the
// player hear a volume while dragging its slider, and stores the three levels on "SaveVolumes".
#pragma once

#include "ui/window.h"

namespace veltrana {

class TOptions : public PG50::TWindow {
public:
    static PG50::TWindow* Create();

    TOptions();
    ~TOptions() override;

    const char* GetTypeName() const override { return "TOptions"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TOptions::Create) || PG50::TWindow::IsKindOf(id);
    }

    void PostChildrenInit(PG50::TWindowStyle& style) override;
    bool OnMessage(const PG50::TMessage& message) override;

    // Stores each slider's level in thousandths for the current player.
    void saveVolumes();
    // The level a slider value stands for: thousandths, truncated, as it is stored.
    static int sliderLevel(float value);

    // The five toggles show the state the settings are in (also after a switch the display refused, or one
    // made by a key while the dialog is open).
    void showToggleStates();

private:
    void setToggle(const char* name, bool on);
    void setSlider(const char* name, float value);
};

}  // namespace veltrana
