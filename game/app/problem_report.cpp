// The Lua side of the problem report, and its place in the game's start and end.
#include "app/problem_report.h"

#include "frontend/report_notice.h"
#include "script/luabind.h"
#include "shell/log.h"
#include "shell/problem_report.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace veltrana {

namespace {

constexpr const char* kLuaReportProblem = "ReportProblem";
// The closures are bound to this, so that only ours is ever taken away again.
int gReportOwner = 0;

lua_State* interfaceState() {
    if (!PG50::TWindowManager::Exists()) return nullptr;
    PG50::TWindowScript* script = PG50::TWindowManager::GetInstance()->GetScript();
    return script ? script->GetState() : nullptr;
}

int luaReportProblem(lua_State*) {
    showProblemReport(writeProblemReport());
    return 0;
}

}  // namespace

void startProblemReports() {
    completeCrashReport();
    collectUntoldReports();
    // The browser has no such signals: there a crash leaves no report, which is no fault of the player's.
    if (!armCrashReport()) writeLog("problemReport: no fatal-signal handler here, a crash leaves no report", LOG_INFO);
    if (lua_State* L = interfaceState()) PG50::pfRegisterClosure(L, kLuaReportProblem, luaReportProblem, &gReportOwner);
}

void stopProblemReports() {
    disarmCrashReport();
    if (lua_State* L = interfaceState()) PG50::pfUnregisterClosure(L, kLuaReportProblem, &gReportOwner);
}

}  // namespace veltrana
