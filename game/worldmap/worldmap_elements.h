// mapElementsContainer: the world map picture with one dot per station, the selected station and the view
// that scrolls and zooms towards it. The world map window owns one; the stations file fills it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/display.h"
#include "base/pgmath.h"
#include "base/str.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"

namespace veltrana {

// The costs of a landmark in the order the stations file and the purchase use: money, food, stone, wood.
struct stationCost {
    int32_t money = 0;
    int32_t food = 0;
    int32_t stone = 0;
    int32_t wood = 0;
    bool operator==(const stationCost&) const = default;
};

// One station as the stations file describes it.
struct mapStation {
    PG50::str function;
    stationCost cost;
    PG50::TVec2 mapCoordinate;        // picture units, the picture's centre at (512, 384)
    PG50::TSpriteRef dot;             // empty when the station has no dot picture
    PG50::TVec2 textureScale{1, 1};   // of the dot
    PG50::str name;
};

// The map's tuning values of the "[WorldMap]" block.
struct mapSettings {
    float textureScale = 1;      // starting zoom
    float scrollSpeed = 1;       // map units per millisecond
    float maximumScaling = 2;    // zoom the map grows to
    float scalingSpeed = 0.05f;  // zoom increase per millisecond
};

class mapElementsContainer {
public:
    // The centre of the display, where the view point of the map is shown.
    static constexpr float kHomeX = PG50::kDisplayWidth / 2.0f;
    static constexpr float kHomeY = PG50::kDisplayHeight / 2.0f;
    // The view's x stays inside this band so the picture keeps covering the display.
    static constexpr float kViewMinX = 70;
    static constexpr float kViewMaxX = 950;
    // The selected dot's marker sits this far right of and below its picture's centre.
    static constexpr float kSelectedMarkerDx = 88;
    static constexpr float kSelectedMarkerDy = 4;

    // `highestStationId` decides which stations show the locked dot.
    mapElementsContainer(const PG50::TTextureRef& picture, const mapSettings& settings,
                         const PG50::TTextureRef& dotDefault, const PG50::TTextureRef& dotLocked,
                         const PG50::TTextureRef& dotSelected, int highestStationId);

    // Places the station's dot on the picture and appends it; the selection goes back to the first station.
    void addStation(const mapStation& station);
    // Moves the view towards the selected station and the zoom towards its maximum. Returns whether the
    // view changed (false once it has arrived: the map then stands still).
    bool updateView(float elapsedMs);
    // Selects station `index` and puts the view on it at once; an index past the list is logged and ignored.
    void selectStation(int index);
    // The next (or previous) available station, wrapping; it also becomes the player's current station.
    void selectNext();
    void selectPrev();
    // Swaps the selected station's dot between the selected picture and its normal one.
    void selectDot(bool selected);
    // Money, food, stone and wood of the landmark; zeros (logged) for an index outside the list.
    stationCost getStationCost(int index) const;

    int getStationCount() const { return static_cast<int>(stations.size()); }
    int getSelectedIndex() const { return selected; }
    const mapStation& getStation(int index) const { return stations.at(index); }
    PG50::TVec2 getViewPosition() const { return view; }
    float getZoom() const { return zoom; }
    const mapSettings& getSettings() const { return settings; }
    const PG50::TSpriteRef& getPicture() const { return picture; }
    // The highest available station, kept in step with the player's progress by the window.
    void setHighestStationId(int id) { highestStationId = id; }

    // Draws the picture and its dots with the current view.
    void draw() const;

private:
    void applyView();
    bool isLocked(int index) const { return index > highestStationId; }

    PG50::TSpriteRef picture;
    mapSettings settings;
    float zoom;
    PG50::TVec2 home{kHomeX, kHomeY};
    PG50::TVec2 view{kHomeX, kHomeY};
    PG50::TTextureRef dotDefault, dotLocked, dotSelected;
    std::vector<mapStation> stations;
    int selected = 0;
    bool selectedDotShown = false;   // the selected station's dot shows the selected picture
    int highestStationId = 0;
};

}  // namespace veltrana
