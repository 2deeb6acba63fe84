// The stations file: its line rules, the two kinds of block, and what a damaged or missing file gives.
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/assetmap.h"
#include "worldmap_fixture.h"

using namespace veltrana;
using PG50::str;

namespace {

// A single '-' starts a comment, even inside quotes, so a value can never hold one:
// costFood="12-34" keeps costFood="12 and loses its closing quote. Blanks before the comment stay
// in the kept text.
TEST(StationsLineRules, CommentsStartAtTheFirstMinusSign) {
    struct Case {
        const char* line;
        const char* kept;
    };
    const Case cases[] = {
        {"costMoney=\"300\" -- the dearest one", "costMoney=\"300\" "},
        {"costFood=\"12-34\"", "costFood=\"12"},
        {"-- a whole comment line", ""},
        {"name=\"Big Ben, London\"", "name=\"Big Ben, London\""},
    };
    for (const Case& c : cases) EXPECT_EQ(stationsFile::stripComment(c.line), str(c.kept)) << c.line;
}

// Leading blanks are dropped and the name ends with its first ']', so "  [WorldMap] and more ]"
// gives "[WorldMap]". Without a ']' the text comes back as "[Station", which is not equal to the
// full header name.
TEST(StationsLineRules, SectionNamesRunToTheFirstClosingBracket) {
    struct Case {
        const char* line;
        const char* section;
    };
    const Case cases[] = {
        {"[Station]\r\n", "[Station]"},
        {"  [WorldMap] and more ]", "[WorldMap]"},
        {"[Station", "[Station"},
        {"name=\"no section\"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(stationsFile::sectionName(c.line), str(c.section)) << c.line;
}

// The key is the text before '=' taken as it stands, and the value is what the first pair of
// quotes encloses. A line lacking the '=' or the opening quote is refused, while an empty value is
// accepted.
TEST(StationsLineRules, AKeyLineIsKeyEqualsQuotedValue) {
    struct Case {
        const char* line;
        bool ok;
        const char* key;
        const char* value;
    };
    // Two rows mark the tolerant side of the rule: a second quoted text is ignored, and a value
    // with no closing quote runs up to the line end without taking in "\r\n". That second rule is
    // what lets a value cut by a minus sign still be read.
    const Case cases[] = {
        {"name=\"Big Ben\"\r\n", true, "name", "Big Ben"},
        {"name = \"spaced\"", true, "name ", "spaced"},   // the key keeps its blank, so it matches no key name
        {"costWood=\"7\" \"extra\"", true, "costWood", "7"},
        {"mapCoordinateX=\"\"", true, "mapCoordinateX", ""},
        {"textureScale=1", false, "", ""},
        {"name\"Big Ben\"", false, "", ""},
        {"bckGrndTexture=\"pics/unterminated\r\n", true, "bckGrndTexture", "pics/unterminated"},
        {"just words", false, "", ""},
    };
    for (const Case& c : cases) {
        str key, value;
        EXPECT_EQ(stationsFile::parseKeyLine(c.line, key, value), c.ok) << c.line;
        // For a refused line only the return value is fixed; nothing is promised about what key
        // and value hold afterwards.
        if (!c.ok) continue;
        EXPECT_EQ(key, str(c.key)) << c.line;
        EXPECT_EQ(value, str(c.value)) << c.line;
    }
    // A block ends at a '#' in the very first column, whatever follows it. One blank in front is
    // enough to stop the line from ending the block.
    EXPECT_TRUE(stationsFile::endsBlock("#\r\n"));
    EXPECT_TRUE(stationsFile::endsBlock("# end of block"));
    EXPECT_FALSE(stationsFile::endsBlock(" #"));
    EXPECT_FALSE(stationsFile::endsBlock(""));
}

// Runs the whole loader on text written to a data file. A test looks at three separate results:
// the return value, whether elements holds a map, and the error lines in the log.
class StationsFileTest : public map_test::WorldMapTest {
protected:
    // Reads `text` as the stations file with the player's highest station `highest`.
    bool Load(const std::string& text, int highest = 0, int current = 0) {
        harness->WriteDataFile("levels/test_stations", text);
        // Emptied before each load, so that a map found in elements afterwards can only come from
        // this call and not from an earlier case of the same test.
        elements.reset();
        return loadStations("levels/test_stations", assets, highest, current, elements);
    }
    PG50::TAssetMap assets{true};
    // Declared after assets, so it is destroyed first and the map never outlives the asset map it
    // was loaded with.
    std::unique_ptr<mapElementsContainer> elements;
};

// The highest station given is 3, which splits the dots into open ones below it, the selected one,
// and locked ones above it. File coordinates are shifted by the picture's centre: station 2 at
// (180, 170) has its dot at (-332, -214).
TEST_F(StationsFileTest, TwentyStationsAreReadInOrderWithTheirDots) {
    ASSERT_TRUE(Load(map_test::StationsText(map_test::TwentyStations()), 3));
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->getStationCount(), 20);
    EXPECT_EQ(elements->getStationCost(4), (stationCost{50, 50, 50, 50}));
    EXPECT_EQ(elements->getStation(7).mapCoordinate, PG50::TVec2(380, 220));
    EXPECT_EQ(elements->getStation(7).name, str("Station 7"));
    EXPECT_EQ(elements->getStation(7).function, str("landmark7"));
    EXPECT_EQ(elements->getSelectedIndex(), 3);   // the highest available station
    // The dots are compared with references from the same asset map the loader used, so equality
    // means the same picture for the same state.
    const PG50::TTextureRef locked = assets.GetTexture("pics/worldmap/dot_locked");
    const PG50::TTextureRef normal = assets.GetTexture("pics/worldmap/dot_default");
    const PG50::TTextureRef selected = assets.GetTexture("pics/worldmap/dot_selected");
    EXPECT_EQ(elements->getStation(2).dot->GetTexture(), normal);
    EXPECT_EQ(elements->getStation(3).dot->GetTexture(), selected);
    EXPECT_EQ(elements->getStation(4).dot->GetTexture(), locked);
    // Dots sit on the picture relative to its centre (512, 384).
    EXPECT_EQ(elements->getStation(2).dot->GetDrawSpec().GetPosition(), PG50::TVec2(180 - 512, 170 - 384));
    // The dots are the picture's only children, one for each station, so a dot added twice or left
    // out changes this count.
    EXPECT_EQ(elements->getPicture()->GetChildren().size(), 20u);
    EXPECT_FALSE(Logged("!E!"));
}

// Each line is cut before it is parsed. costMoney="25"--cheap is cut after its closing quote and
// gives 25; costFood="12-34" is cut inside the quotes and still gives 12 through the rule for
// unterminated values.
TEST_F(StationsFileTest, ACommentOrAMinusSignCutsTheRestOfTheLine) {
    std::string text = map_test::StationsText({});
    text +=
        "[Station]\nfunction=\"first\" -- the first landmark\ncostMoney=\"25\"--cheap\ncostFood=\"12-34\"\n"
        "mapCoordinateX=\"300\" -- left\nmapCoordinateY=\"200\"\nname=\"First\"\n#\n";
    ASSERT_TRUE(Load(text));
    ASSERT_EQ(elements->getStationCount(), 1);
    // Stone and wood have no line in the block, so they stay at 0.
    EXPECT_EQ(elements->getStationCost(0), (stationCost{25, 12, 0, 0}));
    EXPECT_EQ(elements->getStation(0).mapCoordinate, PG50::TVec2(300, 200));
    EXPECT_EQ(elements->getStation(0).function, str("first"));
}

// A station needs both a name and a function, and an empty name counts as none. A dropped block
// takes no index and logs no error: of the five blocks only "a" and "e" remain, so "e" is station
// 1 and not station 4.
TEST_F(StationsFileTest, AStationWithoutNameOrFunctionIsLeftOut) {
    std::string text = map_test::StationsText({});
    text += "[Station]\nfunction=\"a\"\ncostMoney=\"1\"\nname=\"A\"\n#\n";
    text += "[Station]\nfunction=\"b\"\ncostMoney=\"2\"\n#\n";              // no name
    text += "[Station]\ncostMoney=\"3\"\nname=\"C\"\n#\n";                  // no function
    text += "[Station]\nfunction=\"d\"\ncostMoney=\"4\"\nname=\"\"\n#\n";   // an empty name
    text += "-- between blocks a comment is fine\n";
    text += "[Station]\nfunction=\"e\"\ncostMoney=\"5\"\nname=\"E\"\n#\n";
    ASSERT_TRUE(Load(text));
    ASSERT_EQ(elements->getStationCount(), 2);
    EXPECT_EQ(elements->getStationCost(0).money, 1);
    EXPECT_EQ(elements->getStationCost(1).money, 5);
    EXPECT_FALSE(Logged("!E!"));
}

// Running out of text inside a block is logged, but the load still returns true. A station that
// already has its name and function is kept without its '#', while a bare header adds nothing.
TEST_F(StationsFileTest, ATruncatedFileIsReadAsFarAsItGoes) {
    struct Case {
        const char* what;
        std::string text;
        const char* line;
        int stations;
        bool map;
    };
    const std::string full = map_test::StationsText({{1, 1, 1, 1}, {2, 2, 2, 2}});
    // The search goes from the back, so only the terminator of the second station is removed and
    // the first block stays complete.
    const std::string cutStation = full.substr(0, full.rfind("#\n"));   // the last block lost its '#'
    const Case cases[] = {
        {"inside a station", cutStation, "!E! worldMap::loadAssets: Unexpected end of stations file - [Station]", 2,
         true},
        {"right after a station header", map_test::StationsText({{1, 1, 1, 1}}) + "[Station]\n",
         "!E! worldMap::loadAssets: Unexpected end of stations file - [Station]", 1, true},
        {"inside the map block", "[WorldMap]\ntextureScale=\"1\"\n",
         "!E! worldMap::loadAssets: Unexpected end of stations file!", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases expect the same log line, so the log must be emptied or the second
        // could pass on the line left by the first.
        harness->ClearDebug();
        EXPECT_TRUE(Load(c.text));
        EXPECT_TRUE(Logged(c.line));
        EXPECT_EQ(elements != nullptr, c.map);
        // The cut map block names no picture, so there is no map to ask and its station count is
        // not compared.
        if (elements) {
            EXPECT_EQ(elements->getStationCount(), c.stations);
        }
    }
}

// A true return does not promise a map. With no background picture elements stays null although a
// complete station block follows, so callers have to check the pointer as well. Each missing
// picture gets its own error line; the first does not stop the others from being reported.
TEST_F(StationsFileTest, MissingPicturesAreReportedAndLeaveNoMap) {
    const std::string text =
        "[WorldMap]\nstationDotDefault=\"pics/none1\"\nstationDotLocked=\"pics/none2\"\n"
        "stationDotSelected=\"pics/none3\"\nbckGrndTexture=\"pics/none4\"\n#\n"
        "[Station]\nfunction=\"a\"\nname=\"A\"\n#\n";
    EXPECT_TRUE(Load(text));
    for (const char* line : {"!E! worldMap::loadAssets: The station dot default texture is wrong/not found!",
                             "!E! worldMap::loadAssets: The station dot locked texture is wrong/not found!",
                             "!E! worldMap::loadAssets: The station dot selected texture is wrong/not found!",
                             "!E! worldMap::loadAssets: The background texture is wrong/not found!"})
        EXPECT_TRUE(Logged(line)) << line;
    EXPECT_EQ(elements, nullptr);
}

// Only the background is needed for a map. Without dot pictures the station keeps its index and
// its costs but its dot is null, so code that touches a dot must allow for that.
TEST_F(StationsFileTest, AStationWithoutADotPictureStillCounts) {
    const std::string text =
        "[WorldMap]\nbckGrndTexture=\"pics/worldmap/world_map\"\n#\n"
        "[Station]\nfunction=\"a\"\nname=\"A\"\ncostWood=\"9\"\n#\n";
    ASSERT_TRUE(Load(text));
    ASSERT_EQ(elements->getStationCount(), 1);
    EXPECT_EQ(elements->getStation(0).dot, nullptr);
    EXPECT_EQ(elements->getStationCost(0).wood, 9);
}

// The settings reach the map at the bckGrndTexture line, which makes the order inside the block
// matter. scrollSpeed stands before it and becomes 0.5; maximumScaling stands after it and keeps
// its default of 2.
TEST_F(StationsFileTest, OnlyTheValuesBeforeThePictureReachTheMap) {
    const std::string text =
        "[WorldMap]\nscrollSpeed=\"0.5\"\nbckGrndTexture=\"pics/worldmap/world_map\"\nmaximumScaling=\"3\"\n#\n";
    ASSERT_TRUE(Load(text));
    ASSERT_NE(elements, nullptr);
    EXPECT_FLOAT_EQ(elements->getSettings().scrollSpeed, 0.5f);
    EXPECT_FLOAT_EQ(elements->getSettings().maximumScaling, 2.0f);   // the default: 3 came too late
    // These two keys are not in the block at all, so their defaults are expected.
    EXPECT_FLOAT_EQ(elements->getSettings().textureScale, 1.0f);
    EXPECT_FLOAT_EQ(elements->getSettings().scalingSpeed, 0.05f);
}

// Bad numbers are limited instead of wrapping, and bad indices are logged and answered with a
// neutral result. With one station loaded, only index 0 exists.
TEST_F(StationsFileTest, AnOutOfReachCostOrIndexIsSafe) {
    std::string text = map_test::StationsText({});
    text += "[Station]\nfunction=\"a\"\ncostMoney=\"99999999999\"\nname=\"A\"\n#\n";
    ASSERT_TRUE(Load(text));
    // 99999999999 does not fit in a 32-bit int, so the cost stops at the largest value,
    // 2147483647.
    EXPECT_EQ(elements->getStationCost(0).money, 2147483647);
    EXPECT_EQ(elements->getStationCost(5), stationCost());
    EXPECT_TRUE(Logged("!E! mapElementsContainer::getStationCost Station index does not exists: 5"));
    harness->ClearDebug();
    // A refused selection leaves the former one in place, so station 0 is still selected
    // afterwards.
    elements->selectStation(3);
    EXPECT_TRUE(Logged("!E! worldMap::setCurrentStationF..: Out of Bounds! - stations list: 1, rec. num: 3"));
    EXPECT_EQ(elements->getSelectedIndex(), 0);
}

// An absent file is the case that returns false; a truncated file or missing pictures still return
// true.
TEST_F(StationsFileTest, AMissingFileFailsToLoad) { EXPECT_FALSE(loadStations("levels/none", assets, 0, 0, elements)); }

// Ties the shipped file to the picture table, so moving a landmark in one of them without the
// other fails here.
TEST_F(StationsFileTest, TheShippedFileHasTwentyStationsInThePicturesOrder) {
    // The stations file of the game, against the station table of the pictures: each dot stands where the map
    // picture was drawn for it ("| station | landmark | ... | mapCoordinateX | mapCoordinateY |").
    harness->WriteDataFile("levels/shipped", fe_test::SourceFile("data/levels/stations"));
    ASSERT_TRUE(loadStations("levels/shipped", assets, 0, 0, elements));
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->getStationCount(), 20);
    std::istringstream readme(fe_test::SourceFile("assets/pictures/README.md"));
    int rows = 0;
    for (std::string line; std::getline(readme, line);) {
        // Keeps the table rows whose first cell starts with a digit, which skips the header and
        // the separator row. The size check must come first because line[2] is read after it, and
        // the cast is needed because isdigit is undefined for negative char values.
        if (line.size() < 4 || line[0] != '|' || !std::isdigit(static_cast<unsigned char>(line[2]))) continue;
        std::vector<std::string> cells;
        // The leading bar is dropped so that cells[0] is the station number. A bar at the very end
        // adds no empty cell, so the last two cells are the coordinates.
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        ASSERT_GE(cells.size(), 4u) << line;
        const int station = std::stoi(cells[0]);
        // Rows must count up from 0 without gaps. Any other table in the README with a number in
        // its first column would be read as station rows too and fail here.
        ASSERT_EQ(station, rows) << line;
        EXPECT_EQ(elements->getStation(station).mapCoordinate,
                  PG50::TVec2(std::stof(cells[cells.size() - 2]), std::stof(cells[cells.size() - 1])))
            << line;
        ++rows;
    }
    // Without this count a README with no matching rows would pass, since the loop would have
    // compared nothing.
    EXPECT_EQ(rows, 20);
    // Starting from 0 also demands that the first landmark costs something. The rule is on the sum
    // of the four resources, so a single one may fall as long as the total rises.
    int previous = 0;
    for (int s = 0; s < 20; ++s) {
        const stationCost c = elements->getStationCost(s);
        const int sum = c.money + c.food + c.stone + c.wood;
        EXPECT_GT(sum, previous) << "station " << s;   // the landmarks grow dearer along the journey
        previous = sum;
    }
    EXPECT_FALSE(Logged("!E!"));
}

}  // namespace
