// SPDX-License-Identifier: MIT
// Saving a report: the file holds exactly the report, replaces an old one whole, and a save
// that cannot be completed shows "Could not create File!" with the reason on the next line and
// leaves the old file as it was.
#include "formats/report_writer.h"
#include "tests/formats/report_fixture.h"
#include "tests/formats/scratch_folder.h"
#include "util/safe_save.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

// The two lines of a failed save: the system's message and the reason with the file's name.
std::vector<std::string> CouldNotCreate(int error, const std::string& path)
{
    return { std::string("Could not create File!\n") + strerror(error) + ": " + path };
}

class SaveReportFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.Created());
        folder = scratch.Path();
        bench.spec = { kButterworth, kLowPass, 1, 36, 0.1, 48000, 1000, 0, 60 };
        bench.design.nbPoles = 1;
        bench.design.nbCoefs = 2;
        bench.design.nbSections = 1;
        bench.design.biquads[0] = { -0.5, 0, 0.25, 0.25, 0 };
    }
    std::vector<std::string> Entries() const { return scratch.Entries(); }
    testfiles::ScratchFolder scratch { "orvane-save" };
    std::string folder;
    ReportBench bench;
};

TEST_F(SaveReportFileTest, WritesTheReportOfTheMode)
{
    const std::string path = folder + "/design.txt";
    ASSERT_EQ(SaveReportFile(bench.Context(), path.c_str()), 1);
    EXPECT_EQ(ReadFile(path), bench.Text());
    EXPECT_EQ(bench.Text().rfind("Orvane Filter Designed", 0), 0u);
    EXPECT_EQ(bench.Text().substr(bench.Text().size() - 4), "\r\n\r\n");

    bench.analyzerMode = true;
    ASSERT_EQ(SaveReportFile(bench.Context(), path.c_str()), 1);
    EXPECT_EQ(ReadFile(path).rfind("SAMPLING FREQUENCY\r\n", 0), 0u);
    EXPECT_EQ(Entries(), std::vector<std::string> { "design.txt" }) << "no temporary file left";
    EXPECT_TRUE(bench.sink.messages.empty());
}

TEST_F(SaveReportFileTest, ReplacesALongerFileCompletelyAndKeepsItsPermissions)
{
    const std::string path = folder + "/old.txt";
    WriteFile(path, std::string(200000, 'o'));
    chmod(path.c_str(), 0640);
    ASSERT_EQ(SaveReportFile(bench.Context(), path.c_str()), 1);
    EXPECT_EQ(ReadFile(path), bench.Text());
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SaveReportFileTest, NewFileFollowsTheUmask)
{
    const mode_t previous = umask(022);
    const std::string path = folder + "/new.txt";
    const int saved = SaveReportFile(bench.Context(), path.c_str());
    umask(previous);
    ASSERT_EQ(saved, 1);
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(SaveReportFileTest, WritesThroughASymbolicLink)
{
    const std::string target = folder + "/target.txt";
    const std::string link = folder + "/link.txt";
    WriteFile(target, "old");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(SaveReportFile(bench.Context(), link.c_str()), 1);
    struct stat info
    {
    };
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFile(target), bench.Text());
}

struct UnwritableCase
{
    const char* name;
    const char* relativePath; // below the test folder
    int error;
};

void PrintTo(const UnwritableCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveIntoNowhere : public SaveReportFileTest,
                        public ::testing::WithParamInterface<UnwritableCase>
{
};

TEST_P(SaveIntoNowhere, ShowsCouldNotCreateFile)
{
    WriteFile(folder + "/plain", "a file, not a folder");
    ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0700), 0);
    const std::string path = folder + GetParam().relativePath;
    EXPECT_EQ(SaveReportFile(bench.Context(), path.c_str()), 0);
    // A folder in which no new file can be made is named itself.
    const std::string named
        = GetParam().error == ENOENT ? "folder " + path.substr(0, path.rfind('/')) : path;
    EXPECT_EQ(bench.sink.messages, CouldNotCreate(GetParam().error, named));
    EXPECT_EQ(ReadFile(folder + "/plain"), "a file, not a folder");
    EXPECT_EQ(Entries().size(), 2u) << "nothing was left behind";
}

const UnwritableCase kNowhere[] = {
    { "missing_folder", "/missing/report.txt", ENOENT },
    { "file_as_folder", "/plain/report.txt", ENOTDIR },
    { "folder_as_file", "/folder", EISDIR },
    { "empty_name_in_folder", "/", EISDIR },
};

INSTANTIATE_TEST_SUITE_P(Paths, SaveIntoNowhere, ::testing::ValuesIn(kNowhere),
    [](const testing::TestParamInfo<UnwritableCase>& info) {
        return std::string(info.param.name);
    });

// Runs the save as an ordinary user: in a child process that gives up the super-user's rights
// (which ignore permissions) when the tests run with them. Returns the save's result, or -1.
// named is the file or folder that the message names.
int SaveAsOrdinaryUser(ReportBench& bench, const std::string& path, const std::string& named)
{
    if (geteuid() != 0)
        return SaveReportFile(bench.Context(), path.c_str());
    const pid_t child = fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(100);
        const int saved = SaveReportFile(bench.Context(), path.c_str());
        const bool shown = bench.sink.messages == CouldNotCreate(EACCES, named);
        _exit(saved == 0 && shown ? 0 : 10 + saved);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    if (WEXITSTATUS(status) == 100)
        return -1;
    // The child showed the message and failed, as the direct call would.
    if (WEXITSTATUS(status) == 0)
        bench.sink.messages = CouldNotCreate(EACCES, named);
    return WEXITSTATUS(status) == 0 ? 0 : WEXITSTATUS(status) - 10;
}

TEST_F(SaveReportFileTest, ReadOnlyFolderKeepsTheOldFile)
{
    const std::string path = folder + "/old.txt";
    WriteFile(path, "previous report");
    // The file itself may be written; the folder refuses the new file beside it.
    chmod(path.c_str(), 0666);
    chmod(folder.c_str(), 0555);
    const int saved = SaveAsOrdinaryUser(bench, path, "folder " + folder);
    chmod(folder.c_str(), 0700);
    ASSERT_NE(saved, -1) << "could not run the save as an ordinary user";
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(bench.sink.messages, CouldNotCreate(EACCES, "folder " + folder));
    EXPECT_EQ(ReadFile(path), "previous report");
    EXPECT_EQ(Entries(), std::vector<std::string> { "old.txt" });
}

// A file the user may not write, in a folder that would let the save replace it: refused as
// cp refuses it, and the file stays as it was, with its owner.
TEST_F(SaveReportFileTest, FileTheUserMayNotWriteIsRefused)
{
    chmod(folder.c_str(), 0777);
    const std::string path = folder + "/theirs.txt";
    WriteFile(path, "previous report");
    chmod(path.c_str(), 0444);
    const int saved = SaveAsOrdinaryUser(bench, path, path);
    chmod(folder.c_str(), 0700);
    ASSERT_NE(saved, -1) << "could not run the save as an ordinary user";
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(bench.sink.messages, CouldNotCreate(EACCES, path));
    EXPECT_EQ(ReadFile(path), "previous report");
    EXPECT_EQ(Entries(), std::vector<std::string> { "theirs.txt" });
}

// A write that fails after the file was created (here: the file-size limit, which stops the
// super-user too, as a full disk would) is a failed save, and the old file stays whole.
TEST_F(SaveReportFileTest, FailedWriteKeepsTheOldFile)
{
    const std::string path = folder + "/old.txt";
    const std::string previous(5000, 'p');
    WriteFile(path, previous);

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = SaveReportFile(bench.Context(), path.c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(bench.sink.messages, CouldNotCreate(EFBIG, path));
    EXPECT_EQ(ReadFile(path), previous);
    EXPECT_EQ(Entries(), std::vector<std::string> { "old.txt" }) << "the partial file is removed";
}

// A disk that fills while the report is written (an injected write failure, as any user can
// run it): the old report stays whole and the message says why.
ssize_t NoSpaceLeft(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

TEST_F(SaveReportFileTest, FullDiskSaysSoAndKeepsTheOldFile)
{
    const std::string path = folder + "/good.txt";
    WriteFile(path, "the good report");
    ScopedSaveWrite full(&NoSpaceLeft);
    EXPECT_EQ(SaveReportFile(bench.Context(), path.c_str()), 0);
    EXPECT_EQ(bench.sink.messages, CouldNotCreate(ENOSPC, path));
    EXPECT_EQ(ReadFile(path), "the good report");
    EXPECT_EQ(Entries(), std::vector<std::string> { "good.txt" });
}

TEST_F(SaveReportFileTest, FifoIsRefusedAsNotARegularFile)
{
    const std::string path = folder + "/pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(SaveReportFile(bench.Context(), path.c_str()), 0);
    EXPECT_EQ(bench.sink.messages,
        std::vector<std::string> { "Could not create File!\nnot a regular file: " + path });
    struct stat info
    {
    };
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Entries(), std::vector<std::string> { "pipe" });
}

TEST_F(SaveReportFileTest, HardLinkedReportKeepsBothNames)
{
    const std::string path = folder + "/report.txt";
    const std::string other = folder + "/backup.txt";
    WriteFile(path, "old report");
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    ASSERT_EQ(SaveReportFile(bench.Context(), path.c_str()), 1);
    EXPECT_EQ(ReadFile(path), bench.Text());
    EXPECT_EQ(ReadFile(other), bench.Text());
}

TEST_F(SaveReportFileTest, RefusedReportWritesNoFile)
{
    bench.designMade = false;
    const std::string path = folder + "/none.txt";
    EXPECT_EQ(SaveReportFile(bench.Context(), path.c_str()), 0);
    EXPECT_EQ(bench.sink.messages, std::vector<std::string> { "No filter designed!" });
    EXPECT_TRUE(Entries().empty());
}

} // namespace
