// The report dialog: its text from what the report says, in the player's language.
#include "frontend/report_notice.h"

#include <string>

#include "base/platform.h"
#include "base/stringtable.h"
#include "shell/child_text.h"
#include "shell/log.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

using PG50::str;

namespace veltrana {

namespace {

// The dialog of the saved games' troubles says where a report is as well, under the report's title.
constexpr const char* kReportDialog = "DoModal('scripts/dialogs/salvage_dialog.lua')";
constexpr const char* kReportTitle = "title";
constexpr const char* kReportBody = "salvagebody";

PG50::TStringTable* strings() { return PG50::TPlatform::GetInstance()->GetStringTable(); }

// Expects a window manager to exist, so both callers check that first. The script opens the
// dialog, and whatever modal window is then on top is taken to be it; the texts can therefore be
// set only after the script has run.
void showReportDialog(const str& text) {
    PG50::TWindowManager* manager = PG50::TWindowManager::GetInstance();
    manager->DoLuaString(manager->GetFocus(), kReportDialog);
    PG50::TModalWindow* dialog = manager->GetTopModalWindow();
    if (!setChildText(dialog, kReportBody, text))
        writeLog("!E! reportNotice: scripts/dialogs/salvage_dialog.lua has no text \"salvagebody\"", LOG_ERROR);
    setChildText(dialog, kReportTitle, strings()->GetString("report_title"));
}

}  // namespace

void showProblemReport(const problemReport& report) {
    if (!PG50::TWindowManager::Exists()) return;
    const str folder(reportsFolderPath());
    // The first parameter changes its meaning with the outcome: the new report's own folder, or
    // the reason it failed. The second is the folder of all reports in both texts.
    showReportDialog(report.written ? strings()->GetString("report_textWritten", report.folder, folder, "", "", "")
                                    : strings()->GetString("report_textFailed", report.why, folder, "", "", ""));
}

bool showUntoldReports() {
    if (!PG50::TWindowManager::Exists()) return false;
    // Taken only after the window manager check, so a call made too early leaves the list
    // untouched.
    const std::vector<untoldReport> reports = takeUntoldReports();
    if (reports.empty()) return false;
    str names;
    bool crash = false;
    for (const untoldReport& report : reports) {
        // Two reports in folders a and b give "a, b"; the first one gets no separator.
        names += names.empty() ? report.folder : ", " + report.folder;
        // One crash among the reports is enough to choose the crash text for the whole dialog.
        crash = crash || report.crash;
    }
    const str text = strings()->GetString(crash ? "report_textCrash" : "report_textEarlier", names,
                                          str(reportsFolderPath()), "", "", "");
    writeLogShownElsewhere("reportNotice: told of the problem reports " + names, LOG_INFO);
    showReportDialog(text);
    return true;
}

}  // namespace veltrana
