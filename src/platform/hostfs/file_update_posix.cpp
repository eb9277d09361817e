// Changing a host file by way of a complete temporary copy that is renamed over it, or, where a
// copy could not be the same file to everyone, in place with a backup kept until it is done.
#include "platform/hostfs/file_update_posix.h"
#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "platform/hostfs/file_size_signal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kivrel {

namespace {

    using namespace update;

    // Answered by the steps below when the file changed identity and the update starts over.
    // Below every code, so that no plan's own reason (OwnCode) is ever taken for it.
    constexpr DosCode kStartAgain = static_cast<DosCode>(-1);

    // kFileNotFound for a missing file in an existing directory, kPathNotFound when the directory
    // is missing too.
    DosResult MissingCode(const std::string& path)
    {
        struct stat st;
        return stat(DirectoryOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kFileNotFound
                                                                                : kPathNotFound;
    }

    // As DOS does with read-only attributes, a file or directory without any write permission
    // bit is refused even to root.
    bool WithoutWriteBits(const struct stat& st) { return (st.st_mode & 0222) == 0; }

    DosResult CheckDirectory(const std::string& dir)
    {
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return kPathNotFound;
        return WithoutWriteBits(st) ? kAccessDenied : kDosOk;
    }

    bool SameFile(const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    // Whether the path still names the file we hold: kDosOk, kFileNotFound when it is gone,
    // kStartAgain when it names another file now.
    DosResult StillNamed(const std::string& path, const struct stat& held)
    {
        struct stat now;
        if (lstat(path.c_str(), &now) != 0)
            return errno == ENOENT ? MissingCode(path) : DosErrorFromErrno(errno);
        return SameFile(now, held) ? kDosOk : kStartAgain;
    }

    // The set cannot be replaced by a file that is the same to everyone (another owner, or a
    // group this user cannot give): its bytes are changed where they are, which keeps owner,
    // group, mode, ACL and attributes as they are. The old bytes are first kept whole in a
    // backup beside it, flushed and named for this file; should the update stop half way, the
    // next update of the set puts them back (ClearLeftovers). `backup` is the copy made for the
    // replacement, emptied first.
    DosResult UpdateInPlace(const std::string& target, int set, uint64_t length,
        const std::vector<FilePatch>& patches, TemporaryFile& backup, ino_t inode)
    {
        const std::string dir = DirectoryOf(target);
        if (ftruncate(backup.Fd(), 0) != 0)
            return kDiskWriteError;
        if (const DosResult result = CopyContent(set, backup.Fd(), length); result.Failed())
            return result;
        if (ftruncate(backup.Fd(), off_t(length)) != 0)
            return kDiskWriteError;
        if (const DosResult result = Flush(backup.Fd(), "flush temporary"); result.Failed())
            return result;
        const std::string backupName = BackupName(target, inode);
        NoteStep("place backup");
        if (int error = RenameFile(backup.Path(), backupName))
            return DosErrorFromErrno(error);
        backup.Renamed(backupName);
        FlushFolderStep(dir);

        NoteStep("write in place");
        DosResult result = ApplyPatches(set, length, patches);
        if (result.Ok())
            result = Flush(set, "flush set");
        if (result.Failed()) {
            // The old bytes go back now; if even that fails, the backup stays for the next update.
            if (RestoreContent(backup.Fd(), set, length).Failed() || fsync(set) != 0)
                backup.Keep();
            return result;
        }
        backup.Remove("remove backup");
        FlushFolderStep(dir);
        return kDosOk;
    }

    DosResult UpdateExisting(
        const std::string& target, const FilePatchPlan& plan, Deadline deadline)
    {
        // Opened for writing, so that a set this user may not write is refused (kAccessDenied)
        // here, as the editor's own open refuses it, whoever may write the folder.
        int opened = -1;
        const int opening
            = OpenRegularFile(target, HostOpen::ReadWrite, opened, nullptr, Links::Describe);
        const Descriptor held(opened);
        if (opening == ENOENT || opening == ELOOP)
            return kStartAgain;
        if (opening != 0)
            return DosErrorFromErrno(opening);
        struct stat st;
        if (fstat(held.Get(), &st) != 0)
            return DosErrorFromErrno(errno);
        if (WithoutWriteBits(st))
            return kAccessDenied;
        if (const DosResult result = Lock(held.Get(), deadline); result.Failed())
            return result;
        // A writer that renamed its copy over the file while we waited made our descriptor a
        // leftover; the path names its new file now.
        if (const DosResult result = StillNamed(target, st); result.Failed())
            return result;
        const std::string dir = DirectoryOf(target);
        if (const DosResult result = CheckDirectory(dir); result.Failed())
            return result;
        if (const DosResult result = ClearLeftovers(target, held.Get(), st); result.Failed())
            return result;
        if (fstat(held.Get(), &st) != 0)
            return DosErrorFromErrno(errno);

        std::vector<FilePatch> patches;
        const uint64_t length = uint64_t(st.st_size);
        if (const DosResult result
            = plan(LockedFileInfo { true, length, ReaderOf(held.Get()) }, patches);
            result.Failed())
            return result;

        TemporaryFile temporary;
        if (const DosResult result = temporary.Create(target, 0600); result.Failed())
            return result;
        // The replacement must be the same file to everyone but for its bytes: owner and group
        // first, before anything is copied; the ACL and the other attributes once the content is
        // written (writing may clear some), taking away any the folder gave the new file; the
        // mode last, as changing owner or content may clear set-id bits.
        if (!TakeOwnerAndGroup(temporary.Fd(), st))
            return UpdateInPlace(target, held.Get(), length, patches, temporary, st.st_ino);
        if (const DosResult result = CopyContent(held.Get(), temporary.Fd(), length);
            result.Failed())
            return result;
        if (const DosResult result = ApplyPatches(temporary.Fd(), length, patches); result.Failed())
            return result;
        if (!TakeAttributes(held.Get(), temporary.Fd()))
            return UpdateInPlace(target, held.Get(), length, patches, temporary, st.st_ino);
        if (fchmod(temporary.Fd(), st.st_mode & 07777) != 0)
            return DosErrorFromErrno(errno);
        if (const DosResult result = temporary.FlushAndClose(); result.Failed())
            return result;
        if (const DosResult result = StillNamed(target, st); result.Failed())
            return result;
        NoteStep("rename");
        if (int error = RenameFile(temporary.Path(), target))
            return DosErrorFromErrno(error);
        temporary.Keep();
        FlushFolderStep(dir);
        return kDosOk;
    }

    // Puts the finished file at the target unless a file of that name appeared meanwhile.
    DosResult PlaceWithoutReplacing(const std::string& temporary, const std::string& target)
    {
        NoteStep("place");
        const int error = RenameWithoutReplacing(temporary, target, NoReplaceFallback::Link);
        if (error == EEXIST)
            return kStartAgain;
        return error == 0 ? kDosOk : DosErrorFromErrno(error);
    }

    DosResult CreateNew(const std::string& target, const FilePatchPlan& plan)
    {
        const std::string dir = DirectoryOf(target);
        if (const DosResult result = CheckDirectory(dir); result.Failed())
            return result;
        std::vector<FilePatch> patches;
        if (const DosResult result = plan(LockedFileInfo { false, 0, ReaderOf(-1) }, patches);
            result.Failed())
            return result;
        TemporaryFile temporary;
        // The mode a newly created file gets: 0666 less the umask.
        if (const DosResult result = temporary.Create(target, 0666); result.Failed())
            return result;
        if (const DosResult result = ApplyPatches(temporary.Fd(), 0, patches); result.Failed())
            return result;
        if (const DosResult result = temporary.FlushAndClose(); result.Failed())
            return result;
        if (const DosResult result = PlaceWithoutReplacing(temporary.Path(), target);
            result.Failed())
            return result;
        temporary.Keep();
        FlushFolderStep(dir);
        return kDosOk;
    }

} // namespace

DosResult UpdateHostFile(
    const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan)
{
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos)
        return kFileNotFound;
    const FileSizeSignalHeld fileSizeSignal;
    const Deadline deadline = std::chrono::steady_clock::now() + LockWait();
    do {
        std::string target;
        // A chain of links too long, or one that cannot be read, leads nowhere.
        if (int error = FollowLinks(hostPath, target))
            return error == ELOOP || error == EAGAIN ? kPathNotFound : DosErrorFromErrno(error);
        struct stat st;
        DosResult result;
        if (lstat(target.c_str(), &st) == 0) {
            result = S_ISREG(st.st_mode) ? UpdateExisting(target, plan, deadline)
                                         : DosResult(kAccessDenied);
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
