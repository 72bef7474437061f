// SPDX-License-Identifier: MIT
// Saving the report: the whole text goes to a new file beside the target, is flushed and then
// renamed over the target, so the previous file stays whole until the new one is complete.
#include "formats/report_writer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file the save replaces: a symbolic link is followed, so the link stays and its target
// receives the text, as when the file is written in place.
std::string ReplacedFile(const char* path)
{
    struct stat info
    {
    };
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path, resolved))
            return resolved;
    }
    return path;
}

std::string FolderOf(const std::string& file)
{
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return file.substr(0, slash);
}

// Creates a new, empty file in folder under a name nobody uses; -1 when none can be created.
// The mode 0666 goes through the umask, as for any newly created file.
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
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; the new text is already in place, so a failure here is not
// a failed save.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool ReplaceFileWith(const char* path, const char* data, size_t size)
{
    const std::string target = ReplacedFile(path);
    const std::string folder = FolderOf(target);
    std::string temporary;
    const int fd = CreateTemporary(folder, temporary);
    if (fd < 0)
        return false;

    // A replaced file keeps its permissions.
    struct stat old
    {
    };
    bool ok = true;
    if (stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            ok = false;
        else
            fchmod(fd, old.st_mode & 07777);
    }
    ok = ok && WriteAll(fd, data, size);
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace

int SaveReportFile(const ReportContext& context, const char* path)
{
    if (!WriteModeReport(context))
        return 0;
    const ReportBuffer& report = context.report;
    if (report.reportLength <= 0)
        return 0;
    if (!path || !*path
        || !ReplaceFileWith(path, report.reportText, static_cast<size_t>(report.reportLength))) {
        context.messages.ShowMessage("Could not create File!");
        return 0;
    }
    return 1;
}
