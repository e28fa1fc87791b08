// SPDX-License-Identifier: GPL-3.0-or-later
// The careful file layer as an attacker meets it: pipes, devices, folders and links where a file
// belongs, files too large, links planted where the game writes, and writes failed at each step.
#include "engine/core/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using hh::FileRead;
using hh::FileStep;
using hh::FolderRule;

namespace {

// Follows links, and gives an empty string for a file that cannot be opened. A comparison with
// real text therefore also shows that the file is there.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next step looks at it. An existing file is cut to nothing first.
void Put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class FilesTest : public ::testing::Test {
protected:
    hh::test::TempFolder tmp{"hh-files"};
    fs::path Dir() const { return tmp.Path(); }
    // The hook is shared by the whole process, and the one set below refers to a test's local
    // variables. Clearing it here also covers a test that left early through an ASSERT.
    void TearDown() override { hh::SetFileStepHook({}); }
};

struct ReadCase {
    const char* Name;
    // Sets up the thing to read inside the test's folder and returns the path to hand to ReadFile.
    std::function<fs::path(const fs::path& dir)> Make;
    bool FollowLinks;
    FileRead::Status Expect;
    const char* Says; // part of the error
};

const ReadCase kReadCases[] = {
    {"AFile",
     [](const fs::path& d) {
         Put(d / "f", "hello");
         return d / "f";
     },
     true, FileRead::Status::Ok, ""},
    {"Nothing", [](const fs::path& d) { return d / "none"; }, true, FileRead::Status::Missing,
     "does not exist"},
    {"APipeWithNoWriter",
     [](const fs::path& d) {
         // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody
         // does here, so a plain open would hang the test instead of failing it.
         mkfifo((d / "p").c_str(), 0600);
         return d / "p";
     },
     true, FileRead::Status::Refused, "is a pipe"},
    {"AFolder",
     [](const fs::path& d) {
         fs::create_directory(d / "sub");
         return d / "sub";
     },
     true, FileRead::Status::Refused, "is a folder"},
    {"AnEndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); }, true,
     FileRead::Status::Refused, "is a device"},
    {"OneByteOverTheCap",
     [](const fs::path& d) {
         // The test reads with a cap of 1024, so 1025 bytes is the smallest size that must be
         // refused.
         Put(d / "big", std::string(1025, 'x'));
         return d / "big";
     },
     true, FileRead::Status::Refused, "larger than 1024 bytes"},
    {"ALinkWhereLinksAreRefused",
     [](const fs::path& d) {
         // The same file and link as in the row after this one; only the FollowLinks flag differs,
         // so it alone decides between Refused and Ok.
         Put(d / "real", "x");
         fs::create_symlink(d / "real", d / "link");
         return d / "link";
     },
     false, FileRead::Status::Refused, "symbolic link"},
    {"ALinkToAFileElsewhere",
     [](const fs::path& d) {
         Put(d / "real", "linked");
         fs::create_symlink(d / "real", d / "link");
         return d / "link";
     },
     true, FileRead::Status::Ok, ""},
};

// FilesTest is already a gtest Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class ReadTest : public FilesTest, public ::testing::WithParamInterface<ReadCase> {};

} // namespace

TEST_P(ReadTest, ReadsOnlyRegularFilesUpToTheCapAndNeverWaits) {
    const ReadCase& c = GetParam();
    const fs::path p = c.Make(Dir());
    const FileRead r = hh::ReadFile(p, 1024, c.FollowLinks);
    EXPECT_EQ(r.State, c.Expect) << r.Error;
    if (c.Expect == FileRead::Status::Ok) {
        EXPECT_EQ(r.Bytes, Slurp(p));
        EXPECT_TRUE(r.Error.empty());
    } else {
        // A refused or missing file yields no bytes at all, not even a part, and the error has to
        // name the path as well as the reason.
        EXPECT_TRUE(r.Bytes.empty());
        EXPECT_NE(r.Error.find(hh::PrintablePath(p)), std::string::npos) << r.Error;
        EXPECT_NE(r.Error.find(c.Says), std::string::npos) << r.Error;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilesTest, AWriteReplacesAPlantedLinkInsteadOfWritingThroughIt) {
    const fs::path victim = Dir() / "victim";
    Put(victim, "precious");
    // Links are planted both at the final name and at the name used for staging, because the write
    // goes through both. Either one, if followed, would overwrite the victim.
    for (const fs::path& link : {Dir() / "out.bin", hh::StagedFile::StagedPath(Dir() / "out.bin")})
        fs::create_symlink(victim, link);
    std::string why;
    ASSERT_TRUE(hh::WriteFile(Dir() / "out.bin", "new", FolderRule::Own, &why)) << why;
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(Dir() / "out.bin"));
    EXPECT_EQ(Slurp(Dir() / "out.bin"), "new");
    // symlink_status looks at the link itself. A plain exists(path) follows links and would call a
    // dangling one absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(hh::StagedFile::StagedPath(Dir() / "out.bin"))));
}

TEST_F(FilesTest, TheGamesOwnFolderIsMadeButALinkedOrOpenOneIsRefused) {
    std::string why;
    // Under the Own rule a missing folder is made on the way.
    EXPECT_TRUE(hh::WriteFile(Dir() / "made" / "x", "1", FolderRule::Own, &why)) << why;
    EXPECT_EQ(Slurp(Dir() / "made" / "x"), "1");

    fs::create_directory(Dir() / "elsewhere");
    fs::create_directory_symlink(Dir() / "elsewhere", Dir() / "linked");
    EXPECT_FALSE(hh::WriteFile(Dir() / "linked" / "x", "1", FolderRule::Own, &why));
    EXPECT_NE(why.find("is no folder"), std::string::npos) << why;
    // The refusal must come before anything is written, so the folder behind the link is still
    // empty.
    EXPECT_TRUE(fs::is_empty(Dir() / "elsewhere"));
    // A folder the player names may be a link: it is theirs.
    EXPECT_TRUE(hh::WriteFile(Dir() / "linked" / "x", "1", FolderRule::AsNamed, &why)) << why;

    fs::create_directory(Dir() / "open");
    // chmod sets exactly these bits, whereas the mode of a newly made folder is narrowed by the
    // umask.
    chmod((Dir() / "open").c_str(), 0777);
    EXPECT_FALSE(hh::WriteFile(Dir() / "open" / "x", "1", FolderRule::Own, &why));
    EXPECT_NE(why.find("written by anyone"), std::string::npos) << why;
    chmod((Dir() / "open").c_str(), 01777); // /tmp's kind: nobody else can replace our files
    EXPECT_TRUE(hh::WriteFile(Dir() / "open" / "x", "1", FolderRule::Own, &why)) << why;
}

TEST_F(FilesTest, AWriteThatFailsAtAnyStepLeavesTheOldFileAndNoLeftover) {
    const fs::path target = Dir() / "data.bin";
    for (FileStep failAt : {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
        // Each round starts from the same old file, so what is checked afterwards belongs to this
        // step alone.
        Put(target, "old");
        // The hook is asked at each step, and returning false makes that step fail. The steps
        // before failAt go through, so a later failAt leaves more work to undo.
        hh::SetFileStepHook([&](FileStep step, const fs::path&) { return step != failAt; });
        std::string why;
        EXPECT_FALSE(hh::WriteFile(target, std::string(5000, 'n'), FolderRule::Own, &why));
        EXPECT_NE(why.find(hh::PrintablePath(target)), std::string::npos) << why;
        EXPECT_EQ(Slurp(target), "old");
        // The target must be the only entry in the folder; a default directory_iterator marks the
        // end of the listing.
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1)
            << "a staged file was left behind after failing at step " << static_cast<int>(failAt);
    }
}

TEST_F(FilesTest, AFullDiskOrAnUnwritableFolderIsReportedNotPassedAsDone) {
    std::string why;
    // Even as root: the device is no file to replace, and nothing is made beside it.
    EXPECT_FALSE(hh::WriteFile("/dev/full", "x", FolderRule::AsNamed, &why));
    EXPECT_NE(why.find("/dev/full"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(hh::StagedFile::StagedPath("/dev/full")));
    // The path must still be a character device. Renaming a staged file over it would have put an
    // ordinary file in its place.
    struct stat st {};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    mkfifo((Dir() / "pipe").c_str(), 0600);
    // Opening a pipe for writing normally waits for a reader, so this call has to refuse the pipe
    // without waiting on it.
    EXPECT_FALSE(hh::WriteFile(Dir() / "pipe", "x", FolderRule::AsNamed, &why));
    EXPECT_TRUE(fs::is_fifo(Dir() / "pipe"));
    // AsNamed does not make a missing folder, unlike Own: the write fails and the folder is still
    // absent afterwards.
    EXPECT_FALSE(hh::WriteFile(Dir() / "missing" / "x", "x", FolderRule::AsNamed, &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(Dir() / "missing"));
}

TEST_F(FilesTest, AStagedFileWaitsForItsCommitAndGoesWhenDropped) {
    const fs::path target = Dir() / "best";
    Put(target, "old");
    std::string why;
    {
        // The new text waits under the staged name while the target keeps the old one. The object
        // is dropped at the end of the block without a commit, which must remove the staged file.
        hh::StagedFile staged = hh::StagedFile::Write(target, "new", FolderRule::Own, &why);
        ASSERT_TRUE(staged) << why;
        EXPECT_EQ(Slurp(target), "old");
        EXPECT_EQ(Slurp(hh::StagedFile::StagedPath(target)), "new");
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_FALSE(fs::exists(hh::StagedFile::StagedPath(target)));

    hh::StagedFile staged = hh::StagedFile::Write(target, "new", FolderRule::Own, &why);
    // The pending write passes to the new object, which must be able to commit it. The emptied one
    // lives on to the end of the test beside it.
    hh::StagedFile moved = std::move(staged);
    ASSERT_TRUE(moved.Commit(&why)) << why;
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_FALSE(fs::exists(hh::StagedFile::StagedPath(target)));
}
