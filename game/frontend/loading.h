// TLoading: the loading screen's bar. It fills with the share of the interface pictures loaded so far and,
// once everything is loaded, queues the Lua command that closes its dialog (once).
#pragma once

#include "base/pgmath.h"
#include "ui/window.h"

namespace veltrana {

class TLoading : public PG50::TWindow {
public:
    static PG50::TWindow* Create();
    // While a loading screen exists the Lua global of this name is true; the scripts wait for it to go
    // before they open anything above it (the close command closes the top dialog).
    static constexpr const char* kOpenGlobal = "gLoadingOpen";

    TLoading();
    ~TLoading() override;

    const char* GetTypeName() const override { return "TLoading"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TLoading::Create) || PG50::TWindow::IsKindOf(id);
    }

    bool OnNewParent() override;
    // Style: a table "loadingbar" with x, y, w, h (the bar's extent; negative values count from the far edge).
    void Init(PG50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // The share of the interface assets loaded, 0..1; at 1 the loading screen closes.
    float loadProgress();
    void closeLoading();
    bool isClosed() const { return closed; }
    const PG50::TRect& getBarRect() const { return barRect; }
    // The right edge of the red part for progress p.
    static int filledRight(const PG50::TRect& bar, float p);

private:
    PG50::TRect barRect;
    bool closed = false;
};

}  // namespace veltrana
