// Problem reports: one folder under user:reports/ that holds what someone looking into a problem needs (the log,
// the trace, the level's replay, a copy of the player's store, the version and the machine). The player asks for
// one from the pause menu; a crash leaves a mark that the next start turns into one. Nothing is sent anywhere:
// the folder is the player's to give or to delete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/str.h"

namespace veltrana {

constexpr const char* kReportsFolder = "user:reports";
// Left by the fatal-signal handler; the next start moves it into the report folder as "crash.txt".
constexpr const char* kCrashMark = "user:reports/crash.mark";
// The folders the player has not been told of at a start yet, one a line.
constexpr const char* kUntoldReports = "user:reports/untold.txt";
// Where the game keeps the replays of the levels it played; names sort by time.
constexpr const char* kReplaysFolder = "user:replays";
constexpr const char* kReportText = "report.txt";
constexpr const char* kStoreCopy = "prefs.sqlite";
constexpr const char* kCrashText = "crash.txt";

struct problemReport {
    bool written = false;
    PG50::str folder;   // the folder's name under user:reports/, such as "2027-01-04_17-10-48"
    PG50::str why;      // what stood in the way when it was not written
    bool crash = false;
};

// The pause menu's report: a new folder named by the date and time (with "-2", "-3", ... when one of that name
// exists) holding the log and the trace of this run (the trace buffers written out first), the newest replay,
// a copy of the store and report.txt with the version, the machine and what each part is.
problemReport writeProblemReport();

// Arms the fatal-signal handler with what the next start needs to know of this run (version, log and trace).
// After the log options, since they name the log files.
bool armCrashReport();
void disarmCrashReport();

// A mark a crash left becomes a report folder as complete as it can now be (the crashed run's log and trace,
// the newest replay, the store as it was kept, this machine), and is put on the list to tell. Nothing to do
// gives a report with written false and no reason.
problemReport completeCrashReport();

// The reports to tell at the next start: a report is added to the list when it is written. At start the list
// the earlier runs left becomes this run's (and is gone from the folder); taking it empties it, so each report is
// told once, and only at a start (a report written now waits for the next one).
void rememberUntoldReport(const problemReport& report);
struct untoldReport {
    PG50::str folder;
    bool crash = false;
};
void collectUntoldReports();
std::vector<untoldReport> takeUntoldReports();

// The file system path of the reports folder, for telling the player where to look.
std::string reportsFolderPath();

}  // namespace veltrana
