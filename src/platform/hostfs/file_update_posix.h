// The pieces of the POSIX file update (UpdateHostFile in file_update.h) that its files share:
// the temporary copy, copying and patching, keeping what the file is besides its bytes, and the
// leftovers of updates that were killed. Private to platform/hostfs's POSIX implementation.
#pragma once

#include "platform/hostfs/file_update.h"
#include "platform/hostfs/file_update_steps.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

namespace update {

    // The start of the names of hidden files beside a set: "." + its name + ".", the set's name
    // cut to 200 bytes so that a whole name stays within a file name's limit.
    std::string HiddenPrefix(const std::string& target);
    // The path of a new hidden file beside a set: HiddenPrefix + a unique hex number.
    std::string HiddenStem(const std::string& target);

    // A file an update builds beside the set, named by HiddenStem with ".new", and locked (flock)
    // from its creation until it is closed: a later update tells by the lock whether the update
    // that made it still runs. Removed on every way out unless it was put in place.
    class TemporaryFile {
    public:
        TemporaryFile() = default;
        TemporaryFile(const TemporaryFile&) = delete;
        TemporaryFile& operator=(const TemporaryFile&) = delete;
        ~TemporaryFile();

        DosResult Create(const std::string& target, unsigned mode);
        int Fd() const { return fd_; }
        const std::string& Path() const { return path_; }
        // Flushes and closes: kDosOk, or kDiskWriteError when the disk may not have taken
        // everything.
        DosResult FlushAndClose();
        // It was renamed: it goes by `path` now (and is still removed at the end).
        void Renamed(const std::string& path) { path_ = path; }
        // It was put in place as the set and stays.
        void Keep() { path_.clear(); }
        // Removes it now, the step noted.
        void Remove(const char* step);

    private:
        int fd_ = -1;
        std::string path_;
    };

    // Copies the first `length` bytes; holes stay holes. kDosOk, kDiskReadError or kDiskWriteError.
    DosResult CopyContent(int source, int copy, uint64_t length);
    // Writes the patches and sets the new length (never shorter than oldLength unless a patch cuts
    // it): kDosOk or kDiskWriteError.
    DosResult ApplyPatches(int fd, uint64_t oldLength, const std::vector<FilePatch>& patches);
    // Makes the file's first `length` bytes those of `from` again, writing only where they
    // differ, and cuts it to that length: kDosOk, kDiskReadError or kDiskWriteError.
    DosResult RestoreContent(int from, int to, uint64_t length);

    // Gives the copy the set's owner and group; false where this user may not.
    bool TakeOwnerAndGroup(int copy, const struct stat& set);
    // Gives the copy exactly the set's extended attributes (its ACL among them), removing any it
    // got from its folder; false when one could not be set or removed.
    bool TakeAttributes(int set, int copy);

    // The name of the backup an in-place update keeps of the set with this inode.
    std::string BackupName(const std::string& target, ino_t inode);
    // Clears away what updates of this set that no longer run left beside it: their copies, and
    // their backups. A backup of this very file means an in-place update was stopped half way:
    // its bytes are put back first. Called with the set's lock held. 0, or a DOS code when a
    // backup could not be put back (it then stays for the next update).
    DosResult ClearLeftovers(const std::string& target, int setFd, const struct stat& set);

} // namespace update
} // namespace kivrel
