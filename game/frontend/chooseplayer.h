// TChoosePlayer: the player chooser. It hands the list of players to its script (up to ten buttons) and
// tells the script which player's button is pressed.
#pragma once

#include <vector>

#include "base/str.h"
#include "ui/window.h"

namespace veltrana {

class TChoosePlayer : public PG50::TWindow {
public:
    static PG50::TWindow* Create();
    // The chooser shows this many players at most.
    static constexpr int kMaxShownPlayers = 10;

    TChoosePlayer();
    ~TChoosePlayer() override;

    const char* GetTypeName() const override { return "TChoosePlayer"; }
    bool IsKindOf(PG50::TClassId id) const override {
        return id == PG50::pfClassIdOf(&TChoosePlayer::Create) || PG50::TWindow::IsKindOf(id);
    }

    void PostChildrenInit(PG50::TWindowStyle& style) override;

    // Runs "UpdatePlayerChoices( current, count, { 'name', ... } )" with the first ten names.
    void setPlayerChoices();
    // The first of "button0".."button9" that is pressed; 0 when none is.
    int getCurrentSelectedUser() const;
    PG50::str getSelectedPlayerName() const;

    // The Lua call that lists the players: every name one single-quoted literal, however it is spelled.
    static PG50::str playerChoicesCall(int current, int count, const std::vector<PG50::str>& names);
    // `text` as a Lua string literal in single quotes.
    static PG50::str luaLiteral(const PG50::str& text);
};

}  // namespace veltrana
