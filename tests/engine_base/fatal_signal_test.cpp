// The fatal-signal handler, always in a child process: the test program's own handlers (a sanitizer's) stay as
// they are. Each child first gives the five signals their default action, as a program without sanitizers has
// them, so its exit status is the signal's.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "base/fatal_signal.h"

namespace fs = std::filesystem;

namespace {

class FatalSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "veltrana-fatal-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs `body` in a child with the default actions and the handler armed; its wait status.
    template <class Body>
    int InChild(const fs::path& mark, const std::string& preface, Body body) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (int i = 0; i < PG50::kFatalSignalCount; ++i) ::signal(PG50::pfFatalSignals()[i], SIG_DFL);
            if (!PG50::pfCatchFatalSignals(mark.string(), preface)) ::_exit(3);
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path folder;
};

TEST_F(FatalSignalTest, EachSignalLeavesItsMarkAndTheProcessStillDiesOfIt) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path mark = folder / c.name / "crash.mark";   // its folder is made by the handler
        const int status = InChild(mark, "version: 7.3.1\nlog: user:vltlog_1.txt\n", [&] { ::raise(c.signal); });
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string text = Read(mark);
        const std::regex shape("version: 7\\.3\\.1\nlog: user:vltlog_1\\.txt\nsignal: " + std::to_string(c.signal) + " " +
                               c.name + "\ntime: [0-9]{10,}\nbacktrace:\n(.+\n)+");
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
        EXPECT_STREQ(PG50::pfFatalSignalName(c.signal), c.name);
    }
    EXPECT_STREQ(PG50::pfFatalSignalName(SIGTERM), "signal");
}

TEST_F(FatalSignalTest, ARealFaultIsMarkedAndComesBackToKillTheProcess) {
    const fs::path mark = folder / "crash.mark";
    const int status = InChild(mark, "", [] {
        // A page that may only be read: the store faults in the kernel's own way, not through raise().
        void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) ::_exit(4);
        *static_cast<volatile char*>(page) = 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_NE(Read(mark).find("signal: 11 SIGSEGV\n"), std::string::npos) << Read(mark);
}

// The action that stood before is the one that gets the signal after the mark: here one that crashes again
// differently, which must not write over the first signal's mark.
void CrashAgain(int) { ::raise(SIGSEGV); }

TEST_F(FatalSignalTest, TheActionBeforeGetsTheSignalAndASecondSignalAddsNothing) {
    const fs::path mark = folder / "crash.mark";
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < PG50::kFatalSignalCount; ++i) ::signal(PG50::pfFatalSignals()[i], SIG_DFL);
        ::signal(SIGABRT, CrashAgain);
        PG50::pfCatchFatalSignals(mark.string(), "first\n");
        ::raise(SIGABRT);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV) << "the earlier action ran and crashed again";
    const std::string text = Read(mark);
    EXPECT_NE(text.find("signal: 6 SIGABRT\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("SIGSEGV"), std::string::npos) << text;
}

TEST_F(FatalSignalTest, ReleasingGivesEachSignalItsActionBackAndTooLongTextsAreRefused) {
    // SIGILL: no sanitizer of the test program handles it, so this process's own action can be looked at.
    struct sigaction before {}, now {};
    ASSERT_EQ(::sigaction(SIGILL, nullptr, &before), 0);
    ASSERT_TRUE(PG50::pfCatchFatalSignals((folder / "crash.mark").string(), "x\n"));
    EXPECT_TRUE(PG50::pfFatalSignalsCaught());
    ::sigaction(SIGILL, nullptr, &now);
    EXPECT_TRUE(now.sa_flags & SA_SIGINFO);
    // Arming again only changes the texts: releasing still gives back what stood before the first arming.
    ASSERT_TRUE(PG50::pfCatchFatalSignals((folder / "other.mark").string(), "y\n"));
    PG50::pfReleaseFatalSignals();
    EXPECT_FALSE(PG50::pfFatalSignalsCaught());
    ::sigaction(SIGILL, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
    EXPECT_EQ(now.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);

    EXPECT_FALSE(PG50::pfCatchFatalSignals((folder / "crash.mark").string(), std::string(20000, 'x')));
    EXPECT_FALSE(PG50::pfCatchFatalSignals("crash.mark", "no folder\n"));
    EXPECT_FALSE(PG50::pfCatchFatalSignals("/" + std::string(5000, 'a'), "x\n"));
    EXPECT_FALSE(PG50::pfFatalSignalsCaught());
}

}  // namespace
