// The bubble must read cleanly at 1024 x 768, laid out with the shipped face at its real sizes: in every state
// each shown text stays in its box on the lines it was written with and inside the bubble's body, every text
// is drawn at the size it and its markup ask for (the avoid note too, so it is big enough to read), no word
// touches another text's word or a picture, and no two pictures touch. A running task shows its prize, and an
// avoid task how many other matches it still needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "challenge_fixture.h"
#include "requirement.h"
#include "text/font.h"
#include "ttf_measurer.h"

using namespace veltrana;
using challenge_test::ChallengeTest;
using challenge_test::Goal;

namespace {

// Width and height in pixels. The entries of kBoxes go by position, so a new text in qt_labels
// needs its box at the same index; a missing entry would be 0 x 0 and every text in it would be
// reported as too big.
struct box {
    int width, height;
};
// How big each text object's box is, in the order of qt_labels::Text.
const box kBoxes[qt_labels::kTextCount] = {
    {90, 50}, {610, 60}, {130, 60}, {610, 34}, {610, 34}, {130, 34}, {130, 34}, {100, 34}, {100, 34},
};
// The bubble picture (860 x 120 centred on (512, 98)) and the body inside its outline.
constexpr float kBodyLeft = 90, kBodyTop = 43, kBodyRight = 934, kBodyBottom = 139;
constexpr int kItemPicture = 40;   // the item pictures of the data tree; the bubble draws them at 0.75
// The avoid note's markup asks for 18 pixels; a face at 16 or more draws its capitals 11 pixels high or more.
constexpr int kSmallestReadableSize = 16;

// One word or one picture as a rectangle on the screen, with x1 and y1 at the far edges. The owner
// keeps words of the same text from being compared with each other: texts use 0 and up, item
// pictures -1 and -2, prize pictures -3 and -4.
struct inkRect {
    std::string what;
    float x0, y0, x1, y1;
    int owner;   // text index, or -1 - n for picture n
};

// The comparison is strict, so rectangles that only share an edge do not overlap: one ending at x
// = 100 and one starting at x = 100 pass.
bool overlaps(const inkRect& a, const inkRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
// With <= a shared edge counts too, so the same pair at x = 100 is reported when both are
// pictures.
bool touches(const inkRect& a, const inkRect& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

// The sizes a text asks for: its own, and each <font size = "N"> of its markup, in order of appearance.
std::vector<int> askedSizes(const std::string& source, int own) {
    std::vector<int> sizes{own};
    // The searched text is eight characters long, so at + 8 is the first digit, and atoi stops at
    // the closing quote. The spaces around the equals sign matter: markup written without them
    // would not be found, and its size would be reported as one nobody asked for.
    for (size_t at = source.find("size = \""); at != std::string::npos; at = source.find("size = \"", at + 1))
        sizes.push_back(std::atoi(source.c_str() + at + 8));
    return sizes;
}

// Words of every shown text, measured with the bubble's own font, in screen coordinates.
std::vector<inkRect> shownWords(const qt_labels& labels, uint32_t activationTime, std::string& problems) {
    // Returns a rectangle for each word and adds a line to problems for each text that wraps,
    // outgrows its box or is drawn at an unexpected size. It goes on after a problem, so one run
    // shows them all.
    std::vector<inkRect> words;
    PG50::TFontRef font = PG50::TFont::Get(qt_labels::kFont);
    const auto shown = labels.shownTexts(activationTime);
    for (int i = 0; i < qt_labels::kTextCount; ++i) {
        const PG50::TTextGraphic* text = labels.text(static_cast<qt_labels::Text>(i));
        // Hidden and empty texts put nothing on the screen, so they can neither overflow nor
        // collide.
        if (!shown[i] || !text || text->GetText().empty()) continue;
        const box& b = kBoxes[i];
        const PG50::TVec2 at = labels.textAt(static_cast<qt_labels::Text>(i));
        const std::string source = text->GetText().std_str();
        // Each line break in the text starts a new line, so n breaks mean n + 1 lines. Any more
        // lines mean that the text was too wide and was wrapped.
        const int written = 1 + static_cast<int>(std::count(source.begin(), source.end(), '\n'));
        if (text->GetLineCount() != written)
            problems += "text " + std::to_string(i) + " wraps into " + std::to_string(text->GetLineCount()) +
                        " lines: " + source + "\n";
        // The bounds are relative to the text's own box, so their far edges compare directly with
        // its width and height.
        const PG50::TRect bounds = text->GetTextBounds();
        if (bounds.x2 > b.width || bounds.y2 > b.height)
            problems += "text " + std::to_string(i) + " is " + std::to_string(int(bounds.x2)) + " x " +
                        std::to_string(int(bounds.y2)) + " in its " + std::to_string(b.width) + " x " +
                        std::to_string(b.height) + " box: " + source + "\n";
        const std::vector<int> asked = askedSizes(source, text->GetFontSize());
        for (const auto& line : text->GetLines()) {
            // Three offsets add up: where the box is on the screen, where the block of lines
            // begins in the box, and where this line is in the block.
            const float top = at.y + bounds.y1 + static_cast<float>(line.y);
            for (const auto& piece : line.pieces) {
                // A text shrunk to fit would stay in its box and pass the other checks; it shows
                // only here, as a size that neither the text nor its markup names.
                if (std::find(asked.begin(), asked.end(), piece.style.size) == asked.end())
                    problems += "'" + piece.text + "' is drawn at " + std::to_string(piece.style.size) +
                                " pixels, which nothing asks for\n";
                size_t from = 0;
                // Words are measured one by one, so blank space between them never counts as ink.
                // For "3 more" this gives "3" from 0 to 1 and "more" from 2 to 6.
                while (from < piece.text.size()) {
                    if (piece.text[from] == ' ') {
                        ++from;
                        continue;
                    }
                    size_t end = piece.text.find(' ', from);
                    if (end == std::string::npos) end = piece.text.size();
                    int before = 0, width = 0, h = 0;
                    // The whole piece up to the word is measured, spaces included, and its width
                    // becomes the word's offset. Size and bold must be those of the piece, or the
                    // rectangle would not match what is drawn.
                    font->Measure(piece.text.substr(0, from), piece.style.size, piece.style.bold, before, h);
                    font->Measure(piece.text.substr(from, end - from), piece.style.size, piece.style.bold, width, h);
                    const float x0 = at.x + static_cast<float>(piece.x + before);
                    words.push_back({piece.text.substr(from, end - from), x0, top, x0 + static_cast<float>(width),
                                     top + static_cast<float>(line.height), i});
                    from = end;
                }
            }
        }
    }
    return words;
}

// One state of the bubble: setUp brings a fresh task into it, and activationTime is the time the
// labels are then asked about. The name becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores.
struct bubbleCase {
    const char* name;
    std::function<void(quickTask&, const std::vector<itemStyle>&)> setUp;
    uint32_t activationTime = 0;
};

// Two different resources, so that both prize places of the bubble are filled.
resourceSet twoPrizes() {
    resourceSet prize;
    prize.food = 1000;
    prize.wood = 1000;
    return prize;
}

resourceSet points(int32_t n) {
    resourceSet prize;
    prize.points = n;
    return prize;
}

// The defaults describe a running task with one goal and no prize; a case names only what differs.
quickTaskRecord record(int type, taskGoal g1, taskGoal g2 = taskGoal(), resourceSet prize = resourceSet(),
                       int state = TS_ACTIVE, uint32_t activation = 0) {
    return challenge_test::TaskRecord(type, g1, g2, prize, 20000, state, activation);
}

// The cases cover one and two goals, resources and points, and the waiting, running, won and
// failed bubble. The amounts run up to 1000 so that wide numbers are laid out as well.
const bubbleCase kCases[] = {
    {"Announcement",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         // The record has the activation value 4500 and the labels are asked with 4000, so the
         // bubble is seen as the announcement of a task that is still waiting.
         t.resumeTask(record(QT_MATCH, Goal(IT_FOOD, 2, 4), taskGoal(), resourceSet(), TS_WAITING, 4500), s);
         t.stepTimers(16, false);
     },
     4000},
    {"Match",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         resourceSet prize;
         prize.food = 1000;
         t.resumeTask(record(QT_MATCH, Goal(IT_FOOD, 2, 4), taskGoal(), prize), s);
     }},
    {"Avoid",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_AVOID, Goal(IT_STONE, MT_NONE, 3), taskGoal(), points(150)), s);
     }},
    {"Reshuffle",
     [](quickTask& t, const std::vector<itemStyle>& s) { t.resumeTask(record(QT_RESHUFFLE, taskGoal(), taskGoal(), points(700)), s); }},
    {"TwoMatches",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_TWO_MATCHES, Goal(IT_FOOD, 3, 4), Goal(IT_WOOD, 2, 2), twoPrizes()), s);
     }},
    {"TwoMatchesOfOtherItems",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_TWO_MATCHES, Goal(IT_OTHER1, 3, 4), Goal(IT_OTHER2, 2, 2), points(1000)), s);
     }},
    {"TwoMatchesOneDone",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_TWO_MATCHES, Goal(IT_FOOD, 1, 1), Goal(IT_WOOD, 1, 2), twoPrizes()), s);
         // One match of three food completes the first goal, which wants one; the wood goal wants
         // two and stays open, so a finished and an unfinished row are shown together.
         t.addPoint(ITYPE(IT_FOOD), 3);
     }},
    {"MatchAvoid",
     [](quickTask& t, const std::vector<itemStyle>& s) {
         t.resumeTask(record(QT_MATCH_AVOID, Goal(IT_FOOD, 3, 4), Goal(IT_MONEY, 1, 0), twoPrizes()), s);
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
         // The task is to avoid stone, so a single match of three stone items ends it.
         t.addPoint(ITYPE(IT_STONE), 3);
     }},
};

// Lays out the bubble with real font measurements. The suite is used with parameters by TEST_P and
// without them by TEST_F; tests of the second kind must not call GetParam.
class BubbleFit : public ChallengeTest, public ::testing::WithParamInterface<bubbleCase> {
protected:
    void SetUp() override {
        ChallengeTest::SetUp();
        const char* data = std::getenv("VELTRANA_DATA");
        VELTRANA_REQUIRE(data && std::filesystem::exists(data), "the built data tree ($VELTRANA_DATA)");
        measurer_ = std::make_shared<layout_test::TtfMeasurer>();
        ASSERT_TRUE(measurer_->Ready()) << "SDL_ttf could not start";
        harness->Backend().SetFontMeasurer(measurer_);
        // The shipped descriptor and the face it names.
        std::ifstream in(std::string(VELTRANA_SOURCE_DIR) + "/data/fonts/" +
                         std::string(qt_labels::kFont).substr(std::string("fonts/").size()));
        std::stringstream descriptor;
        descriptor << in.rdbuf();
        PG50::TFontDescriptor parsed;
        // The descriptor is parsed first because it names the face file that has to be copied
        // next.
        ASSERT_TRUE(PG50::TFont::ParseDescriptor(descriptor.str(), qt_labels::kFont, parsed));
        // The face comes from the built data tree and the descriptor from the source tree. Both go
        // into the test's own data under the names the program uses.
        harness->WriteDataFile(parsed.file.std_str(),
                               vtest::Harness::ReadFile(std::filesystem::path(data) / parsed.file.std_str()));
        harness->WriteDataFile(qt_labels::kFont, descriptor.str());
        PG50::TFont::ResetDefaults();
        for (itemStyle& style : styles) {
            // The type number in the file name lets a test tell the pictures apart: full1 is food
            // and full4 is wood. Only the size of the picture matters for the layout.
            const std::string name = "pics/i/full" + std::to_string(style.type.raw()) + ".png";
            harness->WriteDataFile(name, gfxtest::MakePng(kItemPicture, kItemPicture));
            style.itemImageNormal = PG50::TTexture::Get(name);
        }
        harness->WriteDataFile(std::string(qt_labels::kPointsPicture) + ".png",
                               gfxtest::MakePng(kItemPicture, kItemPicture));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, hence the check of harness. The backend
        // gives up the measurer before the fixture does, and both happen before the base class
        // takes the harness down.
        if (harness) harness->Backend().SetFontMeasurer(nullptr);
        measurer_.reset();
        ChallengeTest::TearDown();
    }

private:
    std::shared_ptr<layout_test::TtfMeasurer> measurer_;
};

// A sprite's position is its centre. At 0.75 a picture of 40 pixels is drawn at 30, so it reaches
// 15 pixels to each side: centred on (200, 90) it covers 185 to 215 and 75 to 105.
void addPicture(std::vector<inkRect>& ink, const PG50::TSpriteRef& picture, const std::string& what, int owner) {
    const PG50::TVec2 at = picture->GetDrawSpec().GetPosition();
    const float half = kItemPicture * 0.75f / 2;
    ink.push_back({what, at.x - half, at.y - half, at.x + half, at.y + half, owner});
}

TEST_P(BubbleFit, EveryTextStaysInItsBoxAndClearOfTheOthers) {
    quickTask task;
    task.setServices(&services);
    GetParam().setUp(task, styles);
    const qt_labels& labels = task.labels();
    ASSERT_TRUE(labels.isShown(GetParam().activationTime));
    // All findings gather in this string and are compared with an empty one at the end, so a
    // failure lists every problem of the state instead of the first.
    std::string problems;
    std::vector<inkRect> ink = shownWords(labels, GetParam().activationTime, problems);
    // Without any words the checks below would have nothing to compare and would pass.
    ASSERT_FALSE(ink.empty());
    const auto items = labels.shownItems();
    const auto prizes = labels.shownPrizes();
    for (int i = 0; i < 2; ++i) {
        if (items[i] && labels.itemPicture(i)) addPicture(ink, labels.itemPicture(i), "picture " + std::to_string(i), -1 - i);
        if (prizes[i]) addPicture(ink, labels.prizePicture(i), "prize picture " + std::to_string(i), -3 - i);
    }
    // A rectangle may lie exactly on the edge of the body; only going past it is a problem.
    for (const inkRect& r : ink)
        if (r.x0 < kBodyLeft || r.y0 < kBodyTop || r.x1 > kBodyRight || r.y1 > kBodyBottom)
            problems += "'" + r.what + "' leaves the bubble\n";
    for (size_t a = 0; a < ink.size(); ++a)
        for (size_t b = a + 1; b < ink.size(); ++b) {
            // Words of one text are placed by the text layout and may sit close together; only
            // different owners are compared.
            if (ink[a].owner == ink[b].owner) continue;
            // Two pictures must not even share an edge.
            const bool pictures = ink[a].owner < 0 && ink[b].owner < 0;
            if (pictures ? touches(ink[a], ink[b]) : overlaps(ink[a], ink[b]))
                problems += "'" + ink[a].what + "' overlaps '" + ink[b].what + "'\n";
        }
    EXPECT_EQ(problems, "");
}

// The case name replaces the running number in the test name, so a failure says which state of the
// bubble is wrong.
INSTANTIATE_TEST_SUITE_P(States, BubbleFit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<bubbleCase>& info) { return std::string(info.param.name); });

// The avoid note is drawn big enough to read, and next to it how many other matches the task still needs.
TEST_F(BubbleFit, TheAvoidNoteIsReadableAndCountsTheMatchesStillNeeded) {
    quickTask task;
    task.setServices(&services);
    task.resumeTask(record(QT_AVOID, Goal(IT_STONE, MT_NONE, 3), taskGoal(), points(150)), styles);
    const qt_labels& labels = task.labels();
    const PG50::TTextGraphic* note = labels.text(qt_labels::TX_ROW1);
    ASSERT_NE(note, nullptr);
    int smallest = 1000;
    // Pieces made of spaces draw nothing, so their size is ignored; every piece with a visible
    // character counts, and the smallest one decides.
    for (const auto& line : note->GetLines())
        for (const auto& piece : line.pieces)
            if (piece.text.find_first_not_of(' ') != std::string::npos) smallest = std::min(smallest, piece.style.size);
    EXPECT_GE(smallest, kSmallestReadableSize);
    EXPECT_TRUE(labels.shownTexts(0)[qt_labels::TX_MATCHES1]);
    EXPECT_EQ(labels.text(qt_labels::TX_MATCHES1)->GetText().std_str(), "3 more");
    // Each match of another item lowers the count by one, whatever its length: four wood count as
    // much as three food. Three matches take it from 3 through 2 to 0.
    task.addPoint(ITYPE(IT_FOOD), 3);
    EXPECT_EQ(labels.text(qt_labels::TX_MATCHES1)->GetText().std_str(), "2 more");
    task.addPoint(ITYPE(IT_WOOD), 4);
    task.addPoint(ITYPE(IT_MONEY), 3);
    EXPECT_EQ(labels.text(qt_labels::TX_MATCHES1)->GetText().std_str(), "0 more");
}

// While the task runs the bubble shows what it pays, by the picture of what is paid: the item's resource, or
// points for an item that earns none.
TEST_F(BubbleFit, ARunningTaskShowsItsPrize) {
    // The amounts and pictures are in the order of the prize places and must be equally long,
    // since both are read with the same index.
    struct row {
        quickTaskRecord task;
        std::vector<std::string> amounts;
        std::vector<std::string> pictures;
    };
    resourceSet food;
    food.food = 120;
    const row rows[] = {
        {record(QT_MATCH, Goal(IT_FOOD, 1, 2), taskGoal(), food), {"+120"}, {"pics/i/full1.png"}},
        {record(QT_MATCH, Goal(IT_OTHER1, 1, 2), taskGoal(), points(120)), {"+120"}, {qt_labels::kPointsPicture}},
        {record(QT_RESHUFFLE, taskGoal(), taskGoal(), points(700)), {"+700"}, {qt_labels::kPointsPicture}},
        {record(QT_TWO_MATCHES, Goal(IT_FOOD, 1, 1), Goal(IT_WOOD, 1, 2), twoPrizes()), {"+1000", "+1000"},
         {"pics/i/full1.png", "pics/i/full4.png"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.amounts.front() + " " + r.pictures.front());
        quickTask task;
        task.setServices(&services);
        task.resumeTask(r.task, styles);
        const qt_labels& labels = task.labels();
        const auto texts = labels.shownTexts(0);
        const auto pictures = labels.shownPrizes();
        for (size_t i = 0; i < 2; ++i) {
            // The two prize texts must stay next to each other in qt_labels::Text, because the
            // second is reached by adding 1 to the first.
            const auto which = static_cast<qt_labels::Text>(qt_labels::TX_PRIZE0 + static_cast<int>(i));
            // A place beyond the listed amounts must be hidden, text and picture alike, so a task
            // with one prize also checks that the second place stays empty.
            const bool wanted = i < r.amounts.size();
            ASSERT_EQ(texts[which], wanted) << i;
            ASSERT_EQ(pictures[i], wanted) << i;
            if (!wanted) continue;
            EXPECT_EQ(labels.text(which)->GetText().std_str(), r.amounts[i]);
            // The names are searched, not compared whole, because kPointsPicture is written
            // without the .png that its file has.
            EXPECT_NE(labels.prizePicture(static_cast<int>(i))->GetTexture()->GetName().std_str().find(r.pictures[i]),
                      std::string::npos);
        }
    }
}

}  // namespace
