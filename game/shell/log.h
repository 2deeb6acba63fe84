// The game's log, trace and on-screen warning facility. Off unless "-loglevel " asks for it.
#pragma once

#include <cstdint>

#include "base/str.h"
#include "shell/venum.h"

namespace veltrana {

struct LogLevelTag {
    enum Value : int8_t { LOG_OFF = 0, LOG_INFO = 1, LOG_ERROR = 2, LOG_WARNING = 3 };
    static constexpr int kMin = 0, kMax = 3;
    static constexpr Value kDefault = LOG_OFF;
    static constexpr const char* kName = "LOGLEVEL";
    static constexpr RangeReport kReport = RangeReport::kDebugOutput;
};
using LOGLEVEL = ValidatedEnum<LogLevelTag>;
constexpr auto LOG_OFF = LogLevelTag::LOG_OFF;
constexpr auto LOG_INFO = LogLevelTag::LOG_INFO;
constexpr auto LOG_ERROR = LogLevelTag::LOG_ERROR;
constexpr auto LOG_WARNING = LogLevelTag::LOG_WARNING;

struct LogBufferTypeTag {
    enum Value : int8_t { LB_NOTHING = 0, LB_INCOMING_ITEMS = 1, LB_SWAPS = 2, LB_EXTRAITEM = 3, LB_WEAPON = 4 };
    static constexpr int kMin = 0, kMax = 4;
    static constexpr Value kDefault = LB_NOTHING;
    static constexpr const char* kName = "LOGBTYPE";
    static constexpr RangeReport kReport = RangeReport::kDebugOutput;
};
using LOGBTYPE = ValidatedEnum<LogBufferTypeTag>;
constexpr auto LB_NOTHING = LogBufferTypeTag::LB_NOTHING;
constexpr auto LB_INCOMING_ITEMS = LogBufferTypeTag::LB_INCOMING_ITEMS;
constexpr auto LB_SWAPS = LogBufferTypeTag::LB_SWAPS;
constexpr auto LB_EXTRAITEM = LogBufferTypeTag::LB_EXTRAITEM;
constexpr auto LB_WEAPON = LogBufferTypeTag::LB_WEAPON;

void setLogLevel(LOGLEVEL level);
LOGLEVEL getLogLevel();
// Creates the log and trace files with their headers; output goes to them from then on.
void openOwnLogFiles();
void writeLog(const PG50::str& message, LOGLEVEL level);
// The same line for a message the player is already shown in a dialog of its own: it is not collected
// for the warning dialog as well.
void writeLogShownElsewhere(const PG50::str& message, LOGLEVEL level);
void writeTrace(const PG50::str& text);
void traceBufferPair(int a, int b, LOGBTYPE type, bool flush);
void traceBufferText(const PG50::str& text, LOGBTYPE type, bool flush);
void traceBufferDigit(int8_t digit, LOGBTYPE type, bool flush);
void flushTraceBuffers();
// Shows the collected error and warning texts in the warning dialog; the play window, the world map
// and the main menu call it at the start of every Draw.
void showPendingMessages();

// The file names of this run's own files (empty until openOwnLogFiles).
const PG50::str& getLogFileName();
const PG50::str& getTraceFileName();
// Back to the start state: level off, no own files, nothing collected. For tests and tools.
void resetLogState();

}  // namespace veltrana
