// TGameState: the engine's game-state service. It keeps the session states the game declares
// (written to the log at level 1 by the recorder) and the mute state.
#pragma once

#include <string>
#include <vector>

#include "str.h"

namespace PG50 {

class TGameState {
public:
    static constexpr const char* kMute = "mute";

    struct Call {
        std::string first;
        std::string second;   // the text argument, or the number as text
        bool isInteger = false;
        bool operator==(const Call&) const = default;
    };

    static TGameState* GetInstance();

    void SetState(const str& name, int value);
    void SetState(const str& command, const str& value);
    bool QueryMuteGame() const { return mute_; }

    // What was declared, in order: the recorder keeps it for tests and the debug dump.
    const std::vector<Call>& GetCalls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // Where the recorder reports each call (the game points it at its log at level 1).
    using Listener = void (*)(const str& line);
    void SetListener(Listener listener) { listener_ = listener; }

private:
    std::vector<Call> calls_;
    bool mute_ = false;
    Listener listener_ = nullptr;
};

}  // namespace PG50
