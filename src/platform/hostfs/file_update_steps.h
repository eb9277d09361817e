// The steps every change of a host file takes on the disk, shared by the file update, kept copies
// and the trash: waiting for a file's lock, writing and flushing as the tests' simulated faults
// allow (host_faults.h), each step told to a test's watcher first. Private to platform/hostfs.
#pragma once

#include "platform/hostfs/file_update.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kivrel::update {

// How long another program's lock may keep a file from us (10 s unless a test shortened it).
std::chrono::milliseconds LockWait();
using Deadline = std::chrono::steady_clock::time_point;
constexpr auto kLockPoll = std::chrono::milliseconds(10);
// Waits for the exclusive lock every writer of a set takes: kDosOk, or kSharingViolation when
// another program still holds it at the deadline. A file system without locks is written all the
// same: the rename keeps the file whole, only concurrent writers are not kept apart there.
DosResult Lock(int fd, Deadline deadline);
// Reads of a file the caller holds locked, as a plan sees them (none for fd -1).
LockedFileInfo::Reader ReaderOf(int fd);

// Tells a test's watcher the step about to be taken on the disk.
void NoteStep(const char* step);
// Flushes a file to the disk, the step noted first: kDosOk, or kDiskWriteError when the disk did
// not take it.
DosResult Flush(int fd, const char* step);
// Makes the folder's entries last (a rename, a new or removed name), the step noted first.
void FlushFolderStep(const std::string& dir);
// Writes bytes at an offset, as the simulated full disk of the tests allows: kDosOk or
// kDiskWriteError.
DosResult WriteAt(int fd, const uint8_t* bytes, std::size_t count, uint64_t offset);

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace kivrel::update
