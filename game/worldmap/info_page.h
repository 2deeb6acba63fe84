// infoPage: one page per open station with its name, its description, the landmark's picture, the cost of
// the landmark while it is not bought, and the statistics of the station's six levels. "nextStationInfo"
// and "prevStationInfo" page through the stations open to the player. While the page is open the shown
// station is the player's current one, so the level records read through userData are the shown station's;
// the station that was current before comes back when the page closes.
#pragma once

#include <cstdint>

#include "ui/window.h"

namespace veltrana {

class infoPage : public PG50::TWindow {
public:
    static PG50::TWindow* Create();
    // The shown station before the page is set up.
    static constexpr int8_t kNoStation = 100;

    infoPage();
    ~infoPage() override;

    const char* GetTypeName() const override { return "infoPage"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&infoPage::Create) || PG50::TWindow::IsKindOf(id);
    }

    void Init(PG50::TWindowStyle& style) override;
    void PostChildrenInit(PG50::TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    void nextStationInfo();
    void prevStationInfo();

    int8_t getShownStation() const { return shownStation; }

private:
    void refreshPage();
    void fillStationInfo();
    void fillCostInfo();
    void fillStatisticsData();
    // The layout's root window, where the statistics and the page buttons stand.
    PG50::TWindow* layoutRoot();
    void setPicture(const char* widget, const PG50::str& texture);

    int8_t previousStation = 0;
    int8_t shownStation = kNoStation;
};

}  // namespace veltrana
