// Changing a host file by way of a complete temporary copy that is renamed over it.
#include "platform/dos.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kivrel {

namespace {

    constexpr std::size_t kChunkBytes = 64 * 1024;
    // How long other writers may keep the file from us, waiting for their lock or replacing
    // the file under us each time we had it.
    constexpr auto kLockWait = std::chrono::seconds(10);
    constexpr auto kLockPoll = std::chrono::milliseconds(10);
    using Deadline = std::chrono::steady_clock::time_point;
    constexpr int kSymlinkHops = 40;
    // Answered by the steps below when the file changed identity and the update starts over.
    constexpr int kStartAgain = -1;

    long long writeBudget = -1; // bytes the simulated disk still takes; negative: no fault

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

    // The file a path finally names, following symbolic links; the result need not exist.
    int FollowLinks(const std::string& path, std::string& target)
    {
        target = path;
        for (int hop = 0; hop < kSymlinkHops; ++hop) {
            struct stat st;
            if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                return 0;
            std::vector<char> text(std::size_t(std::max<off_t>(st.st_size, 255)) + 1);
            const ssize_t n = readlink(target.c_str(), text.data(), text.size());
            if (n < 0)
                return DosErrorFromErrno(errno);
            if (n == 0 || std::size_t(n) >= text.size())
                return 3;
            const std::string link(text.data(), std::size_t(n));
            if (link.front() == '/') {
                target = link;
            } else {
                target = DirOf(target);
                target += '/';
                target += link;
            }
        }
        return 3;
    }

    // 2 for a missing file in an existing directory, 3 when the directory is missing too.
    int MissingCode(const std::string& path)
    {
        struct stat st;
        return stat(DirOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 2 : 3;
    }

    // As DOS does with read-only attributes, a file or directory without any write permission
    // bit is refused even to root.
    bool WithoutWriteBits(const struct stat& st) { return (st.st_mode & 0222) == 0; }

    int CheckDirectory(const std::string& dir)
    {
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return 3;
        return WithoutWriteBits(st) ? 5 : 0;
    }

    bool SameFile(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // Whether the path still names the file we hold: 0, 2 when it is gone, kStartAgain when it
    // names another file now.
    int StillNamed(const std::string& path, const struct stat& held)
    {
        struct stat now;
        if (lstat(path.c_str(), &now) != 0)
            return errno == ENOENT ? MissingCode(path) : DosErrorFromErrno(errno);
        return SameFile(now, held) ? 0 : kStartAgain;
    }

    class Descriptor {
    public:
        explicit Descriptor(int fd)
            : fd_(fd)
        {
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor()
        {
            if (fd_ >= 0)
                close(fd_);
        }
        int Get() const { return fd_; }

    private:
        int fd_;
    };

    // Waits for the exclusive lock. A file system without flock is written all the same: the
    // rename keeps it whole, only concurrent writers are not kept apart there.
    int Lock(int fd, Deadline deadline)
    {
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return 0;
            if (std::chrono::steady_clock::now() >= deadline)
                return 5;
            std::this_thread::sleep_for(kLockPoll);
        }
        return 0;
    }

    // The new content while it is built: removed on every way out unless it was put in place.
    class TemporaryFile {
    public:
        TemporaryFile() = default;
        TemporaryFile(const TemporaryFile&) = delete;
        TemporaryFile& operator=(const TemporaryFile&) = delete;
        ~TemporaryFile()
        {
            if (fd_ >= 0)
                close(fd_);
            if (!path_.empty())
                unlink(path_.c_str());
        }

        // A hidden name beside the target, so that the rename never crosses file systems and
        // the file dialog does not list it.
        int Create(const std::string& target, mode_t mode)
        {
            static unsigned counter = 0;
            const std::string stem = DirOf(target) + "/." + BaseOf(target).substr(0, 200) + ".";
            for (int attempt = 0; attempt < 100; ++attempt) {
                const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
                char suffix[32];
                std::snprintf(suffix, sizeof suffix, "%x%x%x", unsigned(getpid()), ++counter,
                    unsigned(ticks & 0xFFFFF));
                const std::string path = stem + suffix;
                fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                if (fd_ >= 0) {
                    path_ = path;
                    return 0;
                }
                if (errno != EEXIST)
                    return DosErrorFromErrno(errno);
            }
            return 5;
        }

        int Fd() const { return fd_; }
        const std::string& Path() const { return path_; }

        // Flushes the content to the disk and closes it; a failure of either may mean the
        // disk did not take everything.
        int Finish()
        {
            const int synced = fsync(fd_);
            const int closed = close(fd_);
            fd_ = -1;
            return synced == 0 && closed == 0 ? 0 : 101;
        }

        // The file is in place under its new name and stays.
        void Keep() { path_.clear(); }

    private:
        int fd_ = -1;
        std::string path_;
    };

    int WriteAt(int fd, const uint8_t* bytes, std::size_t count, uint64_t offset)
    {
        while (count > 0) {
            std::size_t chunk = count;
            if (writeBudget >= 0) {
                if (writeBudget == 0)
                    return 101;
                chunk = std::min<std::size_t>(chunk, std::size_t(writeBudget));
            }
            const ssize_t n = pwrite(fd, bytes, chunk, off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return 101;
            if (writeBudget >= 0)
                writeBudget -= n;
            bytes += n;
            count -= std::size_t(n);
            offset += uint64_t(n);
        }
        return 0;
    }

    bool AllZero(const uint8_t* bytes, std::size_t count)
    {
        return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
    }

    // Copies bytes [from, to) of one file into the other at the same offsets; runs of zeros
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
                return 100;
            if (!AllZero(buffer.data(), std::size_t(n))) {
                if (int result = WriteAt(copy, buffer.data(), std::size_t(n), begin))
                    return result;
            }
            begin += uint64_t(n);
        }
        return 0;
    }

    // Copies the first `length` bytes in chunks. Holes of a sparse file are skipped, not read;
    // the new length is set afterwards, so they stay holes.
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

    // Writes the patches over the copy and sets the new length.
    int ApplyPatches(int fd, uint64_t oldLength, const std::vector<FilePatch>& patches)
    {
        uint64_t newLength = oldLength;
        for (const FilePatch& patch : patches) {
            if (int result = WriteAt(fd, patch.bytes.data(), patch.bytes.size(), patch.offset))
                return result;
            newLength = std::max<uint64_t>(newLength, patch.offset + patch.bytes.size());
        }
        return ftruncate(fd, off_t(newLength)) == 0 ? 0 : 101;
    }

    // Makes the rename itself last; the new content is already in place whatever this does.
    void SyncDirectory(const std::string& dir)
    {
        const Descriptor fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.Get() >= 0)
            fsync(fd.Get());
    }

    int UpdateExisting(const std::string& target, const FilePatchPlan& plan, Deadline deadline)
    {
        const Descriptor held(open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (held.Get() < 0)
            return errno == ENOENT || errno == ELOOP ? kStartAgain : DosErrorFromErrno(errno);
        struct stat st;
        if (fstat(held.Get(), &st) != 0)
            return DosErrorFromErrno(errno);
        if (!S_ISREG(st.st_mode) || WithoutWriteBits(st))
            return 5;
        if (int result = Lock(held.Get(), deadline))
            return result;
        // A writer that renamed its copy over the file while we waited made our descriptor a
        // leftover; the path names its new file now.
        if (int result = StillNamed(target, st))
            return result;
        const std::string dir = DirOf(target);
        if (int result = CheckDirectory(dir))
            return result;

        std::vector<FilePatch> patches;
        const uint64_t length = uint64_t(st.st_size);
        if (int result = plan(LockedFileInfo { true, length }, patches))
            return result;

        TemporaryFile temporary;
        if (int result = temporary.Create(target, 0600))
            return result;
        // The owner first: changing it may clear set-id bits that the mode then puts back.
        // Kept where allowed: only root may give a file to another user.
        if (fchown(temporary.Fd(), st.st_uid, st.st_gid) != 0) { }
        if (fchmod(temporary.Fd(), st.st_mode & 07777) != 0)
            return DosErrorFromErrno(errno);
        if (int result = CopyContent(held.Get(), temporary.Fd(), length))
            return result;
        if (int result = ApplyPatches(temporary.Fd(), length, patches))
            return result;
        if (int result = temporary.Finish())
            return result;
        if (int result = StillNamed(target, st))
            return result;
        if (rename(temporary.Path().c_str(), target.c_str()) != 0)
            return DosErrorFromErrno(errno);
        temporary.Keep();
        SyncDirectory(dir);
        return 0;
    }

    // Puts the finished file at the target unless a file of that name appeared meanwhile.
    int PlaceWithoutReplacing(const std::string& temporary, const std::string& target)
    {
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno == EEXIST)
            return kStartAgain;
        if (errno != EINVAL && errno != ENOSYS)
            return DosErrorFromErrno(errno);
        // A file system without the no-replace rename: a hard link refuses an existing name
        // too.
        if (link(temporary.c_str(), target.c_str()) != 0)
            return errno == EEXIST ? kStartAgain : DosErrorFromErrno(errno);
        unlink(temporary.c_str());
        return 0;
    }

    int CreateNew(const std::string& target, const FilePatchPlan& plan)
    {
        const std::string dir = DirOf(target);
        if (int result = CheckDirectory(dir))
            return result;
        std::vector<FilePatch> patches;
        if (int result = plan(LockedFileInfo { false, 0 }, patches))
            return result;
        TemporaryFile temporary;
        // The mode a newly created file gets: 0666 less the umask.
        if (int result = temporary.Create(target, 0666))
            return result;
        if (int result = ApplyPatches(temporary.Fd(), 0, patches))
            return result;
        if (int result = temporary.Finish())
            return result;
        if (int result = PlaceWithoutReplacing(temporary.Path(), target))
            return result;
        temporary.Keep();
        SyncDirectory(dir);
        return 0;
    }

} // namespace

void SimulateFullDiskAfter(long long bytes) { writeBudget = bytes < 0 ? -1 : bytes; }

int UpdateHostFile(const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan)
{
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos)
        return 2;
    const Deadline deadline = std::chrono::steady_clock::now() + kLockWait;
    do {
        std::string target;
        if (int result = FollowLinks(hostPath, target))
            return result;
        struct stat st;
        int result;
        if (lstat(target.c_str(), &st) == 0) {
            result = S_ISREG(st.st_mode) ? UpdateExisting(target, plan, deadline) : 5;
        } else if (errno != ENOENT) {
            return DosErrorFromErrno(errno);
        } else if (missing == MissingFile::Refuse) {
            return MissingCode(target);
        } else {
            result = CreateNew(target, plan);
        }
        if (result != kStartAgain)
            return result;
    } while (std::chrono::steady_clock::now() < deadline);
    return 5;
}

} // namespace kivrel
