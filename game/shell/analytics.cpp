// The engine decides what the declarations mean and where they go; the game only declares them.
#include "shell/analytics.h"

#include "base/gamestate.h"
#include "base/platform.h"

using PG50::TGameState;
using PG50::TPlatform;

namespace veltrana {

void initSessionAnalytics() {
    TGameState* states = TGameState::GetInstance();
    states->SetState("SessionTime", 1);
    // The value, timer and state entries stand between the begin and end calls that name the same
    // record, so their order has to be kept.
    states->SetState("begin-session", "SessionData");
    states->SetState("add-value", TPlatform::GetInstance()->GetConfig(TPlatform::kGameVersion, ""));
    states->SetState("add-timer", "SessionTime");
    states->SetState("add-state", "LastGameHiScore");
    states->SetState("add-state", "HighestSwarmLevel");
    states->SetState("end-session", "SessionData");
    for (const char* minutes : {"15", "30", "45", "59"}) {
        // Each pass brackets one record with its own minute mark: "15" gives "begin-elapsed(15)"
        // and "end-elapsed(15)", both with the value "Progress-15".
        PG50::str record = PG50::str("Progress-") + minutes;
        states->SetState(PG50::str("begin-elapsed(") + minutes + ")", record);
        states->SetState("add-state", "PlayedVeltrana");
        states->SetState(PG50::str("end-elapsed(") + minutes + ")", record);
    }
}

// The operation is part of the state's name here; the four progress records above add the same
// PlayedVeltrana state.
void analyticsLevelPlayed() { TGameState::GetInstance()->SetState("++PlayedVeltrana", 0); }

void analyticsLevelClosed() {
    TGameState* states = TGameState::GetInstance();
    states->SetState("begin-status", "VeltranaComplete");
    states->SetState("add-state", "LastGameHiScore");
    states->SetState("end-status", "VeltranaComplete");
}

}  // namespace veltrana
