// Folders and whole files in the player's folder, and the machine's description for a problem report.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <filesystem>
#include <string>

#include "base/system_info.h"
#include "base/user_folders.h"
#include "harness.h"

namespace fs = std::filesystem;
using PG50::TMakeFolder;

namespace {

// Runs the calls on the player's folder against a real one and checks the result on disk. The
// calls take names with "user:" in front, while User gives the path of the same file for the
// checks. The tests cover making and listing folders, then copying, writing, moving and removing
// files, with the reason for a failure handed back as text. The last test needs no folder: it
// checks how the distribution's name is read and what the system description holds.
class UserFoldersTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(); }
    fs::path User(const std::string& name) const { return harness->UserDir() / name; }
};

TEST_F(UserFoldersTest, AFolderIsMadeOnceAndANameInTheWayIsToldApart) {
    // Shared by all the calls below. Each failure is searched for different words, so a reason
    // left from an earlier call would not pass.
    std::string why;
    EXPECT_EQ(PG50::pfMakeUserFolder("user:reports", &why), TMakeFolder::kMade);
    EXPECT_TRUE(fs::is_directory(User("reports")));
    EXPECT_EQ(PG50::pfMakeUserFolder("user:reports", &why), TMakeFolder::kExists);
    harness->WriteUserFile("taken", "a file");
    EXPECT_EQ(PG50::pfMakeUserFolder("user:taken", &why), TMakeFolder::kFailed);
    EXPECT_NE(why.find("is a file, not a folder"), std::string::npos) << why;
    // Only the last folder of a name is made; a missing parent is a failure and is not created on
    // the way.
    EXPECT_EQ(PG50::pfMakeUserFolder("user:missing/inner", &why), TMakeFolder::kFailed);
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    EXPECT_EQ(PG50::pfMakeUserFolder("user:../outside", &why), TMakeFolder::kFailed);
    EXPECT_NE(why.find("refused"), std::string::npos) << why;
    // The refusal must come before anything is made, so the disk is checked as well as the answer.
    EXPECT_FALSE(fs::exists(harness->UserDir().parent_path() / "outside"));
}

TEST_F(UserFoldersTest, AListingHoldsTheFilesInNameOrder) {
    // Written with the later name first, so the order of writing cannot pass for the order of
    // names. The file in the inner folder must not appear, and neither must that folder.
    harness->WriteUserFile("replays/20270104-1002.rep", "b");
    harness->WriteUserFile("replays/20270104-0959.rep", "a");
    harness->WriteUserFile("replays/inner/x.rep", "not here");
    EXPECT_EQ(PG50::pfListUserFolder("user:replays"), (std::vector<std::string>{"20270104-0959.rep", "20270104-1002.rep"}));
    // A folder that does not exist and a name that is refused both give an empty list, so a caller
    // cannot tell them from an empty folder.
    EXPECT_TRUE(PG50::pfListUserFolder("user:none").empty());
    EXPECT_TRUE(PG50::pfListUserFolder("user:../").empty());
}

TEST_F(UserFoldersTest, CopiesAreWholeAndAFailureLeavesTheTargetAsItWas) {
    const char raw[] = "log\0with a zero\n\xff";
    // The length is given because the text has a zero byte after "log", where a plain conversion
    // would stop. The minus one leaves out the terminator, which makes 17 bytes.
    const std::string bytes(raw, sizeof raw - 1);
    harness->WriteUserFile("log.txt", bytes);
    harness->WriteUserFile("out/kept.txt", "kept");
    std::string why;
    ASSERT_TRUE(PG50::pfCopyUserFile("user:log.txt", "user:out/log.txt", &why)) << why;
    EXPECT_EQ(vtest::Harness::ReadFile(User("out/log.txt")), bytes);
    // No half-written file may stay beside the target after a copy that worked.
    EXPECT_FALSE(fs::exists(User("out/log.txt.part")));
    EXPECT_FALSE(PG50::pfCopyUserFile("user:none.txt", "user:out/kept.txt", &why));
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    // The source was missing, so the file already at the target must still hold its old contents.
    EXPECT_EQ(vtest::Harness::ReadFile(User("out/kept.txt")), "kept");
    EXPECT_FALSE(PG50::pfCopyUserFile("user:log.txt", "user:gone/log.txt", &why));
    EXPECT_FALSE(fs::exists(User("gone")));
    EXPECT_FALSE(PG50::pfCopyUserFile("user:log.txt", "user:../log.txt", &why));

    ASSERT_TRUE(PG50::pfWriteUserFile("user:out/new.txt", "new", &why)) << why;
    EXPECT_EQ(vtest::Harness::ReadFile(User("out/new.txt")), "new");
    EXPECT_FALSE(PG50::pfWriteUserFile("user:gone/new.txt", "new", &why));

    ASSERT_TRUE(PG50::pfMoveUserFile("user:out/new.txt", "user:moved.txt", &why)) << why;
    EXPECT_FALSE(fs::exists(User("out/new.txt")));
    EXPECT_EQ(vtest::Harness::ReadFile(User("moved.txt")), "new");
    // The move before took this file away, so there is no source left.
    EXPECT_FALSE(PG50::pfMoveUserFile("user:out/new.txt", "user:again.txt", &why));
    EXPECT_TRUE(PG50::pfRemoveUserFile("user:moved.txt"));
    EXPECT_FALSE(PG50::pfRemoveUserFile("user:moved.txt"));
}

// PRETTY_NAME is used when there is one, and otherwise NAME and VERSION joined by a space, or
// whichever of them is there. Quotes of both kinds, escaped characters and carriage returns are
// taken off. An ID alone gives an empty name, as do lines without a value or a key.
TEST(SystemInfo, TheDistributionIsReadAsOsReleaseWritesIt) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION=\"12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\r\nVERSION='39 (Workstation Edition)'\r\n", "Fedora 39 (Workstation Edition)"},
        {"# a comment\nNAME=\"Say \\\"hi\\\" \\\\ OS\"\n", "Say \"hi\" \\ OS"},
        {"VERSION=1.0\n", "1.0"},
        {"ID=debian\n", ""},
        {"", ""},
        {"PRETTY_NAME\nNAME=\n=x\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PG50::pfDistributionOf(c.text), c.name) << c.text;

    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    const std::string text = PG50::pfDescribeSystem();
    // Position 0 means the description starts with these words, not just that it holds them
    // somewhere.
    EXPECT_EQ(text.find("system: " + std::string(names.sysname) + " " + names.release), 0u) << text;
    EXPECT_NE(text.find(names.machine), std::string::npos) << text;
    EXPECT_NE(text.find("\ndistribution: "), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
