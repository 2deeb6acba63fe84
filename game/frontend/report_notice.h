// Telling the player where a problem report is: at once when they asked for one, and at the next start for each
// report not told there yet (a crash's, or one asked for last time).
#pragma once

#include "shell/problem_report.h"

namespace veltrana {

// The report dialog over the current screen, saying where the report is or why it could not be written.
void showProblemReport(const problemReport& report);

// At start, over the main menu: the reports on the list to tell, in one dialog, once. False when there were none.
bool showUntoldReports();

}  // namespace veltrana
