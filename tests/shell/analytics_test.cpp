// The session analytics, read back as the records they declare: every record opened is closed under the same
// name, nothing is added outside one, and each record holds what the game means it to (the session its
// version, its timer and its two states; each elapsed-time record the play counter; a level's end its score).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/engine.h"
#include "base/gamestate.h"
#include "base/platform.h"
#include "shell/analytics.h"

using PG50::TGameState;

namespace {

// A record as the calls declare it: its kind ("session", "elapsed(15)", "status") and what was added to it,
// each as "command argument".
struct declaredRecord {
    std::string kind;
    std::vector<std::string> contents;
    bool operator==(const declaredRecord&) const = default;
};

struct declarations {
    std::map<std::string, declaredRecord> records;
    std::map<std::string, std::string> values;   // the integer form: state name to value
    std::vector<std::string> counters;           // "++name" bumps, in order
    std::vector<std::string> faults;
};

// Reads the calls as the service would: begin-KIND opens the record the argument names, add-* adds to the
// open one, end-KIND closes it.
declarations Read(const std::vector<TGameState::Call>& calls) {
    declarations d;
    std::string open, openKind;
    for (const TGameState::Call& call : calls) {
        const std::string& word = call.first;
        if (call.isInteger) {
            if (word.rfind("++", 0) == 0)
                d.counters.push_back(word.substr(2));
            else
                d.values[word] = call.second;
            continue;
        }
        if (word.rfind("begin-", 0) == 0) {
            if (!open.empty()) d.faults.push_back(call.second + " opened inside " + open);
            if (d.records.count(call.second)) d.faults.push_back(call.second + " declared twice");
            open = call.second;
            openKind = word.substr(6);
            d.records[open].kind = openKind;
        } else if (word.rfind("end-", 0) == 0) {
            if (open != call.second || word.substr(4) != openKind)
                d.faults.push_back(word + " " + call.second + " does not close " + open);
            open.clear();
        } else if (word.rfind("add-", 0) == 0) {
            if (open.empty())
                d.faults.push_back(word + " " + call.second + " outside any record");
            else
                d.records[open].contents.push_back(word + " " + call.second);
        } else {
            d.faults.push_back("unknown command " + word);
        }
    }
    if (!open.empty()) d.faults.push_back(open + " never closed");
    return d;
}

class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PG50::TPlatform::GetInstance()) PG50::pfPGInit();
        PG50::TPlatform::GetInstance()->SetConfig(PG50::TPlatform::kGameVersion, "7.3.1");
        TGameState::GetInstance()->ClearCalls();
    }
    static declarations Declared() { return Read(TGameState::GetInstance()->GetCalls()); }
};

TEST_F(Analytics, TheSessionDeclaresItsRecordsWholeAndClosed) {
    veltrana::initSessionAnalytics();
    const declarations d = Declared();
    EXPECT_EQ(d.faults, std::vector<std::string>{});
    // The timer the session adds is a state of its own, set before it is used.
    EXPECT_EQ(d.values, (std::map<std::string, std::string>{{"SessionTime", "1"}}));
    EXPECT_EQ(TGameState::GetInstance()->GetCalls().front().first, "SessionTime");
    std::map<std::string, declaredRecord> expected = {
        {"SessionData",
         {"session", {"add-value 7.3.1", "add-timer SessionTime", "add-state LastGameHiScore", "add-state HighestSwarmLevel"}}},
    };
    for (const char* minutes : {"15", "30", "45", "59"})
        expected[std::string("Progress-") + minutes] = {std::string("elapsed(") + minutes + ")", {"add-state PlayedVeltrana"}};
    EXPECT_EQ(d.records, expected);
    EXPECT_TRUE(d.counters.empty());
}

TEST_F(Analytics, ALevelCountsOnceAndItsEndDeclaresTheScore) {
    veltrana::analyticsLevelPlayed();
    veltrana::analyticsLevelClosed();
    const declarations d = Declared();
    EXPECT_EQ(d.faults, std::vector<std::string>{});
    EXPECT_EQ(d.counters, std::vector<std::string>{"PlayedVeltrana"});
    EXPECT_EQ(d.records, (std::map<std::string, declaredRecord>{{"VeltranaComplete", {"status", {"add-state LastGameHiScore"}}}}));
}

// The reader itself: a record left open, closed under another name, or an add outside any record is a fault.
TEST_F(Analytics, BrokenDeclarationsAreFaults) {
    using C = TGameState::Call;
    const struct {
        std::vector<C> calls;
        size_t faults;
    } cases[] = {
        {{{"begin-session", "A", false}, {"add-state", "x", false}}, 1},
        {{{"begin-session", "A", false}, {"end-session", "B", false}}, 1},
        {{{"add-state", "x", false}}, 1},
        {{{"begin-status", "A", false}, {"end-session", "A", false}}, 1},
        {{{"begin-status", "A", false}, {"end-status", "A", false}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.calls).faults.size(), c.faults) << c.calls.front().first;
}

}  // namespace
