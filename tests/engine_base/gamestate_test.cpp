// TGameState records the declarations in order and keeps the mute switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gamestate.h"

using PG50::TGameState;

namespace {
// Checks that the single shared TGameState keeps a list of the calls made to it, follows the mute
// switch and passes each call on to a listener as a line of text. Because the object outlives each
// test, the fixture brings it back to a known state before a test and removes the listener
// afterwards.
std::vector<std::string> gHeard;
void listen(const PG50::str& line) { gHeard.push_back(line.std_str()); }

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = TGameState::GetInstance();
        state->ClearCalls();
        state->SetState(TGameState::kMute, 0);
        // Cleared again because unmuting is itself a recorded call.
        state->ClearCalls();
        gHeard.clear();
    }
    void TearDown() override { state->SetListener(nullptr); }
    TGameState* state = nullptr;
};
}  // namespace

TEST_F(GameStateTest, RecordsCallsInOrder) {
    state->SetState("SessionTime", 1);
    state->SetState("begin-session", "SessionData");
    state->SetState("add-value", "");
    state->SetState("++PlayedVeltrana", 0);
    // The last field tells the integer form from the text form; integers are kept as decimal text.
    const std::vector<TGameState::Call> expected = {
        {"SessionTime", "1", true},
        {"begin-session", "SessionData", false},
        {"add-value", "", false},
        {"++PlayedVeltrana", "0", true},
    };
    EXPECT_EQ(state->GetCalls(), expected);
    state->ClearCalls();
    EXPECT_TRUE(state->GetCalls().empty());
}

TEST_F(GameStateTest, MuteInBothForms) {
    struct Step {
        bool integer;
        int number;
        const char* text;
        bool muted;
    };
    const Step steps[] = {
        {true, 1, nullptr, true}, {true, 0, nullptr, false}, {false, 0, "1", true},
        {false, 0, "0", false},   {false, 0, "true", true},  {true, 2, nullptr, true},
    };
    // The switch carries over from step to step. The last one starts muted, so it shows that 2
    // does not unmute.
    for (const Step& s : steps) {
        if (s.integer) {
            state->SetState(TGameState::kMute, s.number);
        } else {
            state->SetState(TGameState::kMute, s.text);
        }
        EXPECT_EQ(state->QueryMuteGame(), s.muted);
    }
    // Other names never touch the switch.
    state->SetState("mutex", 0);
    // Here "mute" is the value and not the name, so it must not count as the switch.
    state->SetState("add-state", "mute");
    EXPECT_TRUE(state->QueryMuteGame());
}

TEST_F(GameStateTest, ListenerHearsEveryCall) {
    state->SetListener(listen);
    state->SetState("SessionTime", 1);
    state->SetState("end-session", "SessionData");
    // Asserted so that the indexing below stays in range.
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[0], "TGameState: SessionTime = 1");
    EXPECT_EQ(gHeard[1], "TGameState: end-session SessionData");
}
