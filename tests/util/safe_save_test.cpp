// SPDX-License-Identifier: MIT
// The safe save: what lands in the file and what is kept (links, mode, owner), what is refused
// (devices, FIFOs, sockets, folders), and that a failure at any step, injected or on a full
// 64 kB tmpfs, leaves the old file whole and no temporary file behind.
#include "tests/formats/scratch_folder.h"
#include "util/safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

struct stat StatOf(const std::string& path)
{
    struct stat info
    {
    };
    if (lstat(path.c_str(), &info) != 0)
        info.st_mode = 0;
    return info;
}

class SafeSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.Created());
        folder = scratch.Path();
    }
    SaveResult Save(const std::string& path, const std::string& text)
    {
        return SaveFileSafely(path, text.data(), text.size());
    }
    std::vector<std::string> Entries() const { return scratch.Entries(); }
    testfiles::ScratchFolder scratch { "orvane-safe-save" };
    std::string folder;
};

TEST_F(SafeSaveTest, NewFileHoldsTheBytesAndFollowsTheUmask)
{
    const std::string path = folder + "/new.txt";
    const std::string text("line one\r\nzero \0 byte\r\n", 23);
    const mode_t previous = umask(027);
    const SaveResult saved = Save(path, text);
    umask(previous);
    ASSERT_TRUE(saved.Saved()) << saved.Reason();
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string> { "new.txt" }) << "no temporary file left";
    EXPECT_EQ(saved.Reason(), "");
}

TEST_F(SafeSaveTest, EmptyTextEmptiesTheFile)
{
    const std::string path = folder + "/old.txt";
    WriteFile(path, "old text");
    ASSERT_TRUE(Save(path, "").Saved());
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(SafeSaveTest, ReplacedFileKeepsItsModeWhateverTheUmask)
{
    const std::string path = folder + "/old.txt";
    WriteFile(path, std::string(100000, 'o'));
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    const mode_t previous = umask(077);
    const SaveResult saved = Save(path, "short");
    umask(previous);
    ASSERT_TRUE(saved.Saved()) << saved.Reason();
    EXPECT_EQ(ReadFile(path), "short");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
}

// Only the super-user may give a file to someone else; then the save keeps owner and group.
TEST_F(SafeSaveTest, ReplacedFileKeepsItsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user";
    const std::string path = folder + "/theirs.txt";
    WriteFile(path, "their text");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(Save(path, "new text").Saved());
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(path), "new text");
}

struct LinkCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // (link, what it points to)
    const char* saved; // the name given to the save
    const char* target; // the file that must receive the text
};

// The case's name in test listings and CTest names.
void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveThroughLinks : public SafeSaveTest, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(SaveThroughLinks, LinksStayAndTheirTargetGetsTheText)
{
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    WriteFile(folder + "/sub/target.txt", "old");
    for (const auto& [link, to] : GetParam().links)
        ASSERT_EQ(symlink(to.c_str(), (folder + "/" + link).c_str()), 0) << link;
    const SaveResult saved = Save(folder + "/" + GetParam().saved, "new text");
    ASSERT_TRUE(saved.Saved()) << saved.Reason();
    for (const auto& entry : GetParam().links)
        EXPECT_TRUE(S_ISLNK(StatOf(folder + "/" + entry.first).st_mode)) << entry.first;
    EXPECT_EQ(ReadFile(folder + "/" + GetParam().target), "new text");
    EXPECT_EQ(ReadFile(folder + "/" + GetParam().saved), "new text");
}

const LinkCase kLinks[] = {
    { "relative_into_a_folder", { { "link.txt", "sub/target.txt" } }, "link.txt",
        "sub/target.txt" },
    { "chain_of_two", { { "first.txt", "second.txt" }, { "second.txt", "sub/target.txt" } },
        "first.txt", "sub/target.txt" },
    { "dangling_creates_its_target", { { "link.txt", "sub/created.txt" } }, "link.txt",
        "sub/created.txt" },
};

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughLinks, ::testing::ValuesIn(kLinks),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// The absolute case needs the folder's name, known only when the test runs.
TEST_F(SafeSaveTest, AbsoluteLinkIntoAnotherFolder)
{
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    WriteFile(folder + "/sub/target.txt", "old");
    ASSERT_EQ(symlink((folder + "/sub/target.txt").c_str(), (folder + "/link.txt").c_str()), 0);
    ASSERT_TRUE(Save(folder + "/link.txt", "new text").Saved());
    EXPECT_TRUE(S_ISLNK(StatOf(folder + "/link.txt").st_mode));
    EXPECT_EQ(ReadFile(folder + "/sub/target.txt"), "new text");
    EXPECT_EQ(Entries(), (std::vector<std::string> { "link.txt", "sub" }));
}

TEST_F(SafeSaveTest, LinkLoopIsRefused)
{
    ASSERT_EQ(symlink("b", (folder + "/a").c_str()), 0);
    ASSERT_EQ(symlink("a", (folder + "/b").c_str()), 0);
    const SaveResult saved = Save(folder + "/a", "text");
    EXPECT_EQ(saved.failure, SaveFailure::Target);
    EXPECT_EQ(saved.error, ELOOP);
}

// Every name of a hard-linked file shows the new text: the file is written in place.
TEST_F(SafeSaveTest, HardLinkedFileKeepsAllItsNames)
{
    const std::string path = folder + "/report.txt";
    const std::string other = folder + "/other-name.txt";
    WriteFile(path, std::string(5000, 'o'));
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    const ino_t inode = StatOf(path).st_ino;
    for (const std::string& text : { std::string("shorter"), std::string(9000, 'n') }) {
        const SaveResult saved = Save(path, text);
        ASSERT_TRUE(saved.Saved()) << saved.Reason();
        EXPECT_EQ(ReadFile(path), text);
        EXPECT_EQ(ReadFile(other), text);
        EXPECT_EQ(StatOf(path).st_ino, inode);
        EXPECT_EQ(StatOf(path).st_nlink, 2u);
    }
    EXPECT_EQ(Entries(), (std::vector<std::string> { "other-name.txt", "report.txt" }));
}

// Devices, FIFOs and sockets are refused before anything is written, and stay what they are.
struct SpecialCase
{
    const char* name;
    mode_t type; // S_IFCHR, S_IFIFO or S_IFSOCK
    bool throughLink; // saved through a symbolic link to it
};

// The case's name in test listings and CTest names.
void PrintTo(const SpecialCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveOntoSpecialFile : public SafeSaveTest, public ::testing::WithParamInterface<SpecialCase>
{
protected:
    // Makes the special file; GTEST_SKIP when this user cannot.
    std::string MakeSpecial()
    {
        const std::string path = folder + "/special";
        switch (GetParam().type) {
        case S_IFCHR:
            // The null device, as a scratch node of our own where root may make one.
            if (geteuid() != 0)
                return "/dev/null";
            EXPECT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
            return path;
        case S_IFIFO:
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
            return path;
        default: {
            socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            EXPECT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            return path;
        }
        }
    }
    void TearDown() override
    {
        if (socketFd >= 0)
            close(socketFd);
    }
    int socketFd = -1;
};

TEST_P(SaveOntoSpecialFile, IsRefusedAsNotARegularFile)
{
    const std::string special = MakeSpecial();
    std::string path = special;
    if (GetParam().throughLink) {
        path = folder + "/link";
        ASSERT_EQ(symlink(special.c_str(), path.c_str()), 0);
    }
    const struct stat before = StatOf(special);
    const SaveResult saved = Save(path, "text that must not land anywhere");
    EXPECT_EQ(saved.failure, SaveFailure::NotRegularFile);
    EXPECT_EQ(saved.Reason(), "not a regular file: " + path);
    const struct stat after = StatOf(special);
    EXPECT_EQ(after.st_mode & S_IFMT, GetParam().type);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    if (GetParam().throughLink) {
        EXPECT_TRUE(S_ISLNK(StatOf(path).st_mode));
    }
    for (const std::string& name : Entries())
        EXPECT_EQ(name.find(".orvane-save"), std::string::npos) << "temporary file left";
}

const SpecialCase kSpecials[] = {
    { "character_device", S_IFCHR, false },
    { "character_device_through_a_link", S_IFCHR, true },
    { "fifo", S_IFIFO, false },
    { "fifo_through_a_link", S_IFIFO, true },
    { "socket", S_IFSOCK, false },
};

INSTANTIATE_TEST_SUITE_P(Specials, SaveOntoSpecialFile, ::testing::ValuesIn(kSpecials),
    [](const ::testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

struct UnreachableCase
{
    const char* name;
    const char* relativePath; // below the test folder
    SaveFailure failure;
    int error;
};

// The case's name in test listings and CTest names.
void PrintTo(const UnreachableCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveIntoNowhere : public SafeSaveTest, public ::testing::WithParamInterface<UnreachableCase>
{
};

TEST_P(SaveIntoNowhere, FailsWithTheSystemsReasonAndLeavesNothing)
{
    WriteFile(folder + "/plain", "a file, not a folder");
    ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0700), 0);
    const std::string path = folder + GetParam().relativePath;
    const SaveResult saved = Save(path, "text");
    EXPECT_EQ(saved.failure, GetParam().failure);
    EXPECT_EQ(saved.error, GetParam().error);
    // A temporary file that cannot be made names the folder that refused it, not the target.
    const std::string named = GetParam().failure == SaveFailure::Temporary
        ? "folder " + path.substr(0, path.rfind('/'))
        : path;
    EXPECT_EQ(saved.Reason(), std::string(strerror(GetParam().error)) + ": " + named);
    EXPECT_EQ(ReadFile(folder + "/plain"), "a file, not a folder");
    EXPECT_EQ(Entries(), (std::vector<std::string> { "folder", "plain" }));
}

const UnreachableCase kNowhere[] = {
    { "missing_folder", "/missing/report.txt", SaveFailure::Temporary, ENOENT },
    { "file_as_folder", "/plain/report.txt", SaveFailure::Target, ENOTDIR },
    { "folder_as_file", "/folder", SaveFailure::Target, EISDIR },
    { "folder_name_with_slash", "/folder/", SaveFailure::Target, EISDIR },
};

INSTANTIATE_TEST_SUITE_P(Paths, SaveIntoNowhere, ::testing::ValuesIn(kNowhere),
    [](const ::testing::TestParamInfo<UnreachableCase>& info) {
        return std::string(info.param.name);
    });

// Runs body in a child process, as an unprivileged throwaway user (nobody, 65534) when this
// process is root: root passes every permission check, so only another user shows what the
// file's mode allows. Returns body's exit code, 128 + the signal when a signal ended the child,
// or -1 when the child could not be made or become that user.
int InChildProcess(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (geteuid() == 0
            && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(200);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file this user may not write, in a folder everyone may write: the folder would allow
// replacing it, its mode does not. The save refuses it as cp does and leaves it as it was.
TEST_F(SafeSaveTest, FileTheUserMayNotWriteIsRefused)
{
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const std::string path = folder + "/read-only.txt";
    WriteFile(path, "kept text");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const struct stat before = StatOf(path);
    const int code = InChildProcess([&path] {
        const std::string text = "new text";
        const SaveResult saved = SaveFileSafely(path, text.data(), text.size());
        if (saved.failure != SaveFailure::NotWritable)
            return 1;
        if (saved.error != EACCES)
            return 2;
        return saved.Reason() == std::string(strerror(EACCES)) + ": " + path ? 0 : 3;
    });
    if (code == 200)
        GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(path), "kept text");
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(Entries(), std::vector<std::string> { "read-only.txt" }) << "no temporary file";
}

// A folder this user may not write: the file in it may be written, but the new file cannot be
// made beside it; the reason names the folder.
TEST_F(SafeSaveTest, FolderTheUserMayNotWriteIsNamed)
{
    const std::string path = folder + "/open.txt";
    WriteFile(path, "kept text");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const int code = InChildProcess([this, &path] {
        const std::string text = "new text";
        const SaveResult saved = SaveFileSafely(path, text.data(), text.size());
        if (saved.failure != SaveFailure::Temporary || saved.error != EACCES)
            return 1;
        if (saved.Reason() != std::string(strerror(EACCES)) + ": folder " + folder)
            return 2;
        return saved.Cause()
                == std::string(strerror(EACCES)) + " (no new file can be created in " + folder + ")"
            ? 0
            : 3;
    });
    chmod(folder.c_str(), 0700);
    if (code == 200)
        GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(path), "kept text");
}

// A text beyond the file-size limit: the write fails with EFBIG instead of the limit's signal
// ending the process half-way, the new file is removed and the old one stays whole.
TEST_F(SafeSaveTest, FileSizeLimitFailsTheSaveWithoutEndingTheProcess)
{
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const std::string path = folder + "/limited.txt";
    WriteFile(path, "kept text");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const int code = InChildProcess([&path] {
        const rlimit limit { 4096, 4096 };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 1;
        const std::string text(100000, 'x');
        const SaveResult saved = SaveFileSafely(path, text.data(), text.size());
        if (saved.failure != SaveFailure::Write || saved.error != EFBIG)
            return 2;
        // The process goes on: a later small save succeeds.
        return SaveFileSafely(path + ".small", "ok", 2).Saved() ? 0 : 3;
    });
    if (code == 200)
        GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(code, 0) << "128 + " << code - 128 << " is the signal that ended the save";
    EXPECT_EQ(ReadFile(path), "kept text");
    EXPECT_EQ(Entries(), (std::vector<std::string> { "limited.txt", "limited.txt.small" }))
        << "no temporary file";
}

TEST(SafeSaveNoPath, EmptyPathIsRefused)
{
    const SaveResult saved = SaveFileSafely("", "x", 1);
    EXPECT_EQ(saved.failure, SaveFailure::NoPath);
    EXPECT_EQ(saved.Reason(), "no file name");
}

// Injected writes: a disk that fills after some bytes, a write that takes a few bytes at a time
// and, for a hard-linked file, a failure while the text is copied into it.
int writeCalls = 0;

ssize_t DiskFullAfter100Bytes(int fd, const void* data, size_t size)
{
    static size_t written = 0;
    if (writeCalls++ == 0)
        written = 0;
    if (written >= 100) {
        errno = ENOSPC;
        return -1;
    }
    const size_t part = std::min(size, 100 - written);
    const ssize_t n = ::write(fd, data, part);
    if (n > 0)
        written += static_cast<size_t>(n);
    return n;
}

ssize_t SevenBytesAtATime(int fd, const void* data, size_t size)
{
    ++writeCalls;
    if (writeCalls % 3 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, std::min<size_t>(size, 7));
}

ssize_t FailsOnHardLinkedFile(int fd, const void* data, size_t size)
{
    struct stat info
    {
    };
    fstat(fd, &info);
    if (info.st_nlink > 1) {
        // Part of the text arrives, then the device fails.
        const ssize_t ignored = ::write(fd, data, std::min<size_t>(size, 10));
        (void)ignored;
        errno = EIO;
        return -1;
    }
    return ::write(fd, data, size);
}

TEST_F(SafeSaveTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporaryFile)
{
    const std::string path = folder + "/report.txt";
    WriteFile(path, "the good report");
    writeCalls = 0;
    ScopedSaveWrite failing(&DiskFullAfter100Bytes);
    const SaveResult saved = Save(path, std::string(5000, 'n'));
    EXPECT_EQ(saved.failure, SaveFailure::Write);
    EXPECT_EQ(saved.error, ENOSPC);
    EXPECT_EQ(saved.Reason(), std::string(strerror(ENOSPC)) + ": " + path);
    EXPECT_EQ(saved.Cause(), strerror(ENOSPC));
    EXPECT_EQ(ReadFile(path), "the good report");
    EXPECT_EQ(Entries(), std::vector<std::string> { "report.txt" });
}

TEST_F(SafeSaveTest, FailedWriteCreatesNoNewFile)
{
    writeCalls = 0;
    ScopedSaveWrite failing(&DiskFullAfter100Bytes);
    EXPECT_EQ(Save(folder + "/new.txt", std::string(5000, 'n')).failure, SaveFailure::Write);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SafeSaveTest, ShortAndInterruptedWritesStillSaveEverything)
{
    const std::string path = folder + "/report.txt";
    const std::string text(1000, 'x');
    writeCalls = 0;
    ScopedSaveWrite slow(&SevenBytesAtATime);
    ASSERT_TRUE(Save(path, text).Saved());
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_GT(writeCalls, 1000 / 7);
}

TEST_F(SafeSaveTest, FailedCopyIntoAHardLinkedFileNamesWhereTheTextIs)
{
    const std::string path = folder + "/report.txt";
    ASSERT_EQ(mkdir((folder + "/elsewhere").c_str(), 0700), 0);
    WriteFile(path, "the good report");
    ASSERT_EQ(link(path.c_str(), (folder + "/elsewhere/same.txt").c_str()), 0);
    const std::string text(3000, 'n');
    ScopedSaveWrite failing(&FailsOnHardLinkedFile);
    const SaveResult saved = Save(path, text);
    EXPECT_EQ(saved.failure, SaveFailure::LinkedCopy);
    EXPECT_EQ(saved.error, EIO);
    ASSERT_FALSE(saved.completeTextAt.empty());
    EXPECT_EQ(ReadFile(saved.completeTextAt), text);
    EXPECT_EQ(saved.Reason(),
        std::string(strerror(EIO)) + ": " + path + "; the complete text is in "
            + saved.completeTextAt);
    EXPECT_EQ(StatOf(path).st_nlink, 2u) << "the link is kept";
}

TEST_F(SafeSaveTest, ReplacingWriteFunctionEndsWithItsScope)
{
    {
        writeCalls = 0;
        ScopedSaveWrite failing(&DiskFullAfter100Bytes);
    }
    ASSERT_TRUE(Save(folder + "/after.txt", std::string(5000, 'a')).Saved());
    EXPECT_EQ(ReadFile(folder + "/after.txt"), std::string(5000, 'a'));
}

// A real full disk: a 64 kB tmpfs mounted for the test (root only, as CI runs).
class FullDisk : public SafeSaveTest
{
protected:
    void SetUp() override
    {
        SafeSaveTest::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        disk = folder + "/disk";
        ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            umount2(disk.c_str(), MNT_DETACH);
    }
    std::vector<std::string> DiskEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Fills the disk with a file until a write fails.
    void Fill()
    {
        const int fd = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) { }
        close(fd);
    }
    std::string disk;
    bool mounted = false;
};

TEST_F(FullDisk, ReportTooLargeForTheDiskKeepsTheOldOne)
{
    const std::string path = disk + "/good.txt";
    const std::string good(3000, 'g');
    ASSERT_TRUE(Save(path, good).Saved());
    const SaveResult saved = Save(path, std::string(100000, 'n'));
    EXPECT_EQ(saved.failure, SaveFailure::Write);
    EXPECT_EQ(saved.Reason(), std::string(strerror(ENOSPC)) + ": " + path);
    EXPECT_EQ(ReadFile(path), good);
    EXPECT_EQ(DiskEntries(), std::vector<std::string> { "good.txt" });
}

TEST_F(FullDisk, FullDiskKeepsTheOldFile)
{
    const std::string path = disk + "/good.txt";
    const std::string good(3000, 'g');
    ASSERT_TRUE(Save(path, good).Saved());
    Fill();
    const SaveResult saved = Save(path, std::string(3000, 'n'));
    EXPECT_FALSE(saved.Saved());
    EXPECT_EQ(saved.error, ENOSPC);
    EXPECT_EQ(ReadFile(path), good);
    EXPECT_EQ(DiskEntries(), (std::vector<std::string> { "filler", "good.txt" }));
}

// The text of a hard-linked file is copied in place only once the room for it is reserved: a
// text that fits in the temporary file but not twice on the disk leaves both names whole.
TEST_F(FullDisk, HardLinkedFileIsNotTouchedWhenItsTextDoesNotFit)
{
    const std::string path = disk + "/good.txt";
    const std::string other = disk + "/other.txt";
    const std::string good(20000, 'g');
    ASSERT_TRUE(Save(path, good).Saved());
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);

    const SaveResult tooLarge = Save(path, std::string(40000, 'n'));
    EXPECT_EQ(tooLarge.failure, SaveFailure::Replace);
    EXPECT_EQ(tooLarge.error, ENOSPC);
    EXPECT_TRUE(tooLarge.completeTextAt.empty());
    EXPECT_EQ(ReadFile(path), good);
    EXPECT_EQ(ReadFile(other), good);
    EXPECT_EQ(DiskEntries(), (std::vector<std::string> { "good.txt", "other.txt" }));

    const std::string fits(24000, 'y');
    ASSERT_TRUE(Save(path, fits).Saved());
    EXPECT_EQ(ReadFile(other), fits);
    EXPECT_EQ(DiskEntries(), (std::vector<std::string> { "good.txt", "other.txt" }));
}

// A save whose content a writer produces in the new file: written in pieces with a seek back
// (as a sound file's header is completed), into a new file, over a file and into a hard-linked
// file; a failing writer leaves the old file and no temporary file.
class StreamedSave : public SafeSaveTest
{
protected:
    // Writes "head" as a placeholder, the body in pieces, then the head's real bytes.
    static int WriteInPieces(int fd, const std::string& body)
    {
        if (write(fd, "....", 4) != 4)
            return errno;
        for (size_t at = 0; at < body.size(); at += 1000) {
            const size_t n = std::min<size_t>(1000, body.size() - at);
            if (write(fd, body.data() + at, n) != static_cast<ssize_t>(n))
                return errno;
        }
        if (pwrite(fd, "HEAD", 4, 0) != 4)
            return errno;
        return 0;
    }
};

TEST_F(StreamedSave, NewReplacedAndHardLinkedFilesGetTheWholeContent)
{
    const std::string body(25000, 'b');
    const std::string path = folder + "/out.wav";
    const std::string other = folder + "/other.wav";
    for (int round = 0; round < 3; ++round) {
        if (round == 2) {
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        }
        const SaveResult saved
            = SaveFileSafelyWith(path, [&](int fd) { return WriteInPieces(fd, body); });
        ASSERT_TRUE(saved.Saved()) << saved.Reason();
        EXPECT_EQ(ReadFile(path), "HEAD" + body);
    }
    EXPECT_EQ(ReadFile(other), "HEAD" + body);
    EXPECT_EQ(StatOf(path).st_nlink, 2u);
    EXPECT_EQ(Entries(), (std::vector<std::string> { "other.wav", "out.wav" }));
}

TEST_F(StreamedSave, FailingWriterKeepsTheOldFile)
{
    const std::string path = folder + "/out.wav";
    WriteFile(path, "old");
    for (const int error : { ECANCELED, EIO }) {
        const SaveResult saved = SaveFileSafelyWith(path, [&](int fd) {
            WriteInPieces(fd, "partial");
            return error;
        });
        EXPECT_EQ(saved.failure, SaveFailure::Write);
        EXPECT_EQ(saved.error, error);
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_EQ(Entries(), (std::vector<std::string> { "out.wav" }));
    }
    const SaveResult device = SaveFileSafelyWith("/dev/null", [](int) { return 0; });
    EXPECT_EQ(device.failure, SaveFailure::NotRegularFile);
}

} // namespace
