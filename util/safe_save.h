// SPDX-License-Identifier: MIT
// Saving bytes to a file so that a failed save never leaves a damaged file: the text is written
// whole to a temporary file beside the target, flushed to disk and only then put in place.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

// The step of a save that failed.
enum class SaveFailure
{
    None, // saved
    NoPath, // the path is empty
    NotRegularFile, // the target exists and is a device, a FIFO or a socket
    NotWritable, // the target exists and this user may not open it for writing (as cp refuses)
    Target, // the target cannot be examined (a missing folder, a folder in the way, ...)
    Temporary, // the temporary file cannot be created beside the target
    Write, // writing the temporary file failed (a full disk, a size limit, ...)
    Flush, // fsync or close of the temporary file failed
    Replace, // the rename of the temporary file over the target failed
    LinkedCopy // copying the complete text into a hard-linked target failed
};

// What a save did. On failure the target is as it was, except after LinkedCopy, where the
// target may hold part of the new text and completeTextAt names the file that holds all of it.
struct SaveResult
{
    SaveFailure failure = SaveFailure::None;
    int error = 0; // errno of the failed step; 0 for None, NoPath and NotRegularFile
    std::string path; // the path as the caller gave it
    std::string completeTextAt; // LinkedCopy only: the kept temporary file
    std::string folder; // Temporary only: the folder in which no new file could be created

    bool Saved() const { return failure == SaveFailure::None; }
    // Why the save failed, without the file's name: the system's error text ("No space left
    // on device"), "not a regular file" or "no file name", followed by "; the complete text is
    // in <file>" when the text was kept elsewhere, or by " (no new file can be created in
    // <folder>)" when the temporary file could not be made. Empty after a successful save.
    std::string Cause() const;
    // The cause with the file's name, for a message line: "No space left on device: /a/x.txt",
    // "not a regular file: /dev/null"; the folder's name instead of the file's when the
    // temporary file could not be created there ("Permission denied: folder /a"). Empty after a
    // successful save.
    std::string Reason() const;
};

// Saves size bytes of data as the file at path.
// - The bytes go to a new file beside the target (the target of a symbolic link, which stays a
//   link), are flushed with fsync, and the new file is renamed over the target; the folder is
//   then flushed too. A failure at any of these steps removes the new file and leaves the old
//   one whole.
// - An existing target keeps its permission bits and, where the caller may set them, its owner
//   and group; a new file gets 0666 less the umask.
// - A device, FIFO or socket is never replaced: the save is refused with NotRegularFile before
//   anything is written. A folder is refused with Target (EISDIR). A file that this user could
//   not open for writing (its mode forbids it, for the effective user and groups) is refused
//   with NotWritable and the system's error, although the folder would allow replacing it.
// - A write beyond the file-size limit (RLIMIT_FSIZE) fails the save with EFBIG and removes the
//   new file: its signal (SIGXFSZ) is held on the calling thread while the save runs and taken
//   afterwards, so it does not end the process half-way.
// - A target with more than one hard link keeps all its names: once the new file is complete,
//   space for the text is reserved in the target, the text is copied into it in place and the
//   new file is removed. When that copy fails, the new file is kept and named by the result.
SaveResult SaveFileSafely(const std::string& path, const void* data, size_t size);

// Writes a new file's content into fd: a new, empty regular file beside the target, open for
// reading and writing at offset 0 (so that a writer may seek back to complete a header). The
// writer must not close fd. Returns 0, or an errno when the content could not be made
// (ECANCELED when the caller stopped the work).
using SaveContentWriter = std::function<int(int fd)>;

// Saves the content that write produces as the file at path, by the rules of SaveFileSafely:
// the content goes to a new file beside the target, is flushed and only then put in place, so
// that it never needs to be held in memory whole. A failed writer fails the save with Write and
// its errno, and the target stays as it was. A hard-linked target receives a copy of the
// complete new file in place.
SaveResult SaveFileSafelyWith(const std::string& path, const SaveContentWriter& write);

// The write(2) that SaveFileSafely calls for every block of bytes. Tests replace it, for the
// calling thread, to make a write fail as a full disk would.
using SaveWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);

// Replaces the write function of SaveFileSafely on this thread while it lives.
class ScopedSaveWrite
{
public:
    explicit ScopedSaveWrite(SaveWriteFunction replacement);
    ~ScopedSaveWrite();
    ScopedSaveWrite(const ScopedSaveWrite&) = delete;
    ScopedSaveWrite& operator=(const ScopedSaveWrite&) = delete;

private:
    SaveWriteFunction previous;
};
