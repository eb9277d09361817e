// The temporary copy of an update, and copying, patching and restoring file content.
#include "platform/dos.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/host_update.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kivrel {

namespace {

    constexpr std::size_t kChunkBytes = 64 * 1024;
    constexpr auto kNormalLockWait = std::chrono::milliseconds(10000);
    constexpr std::size_t kStemNameBytes = 200;

    long long writeBudget = -1; // bytes the simulated disk still takes; negative: no fault
    std::chrono::milliseconds lockWait = kNormalLockWait;
    std::function<void(const std::string&)> stepWatcher;

    bool AllZero(const uint8_t* bytes, std::size_t count)
    {
        return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
    }

    // Reads exactly `count` bytes at `offset` unless the file ends first: the bytes read, or -1.
    ssize_t ReadAt(int fd, uint8_t* buffer, std::size_t count, uint64_t offset)
    {
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = pread(fd, buffer + got, count - got, off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += std::size_t(n);
        }
        return ssize_t(got);
    }

    // Copies bytes [begin, end) of one file into the other at the same offsets; runs of zeros
    // are not written, so that they become holes.
    int CopyRange(int source, int copy, uint64_t begin, uint64_t end, std::vector<uint8_t>& buffer)
    {
        while (begin < end) {
            const std::size_t want = std::size_t(std::min<uint64_t>(buffer.size(), end - begin));
            const ssize_t n = pread(source, buffer.data(), want, off_t(begin));
            if (n < 0 && errno == EINTR)
                continue;
            // Shorter than it was under the lock: someone ignored the lock; give up.
            if (n <= 0)
                return kDiskReadError;
            if (!AllZero(buffer.data(), std::size_t(n))) {
                if (int result = update::WriteAt(copy, buffer.data(), std::size_t(n), begin))
                    return result;
            }
            begin += uint64_t(n);
        }
        return 0;
    }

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

    std::string DirOf(const std::string& path)
    {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    std::string BaseOf(const std::string& path)
    {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::chrono::milliseconds LockWait() { return lockWait; }

    void NoteStep(const char* step)
    {
        if (stepWatcher)
            stepWatcher(step);
    }

    int Flush(int fd, const char* step)
    {
        NoteStep(step);
        return fsync(fd) == 0 ? 0 : kDiskWriteError;
    }

    void FlushFolder(const std::string& dir)
    {
        const Descriptor fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // The content is in place whatever this does; only how soon the name lasts depends on it.
        if (fd.Get() >= 0)
            Flush(fd.Get(), "flush folder");
    }

    Descriptor::~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    std::string HiddenPrefix(const std::string& target)
    {
        return '.' + BaseOf(target).substr(0, kStemNameBytes) + '.';
    }

    std::string HiddenStem(const std::string& target)
    {
        static unsigned counter = 0;
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, "%x%04x%05x", unsigned(getpid()), ++counter & 0xFFFF,
            unsigned(ticks & 0xFFFFF));
        return DirOf(target) + "/" + HiddenPrefix(target) + suffix;
    }

    TemporaryFile::~TemporaryFile()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!path_.empty())
            unlink(path_.c_str());
    }

    // A hidden name beside the target, so that the rename never crosses file systems and the
    // file dialog does not list it.
    int TemporaryFile::Create(const std::string& target, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path = HiddenStem(target) + ".new";
            NoteStep("create temporary");
            const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return DosErrorFromErrno(errno);
            }
            // Another update clearing away dead copies may have taken this one for dead in the
            // moment before it was locked; then it is gone, and another is made.
            struct stat held;
            struct stat named;
            while (flock(fd, LOCK_EX) != 0 && errno == EINTR) { }
            if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0
                && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
                fd_ = fd;
                path_ = path;
                return 0;
            }
            close(fd);
        }
        return kAccessDenied;
    }

    int TemporaryFile::FlushAndClose()
    {
        const int synced = Flush(fd_, "flush temporary");
        const int closed = close(fd_);
        fd_ = -1;
        return synced == 0 && closed == 0 ? 0 : kDiskWriteError;
    }

    void TemporaryFile::Remove(const char* step)
    {
        NoteStep(step);
        unlink(path_.c_str());
        path_.clear();
    }

    int WriteAt(int fd, const uint8_t* bytes, std::size_t count, uint64_t offset)
    {
        while (count > 0) {
            std::size_t chunk = count;
            if (writeBudget >= 0) {
                if (writeBudget == 0)
                    return kDiskWriteError;
                chunk = std::min<std::size_t>(chunk, std::size_t(writeBudget));
            }
            const ssize_t n = pwrite(fd, bytes, chunk, off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return kDiskWriteError;
            if (writeBudget >= 0)
                writeBudget -= n;
            bytes += n;
            count -= std::size_t(n);
            offset += uint64_t(n);
        }
        return 0;
    }

    // Holes of a sparse file are skipped, not read; the new length is set afterwards, so they
    // stay holes.
    int CopyContent(int source, int copy, uint64_t length)
    {
        std::vector<uint8_t> buffer(kChunkBytes);
        uint64_t done = 0;
        while (done < length) {
            const off_t data = lseek(source, off_t(done), SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO)
                    return 0; // nothing but a hole up to the end
                return CopyRange(source, copy, done, length, buffer); // no hole finding here
            }
            off_t hole = lseek(source, data, SEEK_HOLE);
            if (hole < 0)
                hole = off_t(length);
            const uint64_t end = std::min<uint64_t>(uint64_t(hole), length);
            if (int result = CopyRange(source, copy, uint64_t(data), end, buffer))
                return result;
            done = std::max<uint64_t>(end, uint64_t(data) + 1);
        }
        return 0;
    }

    int ApplyPatches(int fd, uint64_t oldLength, const std::vector<FilePatch>& patches)
    {
        uint64_t newLength = oldLength;
        for (const FilePatch& patch : patches) {
            if (patch.cut) {
                newLength = patch.offset;
                continue;
            }
            if (int result = WriteAt(fd, patch.bytes.data(), patch.bytes.size(), patch.offset))
                return result;
            newLength = std::max<uint64_t>(newLength, patch.offset + patch.bytes.size());
        }
        return ftruncate(fd, off_t(newLength)) == 0 ? 0 : kDiskWriteError;
    }

    int RestoreContent(int from, int to, uint64_t length)
    {
        std::vector<uint8_t> want(kChunkBytes);
        std::vector<uint8_t> have(kChunkBytes);
        for (uint64_t at = 0; at < length; at += kChunkBytes) {
            const std::size_t count = std::size_t(std::min<uint64_t>(kChunkBytes, length - at));
            const ssize_t wanted = ReadAt(from, want.data(), count, at);
            const ssize_t had = ReadAt(to, have.data(), count, at);
            if (wanted != ssize_t(count) || had < 0)
                return kDiskReadError;
            if (had != ssize_t(count)
                || !std::equal(want.begin(), want.begin() + long(count), have.begin())) {
                if (int result = WriteAt(to, want.data(), count, at))
                    return result;
            }
        }
        return ftruncate(to, off_t(length)) == 0 ? 0 : kDiskWriteError;
    }

} // namespace update
} // namespace kivrel
