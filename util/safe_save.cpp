// SPDX-License-Identifier: MIT
// Saving bytes to a file through a complete, flushed temporary file beside it; the rules are
// listed with SaveFileSafely in safe_save.h.
#include "util/safe_save.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

ssize_t SystemWrite(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

thread_local SaveWriteFunction currentWrite = &SystemWrite;

// Links nested deeper than this are refused as the kernel refuses them (ELOOP).
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return file.substr(0, slash);
}

// The file that path finally names, following symbolic links as open(2) would, so that a link
// stays a link and what it points to receives the text. exists tells whether that file exists;
// info holds its lstat when it does. Returns 0 or an errno.
int ResolveTarget(const std::string& path, std::string& target, struct stat& info, bool& exists)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return errno;
            // A name that does not exist yet (also the end of a dangling link) is created; a
            // missing folder on the way shows when the temporary file is created there.
            target = current;
            exists = false;
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current;
            exists = true;
            return 0;
        }
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (length < 0)
            return errno;
        if (length == 0)
            return ENOENT;
        const std::string next(buffer, static_cast<size_t>(length));
        current = next[0] == '/' ? next : FolderOf(current) + "/" + next;
    }
    return ELOOP;
}

// Creates a new, empty file in folder under a name nobody uses; -1 with errno when none can be
// created. The mode 0666 goes through the umask, as for any newly created file.
int CreateTemporary(const std::string& folder, std::string& name)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const unsigned long tag = static_cast<unsigned long>(now.tv_nsec)
            ^ (static_cast<unsigned long>(getpid()) << 20) ^ (++counter * 2654435761u);
        char suffix[32];
        snprintf(suffix, sizeof suffix, "/.orvane-save-%08lx", tag & 0xffffffffUL);
        name = folder + suffix;
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The replaced file's owner and group where this process may set them (root may set both, an
// owner may set a group it belongs to), then its permission bits. The owner comes first because
// changing it clears the set-user-ID and set-group-ID bits.
void KeepOwnerAndMode(int fd, const struct stat& old)
{
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && old.st_gid != getegid()) {
            const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            (void)ignored;
        }
    }
    fchmod(fd, old.st_mode & 07777);
}

// All of data through the current write function; false with errno set on failure.
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = currentWrite(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes a rename durable; the new text is in place already, so a failure here does not fail
// the save.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Writing beyond the file-size limit raises SIGXFSZ, whose default action ends the process and
// leaves the temporary file behind. While a save runs the signal is blocked on its thread, so
// the write fails with EFBIG and the save cleans up; a signal raised meanwhile is taken before
// the thread's mask is restored, and a mask that blocked it already is left alone.
class FileSizeSignalHeld
{
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&fileSize);
        sigaddset(&fileSize, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &fileSize, &previous);
    }
    ~FileSizeSignalHeld()
    {
        if (!sigismember(&previous, SIGXFSZ)) {
            sigset_t pending;
            sigemptyset(&pending);
            const timespec now {};
            if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ))
                sigtimedwait(&fileSize, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t fileSize;
    sigset_t previous;
};

SaveResult Failed(SaveResult result, SaveFailure failure, int error)
{
    result.failure = failure;
    result.error = error;
    return result;
}

// Removes the temporary file and reports the failure of a step that left the target whole.
SaveResult FailedBeforeTarget(
    SaveResult result, SaveFailure failure, int error, const std::string& temporary)
{
    unlink(temporary.c_str());
    return Failed(std::move(result), failure, error);
}

// The new content: bytes in memory, or the complete temporary file itself when a writer made it.
struct Content
{
    const void* data = nullptr; // null: read the temporary file
    size_t size = 0;
};

// Copies the complete temporary file into fd through the current write function; false with
// errno set on failure.
bool CopyFile(const std::string& from, int fd)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !WriteAll(fd, buffer, static_cast<size_t>(got)))) {
            const int error = errno;
            close(in);
            errno = error;
            return false;
        }
        if (got == 0)
            break;
    }
    close(in);
    return true;
}

// A target with other hard links is written in place, so that every name keeps showing the
// same file. The complete temporary file exists already; the space the text needs beyond the
// target's present length is reserved first, so that a full disk stops the save before the
// target is touched.
SaveResult CopyIntoLinkedFile(
    SaveResult result, const std::string& target, const std::string& temporary, Content content)
{
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return FailedBeforeTarget(std::move(result), SaveFailure::Replace, errno, temporary);
    const size_t size = content.size;
    if (size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
        const int error = errno;
        // A file system without reservations is written all the same.
        if (error != EOPNOTSUPP && error != ENOSYS && error != EINVAL) {
            close(fd);
            return FailedBeforeTarget(std::move(result), SaveFailure::Replace, error, temporary);
        }
    }
    int error = 0;
    const bool copied = content.data ? WriteAll(fd, content.data, size) : CopyFile(temporary, fd);
    if (!copied || ftruncate(fd, static_cast<off_t>(size)) != 0 || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        result.completeTextAt = temporary;
        return Failed(std::move(result), SaveFailure::LinkedCopy, error);
    }
    unlink(temporary.c_str());
    SyncFolder(FolderOf(temporary));
    return result;
}

// The steps of both saves; write fills the temporary file (content.data null) or content's
// bytes are written to it.
SaveResult Save(const std::string& path, Content content, const SaveContentWriter* write)
{
    SaveResult result;
    result.path = path;
    if (path.empty())
        return Failed(std::move(result), SaveFailure::NoPath, 0);

    std::string target;
    struct stat old
    {
    };
    bool exists = false;
    if (const int error = ResolveTarget(path, target, old, exists); error != 0)
        return Failed(std::move(result), SaveFailure::Target, error);
    if (exists && S_ISDIR(old.st_mode))
        return Failed(std::move(result), SaveFailure::Target, EISDIR);
    if (exists && !S_ISREG(old.st_mode))
        return Failed(std::move(result), SaveFailure::NotRegularFile, 0);
    // Replacing through the folder would pass by the file's own mode: a file the user may not
    // write is refused, as cp refuses it (the effective user and groups decide, as for open).
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return Failed(std::move(result), SaveFailure::NotWritable, errno);

    const FileSizeSignalHeld fileSizeSignal;
    const std::string folder = FolderOf(target);
    std::string temporary;
    const int fd = CreateTemporary(folder, temporary);
    if (fd < 0) {
        const int error = errno;
        result.folder = folder;
        return Failed(std::move(result), SaveFailure::Temporary, error);
    }
    if (exists)
        KeepOwnerAndMode(fd, old);

    int written = 0;
    if (write) {
        written = (*write)(fd);
        struct stat made
        {
        };
        if (written == 0 && fstat(fd, &made) != 0)
            written = errno;
        content.size = static_cast<size_t>(made.st_size);
    } else if (!WriteAll(fd, content.data, content.size)) {
        written = errno;
    }
    if (written != 0) {
        close(fd);
        return FailedBeforeTarget(std::move(result), SaveFailure::Write, written, temporary);
    }
    if (fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        return FailedBeforeTarget(std::move(result), SaveFailure::Flush, error, temporary);
    }
    if (close(fd) != 0)
        return FailedBeforeTarget(std::move(result), SaveFailure::Flush, errno, temporary);

    if (exists && old.st_nlink > 1)
        return CopyIntoLinkedFile(std::move(result), target, temporary, content);
    if (rename(temporary.c_str(), target.c_str()) != 0)
        return FailedBeforeTarget(std::move(result), SaveFailure::Replace, errno, temporary);
    SyncFolder(folder);
    return result;
}

} // namespace

std::string SaveResult::Cause() const
{
    std::string text;
    switch (failure) {
    case SaveFailure::None:
        return {};
    case SaveFailure::NoPath:
        text = "no file name";
        break;
    case SaveFailure::NotRegularFile:
        text = "not a regular file";
        break;
    default:
        text = std::generic_category().message(error);
        break;
    }
    if (failure == SaveFailure::Temporary && !folder.empty())
        text += " (no new file can be created in " + folder + ")";
    if (!completeTextAt.empty())
        text += "; the complete text is in " + completeTextAt;
    return text;
}

std::string SaveResult::Reason() const
{
    if (failure == SaveFailure::None)
        return {};
    if (failure == SaveFailure::NoPath)
        return Cause();
    std::string text = failure == SaveFailure::NotRegularFile
        ? std::string("not a regular file")
        : std::generic_category().message(error);
    // The temporary file is made in the target's folder: that folder is what refused.
    text += failure == SaveFailure::Temporary && !folder.empty() ? ": folder " + folder
                                                                 : ": " + path;
    if (!completeTextAt.empty())
        text += "; the complete text is in " + completeTextAt;
    return text;
}

SaveResult SaveFileSafely(const std::string& path, const void* data, size_t size)
{
    return Save(path, Content { data, size }, nullptr);
}

SaveResult SaveFileSafelyWith(const std::string& path, const SaveContentWriter& write)
{
    return Save(path, Content {}, &write);
}

ScopedSaveWrite::ScopedSaveWrite(SaveWriteFunction replacement)
    : previous(currentWrite)
{
    currentWrite = replacement ? replacement : &SystemWrite;
}

ScopedSaveWrite::~ScopedSaveWrite()
{
    currentWrite = previous;
}
