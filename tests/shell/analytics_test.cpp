// The session analytics declare exactly the calls the engine's service expects, in order.
#include <gtest/gtest.h>

#include "base/engine.h"
#include "base/gamestate.h"
#include "base/platform.h"
#include "shell/analytics.h"

using PG50::TGameState;

// Compares the calls recorded by the game-state object with complete literal lists, so a missing,
// additional or reordered call fails. The session declarations are checked first; then the record
// is cleared and the two level functions are checked together.
TEST(Analytics, SessionDeclarationsInOrder) {
    // The engine is initialised only if no earlier test in the program has done so.
    if (!PG50::TPlatform::GetInstance()) PG50::pfPGInit();
    TGameState* states = TGameState::GetInstance();
    // The game-state object is shared, so calls recorded before this test must go first.
    states->ClearCalls();
    veltrana::initSessionAnalytics();
    using C = TGameState::Call;
    std::vector<C> expected = {
        {"SessionTime", "1", true},          {"begin-session", "SessionData", false},
        {"add-value", "", false},            {"add-timer", "SessionTime", false},
        {"add-state", "LastGameHiScore", false}, {"add-state", "HighestSwarmLevel", false},
        {"end-session", "SessionData", false},
    };
    // Each mark adds a begin, state and end call: 7 + 4 * 3 = 19 entries.
    for (const char* m : {"15", "30", "45", "59"}) {
        expected.push_back({std::string("begin-elapsed(") + m + ")", std::string("Progress-") + m, false});
        expected.push_back({"add-state", "PlayedVeltrana", false});
        expected.push_back({std::string("end-elapsed(") + m + ")", std::string("Progress-") + m, false});
    }
    EXPECT_EQ(states->GetCalls(), expected);

    states->ClearCalls();
    veltrana::analyticsLevelPlayed();
    veltrana::analyticsLevelClosed();
    std::vector<C> level = {{"++PlayedVeltrana", "0", true},
                            {"begin-status", "VeltranaComplete", false},
                            {"add-state", "LastGameHiScore", false},
                            {"end-status", "VeltranaComplete", false}};
    EXPECT_EQ(states->GetCalls(), level);
}
