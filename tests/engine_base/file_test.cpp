// Files: name refusal, the user folder, reading line by line and byte by byte, appending.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <filesystem>

#include "base/file.h"
#include "harness.h"

namespace fs = std::filesystem;
using namespace PG50;

namespace {
// Plain names resolve below the harness's data folder and names starting with "user:" below its
// user folder, so a test can place a file by its real path and reach it again by name.
class FileTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(); }
};
}  // namespace

TEST_F(FileTest, UnsafeNamesAreRefusedWithALogLine) {
    // The file has to exist: "levels\1-new" and the name with a NUL inside both come close to it,
    // so their refusal is owed to their form and not to a missing file.
    harness->WriteDataFile("levels/1-new", "ok");
    const char* refused[] = {"../etc/passwd", "levels/../../x", "levels/..",  "/etc/passwd",
                             "levels\\1-new", "user:../x",      "user:/tmp/x", "user:a\\b", ""};
    for (const char* name : refused) {
        harness->ClearDebug();
        EXPECT_FALSE(pfResolvePath(name).has_value()) << name;
        // The log is cleared before each name, so this counts one line for one refusal.
        EXPECT_EQ(harness->DebugCount("refused"), 1u) << name;
        harness->ClearDebug();
        EXPECT_FALSE(pf_open(name, kPfRead)->IsValid()) << name;
        EXPECT_FALSE(pf_open(name, kPfNew)->IsValid()) << name;
        EXPECT_FALSE(pfFileExists(name)) << name;
        // Three calls ran since the log was cleared; the lower bound asks for a line from at least
        // two of them and leaves room for more.
        EXPECT_GE(harness->DebugCount("refused"), 2u) << name;
    }
    // A name with a NUL inside would otherwise be cut short by the C library.
    EXPECT_FALSE(pfResolvePath(str("levels/1-new\0/../../x", 21)).has_value());
    // The plain name still opens, which shows the refusals above do not come from the folder or
    // the file itself.
    EXPECT_TRUE(pf_open("levels/1-new", kPfRead)->IsValid());
}

TEST_F(FileTest, NamesResolveInTheirRoots) {
    EXPECT_EQ(*pfResolvePath("pics/a.png"), (harness->DataDir() / "pics/a.png").string());
    EXPECT_EQ(*pfResolvePath("user:prefs.sqlite"), (harness->UserDir() / "prefs.sqlite").string());
}

TEST_F(FileTest, GetsKeepsLineBreaksAndGetcReadsBytes) {
    harness->WriteDataFile("t.txt", "first\nsecond line\r\nlast");
    TFileRef f = pf_open("t.txt", kPfRead);
    ASSERT_TRUE(f->IsValid());
    char buffer[64];
    ASSERT_NE(pf_gets(buffer, sizeof buffer, f), nullptr);
    EXPECT_STREQ(buffer, "first\n");
    ASSERT_NE(pf_gets(buffer, sizeof buffer, f), nullptr);
    EXPECT_STREQ(buffer, "second line\r\n");
    // Size 3 holds two bytes and the terminator, so "last" is cut to "la" and the position stays
    // behind the 'a'; the pf_getc calls then read 's' and 't' from there.
    ASSERT_NE(pf_gets(buffer, 3, f), nullptr);   // at most size-1 bytes
    EXPECT_STREQ(buffer, "la");
    EXPECT_EQ(pf_getc(f), 's');
    EXPECT_EQ(pf_getc(f), 't');
    EXPECT_EQ(pf_getc(f), EOF);
    EXPECT_EQ(pf_gets(buffer, sizeof buffer, f), nullptr);
    // Closing leaves the reference usable but invalid. Reads on it answer as they do at the end of
    // a file, so only IsValid tells the two apart.
    pf_close(f);
    EXPECT_FALSE(f->IsValid());
    EXPECT_EQ(pf_getc(f), EOF);
    EXPECT_EQ(pf_gets(buffer, sizeof buffer, f), nullptr);
}

TEST_F(FileTest, NewFileThenAppend) {
    TFileRef f = pf_open("user:log.txt", kPfNew);
    ASSERT_TRUE(f->IsValid());
    EXPECT_EQ(pf_write(f, "one\n", 4), 4u);
    pf_close(f);
    f = pf_open("user:log.txt", kPfAppend);
    ASSERT_TRUE(f->IsValid());
    EXPECT_EQ(pf_write(f, "two\n", 4), 4u);
    pf_close(f);
    // Read by its real path, so this also shows that "user:log.txt" landed in the user folder.
    EXPECT_EQ(vtest::Harness::ReadFile(harness->UserDir() / "log.txt"), "one\ntwo\n");
    // Mode 1 starts the file anew.
    f = pf_open("user:log.txt", kPfNew);
    pf_write(f, "x", 1);
    pf_close(f);
    EXPECT_EQ(*pfReadFile("user:log.txt"), "x");
}

TEST_F(FileTest, MissingFilesAndBadModesGiveInvalidFiles) {
    EXPECT_FALSE(pf_open("nothing/here.txt", kPfRead)->IsValid());
    EXPECT_FALSE(pfReadFile("nothing/here.txt").has_value());
    EXPECT_FALSE(pfFileExists("nothing/here.txt"));
    harness->ClearDebug();
    EXPECT_FALSE(pf_open("user:x.txt", 7)->IsValid());
    EXPECT_TRUE(harness->DebugContains("unknown mode 7"));
    // The inner file is only there to make "folder" exist. On Linux the C library can open a
    // directory for reading, so a successful open alone would not prove that a name is a file.
    harness->WriteDataFile("folder/inner.txt", "");
    EXPECT_FALSE(pf_open("folder", kPfRead)->IsValid());
    TFileRef invalid = pf_open("nothing/here.txt", kPfRead);
    EXPECT_EQ(pf_write(invalid, "abc", 3), 0u);
    pf_close(invalid);   // closing an invalid file is harmless
}

TEST_F(FileTest, UserFolderIsMadeOnFirstUse) {
    const fs::path nested = harness->UserDir() / "deeper" / "veltrana";
    pfSetUserRoot(nested.string());
    // Setting the root makes nothing on disk; the open below creates both missing levels, "deeper"
    // and "veltrana".
    EXPECT_FALSE(fs::exists(nested));
    TFileRef f = pf_open("user:a.txt", kPfNew);
    EXPECT_TRUE(f->IsValid());
    EXPECT_TRUE(fs::is_directory(nested));
}

TEST_F(FileTest, UnwritableUserFolderFailsTheOpen) {
    if (::geteuid() == 0) {
        // Root writes through any permission bits; a folder below a plain file can never be made.
        const fs::path blocker = harness->UserDir() / "plainfile";
        harness->WriteUserFile("plainfile", "x");
        pfSetUserRoot((blocker / "veltrana").string());
    } else {
        const fs::path locked = harness->UserDir() / "locked";
        fs::create_directories(locked);
        // Without the write bit the folder can be listed and entered, but "veltrana" cannot be
        // created in it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        pfSetUserRoot((locked / "veltrana").string());
    }
    harness->ClearDebug();
    TFileRef f = pf_open("user:log.txt", kPfNew);
    EXPECT_FALSE(f->IsValid());
    EXPECT_EQ(pf_write(f, "x", 1), 0u);
    EXPECT_TRUE(harness->DebugContains("cannot"));
    std::error_code ec;   // let the harness remove the folder again
    // When run as root "locked" was never made and this call fails; the error code takes that
    // failure, where the other overload would throw.
    fs::permissions(harness->UserDir() / "locked", fs::perms::owner_all, fs::perm_options::replace, ec);
}

TEST(Utf8, NextDecodesAndReplacesBadBytes) {
    struct Case {
        const char* text;
        std::vector<uint32_t> codepoints;
    };
    // A valid sequence joins its payload bits: E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. In a
    // bad one each byte becomes its own U+FFFD, so the surrogate ED A0 80 gives three and the
    // cut-off E2 82 gives two.
    const Case cases[] = {
        {"a\xC3\xA9", {'a', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},            // overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\x80x", {0xFFFD, 'x'}},
        {"\xE2\x82", {0xFFFD, 0xFFFD}},
    };
    for (const Case& c : cases) {
        const std::string text(c.text);
        std::vector<uint32_t> got;
        // The loop has no step of its own: next moves pos, and must do so on bad bytes too or the
        // loop would not end. After 0x80 it moves one byte, which keeps the 'x' behind it.
        for (size_t pos = 0; pos < text.size();) got.push_back(pf_utf8::next(text, pos));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(Utf8, IsSpace) {
    for (uint32_t c : {0x20u, 0x09u, 0x0Au, 0x0Du, 0xA0u, 0x2003u, 0x3000u}) EXPECT_TRUE(pf_utf8::is_space(c)) << c;
    // U+200B is called a zero width space but does not count as one, and neither does U+FFFD, so a
    // replaced bad byte is not taken for a blank.
    for (uint32_t c : {uint32_t('a'), 0x00u, 0xE9u, 0x200Bu, 0xFFFDu}) EXPECT_FALSE(pf_utf8::is_space(c)) << c;
}

namespace {

// The variables the user folder is chosen by, set for one test and put back after it.
class UserFolderEnvironment {
public:
    // Clears the variables as well as saving them, so a test starts from none of the machine's own
    // values and must set its own after this object is made.
    UserFolderEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to empty text, so the
            // destructor knows whether to set or unset it.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        pfSetUserRoot("");
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests in this process get the
    // old variables back.
    ~UserFolderEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }

private:
    // A variable that the choice of folder reads but this list lacks would leak in from the
    // machine running the tests.
    static constexpr const char* kNames[] = {"VELTRANA_USER_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(FileTest, ADataHomeThatIsAFileIsPassedOverForTheHomeFolder) {
    harness->WriteUserFile("not-a-folder", "x");
    const fs::path home = harness->UserDir() / "home";
    UserFolderEnvironment environment;
    ::setenv("XDG_DATA_HOME", (harness->UserDir() / "not-a-folder").c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    harness->ClearDebug();
    // Neither "home" nor the levels below it exist yet; asking for the root is enough to make
    // them, as the next check shows.
    EXPECT_EQ(pfGetUserRoot(), (home / ".local/share/veltrana").string());
    EXPECT_TRUE(fs::is_directory(home / ".local/share/veltrana"));
    EXPECT_TRUE(harness->DebugContains("XDG_DATA_HOME"));
    EXPECT_TRUE(pf_open("user:a.txt", kPfNew)->IsValid());
}

TEST_F(FileTest, WithoutHomeTheAccountsOwnHomeIsUsed) {
    UserFolderEnvironment environment;
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    harness->ClearDebug();
    // With the three variables unset, the account's password entry supplies the path, which
    // therefore lies in the real home and not in the harness's folder.
    EXPECT_EQ(pfGetUserRoot(), (fs::path(entry->pw_dir) / ".local/share/veltrana").string());
    EXPECT_TRUE(harness->DebugContains("HOME is not set"));
}

// One copy of the game a folder: the lock is held by one process at a time and goes with the process, however
// it ends.
TEST_F(FileTest, TheFolderLockIsHeldByOneProcessAndGoesWithIt) {
    // The 0 stands for SIGTERM, chosen at the kill below. SIGKILL cannot be caught, so in that
    // round the holder has no chance to unlock.
    for (const int ending : {0, SIGKILL}) {
        // The parent's read blocks until the child has tried the lock and written its answer, so
        // the parent's own attempt cannot come first.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            const bool held = pfLockUserFolder() == TFolderLock::kHeld;
            // The child reports through the pipe because a failed expectation in a forked process
            // would not reach the parent's test result.
            const char answer = held ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            ::pause();   // until the parent ends it
            ::_exit(0);
        }
        char answer = 0;
        ASSERT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        EXPECT_EQ(answer, 'y') << "the first process takes the lock";
        EXPECT_EQ(pfLockUserFolder(), TFolderLock::kTaken) << "a second process finds it taken";
        ::kill(holder, ending == 0 ? SIGTERM : ending);
        // A signal only starts the holder's end. Waiting for it makes sure the process is gone
        // before the lock is tried again.
        int status = 0;
        ::waitpid(holder, &status, 0);
        EXPECT_EQ(pfLockUserFolder(), TFolderLock::kHeld) << "the lock went with the process (signal " << ending << ")";
        EXPECT_EQ(pfLockUserFolder(), TFolderLock::kHeld) << "taking it again in the same process holds";
        // The parent took the lock in the two checks above; it must let go here or the next
        // round's child would find it taken and answer 'n'.
        pfUnlockUserFolder();
    }
}
