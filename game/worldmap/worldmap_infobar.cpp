// worldMap's info bar: the player's five totals, and the station in progress with its six levels.
#include <cmath>

#include "base/platform.h"
#include "base/stringtable.h"
#include "progress/userdata.h"
#include "worldmap/worldmap.h"
#include "shell/child_text.h"

using PG50::str;

namespace veltrana {

namespace {

constexpr int kFinishedStation = kStationCount;
// The level to be played next shows its slot in this markup while it has no time yet.
constexpr const char* kNextLevelMarkup = "<font color='#FE0000'><b>%s</b></font>";

str text(const str& key) { return PG50::TPlatform::GetInstance()->GetStringTable()->GetString(key); }

}  // namespace

str worldMap::formatLevelTime(int32_t ms) {
    int minutes = ms / 1000 / 60;
    int seconds = static_cast<int>(std::ceil(ms / 1000.0 - minutes * 60.0));
    // A part second rounded up to a full minute is shown as that minute.
    if (seconds >= 60) {
        minutes += 1;
        seconds = 0;
    }
    return str::getFormatted("%.2d:%.2d", minutes, seconds);
}

void worldMap::setText(const str& widget, const str& value) {
    setChildText(this, widget.c_str(), value);
}

void worldMap::refreshInfoBar(bool resources, bool station) {
    userData* progress = userData::GetInstance();
    if (!progress) return;
    if (resources) {
        setText("PointsNumber", localNumber(static_cast<double>(progress->getPoints())));
        setText("FoodNumber", localNumber(static_cast<double>(progress->getFood())));
        setText("MoneyNumber", localNumber(static_cast<double>(progress->getMoney())));
        setText("StoneNumber", localNumber(static_cast<double>(progress->getStone())));
        setText("WoodNumber", localNumber(static_cast<double>(progress->getWood())));
    }
    if (!station) return;
    if (progress->getHighestStationId() == kFinishedStation) {
        fillStationPart(*progress);
        return;
    }
    // Until the game is finished the bar always shows the station the player is working on.
    const int8_t current = progress->getCurrentStationId();
    progress->setCurrentStation(progress->getHighestStationId());
    fillStationPart(*progress);
    progress->setCurrentStation(current);
}

void worldMap::fillStationPart(const userData& progress) {
    setText("infoBar_stationName", text(str::getFormatted("StationName%d", progress.getCurrentStationId())));
    const str empty = text("infoBar_LevelTimeEmpty");
    for (int i = 0; i < kLevelsPerStation; ++i) {
        const str levelText = text(str::getFormatted("infoBar_Level%dText", i + 1));
        const str textWidget = str::getFormatted("infoBar_Level%dText", i + 1);
        const str timeWidget = str::getFormatted("infoBar_Level%dTime", i + 1);
        const int32_t best = progress.getCurrentLevelRecord(static_cast<int8_t>(i)).stats.timeMs;
        if (best != 0) {
            setText(textWidget, levelText);
            setText(timeWidget, formatLevelTime(best));
        } else if (i == progress.getCurrentLevel()) {
            setText(textWidget, str::getFormatted(kNextLevelMarkup, levelText.c_str()));
            setText(timeWidget, str::getFormatted(kNextLevelMarkup, empty.c_str()));
        } else {
            setText(textWidget, levelText);
            setText(timeWidget, empty);
        }
    }
}

}  // namespace veltrana
