// veltrana-sim moves: boards laid by hand, swaps played through the play window's mouse handlers, and the
// runs, falls and earnings each swap made; and the items files and swaps it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "requirement.h"
#include "sim_run.h"

namespace fs = std::filesystem;

namespace {

using board_test::RunSim;
using board_test::simResult;

// As much JSON as the simulator prints: objects, lists, strings, whole numbers, true, false and null.
struct Json {
    enum Kind { kNull, kBool, kNumber, kString, kList, kObject } kind = kNull;
    bool flag = false;
    int64_t number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    const Json& operator[](const std::string& key) const {
        static const Json missing;
        auto it = members.find(key);
        return it == members.end() ? missing : it->second;
    }
    const Json& operator[](size_t index) const {
        static const Json missing;
        return index < items.size() ? items[index] : missing;
    }
    size_t size() const { return items.size(); }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}
    bool Read(Json& out) {
        bool ok = Value(out);
        Blanks();
        return ok && at_ == s_.size();
    }

private:
    void Blanks() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    bool Literal(const char* word) {
        const std::string w(word);
        if (s_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }
    bool String(std::string& out) {
        if (s_[at_] != '"') return false;
        for (++at_; at_ < s_.size() && s_[at_] != '"'; ++at_) {
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) ++at_;   // the escapes the simulator writes stand for themselves here
            out += s_[at_];
        }
        return at_++ < s_.size();
    }
    bool Value(Json& out) {
        Blanks();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '{') {
            out.kind = Json::kObject;
            ++at_;
            Blanks();
            if (s_[at_] == '}') return ++at_, true;
            for (;;) {
                Blanks();
                std::string key;
                if (!String(key)) return false;
                Blanks();
                if (s_[at_++] != ':' || !Value(out.members[key])) return false;
                Blanks();
                if (s_[at_] == '}') return ++at_, true;
                if (s_[at_++] != ',') return false;
            }
        }
        if (c == '[') {
            out.kind = Json::kList;
            ++at_;
            Blanks();
            if (s_[at_] == ']') return ++at_, true;
            for (;;) {
                out.items.emplace_back();
                if (!Value(out.items.back())) return false;
                Blanks();
                if (s_[at_] == ']') return ++at_, true;
                if (s_[at_++] != ',') return false;
            }
        }
        if (c == '"') {
            out.kind = Json::kString;
            return String(out.text);
        }
        if (Literal("true") || Literal("false")) {
            out.kind = Json::kBool;
            out.flag = s_[at_ - 1] == 'e' && s_[at_ - 2] == 'u';
            return true;
        }
        if (Literal("null")) return true;
        size_t used = 0;
        try {
            out.number = std::stoll(s_.substr(at_), &used);
        } catch (...) {
            return false;
        }
        out.kind = Json::kNumber;
        at_ += used;
        return true;
    }
    const std::string& s_;
    size_t at_ = 0;
};

std::string BuiltData() {
    const char* data = std::getenv("VELTRANA_DATA");
    if (!data || !fs::exists(fs::path(data) / "scripts" / "game.lua")) return std::string();
    return data;
}

// The level every board here is laid on: the whole playfield of simple tiles, with a hole at (16, 6), a closed
// lock at (18, 7) and two double tiles, at (2, 10) and (20, 1) (board cells, column first); food at level 1,
// money 2, stone 3, wood 1; the four basic items and three OTHER items.
std::string TestLevel() {
    std::vector<std::string> rows(10, std::string(20, '1'));
    rows[6 - 1][16 - 1] = '0';
    rows[7 - 1][18 - 1] = '5';
    rows[10 - 1][2 - 1] = '2';
    rows[1 - 1][20 - 1] = '2';
    board_test::levelParts parts;
    parts.common = "[Common]\r\nremainingTime=\"900\"\r\n#\r\n";
    parts.itemStyle = "[ItemStyle]\r\nfoodLevel=\"1\"\r\nmoneyLevel=\"2\"\r\nstoneLevel=\"3\"\r\nwoodlevel=\"1\"\r\n"
                      "ItemFileName=\"levels/itemstyle_7\"\r\n#\r\n";
    parts.borderStyle = "[BorderStyle]\r\nBorderFileName=\"levels/borderstyle_gold\"\r\n#\r\n";
    return parts.text(rows);
}
constexpr int kHitsAtStart = 4 + 1 + 1;   // the closed lock needs four, each double tile one

bool IsPlayfield(int col, int row) { return col >= 1 && col <= 20 && row >= 1 && row <= 10 && !(col == 16 && row == 6); }

// The OTHER items (5, 6, 7) in diagonal stripes: no line of three anywhere, before a swap or after a fall.
int Background(int col, int row) { return 5 + (col + row) % 3; }

struct Item {
    int col, row, type;
};

// The items file: the stripes on every playfield cell, then the items of the case.
std::vector<std::string> ItemsRows(const std::vector<Item>& items) {
    std::vector<std::string> rows(12, std::string(22, '0'));
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 22; ++col)
            if (IsPlayfield(col, row)) rows[row][col] = static_cast<char>('0' + Background(col, row));
    for (const Item& item : items) rows[item.row][item.col] = static_cast<char>('0' + item.type);
    return rows;
}

struct ScoredRun {
    std::vector<std::pair<int, int>> cells;
    int item;
    int64_t points;
    const char* resource;   // nullptr: none
    int64_t amount;
};

struct MovesCase {
    const char* name;
    std::vector<Item> items;
    std::string swap;
    std::vector<ScoredRun> runs;             // in the order they are scored
    // After the board is idle: cells whose item is known (the others above the runs get new items).
    std::vector<Item> after;
    bool sameBoardAfter = false;       // the swap went back: the board is as it was laid
};

void PrintTo(const MovesCase& c, std::ostream* os) { *os << c.name; }

// A data tree of the test's own with the test level.
class SimMovesData : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = BuiltData();
        VELTRANA_REQUIRE(!data_.empty(), "the built data tree ($VELTRANA_DATA)");
        work_ = fs::temp_directory_path() / ("veltrana-sim-moves-" + std::to_string(::getpid()));
        ASSERT_TRUE(board_test::MakeSimDataTree(data_, work_, {"itemstyle_7", "borderstyle_gold"}, TestLevel()));
    }
    void TearDown() override {
        std::error_code ec;
        if (!work_.empty()) fs::remove_all(work_, ec);
    }

    std::string WriteItems(const std::vector<std::string>& rows, const std::string& end = "\n") {
        const fs::path file = work_ / "items.txt";
        std::ofstream out(file, std::ios::binary);
        for (const std::string& row : rows) out << row << end;
        return file.string();
    }

    // A seed whose refills line up no run of their own after the swaps below, so each step shows only the runs
    // its swap made (the level's stream is seeded from it when the level starts).
    simResult Moves(const std::string& items, const std::string& swaps, std::string* errors = nullptr) {
        return RunSim("moves --station 0 --level 0 --seed 9 --data " + work_.string() + " --items " + items + " " + swaps,
                      errors);
    }

    std::string data_;
    fs::path work_;
};

class SimMoves : public SimMovesData, public ::testing::WithParamInterface<MovesCase> {};

std::string ItemAt(const Json& boardJson, int col, int row) {
    return boardJson["items"][static_cast<size_t>(row)].text.substr(static_cast<size_t>(col), 1);
}

TEST_P(SimMoves, EachSwapReportsItsRunsWhatTheyPaidAndTheBoardAfter) {
    const MovesCase& c = GetParam();
    const std::vector<std::string> laid = ItemsRows(c.items);
    const simResult run = Moves(WriteItems(laid), "--swap " + c.swap);
    ASSERT_EQ(run.code, 0) << run.out;
    Json out;
    ASSERT_TRUE(JsonReader(run.out).Read(out)) << run.out;

    // The board as laid, before any swap; items on the lock are locked (7), the others at rest.
    for (int row = 0; row < 12; ++row) EXPECT_EQ(out["start"]["items"][size_t(row)].text, laid[row]) << "row " << row;
    EXPECT_EQ(out["start"]["flags"][7].text.substr(18, 1), "7");
    EXPECT_EQ(out["start"]["flags"][7].text.substr(17, 1), "0");

    ASSERT_EQ(out["steps"].size(), 1u);
    const Json& step = out["steps"][0];
    EXPECT_EQ(step["accepted"].flag, !c.runs.empty());
    ASSERT_EQ(step["runs"].size(), c.runs.size()) << run.out;
    int64_t points = 0, allItems = 0, match3 = 0, match4 = 0, match5 = 0;
    std::map<std::string, int64_t> resources;
    for (size_t i = 0; i < c.runs.size(); ++i) {
        const ScoredRun& want = c.runs[i];
        const Json& got = step["runs"][i];
        ASSERT_EQ(got["cells"].size(), want.cells.size()) << "run " << i;
        for (size_t k = 0; k < want.cells.size(); ++k) {
            EXPECT_EQ(got["cells"][k][0].number, want.cells[k].first) << "run " << i << " cell " << k;
            EXPECT_EQ(got["cells"][k][1].number, want.cells[k].second) << "run " << i << " cell " << k;
        }
        EXPECT_EQ(got["item"].number, want.item) << "run " << i;
        EXPECT_EQ(got["points"].number, want.points) << "run " << i;
        if (want.resource) {
            EXPECT_EQ(got["resource"].text, want.resource) << "run " << i;
            resources[want.resource] += want.amount;
        } else {
            EXPECT_EQ(got["resource"].kind, Json::kNull) << "run " << i;
        }
        EXPECT_EQ(got["amount"].number, want.amount) << "run " << i;
        points += want.points;
        const int64_t n = static_cast<int64_t>(want.cells.size());
        allItems += n;
        (n == 3 ? match3 : n == 4 ? match4 : match5) += 1;
    }
    EXPECT_EQ(step["earnings"]["points"].number, points);
    for (const char* r : {"food", "money", "stone", "wood"}) EXPECT_EQ(step["earnings"][r].number, resources[r]) << r;
    EXPECT_EQ(step["stats"]["allItems"].number, allItems);
    EXPECT_EQ(step["stats"]["itemsMatch3"].number, match3);
    EXPECT_EQ(step["stats"]["itemsMatch4"].number, match4);
    EXPECT_EQ(step["stats"]["itemsMatch5p"].number, match5);
    EXPECT_EQ(step["stats"]["levelTries"].number, 1);

    const Json& after = step["after"];
    if (c.sameBoardAfter) {
        for (int row = 0; row < 12; ++row) EXPECT_EQ(after["items"][size_t(row)].text, laid[row]) << "row " << row;
        EXPECT_EQ(step["remainingTiles"].number, kHitsAtStart);
    }
    for (const Item& item : c.after) {
        EXPECT_EQ(ItemAt(after, item.col, item.row), std::to_string(item.type)) << item.col << "," << item.row;
    }
    // Once idle every item is at rest, the one on the lock still held; every playfield cell holds one.
    for (int row = 1; row <= 10; ++row) {
        for (int col = 1; col <= 20; ++col) {
            const std::string flag = after["flags"][size_t(row)].text.substr(size_t(col), 1);
            EXPECT_EQ(flag, col == 18 && row == 7 ? "7" : "0") << col << "," << row;
            if (IsPlayfield(col, row)) {
                EXPECT_NE(ItemAt(after, col, row), "0") << col << "," << row;
            }
        }
    }
    EXPECT_EQ(ItemAt(after, 16, 6), "0") << "the hole holds no item";
    EXPECT_EQ(out["completed"].flag, false);
}

// What lies at (col, row) after the items above a removed run came down `by` cells.
Item Fell(int col, int row, int by) { return Item{col, row, Background(col, row - by)}; }

INSTANTIATE_TEST_SUITE_P(
    Boards, SimMoves,
    ::testing::Values(
        // Food (level 1) in a row: 3 x 1 x 3. The double tile under it takes its hit.
        MovesCase{"ARowRun", {{1, 10, 1}, {2, 10, 1}, {3, 9, 1}}, "3,9:3,10",
                  {{{{1, 10}, {2, 10}, {3, 10}}, 1, 9, "food", 9}},
                  {Fell(1, 10, 1), Fell(2, 10, 1), {3, 10, Background(3, 10)}, Fell(1, 5, 1)}},
        // Money (level 2) in a column, the swap made from the right: 3 x 2 x 3.
        MovesCase{"AColumnRun", {{11, 8, 2}, {11, 9, 2}, {12, 10, 2}}, "12,10:11,10",
                  {{{{11, 8}, {11, 9}, {11, 10}}, 2, 18, "money", 18}},
                  {{12, 10, Background(11, 10)}, {11, 10, Background(11, 7)}, {11, 9, Background(11, 6)}}},
        // Stone (level 3) in an L whose corner the swap fills: the row, then the column, 27 each.
        MovesCase{"AnL", {{13, 9, 3}, {13, 10, 3}, {14, 8, 3}, {15, 8, 3}, {13, 7, 3}}, "13,7:13,8",
                  {{{{13, 8}, {14, 8}, {15, 8}}, 3, 27, "stone", 27}, {{{13, 8}, {13, 9}, {13, 10}}, 3, 27, "stone", 27}},
                  {Fell(14, 8, 1), Fell(15, 8, 1), {13, 10, Background(13, 8)}}},
        // Wood (level 1) in a cross of a row and a column through the cell the swap fills (the shape one swap
        // can make: the column ends there), 9 each.
        MovesCase{"ACross", {{6, 5, 4}, {8, 5, 4}, {7, 3, 4}, {7, 4, 4}, {7, 6, 4}}, "7,6:7,5",
                  {{{{6, 5}, {7, 5}, {8, 5}}, 4, 9, "wood", 9}, {{{7, 3}, {7, 4}, {7, 5}}, 4, 9, "wood", 9}},
                  {{7, 6, Background(7, 5)}, Fell(6, 5, 1), Fell(8, 5, 1)}},
        // Five stones in a row: 5 x 3 x 5, one run of five or more.
        MovesCase{"ARunOfFive", {{2, 3, 3}, {3, 3, 3}, {5, 3, 3}, {6, 3, 3}, {4, 2, 3}}, "4,2:4,3",
                  {{{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}, 3, 75, "stone", 75}},
                  {Fell(2, 3, 1), Fell(3, 3, 1), {4, 3, Background(4, 3)}, Fell(6, 3, 1)}},
        // Two OTHER items that make no run: the swap goes back and nothing is paid.
        MovesCase{"ASwapWithoutARunGoesBack", {}, "10,5:11,5", {}, {}, true},
        // Money in the bottom row under the hole of column 16 and the lock of column 18: the items above fall,
        // past the hole and past the lock, whose own item stays.
        MovesCase{"FallsPastAHoleAndALock", {{16, 10, 2}, {17, 10, 2}, {18, 9, 2}, {19, 8, 7}}, "18,9:18,10",
                  {{{{16, 10}, {17, 10}, {18, 10}}, 2, 18, "money", 18}},
                  {Fell(16, 10, 1), Fell(16, 8, 1), {16, 7, Background(16, 5)}, Fell(16, 5, 1), Fell(16, 2, 1),
                   Fell(17, 10, 1), Fell(17, 2, 1), {18, 10, Background(18, 10)}, Fell(18, 9, 1),
                   {18, 8, Background(18, 6)}, {18, 7, Background(18, 7)}, Fell(18, 6, 1), Fell(18, 2, 1),
                   {19, 8, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimMovesData, SwapsFollowOneAnotherAndATileOffThePlayfieldIsIgnoredWithALine) {
    std::vector<std::string> rows = ItemsRows({{1, 10, 1}, {2, 10, 1}, {3, 9, 1}, {11, 8, 2}, {11, 9, 2}, {12, 10, 2}});
    rows[0][0] = '4';   // the frame: no tile there
    const simResult run = Moves(WriteItems(rows, "\r\n"), "--swap 3,9:3,10 --swap 10,5:11,5 --swap 12,10:11,10");
    ASSERT_EQ(run.code, 0) << run.out;
    Json out;
    ASSERT_TRUE(JsonReader(run.out).Read(out)) << run.out;
    EXPECT_EQ(out["start"]["items"][0].text.substr(0, 1), "0");
    bool told = false;
    for (const Json& line : out["log"].items) told = told || line.text.find("column 0: item 4 where there is no tile") != std::string::npos;
    EXPECT_TRUE(told) << run.out;
    ASSERT_EQ(out["steps"].size(), 3u);
    EXPECT_TRUE(out["steps"][0]["accepted"].flag);
    EXPECT_FALSE(out["steps"][1]["accepted"].flag);
    EXPECT_TRUE(out["steps"][2]["accepted"].flag);
    // Each step's earnings are its own; the statistics are the run's so far.
    EXPECT_EQ(out["steps"][2]["earnings"]["money"].number, 18);
    EXPECT_EQ(out["steps"][2]["earnings"]["food"].number, 0);
    EXPECT_EQ(out["steps"][2]["stats"]["itemsMatch3"].number, 2);
    EXPECT_EQ(out["steps"][0]["remainingTiles"].number, kHitsAtStart - 1);
    EXPECT_EQ(out["steps"][2]["remainingTiles"].number, kHitsAtStart - 1);
}

TEST_F(SimMovesData, MalformedItemsFilesAndSwapsAreRefusedBeforeAnythingIsPlayed) {
    const std::vector<std::string> good = ItemsRows({});
    struct Refusal {
        const char* name;
        std::vector<std::string> rows;   // empty: the good file
        std::string swap;
        std::string says;                // a part of the one line on standard error
    };
    std::vector<std::string> shortRow = good, letter = good, extra = good, nine = good;
    shortRow[4].pop_back();
    letter[6][9] = 'x';
    extra[3][5] = '8';   // the bonus item: only the game places it
    nine[2][2] = '9';
    const std::vector<Refusal> refusals = {
        {"eleven lines", std::vector<std::string>(good.begin(), good.end() - 1), "", "11 lines, 12 expected"},
        {"thirteen lines", [&] { auto r = good; r.push_back(good[0]); return r; }(), "", "13 lines, 12 expected"},
        {"a short line", shortRow, "", "line 5 (row 4): 21 characters, 22 digits expected"},
        {"a letter", letter, "", "line 7 (row 6), column 9: 'x' is not a digit"},
        {"the bonus item", extra, "", "line 4 (row 3), column 5: item 8 is not an item type of this level (1..7)"},
        {"no such item", nine, "", "line 3 (row 2), column 2: item 9 is not an item type of this level"},
        {"cells that are not neighbours", {}, "--swap 3,3:4,4", "not neighbours"},
        {"a cell off the board", {}, "--swap 21,3:22,3", "columns 0..21, rows 0..11"},
        {"a row off the board", {}, "--swap 3,11:3,12", "columns 0..21, rows 0..11"},
        {"not two cells", {}, "--swap 3,3-4,3", "two cells C1,R1:C2,R2"},
        {"letters for a cell", {}, "--swap a,3:b,3", "two cells C1,R1:C2,R2"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        std::string errors;
        const simResult run = Moves(WriteItems(r.rows.empty() ? good : r.rows), "--swap 10,5:11,5 " + r.swap, &errors);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "") << "nothing is played or printed";
        EXPECT_NE(errors.find(r.says), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    std::string errors;
    EXPECT_EQ(RunSim("moves --station 0 --level 0 --data " + work_.string() + " --items " + (work_ / "none.txt").string(),
                     &errors).code,
              2);
    EXPECT_NE(errors.find("cannot read the items file"), std::string::npos) << errors;
    for (const char* args : {"moves", "moves --station 0 --level 0", "moves --items x --level 0", "moves --station 0 --level 0 --items"})
        EXPECT_EQ(RunSim(args).code, 2) << args;
}

}  // namespace
