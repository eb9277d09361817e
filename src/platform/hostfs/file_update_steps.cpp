// Locks, flushes and writes as every change of a host file takes them, with the tests' faults.
#include "platform/hostfs/file_update_steps.h"

#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "platform/hostfs/host_faults.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace kivrel {

namespace {

    constexpr auto kNormalLockWait = std::chrono::milliseconds(10000);

    long long writeBudget = -1; // bytes the simulated disk still takes; negative: no fault
    std::chrono::milliseconds lockWait = kNormalLockWait;
    std::function<void(const std::string&)> stepWatcher;

} // namespace

void SimulateFullDiskAfter(long long bytes) { writeBudget = bytes < 0 ? -1 : bytes; }

void LimitLockWait(long milliseconds)
{
    lockWait = milliseconds < 0 ? kNormalLockWait : std::chrono::milliseconds(milliseconds);
}

void WatchUpdateSteps(std::function<void(const std::string& step)> watcher)
{
    stepWatcher = std::move(watcher);
}

namespace update {

    std::chrono::milliseconds LockWait() { return lockWait; }

    DosResult Lock(int fd, Deadline deadline)
    {
        for (;;) {
            const int error = TryLockFile(fd);
            if (error != EWOULDBLOCK)
                return kDosOk;
            if (std::chrono::steady_clock::now() >= deadline)
                return kSharingViolation;
            std::this_thread::sleep_for(kLockPoll);
        }
    }

    LockedFileInfo::Reader ReaderOf(int fd)
    {
        return [fd](uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes) {
            // A file being created holds nothing yet.
            bytes.resize(fd < 0 ? 0 : count);
            if (fd < 0)
                return kDosOk;
            std::size_t got = 0;
            const int error = kivrel::ReadAt(fd, offset, bytes.data(), count, got);
            bytes.resize(got);
            return error == 0 ? kDosOk : kDiskReadError;
        };
    }

    void NoteStep(const char* step)
    {
        if (stepWatcher)
            stepWatcher(step);
    }

    DosResult Flush(int fd, const char* step)
    {
        NoteStep(step);
        return FlushFile(fd) == 0 ? kDosOk : kDiskWriteError;
    }

    void FlushFolderStep(const std::string& dir)
    {
        // The content is in place whatever this does; only how soon the name lasts depends on it.
        NoteStep("flush folder");
        kivrel::FlushFolder(dir);
    }

    DosResult WriteAt(int fd, const uint8_t* bytes, std::size_t count, uint64_t offset)
    {
        while (count > 0) {
            std::size_t chunk = count;
            if (writeBudget >= 0) {
                if (writeBudget == 0)
                    return kDiskWriteError;
                chunk = std::min<std::size_t>(chunk, std::size_t(writeBudget));
            }
            if (kivrel::WriteAt(fd, offset, bytes, chunk) != 0)
                return kDiskWriteError;
            if (writeBudget >= 0)
                writeBudget -= static_cast<long long>(chunk);
            bytes += chunk;
            count -= chunk;
            offset += chunk;
        }
        return kDosOk;
    }

    Descriptor::~Descriptor() { CloseHostFile(fd_); }

} // namespace update
} // namespace kivrel
