// The log facility: one line per call, each opening, appending and closing its file, so the files
// are complete up to the last line even when the process dies.
#include "shell/log.h"
#include "shell/log_internal.h"

#include <array>

#include "base/debug.h"
#include "base/file.h"
#include "base/platform.h"

using PG50::str;

namespace veltrana {
namespace {

// Indexed by the raw buffer type, like LogState::buffers. Entry 0 keeps the positions aligned, so
// a new type needs a tag here, a larger buffers array and a wider range check.
constexpr const char* kBufferTags[] = {"[NOTHING]\n", "[INCOMING ITEMS]\n", "[SWAPS]\n", "[EXTRAITEM]\n",
                                       "[WEAPON]\n"};
// The limits count characters, not entries. A pair of two-digit numbers takes six ("03:07 "), so
// ten pairs fill a line; a weapon digit takes two with its space, so thirty do.
constexpr size_t kPairLimit = 60;
constexpr size_t kTextLimit = 10;
constexpr size_t kDigitLimit = 10;
constexpr size_t kWeaponDigitLimit = 60;

// Everything the logger remembers between calls. The pending flags, not the texts, say whether a
// message still waits to be fetched.
struct LogState {
    LOGLEVEL level;
    bool ownFiles = false;
    str logFileName;
    str traceFileName;
    str errorText;
    bool errorPending = false;
    str warningText;
    bool warningPending = false;
    int8_t errorDialogsShown = 0;
    std::array<str, 5> buffers;   // index 1..4 used
};

// Created on first use, so a log call made during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

void appendLine(const str& fileName, const str& text) {
    PG50::TFileRef file = PG50::pf_open(fileName, PG50::kPfAppend);
    if (!file || !file->IsValid()) return;   // dropped: the log never falls back once its files exist
    PG50::pf_write(file, text.c_str(), text.length());
    PG50::pf_write(file, "\n", 1);
    PG50::pf_close(file);
}

void writeHeader(const str& fileName, const char* title) {
    PG50::TFileRef file = PG50::pf_open(fileName, PG50::kPfNew);
    if (!file || !file->IsValid()) return;
    // The title brings its own line break, so the date starts on the second line, and the two
    // breaks after the time leave a blank line before the first entry.
    str header = str(title) + " Date and Time: " + PG50::TPlatform::GetInstance()->FormatTime("%A %b %d %Y,   %H:%M:%S\n\n");
    PG50::pf_write(file, header.c_str(), header.length());
    PG50::pf_close(file);
}

// Appends to a trace buffer and writes it out once it is full or a flush is asked for.
void bufferAppend(LOGBTYPE type, const str& piece, size_t limit, bool flush) {
    // The piece is appended before the length is checked, so a piece is never split and a line may
    // exceed the limit: with limit 10, a buffer of 8 and a piece of 5 go out as one line of 13.
    str& buffer = state().buffers[type.raw()];
    buffer += piece;
    if (buffer.length() >= limit || flush) {
        writeTrace(str::getFormatted("%s%s#", kBufferTags[type.raw()], buffer.c_str()));
        buffer = str();
    }
}

// Must pass before bufferAppend, which uses the type as an array index without checking it. A
// wrong type is reported in both the log and the trace.
bool bufferTypeValid(LOGBTYPE type, const char* wrongTypeText) {
    if (type.raw() >= LB_INCOMING_ITEMS && type.raw() <= LB_WEAPON) return true;
    writeLog(wrongTypeText, LOG_ERROR);
    writeTrace(wrongTypeText);
    return false;
}

}  // namespace

void reportOutOfRange(const char* typeName, int value, RangeReport where) {
    str text = str::getFormatted("!E! %s: Value out of Bounds: %d", typeName, value);
    // The debug output path bypasses writeLog, so it ignores the log level and leaves no pending
    // error behind.
    if (where == RangeReport::kDebugOutput)
        PG50::pfWriteDbg(text);
    else
        writeLog(text, LOG_ERROR);
}

void setLogLevel(LOGLEVEL level) {
    // The new level is stored first, so the line below is already judged by it; switching to
    // LOG_OFF therefore writes nothing.
    state().level = level;
    writeLog(str::getFormatted("LogLevel: %d", level.raw()), LOG_INFO);
}

LOGLEVEL getLogLevel() { return state().level; }

void openOwnLogFiles() {
    LogState& s = state();
    // One stamp serves both names, so the log and trace files of a session can be matched.
    str stamp = PG50::TPlatform::GetInstance()->FormatTime("%d_%m_%Y_%H_%M_%S");
    s.logFileName = str::getFormatted("user:vltlog_%s.txt", stamp.c_str());
    writeHeader(s.logFileName, "--- Veltrana Logfile ---\n");
    s.traceFileName = str::getFormatted("user:vlttrace_%s.trc", stamp.c_str());
    writeHeader(s.traceFileName, "--- Veltrana TRACE File ---\n");
    // Set last, once both names exist, because from here on every line goes to the files instead
    // of the debug output.
    s.ownFiles = true;
}

namespace {

// Writes the line when the level lets it through; false when it does not.
bool writeLogLine(const str& message, LOGLEVEL level) {
    LogState& s = state();
    // Larger numbers are filtered first: at level 1 a message of level 2 is dropped. LOG_OFF needs
    // its own test because equal numbers pass, which would let through a message that itself
    // carries LOG_OFF.
    if (s.level.raw() == LOG_OFF || level.raw() > s.level.raw()) return false;
    if (s.ownFiles) {
        PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
        str line = platform ? platform->FormatTime("%H:%M:%S ") + message : message;
        appendLine(s.logFileName, line);
    } else {
        // Written as it stands: a '%' in a player's name or a file name is text, not a conversion.
        PG50::pfWriteDbg(message);
    }
    return true;
}

}  // namespace

// Writes the line like writeLog but leaves the pending texts alone, so the message is not offered
// a second time through the takePending functions.
void writeLogShownElsewhere(const str& message, LOGLEVEL level) { writeLogLine(message, level); }

void writeLog(const str& message, LOGLEVEL level) {
    LogState& s = state();
    // A message the level filters out does not become pending either.
    if (!writeLogLine(message, level)) return;
    if (level.raw() == LOG_ERROR) {
        if (s.errorPending) {
            // Errors collect until they are fetched: "A" followed by "B" gives two lines in one
            // text. A warning instead replaces the one before it.
            s.errorText = str::getFormatted("%s\n%s", s.errorText.c_str(), message.c_str());
        } else {
            s.errorPending = true;
            s.errorText = message;
        }
    } else if (level.raw() == LOG_WARNING) {
        s.warningPending = true;
        s.warningText = message;
    }
}

// Only LOG_OFF silences the trace; the other levels make no difference to it.
void writeTrace(const str& text) {
    LogState& s = state();
    if (s.level.raw() == LOG_OFF) return;
    if (s.ownFiles)
        appendLine(s.traceFileName, text);
    else
        PG50::pfWriteDbg(text);
}

void traceBufferPair(int a, int b, LOGBTYPE type, bool flush) {
    // The level is tested first, so with logging off the buffers do not grow and a wrong type goes
    // unreported.
    if (state().level.raw() == LOG_OFF || !bufferTypeValid(type, "!E! Wrong Buffer type!")) return;
    bufferAppend(type, str::getFormatted("%.2d:%.2d ", a, b), kPairLimit, flush);
}

void traceBufferText(const str& text, LOGBTYPE type, bool flush) {
    if (state().level.raw() == LOG_OFF || !bufferTypeValid(type, "!E! Wrong StrBuffer type!")) return;
    bufferAppend(type, text, kTextLimit, flush);
}

void traceBufferDigit(int8_t digit, LOGBTYPE type, bool flush) {
    if (state().level.raw() == LOG_OFF || !bufferTypeValid(type, "!E! Wrong CharBuffer type!")) return;
    // 48 is the character '0', so 7 becomes "7". The mapping holds for 0 to 9 only; 10 would give
    // ':'.
    str piece(std::string(1, static_cast<char>(48 + digit)));
    if (type.raw() == LB_WEAPON) piece += ' ';
    bufferAppend(type, piece, type.raw() == LB_WEAPON ? kWeaponDigitLimit : kDigitLimit, flush);
}

void flushTraceBuffers() {
    LogState& s = state();
    if (s.level.raw() == LOG_OFF) return;
    str text = "[FORCED_START]\n";
    // Joins the buffers that hold something into one trace entry and empties them, so nothing is
    // written twice. The start and end marks appear even when all were empty.
    for (int type = LB_INCOMING_ITEMS; type <= LB_WEAPON; ++type) {
        if (s.buffers[type].empty()) continue;
        text += str(kBufferTags[type]) + s.buffers[type] + " #\n";
        s.buffers[type] = str();
    }
    text += "[FORCED_END]";
    writeTrace(text);
}

// Both names are returned by reference into the shared state, so openOwnLogFiles and resetLogState
// change what a kept reference shows.
const str& getLogFileName() { return state().logFileName; }
const str& getTraceFileName() { return state().traceFileName; }

// Drops unwritten buffers and pending messages along with the level and file names.
void resetLogState() { state() = LogState(); }

namespace detail {
// Hands the collected errors over once: clearing the flag makes the next error start a new text.
// On false the outputs are left untouched. The dialog count is only reported here;
// countErrorDialog raises it.
bool takePendingError(str& text, int8_t& shownCount) {
    LogState& s = state();
    if (!s.errorPending) return false;
    s.errorPending = false;
    text = s.errorText;
    shownCount = s.errorDialogsShown;
    return true;
}
void countErrorDialog() { ++state().errorDialogsShown; }
bool takePendingWarning(str& text) {
    LogState& s = state();
    if (!s.warningPending) return false;
    s.warningPending = false;
    text = s.warningText;
    return true;
}
}  // namespace detail

}  // namespace veltrana
