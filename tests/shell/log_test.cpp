// The log facility: levels, files, stamps, trace buffers and the command-line options that drive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "base/debug.h"
#include "base/engine.h"
#include "base/file.h"
#include "base/platform.h"
#include "app/entry.h"
#include "shell/log.h"

namespace fs = std::filesystem;
using PG50::str;
using namespace veltrana;

namespace {

// Filled by captureDebug, which has to be a plain function for pfSetDebugSink, so the lines live
// at namespace scope and outlast each test. SetUp empties them.
std::vector<std::string> gDebugLines;
void captureDebug(const str& text) { gDebugLines.push_back(text.std_str()); }

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogTest : public ::testing::Test {
protected:
    // The order matters: the folder is there before it becomes the user root, the log state is
    // reset under that root, and the lines are cleared before the sink goes in, so each test
    // starts with none.
    void SetUp() override {
        // The process id and the test's name keep runs at the same time out of each other's
        // folders.
        userDir = fs::temp_directory_path() / ("veltrana-log-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(userDir);
        fs::create_directories(userDir);
        // The platform is made by the first test in the process and reused by later ones, as
        // TearDown leaves it standing.
        if (!PG50::TPlatform::GetInstance()) PG50::pfPGInit();
        PG50::pfSetUserRoot(userDir.string());
        resetLogState();
        gDebugLines.clear();
        PG50::pfSetDebugSink(captureDebug);
    }
    void TearDown() override {
        // The sink goes first, so nothing said during the reset is captured.
        PG50::pfSetDebugSink(nullptr);
        resetLogState();
        fs::remove_all(userDir);
    }
    // A directory iterator gives no fixed order, hence the sort.
    std::vector<fs::path> userFiles() const {
        std::vector<fs::path> files;
        for (auto& entry : fs::directory_iterator(userDir))
            if (entry.path().filename().string().rfind("vlt", 0) == 0) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // The name starts with the five characters "user:", which substr(5) drops to get a path below
    // userDir. Call it only with own files on: with an empty name substr throws std::out_of_range.
    std::string logText() const { return readAll(userDir / fs::path(getLogFileName().std_str().substr(5))); }
    std::string traceText() const { return readAll(userDir / fs::path(getTraceFileName().std_str().substr(5))); }

    fs::path userDir;
};

}  // namespace

TEST_F(LogTest, CommandLineOptions) {
    struct Case {
        const char* line;
        int level;
        bool ownFiles;
    };
    const Case cases[] = {
        {"", 0, false},
        {"-ownlogfile -loglevel 2", 2, true},
        {"-loglevel 3 -ownlogfile", 3, true},
        {"-loglevel2", 0, false},             // the option needs its blank
        {"-loglevel 12", 1, false},           // one character only
        {"-loglevel 1 -loglevel 3", 1, false},  // the first occurrence counts
        {"foo -ownlogfile bar", 0, true},
        {"-loglevel 7", 0, false},            // out of range: level unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without a reset for each case, a level would carry over: "-loglevel2" expects 0 right
        // after a case that set 3.
        resetLogState();
        gDebugLines.clear();
        applyLogOptions(c.line);
        EXPECT_EQ(getLogLevel().raw(), c.level);
        EXPECT_EQ(!getLogFileName().empty(), c.ownFiles);
    }
    resetLogState();
    applyLogOptions("-loglevel 7");
    ASSERT_FALSE(gDebugLines.empty());
    EXPECT_EQ(gDebugLines.back(), "!E! LOGLEVEL: Value out of Bounds: 7");
}

TEST_F(LogTest, OwnFilesShareOneStampAndCarryHeaders) {
    applyLogOptions("-ownlogfile");
    auto files = userFiles();
    ASSERT_EQ(files.size(), 2u);
    std::smatch m1, m2;
    std::string log = files[1].filename().string(), trace = files[0].filename().string();
    // Sorted, "vltlog_" comes before "vlttrace_", so files[1] is the trace and the swap puts both
    // names right.
    if (log.find("vltlog_") != 0) std::swap(log, trace);
    // The matches point into log and trace, so both strings must live, unchanged, until the stamps
    // are compared.
    ASSERT_TRUE(std::regex_match(log, m1, std::regex(R"(vltlog_(\d\d_\d\d_\d{4}_\d\d_\d\d_\d\d)\.txt)")));
    ASSERT_TRUE(std::regex_match(trace, m2, std::regex(R"(vlttrace_(\d\d_\d\d_\d{4}_\d\d_\d\d_\d\d)\.trc)")));
    EXPECT_EQ(m1[1], m2[1]);

    // Without a level, nothing but the headers is written.
    writeLog("not written", LOG_INFO);
    writeTrace("not written");
    // regex_match has to cover the whole text, so a single line written after the header would
    // fail the test.
    const std::regex header(
        R"(--- Veltrana (Logfile|TRACE File) ---\n Date and Time: [A-Z][a-z]+ [A-Z][a-z]{2} \d\d \d{4},   \d\d:\d\d:\d\d\n\n)");
    EXPECT_TRUE(std::regex_match(logText(), header)) << logText();
    EXPECT_TRUE(std::regex_match(traceText(), header)) << traceText();
}

TEST_F(LogTest, LinesAreStampedAndFilteredByLevel) {
    applyLogOptions("-loglevel 2 -ownlogfile");
    writeLog("info line", LOG_INFO);
    writeLog("!E! Test::run: 100% broken", LOG_ERROR);   // a '%' stays as it is
    writeLog("!W! warning line", LOG_WARNING);
    std::string text = logText();
    // The header ends with a blank line; the 2 skips both its newlines.
    std::string body = text.substr(text.find("\n\n") + 2);
    // At level 2 the info and error lines pass and the warning is dropped.
    EXPECT_TRUE(std::regex_match(body, std::regex(R"(\d\d:\d\d:\d\d info line\n\d\d:\d\d:\d\d !E! Test::run: 100% broken\n)")))
        << body;
}

TEST_F(LogTest, DebugOutputWithoutOwnFiles) {
    applyLogOptions("-loglevel 1");
    // The one line so far is the level's own announcement, so the next expected index is 1.
    ASSERT_EQ(gDebugLines.size(), 1u);
    EXPECT_EQ(gDebugLines[0], "LogLevel: 1");
    // Without own files a line reaches the sink with no time stamp, and "%s" must come through as
    // text, not as a format.
    writeLog("a %s text", LOG_INFO);
    writeLog("!E! dropped at level 1", LOG_ERROR);
    ASSERT_EQ(gDebugLines.size(), 2u);
    EXPECT_EQ(gDebugLines[1], "a %s text");
}

TEST_F(LogTest, TraceBuffersWriteWhenFullOrFlushed) {
    applyLogOptions("-loglevel 1 -ownlogfile");
    for (int i = 10; i < 19; ++i) traceBufferPair(i, i + 1, LB_SWAPS, false);   // nine pairs: 54 bytes
    // Read while the nine pairs still wait in memory, so the text past this size is just what the
    // tenth call causes.
    std::string before = traceText();
    traceBufferPair(19, 20, LB_SWAPS, false);                                 // the tenth makes 60
    std::string after = traceText().substr(before.size());
    EXPECT_EQ(after, "[SWAPS]\n10:11 11:12 12:13 13:14 14:15 15:16 16:17 17:18 18:19 19:20 #\n");

    traceBufferDigit(3, LB_INCOMING_ITEMS, false);
    traceBufferDigit(4, LB_WEAPON, false);
    // Both digits are still buffered here. The flush then writes the two filled buffers between
    // its marks and leaves out SWAPS, which the tenth pair had emptied.
    size_t mark = traceText().size();
    flushTraceBuffers();
    EXPECT_EQ(traceText().substr(mark), "[FORCED_START]\n[INCOMING ITEMS]\n3 #\n[WEAPON]\n4  #\n[FORCED_END]\n");

    mark = traceText().size();
    flushTraceBuffers();   // written even when every buffer is empty
    EXPECT_EQ(traceText().substr(mark), "[FORCED_START]\n[FORCED_END]\n");

    mark = traceText().size();
    // LB_NOTHING has no buffer, so the complaint goes to the trace and the text is lost.
    traceBufferText("abc", LB_NOTHING, true);
    EXPECT_EQ(traceText().substr(mark), "!E! Wrong StrBuffer type!\n");
    // With true as the last argument the buffer is written at once, where the calls with false
    // left theirs waiting. The mark is not moved, so the expected text holds both calls' output.
    traceBufferText("abc", LB_EXTRAITEM, true);
    EXPECT_EQ(traceText().substr(mark), "!E! Wrong StrBuffer type!\n[EXTRAITEM]\nabc#\n");
}

TEST_F(LogTest, UnwritableFolderDropsLines) {
    applyLogOptions("-loglevel 1 -ownlogfile");
    // With a plain file in the folder's place no log file can be opened below it, whatever rights
    // the test runs with.
    fs::remove_all(userDir);
    fs::create_directories(userDir.parent_path());
    { std::ofstream blocker(userDir); }   // the folder is now a plain file
    writeLog("dropped", LOG_INFO);
    writeTrace("dropped");
    EXPECT_TRUE(fs::is_regular_file(userDir));
    fs::remove(userDir);
    fs::create_directories(userDir);
}
