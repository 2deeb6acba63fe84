// The stations file "levels/stations": one "[WorldMap]" block with the map's tuning values and pictures,
// then one "[Station]" block per station in station order. Every block is its header line, key lines of
// the form key="value", and a line that starts with '#'. Everything from the first '-' of a line on is a
// comment, so no value can hold a minus sign.
#pragma once

#include <memory>

#include "base/str.h"
#include "worldmap/worldmap_elements.h"

namespace PG50 {
class TAssetMap;
}

namespace veltrana {

namespace stationsFile {

constexpr const char* kFileName = "levels/stations";
// Lines are read into a buffer of this size; a longer line goes on as the next one.
constexpr int kLineBufferSize = 256;
constexpr const char* kWorldMapSection = "[WorldMap]";
constexpr const char* kStationSection = "[Station]";

// The line without its comment: everything from the first '-' is dropped.
PG50::str stripComment(const PG50::str& line);
// The section a line names: from its first '[' up to and including the first ']'; empty when the line holds
// no '['.
PG50::str sectionName(const PG50::str& line);
// A line whose first character is '#' ends the block it stands in.
bool endsBlock(const PG50::str& line);
// key="value": the key is everything before the first '=', the value what stands between the first two
// double quotes (or, when the comment rule took the closing quote, from the first one to the end of the
// line). False for a line without an '=' or without a double quote.
bool parseKeyLine(const PG50::str& line, PG50::str& key, PG50::str& value);

}  // namespace stationsFile

// Reads the stations file into a new map container. The pictures come from `assets`; the dots of stations
// above `highestStationId` show the locked picture. When the file is read, the highest available station
// is selected (`currentStationId` once the game is finished). Returns false when the file cannot be opened;
// a damaged file is read as far as it goes, with a log line for each fault. Without a map picture no
// container is made and no station is kept.
bool loadStations(const PG50::str& fileName, PG50::TAssetMap& assets, int highestStationId, int currentStationId,
                  std::unique_ptr<mapElementsContainer>& container);

}  // namespace veltrana
