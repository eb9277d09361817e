// Changing a host file by way of a complete temporary copy that is renamed over it, or, where a
// copy could not be the same file to everyone, in place with a backup kept until it is done.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_size_signal.h"
#include "platform/dos/host_update.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kivrel {

namespace {

    using namespace update;

    constexpr int kSymlinkHops = 40;
    // Answered by the steps below when the file changed identity and the update starts over.
    constexpr int kStartAgain = -1;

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
                return kPathNotFound;
            const std::string link(text.data(), std::size_t(n));
            if (link.front() == '/') {
                target = link;
            } else {
                target = DirOf(target);
                target += '/';
                target += link;
            }
        }
        return kPathNotFound;
    }

    // 2 for a missing file in an existing directory, 3 when the directory is missing too.
    int MissingCode(const std::string& path)
    {
        struct stat st;
        return stat(DirOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kFileNotFound
                                                                          : kPathNotFound;
    }

    // As DOS does with read-only attributes, a file or directory without any write permission
    // bit is refused even to root.
    bool WithoutWriteBits(const struct stat& st) { return (st.st_mode & 0222) == 0; }

    int CheckDirectory(const std::string& dir)
    {
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return kPathNotFound;
        return WithoutWriteBits(st) ? kAccessDenied : 0;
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

    // The set cannot be replaced by a file that is the same to everyone (another owner, or a
    // group this user cannot give): its bytes are changed where they are, which keeps owner,
    // group, mode, ACL and attributes as they are. The old bytes are first kept whole in a
    // backup beside it, flushed and named for this file; should the update stop half way, the
    // next update of the set puts them back (ClearLeftovers). `backup` is the copy made for the
    // replacement, emptied first.
    int UpdateInPlace(const std::string& target, int set, uint64_t length,
        const std::vector<FilePatch>& patches, TemporaryFile& backup, ino_t inode)
    {
        const std::string dir = DirOf(target);
        if (ftruncate(backup.Fd(), 0) != 0)
            return kDiskWriteError;
        if (int result = CopyContent(set, backup.Fd(), length))
            return result;
        if (ftruncate(backup.Fd(), off_t(length)) != 0)
            return kDiskWriteError;
        if (int result = Flush(backup.Fd(), "flush temporary"))
            return result;
        const std::string backupName = BackupName(target, inode);
        NoteStep("place backup");
        if (rename(backup.Path().c_str(), backupName.c_str()) != 0)
            return DosErrorFromErrno(errno);
        backup.Renamed(backupName);
        FlushFolder(dir);

        NoteStep("write in place");
        int result = ApplyPatches(set, length, patches);
        if (result == 0)
            result = Flush(set, "flush set");
        if (result != 0) {
            // The old bytes go back now; if even that fails, the backup stays for the next update.
            if (RestoreContent(backup.Fd(), set, length) != 0 || fsync(set) != 0)
                backup.Keep();
            return result;
        }
        backup.Remove("remove backup");
        FlushFolder(dir);
        return 0;
    }

    int UpdateExisting(const std::string& target, const FilePatchPlan& plan, Deadline deadline)
    {
        // Opened for writing, so that a set this user may not write is refused (5) here, as the
        // editor's own open refuses it, whoever may write the folder.
        const Descriptor held(open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (held.Get() < 0)
            return errno == ENOENT || errno == ELOOP ? kStartAgain : DosErrorFromErrno(errno);
        struct stat st;
        if (fstat(held.Get(), &st) != 0)
            return DosErrorFromErrno(errno);
        if (!S_ISREG(st.st_mode) || WithoutWriteBits(st))
            return kAccessDenied;
        if (int result = Lock(held.Get(), deadline))
            return result;
        // A writer that renamed its copy over the file while we waited made our descriptor a
        // leftover; the path names its new file now.
        if (int result = StillNamed(target, st))
            return result;
        const std::string dir = DirOf(target);
        if (int result = CheckDirectory(dir))
            return result;
        if (int result = ClearLeftovers(target, held.Get(), st))
            return result;
        if (fstat(held.Get(), &st) != 0)
            return DosErrorFromErrno(errno);

        std::vector<FilePatch> patches;
        const uint64_t length = uint64_t(st.st_size);
        if (int result = plan(LockedFileInfo { true, length, ReaderOf(held.Get()) }, patches))
            return result;

        TemporaryFile temporary;
        if (int result = temporary.Create(target, 0600))
            return result;
        // The replacement must be the same file to everyone but for its bytes: owner and group
        // first, before anything is copied; the ACL and the other attributes once the content is
        // written (writing may clear some), taking away any the folder gave the new file; the
        // mode last, as changing owner or content may clear set-id bits.
        if (!TakeOwnerAndGroup(temporary.Fd(), st))
            return UpdateInPlace(target, held.Get(), length, patches, temporary, st.st_ino);
        if (int result = CopyContent(held.Get(), temporary.Fd(), length))
            return result;
        if (int result = ApplyPatches(temporary.Fd(), length, patches))
            return result;
        if (!TakeAttributes(held.Get(), temporary.Fd()))
            return UpdateInPlace(target, held.Get(), length, patches, temporary, st.st_ino);
        if (fchmod(temporary.Fd(), st.st_mode & 07777) != 0)
            return DosErrorFromErrno(errno);
        if (int result = temporary.FlushAndClose())
            return result;
        if (int result = StillNamed(target, st))
            return result;
        NoteStep("rename");
        if (rename(temporary.Path().c_str(), target.c_str()) != 0)
            return DosErrorFromErrno(errno);
        temporary.Keep();
        FlushFolder(dir);
        return 0;
    }

    // Puts the finished file at the target unless a file of that name appeared meanwhile.
    int PlaceWithoutReplacing(const std::string& temporary, const std::string& target)
    {
        NoteStep("place");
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
        if (int result = plan(LockedFileInfo { false, 0, ReaderOf(-1) }, patches))
            return result;
        TemporaryFile temporary;
        // The mode a newly created file gets: 0666 less the umask.
        if (int result = temporary.Create(target, 0666))
            return result;
        if (int result = ApplyPatches(temporary.Fd(), 0, patches))
            return result;
        if (int result = temporary.FlushAndClose())
            return result;
        if (int result = PlaceWithoutReplacing(temporary.Path(), target))
            return result;
        temporary.Keep();
        FlushFolder(dir);
        return 0;
    }

} // namespace

namespace update {

    // A file system without flock is written all the same: the rename keeps it whole, only
    // concurrent writers are not kept apart there.
    int Lock(int fd, Deadline deadline)
    {
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return 0;
            if (std::chrono::steady_clock::now() >= deadline)
                return kSharingViolation;
            std::this_thread::sleep_for(kLockPoll);
        }
        return 0;
    }

    LockedFileInfo::Reader ReaderOf(int fd)
    {
        return [fd](uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes) {
            // A file being created holds nothing yet.
            bytes.resize(fd < 0 ? 0 : count);
            if (fd < 0)
                return 0;
            std::size_t got = 0;
            while (got < count) {
                const ssize_t n = pread(fd, bytes.data() + got, count - got, off_t(offset + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return kDiskReadError;
                if (n == 0)
                    break;
                got += std::size_t(n);
            }
            bytes.resize(got);
            return 0;
        };
    }

} // namespace update

int UpdateHostFile(const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan)
{
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos)
        return kFileNotFound;
    const FileSizeSignalHeld fileSizeSignal;
    const Deadline deadline = std::chrono::steady_clock::now() + LockWait();
    do {
        std::string target;
        if (int result = FollowLinks(hostPath, target))
            return result;
        struct stat st;
        int result;
        if (lstat(target.c_str(), &st) == 0) {
            result = S_ISREG(st.st_mode) ? UpdateExisting(target, plan, deadline) : kAccessDenied;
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
    // Other writers kept replacing the file all that time.
    return kSharingViolation;
}

} // namespace kivrel
