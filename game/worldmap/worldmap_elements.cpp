// mapElementsContainer: the map picture, its station dots, the selection and the moving view.
#include "worldmap/worldmap_elements.h"

#include <algorithm>

#include "progress/userdata.h"
#include "shell/log.h"

using PG50::str;
using PG50::TSprite;
using PG50::TVec2;

namespace veltrana {

// Keeps the world map as one picture sprite with the station dots as its children, so scrolling
// and zooming change only the picture's draw spec. The constructor starts it centred, addStation
// fills the list, and selectStation, selectNext and selectPrev move the selection. updateView then
// steps view and zoom by the elapsed time and passes them on through applyView, and draw shows the
// result. The old dot must be put back before selected changes, because selectDot works on
// whichever station selected names.
mapElementsContainer::mapElementsContainer(const PG50::TTextureRef& pictureTexture, const mapSettings& values,
                                           const PG50::TTextureRef& dotDefaultTexture,
                                           const PG50::TTextureRef& dotLockedTexture,
                                           const PG50::TTextureRef& dotSelectedTexture, int highestStation)
    : picture(TSprite::Create(0, pictureTexture)),
      settings(values),
      zoom(values.textureScale),
      dotDefault(dotDefaultTexture),
      dotLocked(dotLockedTexture),
      dotSelected(dotSelectedTexture),
      highestStationId(highestStation) {
    PG50::TDrawSpec spec;
    spec.Scale(settings.textureScale);
    spec.SetPosition(kHomeX, kHomeY);
    picture->SetDrawSpec(spec);
}

void mapElementsContainer::addStation(const mapStation& station) {
    // After this call the selection is station 0 with its normal dot; the selected picture appears
    // only at the next select call.
    selectDot(false);
    mapStation added = station;
    if (added.dot) {
        PG50::TDrawSpec spec;
        spec.Scale(added.textureScale.x, added.textureScale.y);
        // A child sits relative to the picture's centre: with the centre at (512, 384), map point
        // (600, 300) becomes (88, -84).
        spec.SetPosition(added.mapCoordinate.x - kHomeX, added.mapCoordinate.y - kHomeY);
        added.dot->SetDrawSpec(spec);
        picture->AddChild(added.dot);
    }
    stations.push_back(added);
    selected = 0;
}

void mapElementsContainer::applyView() {
    PG50::TDrawSpec spec;
    spec.Scale(zoom);
    // Puts the map point view at the display's centre. With home.x 512, view.x 600 and zoom 2 the
    // picture goes to 336, and point 600 is drawn at 336 + 2 * 88 = 512.
    spec.SetPosition(home.x + zoom * (home.x - view.x), home.y + zoom * (home.y - view.y));
    spec.alpha = 1;
    picture->SetDrawSpec(spec);
}

void mapElementsContainer::selectStation(int index) {
    const int count = getStationCount();
    if (index < 0 || index >= count) {
        writeLog(str::getFormatted("!E! worldMap::setCurrentStationF..: Out of Bounds! - stations list: %d, rec. num: %d",
                                   count, index),
                 LOG_ERROR);
        return;
    }
    // Only one dot shows the selected picture at a time, however often a station is selected.
    selectDot(false);
    selected = index;
    const mapStation& station = stations[selected];
    // Only x is held to the band: a station at x 1000 gets view x 950, where updateView also
    // leaves it. The zoom is not touched.
    view = TVec2(std::clamp(station.mapCoordinate.x, kViewMinX, kViewMaxX), station.mapCoordinate.y);
    applyView();
    selectDot(true);
}

void mapElementsContainer::selectDot(bool on) {
    if (selected < 0 || selected >= getStationCount()) return;
    // The selected picture is offset from the normal dot; swapping it twice the same way would walk it away.
    if (on == selectedDotShown) return;
    mapStation& station = stations[selected];
    // The flag is set before the test for a dot, so it stays right for a station that has none.
    selectedDotShown = on;
    if (!station.dot) return;
    PG50::TDrawSpec spec = station.dot->GetDrawSpec();
    // The old sprite leaves the picture while station.dot still refers to it; its draw spec was
    // copied above, so the new sprite keeps the scale.
    picture->RemoveChild(station.dot);
    PG50::TTextureRef texture = on ? dotSelected : (isLocked(selected) ? dotLocked : dotDefault);
    station.dot = TSprite::Create(0, texture);
    // Moves the picture so that its marker lands on the station: a dot at (100, 50) goes to (12,
    // 46) and returns when deselected.
    const TVec2 shift = on ? TVec2(-kSelectedMarkerDx, -kSelectedMarkerDy) : TVec2(kSelectedMarkerDx, kSelectedMarkerDy);
    spec.SetPosition(spec.GetPosition() + shift);
    station.dot->SetDrawSpec(spec);
    picture->AddChild(station.dot);
}

void mapElementsContainer::selectNext() {
    const int count = getStationCount();
    if (count == 0) return;
    selectDot(false);
    int next = selected + 1;
    // Both limits are needed, as the highest id can equal the station count once the game is
    // finished. The view is left alone here, and updateView scrolls it over.
    if (next >= count || next > highestStationId) next = 0;
    selected = next;
    selectDot(true);
    if (userData* progress = userData::GetInstance()) progress->setCurrentStation(static_cast<int8_t>(next));
}

void mapElementsContainer::selectPrev() {
    const int count = getStationCount();
    if (count == 0) return;
    selectDot(false);
    // From the first station this wraps to the last available one: with 10 stations, highest id 4
    // gives 4 and highest id 10 gives 9.
    int prev = selected == 0 ? std::min(highestStationId, count - 1) : selected - 1;
    selected = prev;
    selectDot(true);
    if (userData* progress = userData::GetInstance()) progress->setCurrentStation(static_cast<int8_t>(prev));
}

namespace {

// One axis step towards `target`, never past it.
float stepTowards(float value, float target, float step) {
    // Landing exactly on the target lets updateView detect arrival by plain comparison: 95 towards
    // 100 with step 16 gives 100.
    if (target > value) return std::min(value + step, target);
    if (target < value) return std::max(value - step, target);
    return value;
}

}  // namespace

bool mapElementsContainer::updateView(float elapsedMs) {
    const TVec2 before = view;
    const float zoomBefore = zoom;
    const float step = elapsedMs * settings.scrollSpeed;
    if (selected >= 0 && selected < getStationCount()) {
        const TVec2 target = stations[selected].mapCoordinate;
        float x = view.x;
        if (x != target.x || x > kViewMaxX || x < kViewMinX) {
            if (target.x > x && x < kViewMaxX)
                x = std::min(x + step, target.x);
            else if (x > kViewMaxX)
                x = kViewMaxX;
            if (target.x < x && x > kViewMinX)
                x = std::max(x - step, target.x);
            else if (x < kViewMinX)
                x = kViewMinX;
        }
        view.x = x;
        // The map is taller than the display only a little; y follows the station freely.
        view.y = stepTowards(view.y, target.y, step);
    }
    // The zoom only grows, and a starting zoom at or above the maximum is kept. From 1 at 0.05 per
    // millisecond, 16 ms frames give 1.8 and then 2.
    if (zoom < settings.maximumScaling) zoom = std::min(zoom + elapsedMs * settings.scalingSpeed, settings.maximumScaling);
    applyView();
    return view.x != before.x || view.y != before.y || zoom != zoomBefore;
}

stationCost mapElementsContainer::getStationCost(int index) const {
    if (index < 0 || index >= getStationCount()) {
        writeLog(str::getFormatted("!E! mapElementsContainer::getStationCost Station index does not exists: %d", index),
                 LOG_ERROR);
        return stationCost();
    }
    return stations[index].cost;
}

// The view is already in the picture's own draw spec, so a default one is passed here.
void mapElementsContainer::draw() const { picture->Draw(PG50::TDrawSpec(), -1); }

}  // namespace veltrana
