// The problem report as the player meets it, on the headless engine with the game's own callbacks and data: the
// pause menu's button writes a whole folder and says where, a second press a second one, a folder that cannot be
// made is told and costs nothing, and a crash (in a child process) leaves a mark that the next start turns into
// a report and tells once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ctime>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/settings.h"
#include "base/fatal_signal.h"
#include "base/file.h"
#include "base/platform.h"
#include "base/stringtable.h"
#include "harness.h"
#include "shell/log.h"
#include "shell/problem_report.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

using namespace veltrana;
namespace fs = std::filesystem;

namespace {

constexpr const char* kVersion = "7.3.1";
constexpr const char* kLogOptions = "-loglevel 3 -ownlogfile";

class ProblemReportTest : public ::testing::Test {
protected:
    // The game as the program starts it, in a user folder holding what `from` holds (a run before this one).
    void Boot(const fs::path& from = fs::path()) {
        vtest::HarnessOptions options;
        options.commandLine = kLogOptions;
        options.callbacks = gameCallbacks();
        options.beforeStart = [from] {
            setupEngineConfig();
            PG50::TPlatform::GetInstance()->SetConfig(PG50::TPlatform::kGameVersion, kVersion);
            if (!from.empty())
                fs::copy(from, PG50::pfGetUserRoot(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        };
        harness = std::make_unique<vtest::Harness>(options);
        ASSERT_TRUE(harness->IsEngineRunning());
        harness->Step(3000);   // past the loading screen
    }
    // Ends the run as a close does and keeps its user folder for the next start.
    fs::path EndRun() {
        harness->Engine().Stop();
        // The log's names go by the second: the next run's must not be this one's.
        const std::time_t ended = std::time(nullptr);
        while (std::time(nullptr) == ended) ::usleep(20000);
        const fs::path kept = fs::temp_directory_path() / ("veltrana-report-kept-" + std::to_string(::getpid()) + "-" +
                                                           std::to_string(runs++));
        fs::remove_all(kept);
        fs::copy(harness->UserDir(), kept, fs::copy_options::recursive);
        keptFolders.push_back(kept);
        harness.reset();
        PG50::TWindowManager::Destroy();
        resetLogState();
        return kept;
    }
    void TearDown() override {
        harness.reset();
        PG50::TWindowManager::Destroy();
        resetLogState();
        for (const fs::path& kept : keptFolders) fs::remove_all(kept);
    }

    PG50::TWindowManager& Windows() { return *PG50::TWindowManager::GetInstance(); }
    std::string TopName() {
        PG50::TModalWindow* top = Windows().GetTopModalWindow();
        return top ? top->GetName().std_str() : "";
    }
    void ClickOn(const char* name) {
        PG50::TWindow* window = Windows().FindWindow(name);
        ASSERT_NE(window, nullptr) << name;
        const PG50::TRect r = window->GetScreenRect();
        harness->Click(static_cast<float>(r.x1 + r.x2) / 2, static_cast<float>(r.y1 + r.y2) / 2);
        harness->RunFrames(2);
    }
    void NewPlayer(const char* name) {
        TSettings::GetInstance()->CreateNewUser(name);
        // The first start's name prompt (and any warning) goes: the player is made.
        while (Windows().GetTopModalWindow() != Windows().GetScreenWindow())
            Windows().PopModal(Windows().GetTopModalWindow()->GetID());
        harness->RunFrames(2);
    }
    // The pause menu's "Report a problem", pressed with the mouse.
    void PressReport() {
        ASSERT_TRUE(Windows().GetScript()->DoLuaString("DoModal('scripts/pause.lua')"));
        harness->RunFrames(2);
        ASSERT_EQ(TopName(), "pausemenu");
        ClickOn("report");
    }
    std::string DialogBody() {
        PG50::TModalWindow* dialog = Windows().FindModal("salvageDialog");
        if (!dialog) return "<no dialog>";
        PG50::TWindow* body = dialog->GetChildWindow("salvagebody", -1);
        if (!body || !body->IsKindOf(PG50::TText::ClassId)) return "<no body>";
        return static_cast<PG50::TText*>(body)->GetText().std_str();
    }
    std::string DialogTitle() {
        PG50::TModalWindow* dialog = Windows().FindModal("salvageDialog");
        PG50::TWindow* title = dialog ? dialog->GetChildWindow("title", -1) : nullptr;
        if (!title || !title->IsKindOf(PG50::TText::ClassId)) return "<no title>";
        return static_cast<PG50::TText*>(title)->GetText().std_str();
    }
    std::string Text(const char* key, const std::string& a, const std::string& b) {
        return PG50::TPlatform::GetInstance()->GetStringTable()->GetString(key, a, b, "", "", "").std_str();
    }

    fs::path Reports() const { return harness->UserDir() / "reports"; }
    std::vector<std::string> ReportFolders() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(Reports(), ec))
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::set<std::string> FilesIn(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }
    static std::string Read(const fs::path& path) { return vtest::Harness::ReadFile(path); }

    // What a copy of the store holds: the players' names, or a note of what is wrong with it.
    static std::vector<std::string> PlayersIn(const fs::path& copy) {
        std::vector<std::string> names;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return {"<cannot open>"};
        }
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        if (sqlite3_step(check) != SQLITE_ROW ||
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok")
            names.push_back("<damaged>");
        sqlite3_finalize(check);
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'name' AND section != 0 ORDER BY section", -1,
                           &query, nullptr);
        while (query && sqlite3_step(query) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
        sqlite3_close(db);
        return names;
    }

    // Checks one report folder: every part there and right. `replay` is the replay it should hold.
    void ExpectComplete(const std::string& folder, const std::string& replay, const std::string& cause) {
        SCOPED_TRACE(folder);
        const fs::path dir = Reports() / folder;
        const std::set<std::string> files = FilesIn(dir);
        const std::string log = fs::path(getLogFileName().std_str().substr(5)).filename().string();
        const std::string trace = fs::path(getTraceFileName().std_str().substr(5)).filename().string();
        for (const std::string& name : {std::string(kReportText), std::string(kStoreCopy), log, trace, replay})
            EXPECT_TRUE(files.count(name)) << name << " is missing";
        EXPECT_FALSE(files.count(std::string(kStoreCopy) + "-wal")) << "the store's copy is one file";
        EXPECT_EQ(PlayersIn(dir / kStoreCopy), std::vector<std::string>{"Ann"});
        const std::string text = Read(dir / kReportText);
        struct utsname names {};
        ASSERT_EQ(::uname(&names), 0);
        for (const std::string& line : {"version: " + std::string(kVersion), "system: " + std::string(names.sysname),
                                        std::string("distribution: "), std::string("backend: headless"),
                                        "log: " + log, "trace: " + trace, "replay: " + replay, cause,
                                        std::string("store: prefs.sqlite (players: 1; kept on disk)"),
                                        std::string("Nothing in this folder has been sent anywhere.")})
            EXPECT_NE(text.find(line), std::string::npos) << "report.txt lacks \"" << line << "\":\n" << text;
    }

    std::unique_ptr<vtest::Harness> harness;
    std::vector<fs::path> keptFolders;
    int runs = 0;
};

TEST_F(ProblemReportTest, ThePauseMenusButtonWritesAWholeFolderAndSaysWhere) {
    Boot();
    NewPlayer("Ann");
    harness->WriteUserFile("replays/20270104-170001.rep", "older level\n");
    harness->WriteUserFile("replays/20270104-170502.rep", "this level\n");
    // The board's last moves wait in the trace's buffer: the report writes them out before it copies the trace.
    traceBufferPair(7, 3, LB_SWAPS, false);
    PressReport();

    const std::vector<std::string> folders = ReportFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(std::regex_match(folders[0], std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)"))) << folders[0];
    ExpectComplete(folders[0], "20270104-170502.rep", "cause: the player asked for it in the pause menu");
    const fs::path dir = Reports() / folders[0];
    EXPECT_EQ(Read(dir / "20270104-170502.rep"), "this level\n");
    EXPECT_FALSE(fs::exists(dir / "20270104-170001.rep")) << "only the level's own replay";
    const std::string trace = fs::path(getTraceFileName().std_str().substr(5)).filename().string();
    EXPECT_NE(Read(dir / trace).find("[SWAPS]\n07:03 "), std::string::npos) << Read(dir / trace);
    const std::string log = fs::path(getLogFileName().std_str().substr(5)).filename().string();
    EXPECT_NE(Read(dir / log).find("problemReport: the player asked for a problem report"), std::string::npos);

    // The dialog names the folder and where it lies, over the pause menu, which its OK gives back.
    ASSERT_EQ(TopName(), "salvageDialog");
    EXPECT_EQ(DialogBody(), Text("report_textWritten", folders[0], Reports().string()));
    EXPECT_EQ(DialogTitle(), Text("report_title", "", ""));
    ClickOn("ok");
    EXPECT_EQ(TopName(), "pausemenu");
}

TEST_F(ProblemReportTest, ASecondPressMakesASecondFolderAndWithoutAReplayTheReportSaysSo) {
    Boot();
    NewPlayer("Ann");
    PressReport();
    ClickOn("ok");
    ClickOn("report");
    const std::vector<std::string> folders = ReportFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_NE(folders[0], folders[1]);
    for (const std::string& folder : folders) {
        const std::string text = Read(Reports() / folder / kReportText);
        EXPECT_NE(text.find("replay: no replay"), std::string::npos) << text;
        EXPECT_EQ(PlayersIn(Reports() / folder / kStoreCopy), std::vector<std::string>{"Ann"});
    }
    // The second one's name is the first's with a number when both came in the same second; either way the
    // dialog names the newer one.
    EXPECT_NE(DialogBody().find(folders[1]), std::string::npos) << DialogBody();
}

TEST_F(ProblemReportTest, AReportsFolderThatCannotBeMadeIsToldAndCostsNothing) {
    Boot();
    NewPlayer("Ann");
    // Something that is not a folder holds the name (permissions would not stop a test run as root).
    harness->WriteUserFile("reports", "not a folder");
    PressReport();
    ASSERT_EQ(TopName(), "salvageDialog");
    const std::string body = DialogBody();
    EXPECT_NE(body.find(Text("report_textFailed", "\x01", Reports().string()).substr(0, 20)), std::string::npos) << body;
    EXPECT_NE(body.find("is a file, not a folder"), std::string::npos) << body;
    EXPECT_NE(body.find(Reports().string()), std::string::npos) << body;
    EXPECT_EQ(Read(Reports()), "not a folder");
    const std::string log = fs::path(getLogFileName().std_str().substr(5)).filename().string();
    EXPECT_NE(Read(harness->UserDir() / log).find("!E! problemReport: no folder for the report in " + Reports().string()),
              std::string::npos) << "the log says why too";
    // The game goes on where it was, with its player.
    ClickOn("ok");
    EXPECT_EQ(TopName(), "pausemenu");
    EXPECT_EQ(TSettings::GetInstance()->GetCurrentUserName(), "Ann");
    // Nothing to tell at the next start, and the player is there.
    const fs::path kept = EndRun();
    Boot(kept);
    EXPECT_EQ(Windows().FindModal("salvageDialog"), nullptr);
    EXPECT_EQ(TSettings::GetInstance()->GetCurrentUserName(), "Ann");
}

TEST_F(ProblemReportTest, TheNextStartTellsOfTheReportOnce) {
    Boot();
    NewPlayer("Ann");
    PressReport();
    const std::string folder = ReportFolders().at(0);
    const fs::path first = EndRun();

    Boot(first);
    ASSERT_NE(Windows().FindModal("salvageDialog"), nullptr) << "told over the main menu";
    const std::string reports = Reports().string();
    EXPECT_EQ(DialogBody(), Text("report_textEarlier", folder, reports));
    ClickOn("ok");
    EXPECT_EQ(Windows().FindModal("salvageDialog"), nullptr);
    const fs::path second = EndRun();

    Boot(second);
    EXPECT_EQ(Windows().FindModal("salvageDialog"), nullptr) << "told once only";
    EXPECT_EQ(ReportFolders().size(), 1u);
}

TEST_F(ProblemReportTest, ACrashLeavesAMarkThatTheNextStartCompletesAndTellsOnce) {
    Boot();
    NewPlayer("Ann");
    harness->WriteUserFile("replays/20270104-171500.rep", "the level that crashed\n");
    writeLog("!W! a line the crashed run wrote just before", LOG_WARNING);
    const std::string log = fs::path(getLogFileName().std_str().substr(5)).filename().string();
    const std::string trace = fs::path(getTraceFileName().std_str().substr(5)).filename().string();
    ASSERT_TRUE(PG50::pfFatalSignalsCaught()) << "the game's start arms the handler";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The chain ends at the default action, as in a build without sanitizers, so the child dies of the signal.
        PG50::pfReleaseFatalSignals();
        for (int i = 0; i < PG50::kFatalSignalCount; ++i) ::signal(PG50::pfFatalSignals()[i], SIG_DFL);
        armCrashReport();
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string mark = Read(Reports() / "crash.mark");
    for (const std::string& line : {std::string("version: ") + kVersion, "log: user:" + log, "trace: user:" + trace,
                                    std::string("signal: 11 SIGSEGV"), std::string("backtrace:\n")})
        EXPECT_NE(mark.find(line), std::string::npos) << "the mark lacks \"" << line << "\":\n" << mark;
    EXPECT_TRUE(ReportFolders().empty()) << "the handler only leaves the mark";
    const fs::path crashed = EndRun();

    // The next start: the folder is completed from the crashed run's files, and the player is told.
    Boot(crashed);
    const std::vector<std::string> folders = ReportFolders();
    ASSERT_EQ(folders.size(), 1u);
    const fs::path dir = Reports() / folders[0];
    EXPECT_FALSE(fs::exists(Reports() / "crash.mark"));
    EXPECT_EQ(Read(dir / kCrashText), mark);
    const std::set<std::string> files = FilesIn(dir);
    for (const std::string& name : {std::string(kReportText), std::string(kStoreCopy), log, trace,
                                    std::string("20270104-171500.rep")})
        EXPECT_TRUE(files.count(name)) << name << " is missing";
    EXPECT_NE(Read(dir / log).find("a line the crashed run wrote just before"), std::string::npos);
    EXPECT_EQ(PlayersIn(dir / kStoreCopy), std::vector<std::string>{"Ann"});
    const std::string text = Read(dir / kReportText);
    EXPECT_NE(text.find("cause: the game crashed (signal 11 SIGSEGV)"), std::string::npos) << text;
    EXPECT_NE(text.find("crash: crash.txt"), std::string::npos) << text;
    ASSERT_NE(Windows().FindModal("salvageDialog"), nullptr);
    EXPECT_EQ(DialogBody(), Text("report_textCrash", folders[0], Reports().string()));
    ClickOn("ok");
    const fs::path completed = EndRun();

    Boot(completed);
    EXPECT_EQ(Windows().FindModal("salvageDialog"), nullptr) << "told once only";
    EXPECT_EQ(ReportFolders().size(), 1u);
}

TEST_F(ProblemReportTest, ADamagedMarkStillBecomesAReportThatNamesNoFilesOutsideTheFolder) {
    Boot();
    NewPlayer("Ann");
    harness->WriteUserFile("reports/crash.mark", "log: user:../../etc/passwd\ntrace: /etc/shadow\n\x01\x02garbage");
    const fs::path kept = EndRun();
    Boot(kept);
    const std::vector<std::string> folders = ReportFolders();
    ASSERT_EQ(folders.size(), 1u);
    const std::set<std::string> files = FilesIn(Reports() / folders[0]);
    EXPECT_EQ(files, (std::set<std::string>{kCrashText, kReportText, kStoreCopy}));
    const std::string text = Read(Reports() / folders[0] / kReportText);
    EXPECT_NE(text.find("cause: the game crashed (signal unknown)"), std::string::npos) << text;
    EXPECT_NE(Windows().FindModal("salvageDialog"), nullptr);
}

}  // namespace
