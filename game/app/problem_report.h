// The problem report as the app wires it: at start a crash's mark is completed and the handler armed, the pause
// menu's "ReportProblem()" writes a report and says where; at shutdown the handler is given back.
#pragma once

namespace veltrana {

// After the log options and the store: completes a report a crash left, arms the fatal-signal handler and
// registers the Lua function "ReportProblem".
void startProblemReports();
void stopProblemReports();

}  // namespace veltrana
