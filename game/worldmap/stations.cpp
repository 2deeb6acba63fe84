// The stations file reader: the line rules and the two kinds of block.
#include "worldmap/stations.h"

#include <cstdint>
#include <limits>

#include "base/file.h"
#include "gfx/assetmap.h"
#include "progress/records.h"
#include "shell/log.h"

using PG50::str;

namespace veltrana {

namespace stationsFile {

// The cut is made before anything looks at quotes, so a '-' inside a value ends the value too:
// costMoney="-5" is left as costMoney=" and parseKeyLine then gives an empty value. A line that
// starts with '-' comes back empty.
str stripComment(const str& line) {
    const size_t dash = line.find("-");
    return dash == str::npos ? line : line.substr(0, dash);
}

// A header without its ']' comes back with the rest of its line, which matches neither known
// section, so read() passes over the lines under it until another header appears.
str sectionName(const str& line) {
    const size_t open = line.find("[");
    if (open == str::npos) return str();
    const size_t close = line.find("]", open);
    return close == str::npos ? line.substr(open) : line.substr(open, close - open + 1);
}

// Only the very first character counts: a '#' after a space does not end the block, and text after
// the '#' is ignored.
bool endsBlock(const str& line) { return !line.empty() && line[0] == '#'; }

// Nothing is trimmed: a space before the '=' stays in the key, which then matches none of the
// known keys. On false, key and value are left as they were.
bool parseKeyLine(const str& line, str& key, str& value) {
    const size_t equals = line.find("=");
    if (equals == str::npos) return false;
    const size_t open = line.find("\"");
    if (open == str::npos) return false;
    // For name="abc" the quotes are at 5 and 9, so the value is the 3 characters from position 6.
    size_t close = line.find("\"", open + 1);
    if (close == str::npos) {
        // A value cut by the comment rule ("12-34" is left as "12) runs to the end of the line.
        close = line.length();
        while (close > open + 1 && (line[close - 1] == '\n' || line[close - 1] == '\r')) --close;
    }
    key = line.substr(0, equals);
    value = line.substr(open + 1, close - open - 1);
    return true;
}

}  // namespace stationsFile

namespace {

using namespace stationsFile;

constexpr int kFinishedStation = kStationCount;   // highestStationId once every landmark is bought

// A landmark cost: a whole number; one too big for the game's counters is held at their maximum.
int32_t parseCost(const str& value) {
    // The limit is applied while the number is still unsigned, since a cast made first could turn
    // it negative: 3000000000 becomes 2147483647.
    const uint32_t cost = value.to_uint();
    constexpr uint32_t kMax = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(cost > kMax ? kMax : cost);
}

// Reads the file in one forward pass. Both block readers take their lines through nextLine from
// the same file position, so a block consumes its lines and read() goes on after its '#'. The
// reader only borrows the file, the asset map and the caller's container pointer, which must
// outlive it.
class StationsReader {
public:
    StationsReader(const PG50::TFileRef& file, PG50::TAssetMap& assets, int highestStationId,
                   std::unique_ptr<mapElementsContainer>& container)
        : file_(file), assets_(assets), highestStationId_(highestStationId), container_(container) {}

    // The header line is already consumed when a block reader starts, so that reader sees the key
    // lines directly.
    void read() {
        str section;
        str line;
        while (nextLine(line)) {
            const str named = sectionName(line);
            if (!named.empty()) section = named;
            if (section == kWorldMapSection) {
                readWorldMapBlock();
            } else if (section == kStationSection) {
                readStationBlock();
                // Forgetting the section makes every station need its own header. Otherwise a
                // blank line after the '#' would start another station block.
                section = str();
            }
        }
    }

private:
    // The comment rule works on each buffer load by itself, so the tail of a comment too long for
    // the buffer is read as ordinary text.
    bool nextLine(str& line) {
        char buffer[kLineBufferSize];
        if (!PG50::pf_gets(buffer, kLineBufferSize, file_)) return false;
        line = stripComment(str(buffer));
        return true;
    }

    void readWorldMapBlock() {
        // The tuning values go back to their defaults at the start of the block; the dot pictures
        // are not reset.
        settings_ = mapSettings();
        str line;
        while (true) {
            if (!nextLine(line)) {
                writeLog("!E! worldMap::loadAssets: Unexpected end of stations file!", LOG_ERROR);
                return;
            }
            if (endsBlock(line)) return;
            str key, value;
            if (parseKeyLine(line, key, value)) worldMapKey(key, value);
        }
    }

    // A dot picture; a missing one is reported and leaves that kind of dot without a picture.
    PG50::TTextureRef dotTexture(const str& name, const char* missingLine) {
        PG50::TTextureRef texture = assets_.GetTexture(name);
        if (!texture) writeLog(missingLine, LOG_ERROR);
        return texture;
    }

    // A key not listed here is ignored without a log line, and a key given twice takes its last
    // value.
    void worldMapKey(const str& key, const str& value) {
        if (key == "textureScale") {
            settings_.textureScale = value.to_float();
        } else if (key == "scrollSpeed") {
            settings_.scrollSpeed = value.to_float();
        } else if (key == "maximumScaling") {
            settings_.maximumScaling = value.to_float();
        } else if (key == "scalingSpeed") {
            settings_.scalingSpeed = value.to_float();
        } else if (key == "stationDotDefault") {
            dotDefault_ = dotTexture(value, "!E! worldMap::loadAssets: The station dot default texture is wrong/not found!");
        } else if (key == "stationDotLocked") {
            dotLocked_ = dotTexture(value, "!E! worldMap::loadAssets: The station dot locked texture is wrong/not found!");
        } else if (key == "stationDotSelected") {
            dotSelected_ =
                dotTexture(value, "!E! worldMap::loadAssets: The station dot selected texture is wrong/not found!");
        } else if (key == "bckGrndTexture") {
            // The container comes into being here, so without this picture the station blocks have
            // nowhere to go. A second usable picture would replace the container together with the
            // stations already added to it.
            PG50::TTextureRef picture = assets_.GetTexture(value);
            if (!picture) {
                writeLog("!E! worldMap::loadAssets: The background texture is wrong/not found!", LOG_ERROR);
                return;
            }
            // The map takes the values and dots read so far; later keys of the block do not reach it.
            container_ = std::make_unique<mapElementsContainer>(picture, settings_, dotDefault_, dotLocked_,
                                                                dotSelected_, highestStationId_);
        }
    }

    // The end of the file leaves the loop, not the method, so a last station without its '#' is
    // still added when it has its function and its name.
    void readStationBlock() {
        mapStation station;
        str line;
        while (true) {
            if (!nextLine(line)) {
                writeLog("!E! worldMap::loadAssets: Unexpected end of stations file - [Station]", LOG_ERROR);
                break;
            }
            if (endsBlock(line)) break;
            str key, value;
            if (parseKeyLine(line, key, value)) stationKey(station, key, value);
        }
        // A station dropped here takes no index, so the stations after it move down by one.
        if (station.function.empty() || station.name.empty()) return;
        if (!container_) return;
        if (dotDefault_) {
            // The count before addStation is the index this station will get. With a
            // highestStationId_ of 2, stations 0, 1 and 2 get the default dot and station 3 the
            // locked one.
            const bool available = container_->getStationCount() <= highestStationId_;
            station.dot = PG50::TSprite::Create(0, available ? dotDefault_ : dotLocked_);
        }
        container_->addStation(station);
    }

    // Keys may come in any order. One that is absent leaves the field at the default of
    // mapStation.
    static void stationKey(mapStation& station, const str& key, const str& value) {
        if (key == "function") {
            station.function = value;
        } else if (key == "mapCoordinateX") {
            station.mapCoordinate.x = value.to_float();
        } else if (key == "mapCoordinateY") {
            station.mapCoordinate.y = value.to_float();
        } else if (key == "textureScaleX") {
            station.textureScale.x = value.to_float();
        } else if (key == "textureScaleY") {
            station.textureScale.y = value.to_float();
        } else if (key == "costMoney") {
            station.cost.money = parseCost(value);
        } else if (key == "costFood") {
            station.cost.food = parseCost(value);
        } else if (key == "costStone") {
            station.cost.stone = parseCost(value);
        } else if (key == "costWood") {
            station.cost.wood = parseCost(value);
        } else if (key == "name") {
            station.name = value;
        }
    }

    const PG50::TFileRef& file_;
    PG50::TAssetMap& assets_;
    int highestStationId_;
    // This is the caller's own pointer, so the map is already in the caller's hands while the
    // stations are still being read.
    std::unique_ptr<mapElementsContainer>& container_;
    mapSettings settings_;
    PG50::TTextureRef dotDefault_, dotLocked_, dotSelected_;
};

}  // namespace

bool loadStations(const str& fileName, PG50::TAssetMap& assets, int highestStationId, int currentStationId,
                  std::unique_ptr<mapElementsContainer>& container) {
    PG50::TFileRef file = PG50::pf_open(fileName, PG50::kPfRead);
    if (!file || !file->IsValid()) return false;
    // The temporary reader is gone at the end of this statement, before the file it refers to is
    // closed.
    StationsReader(file, assets, highestStationId, container).read();
    PG50::pf_close(file);
    // A finished game's highestStationId is one past the last station index, so it cannot be
    // selected and the current station stands in.
    if (container) container->selectStation(highestStationId == kFinishedStation ? currentStationId : highestStationId);
    return true;
}

}  // namespace veltrana
