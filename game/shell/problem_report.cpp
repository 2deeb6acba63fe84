// Problem reports, written when the player asks and completed after a crash. Each part is copied whole or
// named as missing in report.txt; a part that cannot be had never stops the others, and nothing the game keeps
// (the store, the log, the replays) is changed by gathering it.
#include "shell/problem_report.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "base/backend.h"
#include "base/fatal_signal.h"
#include "base/file.h"
#include "base/platform.h"
#include "base/system_info.h"
#include "base/user_folders.h"
#include "prefs/prefsdb.h"
#include "shell/app_services.h"
#include "shell/log.h"

using PG50::str;
using PG50::TPlatform;

namespace veltrana {

namespace {

// Gathers the files of a run into a new folder and describes them in report.txt, for a request by
// the player and for a crash mark found at start. Both entry points fill a reportSources and pass
// it to writeReport, which makes the folder, copies the parts and writes the text last. The crash
// path depends on an earlier run having armed the signal handler with a preface of "key: value"
// lines, which are read back here. Finished reports are also added to a list on disk, which a
// start moves into memory to be taken once.
constexpr const char* kFolderTimeFormat = "%Y-%m-%d_%H-%M-%S";
constexpr const char* kTextTimeFormat = "%Y-%m-%d %H:%M:%S %z";
constexpr int kMostFoldersASecond = 100;
constexpr const char* kNoLog = "none (the game writes its log and trace only when started with -loglevel N -ownlogfile)";

// What a report is made of, wherever it comes from.
struct reportSources {
    str logName;     // "user:..." names, empty when this run or the crashed one kept none
    str traceName;
    str cause;       // a line saying why the report was written
    int64_t when = 0;
    bool crash = false;
};

str reportName(const str& folder, const char* file) {
    return str(kReportsFolder) + "/" + folder + "/" + file;
}

// The colon counts as a separator because a name directly under the user root has no slash:
// "user:game.log" gives "game.log", and "user:replays/a.rep" gives "a.rep".
str baseName(const str& name) {
    const size_t slash = name.std_str().find_last_of("/:");
    return slash == str::npos ? name : name.substr(slash + 1);
}

str version() {
    const str v = TPlatform::GetInstance()->GetConfig(TPlatform::kGameVersion, "");
    return v.empty() ? str("unknown") : v;
}

// A folder of its own under user:reports/, named by the moment, or nothing (with why).
std::optional<str> makeReportFolder(int64_t when, std::string& why) {
    if (PG50::pfMakeUserFolder(kReportsFolder, &why) == PG50::TMakeFolder::kFailed) return std::nullopt;
    const str stamp = TPlatform::GetInstance()->FormatTime(kFolderTimeFormat, when);
    // Making the folder is itself the test for a free name, so an existing report is never written
    // into. If "2027-01-04_17-10-48" is taken, the next try is "2027-01-04_17-10-48-2". Only
    // kExists moves on to another suffix; a real failure ends the search with its reason in why.
    for (int n = 1; n <= kMostFoldersASecond; ++n) {
        const str name = n == 1 ? stamp : stamp + str::getFormatted("-%d", n);
        switch (PG50::pfMakeUserFolder(str(kReportsFolder) + "/" + name, &why)) {
            case PG50::TMakeFolder::kMade: return name;
            case PG50::TMakeFolder::kExists: continue;
            case PG50::TMakeFolder::kFailed: return std::nullopt;
        }
    }
    why = "too many reports at the same moment";
    return std::nullopt;
}

// Copies one file of the run into the folder; the line of report.txt that says what became of it.
str copyPart(const char* part, const str& name, const str& folder) {
    // An empty name is answered with the wording for logs and traces, so other callers must deal
    // with having no file before they call, as copyNewestReplay does.
    if (name.empty()) return str(part) + ": " + kNoLog + "\n";
    std::string why;
    if (PG50::pfCopyUserFile(name, reportName(folder, baseName(name).c_str()), &why))
        return str(part) + ": " + baseName(name) + "\n";
    writeLogShownElsewhere(str::getFormatted("!E! problemReport: the %s %s could not be copied: %s", part,
                                             name.c_str(), why.c_str()), LOG_ERROR);
    return str(part) + ": " + baseName(name) + " could not be copied (" + why + ")\n";
}

str copyNewestReplay(const str& folder) {
    std::vector<std::string> names = PG50::pfListUserFolder(kReplaysFolder);
    // Names ending in ".part" are dropped first, so one of them cannot be chosen even when it
    // sorts last. Taking back() as the newest relies on the list being in ascending name order.
    std::erase_if(names, [](const std::string& name) { return name.ends_with(".part"); });
    if (names.empty()) return "replay: no replay\n";
    return copyPart("replay", str(kReplaysFolder) + "/" + names.back(), folder);
}

str copyStore(const str& folder) {
    appServices* app = appServices::GetInstance();
    PG50::TPrefsDB* prefs = app ? app->GetPrefs() : nullptr;
    if (!prefs) return "store: none (the game has no store open)\n";
    const std::optional<std::string> path = PG50::pfResolvePath(reportName(folder, kStoreCopy));
    // This reason stands only when the path does not resolve, since CopyTo is then not called and
    // cannot give one of its own.
    std::string why = "the name is refused";
    if (path && prefs->CopyTo(*path, &why)) {
        return str::getFormatted("store: %s (players: %d; %s)\n", kStoreCopy, prefs->GetNumUsers(),
                                 prefs->IsPersistent() ? "kept on disk" : "kept in memory only this run");
    }
    writeLogShownElsewhere("!E! problemReport: the store could not be copied: " + str(why), LOG_ERROR);
    return "store: could not be copied (" + str(why) + ")\n";
}

str machineText() {
    str text = PG50::pfDescribeSystem();
    const PG50::TBackend* backend = TPlatform::GetInstance()->GetBackend();
    text += backend ? str(backend->DescribeDisplay()) : str("backend: none\n");
    return text;
}

// The folder comes first because each part is copied into it, and report.txt comes last because
// its lines record how each copy went. A part that fails only changes its line. If the folder or
// report.txt cannot be made, written stays false and why says what happened; in the second case
// the folder name is already filled in, so callers must test written and not the name.
problemReport writeReport(const reportSources& sources) {
    problemReport report;
    report.crash = sources.crash;
    std::string why;
    const std::optional<str> folder = makeReportFolder(sources.when, why);
    if (!folder) {
        report.why = why;
        writeLogShownElsewhere("!E! problemReport: no folder for the report in " + str(reportsFolderPath()) + ": " +
                                   report.why, LOG_ERROR);
        return report;
    }
    report.folder = *folder;
    TPlatform* platform = TPlatform::GetInstance();
    str text = "Veltrana problem report\n";
    text += "version: " + version() + "\n";
    text += "written: " + platform->FormatTime(kTextTimeFormat) + "\n";
    text += sources.cause;
    text += "\n";
    text += copyPart("log", sources.logName, report.folder);
    text += copyPart("trace", sources.traceName, report.folder);
    text += copyNewestReplay(report.folder);
    text += copyStore(report.folder);
    if (sources.crash) {
        // The mark goes whatever happens to its copy: a mark left behind would make the same report at every start.
        const str kept = reportName(report.folder, kCrashText);
        std::string moveWhy;
        // The copy is tried only when the move fails, and it counts as kept only if the original
        // mark could then be removed.
        const bool moved = PG50::pfMoveUserFile(kCrashMark, kept, &moveWhy) ||
                           (PG50::pfCopyUserFile(kCrashMark, kept, &moveWhy) && PG50::pfRemoveUserFile(kCrashMark));
        if (!moved) PG50::pfRemoveUserFile(kCrashMark);
        text += moved ? str("crash: ") + kCrashText + " (the signal and where the game was)\n"
                      : "crash: the mark could not be kept here (" + str(moveWhy) + ")\n";
    }
    text += "\n" + machineText();
    text += "\nNothing in this folder has been sent anywhere.\n";
    if (!PG50::pfWriteUserFile(reportName(report.folder, kReportText), text.std_str(), &why)) {
        report.why = why;
        writeLogShownElsewhere("!E! problemReport: " + reportName(report.folder, kReportText) +
                                   " could not be written: " + report.why, LOG_ERROR);
        return report;
    }
    report.written = true;
    writeLog("problemReport: a problem report was written into " + reportName(report.folder, ""), LOG_INFO);
    return report;
}

// "key: value" of a mark's line, empty when it has none.
str markValue(const str& mark, const char* key) {
    // Searching for a newline before the key keeps it from matching in the middle of a line, and
    // the newline put before the mark lets the first line match too. For "log: user:a.log" and the
    // key "log", the match is at 0, the value starts at 6 and runs to the end of that line. If a
    // key occurs twice, the first one wins.
    const str wanted = str("\n") + key + ": ";
    const str text = "\n" + mark;
    const size_t at = text.find(wanted);
    if (at == str::npos) return str();
    const size_t from = at + wanted.length();
    const size_t end = text.find("\n", from);
    return text.substr(from, end == str::npos ? str::npos : end - from);
}

// A log or trace name from a mark: only a name of the player's folder counts (a damaged mark names nothing).
str markFileName(const str& mark, const char* key) {
    // The "none" that armCrashReport writes for a run without a log fails the prefix test, so it
    // becomes an empty name here and copyPart reports that there was no log.
    const str name = markValue(mark, key);
    if (!name.starts_with("user:") || !PG50::pfResolvePath(name)) return str();
    return name;
}

}  // namespace

// Falls back to the user root when the folder name does not resolve, so the player is still given
// a place to look.
std::string reportsFolderPath() {
    const std::optional<std::string> path = PG50::pfResolvePath(kReportsFolder);
    return path ? *path : std::string(PG50::pfGetUserRoot());
}

problemReport writeProblemReport() {
    writeLog("problemReport: the player asked for a problem report", LOG_INFO);
    flushTraceBuffers();   // the board's last moves are in the trace before it is copied
    reportSources sources;
    sources.logName = getLogFileName();
    sources.traceName = getTraceFileName();
    sources.cause = "cause: the player asked for it in the pause menu\n";
    sources.when = static_cast<int64_t>(std::time(nullptr));
    problemReport report = writeReport(sources);
    if (report.written) rememberUntoldReport(report);
    return report;
}

// Everything the next start needs is put into the preface now, while the game is still healthy, so
// the text does not have to be composed during a crash. The keys must match those
// completeCrashReport looks up. Returns false with nothing armed when the mark's name does not
// resolve.
bool armCrashReport() {
    const std::optional<std::string> mark = PG50::pfResolvePath(kCrashMark);
    if (!mark) return false;
    TPlatform* platform = TPlatform::GetInstance();
    str preface = "Veltrana crash mark\n";
    preface += "version: " + version() + "\n";
    preface += "started: " + platform->FormatTime(kTextTimeFormat) + "\n";
    preface += "log: " + (getLogFileName().empty() ? str("none") : getLogFileName()) + "\n";
    preface += "trace: " + (getTraceFileName().empty() ? str("none") : getTraceFileName()) + "\n";
    return PG50::pfCatchFatalSignals(*mark, preface.std_str());
}

void disarmCrashReport() { PG50::pfReleaseFatalSignals(); }

// The mark is read into memory before writeReport, which moves it away. The log and trace names
// come from the mark because getLogFileName would name the files of the present run. Without a
// mark the default report is returned, with written false and why empty.
problemReport completeCrashReport() {
    const std::optional<std::string> mark = PG50::pfReadFile(kCrashMark);
    if (!mark) return problemReport();
    const str text(*mark);
    reportSources sources;
    sources.crash = true;
    sources.logName = markFileName(text, "log");
    sources.traceName = markFileName(text, "trace");
    const str signal = markValue(text, "signal");
    const str crashedVersion = markValue(text, "version");
    const str started = markValue(text, "started");
    const str time = markValue(text, "time");
    const long long crashedAt = std::strtoll(time.c_str(), nullptr, 10);
    // strtoll gives 0 for a missing or non-numeric time, and the present moment then stands in, so
    // the folder can still be named. Otherwise the folder carries the time of the crash and not
    // that of this start.
    sources.when = crashedAt > 0 ? static_cast<int64_t>(crashedAt) : static_cast<int64_t>(std::time(nullptr));
    sources.cause = "cause: the game crashed (" + (signal.empty() ? str("signal unknown") : "signal " + signal) +
                    ") at " + TPlatform::GetInstance()->FormatTime(kTextTimeFormat, sources.when) +
                    "; the report was completed at the next start\n";
    // This is kept apart from the "version:" line of writeReport, which gives the version now
    // running; the two differ if the game was updated after the crash.
    sources.cause += "crashed version: " + (crashedVersion.empty() ? str("unknown") : crashedVersion) +
                     ", started " + (started.empty() ? str("at an unknown time") : started) + "\n";
    writeLogShownElsewhere("!E! problemReport: the game crashed last time (" + signal + "); its report is completed",
                           LOG_ERROR);
    problemReport report = writeReport(sources);
    if (report.written) rememberUntoldReport(report);
    return report;
}

// The list is read, extended by one line such as "crash 2027-01-04_17-10-48" and written back
// whole. A list that cannot be read counts as empty. Only written reports should be passed, as
// both callers check.
void rememberUntoldReport(const problemReport& report) {
    std::string list = PG50::pfReadFile(kUntoldReports).value_or("");
    list += (report.crash ? "crash " : "asked ") + report.folder.std_str() + "\n";
    std::string why;
    if (!PG50::pfWriteUserFile(kUntoldReports, list, &why))
        writeLog("!E! problemReport: the list of reports to tell could not be written: " + str(why), LOG_ERROR);
}

namespace {
std::vector<untoldReport>& untoldThisRun() {
    static std::vector<untoldReport> reports;
    return reports;
}
}  // namespace

// The exchange leaves an empty list behind, so a second call in the same run returns nothing.
std::vector<untoldReport> takeUntoldReports() { return std::exchange(untoldThisRun(), {}); }

// The order at start matters: a report remembered before this call is told in this run, while one
// remembered after it stays in the new file for the next start. The file is removed before its
// lines are parsed, so a damaged line is dropped once instead of coming back at every start.
void collectUntoldReports() {
    std::vector<untoldReport>& reports = untoldThisRun();
    reports.clear();
    const std::optional<std::string> list = PG50::pfReadFile(kUntoldReports);
    if (!list) return;
    PG50::pfRemoveUserFile(kUntoldReports);
    size_t from = 0;
    while (from < list->size()) {
        size_t end = list->find('\n', from);
        // A last line without a newline ends at the end of the text; from then becomes size + 1,
        // which ends the loop.
        if (end == std::string::npos) end = list->size();
        const std::string line = list->substr(from, end - from);
        from = end + 1;
        const size_t blank = line.find(' ');
        // The kind is what stands before the first blank and the folder is the rest. A line with
        // no blank, or with nothing after it, is skipped.
        if (blank == std::string::npos || blank + 1 >= line.size()) continue;
        const std::string kind = line.substr(0, blank), folder = line.substr(blank + 1);
        // Only a folder that is there now is told, and only one of ours.
        if ((kind != "crash" && kind != "asked") || folder.find('/') != std::string::npos) continue;
        if (!PG50::pfFileExists(reportName(folder, kReportText))) continue;
        reports.push_back({str(folder), kind == "crash"});
    }
}

}  // namespace veltrana
