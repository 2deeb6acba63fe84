// The bubble must read cleanly at 1024 x 768: in every state each shown text stays in its box on the lines
// it was written with, no word touches another text's word or an item picture, and the two pictures of a
// two-goal task stand apart.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "challenge_fixture.h"
#include "text/font.h"

using namespace veltrana;
using challenge_test::ChallengeTest;
using challenge_test::Goal;

namespace {

struct box {
    float x, y;
    int width, height;
};
// Where each text object stands and how big its box is, in the order of qt_labels::Text.
const box kBoxes[qt_labels::kTextCount] = {
    {700, 70, 90, 43},  {280, 70, 450, 43}, {365, 70, 95, 43}, {280, 70, 450, 21},
    {280, 95, 450, 21}, {370, 70, 90, 21},  {370, 95, 90, 21},
};
constexpr int kItemPicture = 40;   // the item pictures of the data tree; the bubble draws them at 0.75

struct inkRect {
    std::string what;
    float x0, y0, x1, y1;
    int owner;   // text index, or -1 for a picture
};

bool overlaps(const inkRect& a, const inkRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
bool touches(const inkRect& a, const inkRect& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

// Words of every shown text, measured with the bubble's own font, in screen coordinates.
std::vector<inkRect> shownWords(const qt_labels& labels, uint32_t activationTime, std::string& problems) {
    std::vector<inkRect> words;
    PG50::TFontRef font = PG50::TFont::Get(qt_labels::kFont);
    const auto shown = labels.shownTexts(activationTime);
    for (int i = 0; i < qt_labels::kTextCount; ++i) {
        const PG50::TTextGraphic* text = labels.text(static_cast<qt_labels::Text>(i));
        if (!shown[i] || !text || text->GetText().empty()) continue;
        const box& b = kBoxes[i];
        const std::string source = text->GetText().std_str();
        const int written = 1 + static_cast<int>(std::count(source.begin(), source.end(), '\n'));
        if (text->GetLineCount() != written)
            problems += "text " + std::to_string(i) + " wraps into " + std::to_string(text->GetLineCount()) +
                        " lines: " + source + "\n";
        const PG50::TRect bounds = text->GetTextBounds();
        if (bounds.x2 > b.width || bounds.y2 > b.height)
            problems += "text " + std::to_string(i) + " is " + std::to_string(int(bounds.x2)) + " x " +
                        std::to_string(int(bounds.y2)) + " in its " + std::to_string(b.width) + " x " +
                        std::to_string(b.height) + " box: " + source + "\n";
        for (const auto& line : text->GetLines()) {
            const float top = b.y + bounds.y1 + static_cast<float>(line.y);
            for (const auto& piece : line.pieces) {
                size_t at = 0;
                while (at < piece.text.size()) {
                    if (piece.text[at] == ' ') {
                        ++at;
                        continue;
                    }
                    size_t end = piece.text.find(' ', at);
                    if (end == std::string::npos) end = piece.text.size();
                    int before = 0, width = 0, h = 0;
                    font->Measure(piece.text.substr(0, at), piece.style.size, piece.style.bold, before, h);
                    font->Measure(piece.text.substr(at, end - at), piece.style.size, piece.style.bold, width, h);
                    const float x0 = b.x + static_cast<float>(piece.x + before);
                    words.push_back({piece.text.substr(at, end - at), x0, top, x0 + static_cast<float>(width),
                                     top + static_cast<float>(line.height), i});
                    at = end;
                }
            }
        }
    }
    return words;
}

struct bubbleCase {
    const char* name;
    std::function<void(quickTask&, const std::vector<itemStyle>&)> setUp;
    uint32_t activationTime = 0;
};

resourceSet twoPrizes() {
    resourceSet prize;
    prize.food = 1000;
    prize.wood = 1000;
    return prize;
}

quickTaskRecord record(int type, taskGoal g1, taskGoal g2 = taskGoal(), resourceSet prize = resourceSet(),
                       int state = TS_ACTIVE, uint32_t activation = 0) {
    return challenge_test::TaskRecord(type, g1, g2, prize, 20000, state, activation);
}

const bubbleCase kCases[] = {
    {"Announcement",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_MATCH, Goal(IT_FOOD, 2, 4), taskGoal(), resourceSet(), TS_WAITING, 4500), s);
         t.stepTimers(16, false);
     },
     4000},
    {"Match", [](quickTask& t, const std::vector<itemStyle>& s) { t.resumeTask(record(QT_MATCH, Goal(IT_FOOD, 2, 4)), s); }},
    {"Avoid", [](quickTask& t, const std::vector<itemStyle>& s) { t.resumeTask(record(QT_AVOID, Goal(IT_STONE, 1, 0)), s); }},
    {"Reshuffle", [](quickTask& t, const std::vector<itemStyle>& s) { t.resumeTask(record(QT_RESHUFFLE, taskGoal()), s); }},
    {"TwoMatches",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_TWO_MATCHES, Goal(IT_FOOD, 3, 4), Goal(IT_WOOD, 2, 2)), s);
     }},
    {"TwoMatchesOneDone",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_TWO_MATCHES, Goal(IT_FOOD, 1, 1), Goal(IT_WOOD, 1, 2)), s);
         t.addPoint(ITYPE(IT_FOOD), 3);
     }},
    {"MatchAvoid",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_MATCH_AVOID, Goal(IT_FOOD, 3, 4), Goal(IT_MONEY, 1, 0)), s);
     }},
    {"WonOnePrize",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         resourceSet prize;
         prize.food = 1000;
         t.resumeTask(record(QT_MATCH, Goal(IT_FOOD, 1, 1), taskGoal(), prize), s);
         t.addPoint(ITYPE(IT_FOOD), 3);
     }},
    {"WonTwoPrizes",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_TWO_MATCHES, Goal(IT_FOOD, 1, 1), Goal(IT_WOOD, 1, 1), twoPrizes()), s);
         t.addPoint(ITYPE(IT_FOOD), 3);
         t.addPoint(ITYPE(IT_WOOD), 3);
     }},
    {"Failed",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_AVOID, Goal(IT_STONE, 1, 0)), s);
         t.addPoint(ITYPE(IT_STONE), 3);
     }},
};

class BubbleFit : public ChallengeTest, public ::testing::WithParamInterface<bubbleCase> {
protected:
    void SetUp() override {
        ChallengeTest::SetUp();
        // The shipped descriptor, with a face standing in for the one it names.
        std::ifstream in(std::string(VELTRANA_SOURCE_DIR) + "/data/fonts/" +
                         std::string(qt_labels::kFont).substr(std::string("fonts/").size()));
        std::stringstream descriptor;
        descriptor << in.rdbuf();
        PG50::TFontDescriptor parsed;
        ASSERT_TRUE(PG50::TFont::ParseDescriptor(descriptor.str(), qt_labels::kFont, parsed));
        harness->WriteDataFile(parsed.file.std_str(), std::string("\0\1\0\0fake glyph tables", 22));
        harness->WriteDataFile(qt_labels::kFont, descriptor.str());
        PG50::TFont::ResetDefaults();
        for (itemStyle& style : styles) {
            const std::string name = "pics/i/full" + std::to_string(style.type.raw()) + ".png";
            harness->WriteDataFile(name, gfxtest::MakePng(kItemPicture, kItemPicture));
            style.itemImageNormal = PG50::TTexture::Get(name);
        }
        harness->WriteDataFile(std::string(qt_labels::kPointsPicture) + ".png",
                               gfxtest::MakePng(kItemPicture, kItemPicture));
    }
};

TEST_P(BubbleFit, EveryTextStaysInItsBoxAndClearOfTheOthers) {
    quickTask task;
    task.setServices(&services);
    GetParam().setUp(task, styles);
    const qt_labels& labels = task.labels();
    ASSERT_TRUE(labels.isShown(GetParam().activationTime));
    std::string problems;
    std::vector<inkRect> ink = shownWords(labels, GetParam().activationTime, problems);
    ASSERT_FALSE(ink.empty());
    const auto items = labels.shownItems();
    for (int i = 0; i < 2; ++i) {
        if (!items[i] || !labels.itemPicture(i)) continue;
        const PG50::TVec2 at = labels.itemPicture(i)->GetDrawSpec().GetPosition();
        const float half = kItemPicture * 0.75f / 2;
        ink.push_back({"picture " + std::to_string(i), at.x - half, at.y - half, at.x + half, at.y + half, -1 - i});
    }
    for (size_t a = 0; a < ink.size(); ++a)
        for (size_t b = a + 1; b < ink.size(); ++b) {
            if (ink[a].owner == ink[b].owner) continue;
            // Two pictures side by side must not even share an edge.
            const bool pictures = ink[a].owner < 0 && ink[b].owner < 0;
            if (pictures ? touches(ink[a], ink[b]) : overlaps(ink[a], ink[b]))
                problems += "'" + ink[a].what + "' overlaps '" + ink[b].what + "'\n";
        }
    EXPECT_EQ(problems, "");
}

INSTANTIATE_TEST_SUITE_P(States, BubbleFit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<bubbleCase>& info) { return std::string(info.param.name); });

}  // namespace
