// Changing a host file without ever leaving it half written. People's files are changed only
// through UpdateHostFile: the new content is built in a temporary file beside the old one (copied
// in chunks, so a huge or sparse file is never held in memory and holes stay holes), flushed to
// the disk and renamed over it. A crash, a kill or a full disk leaves the old file or the new one,
// never a mix.
//
// Paths are host paths, not DOS names. A symbolic link is followed to the file it names, which is
// what changes (a dangling link's target is created); the link stays a link. The answers are DOS
// result codes (platform/dos_codes.h), as the DOS layer's own.
#pragma once

#include "platform/dos_codes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivrel {

// Bytes to put at an offset of the new content. Writing beyond the old end leaves zero bytes
// between. A patch with `cut` set writes nothing and ends the content at its offset (what later
// patches write may extend it again): how a file is made shorter.
struct FilePatch {
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
    bool cut = false;
};

// What the update found once it held the lock.
struct LockedFileInfo {
    // Reads up to `count` bytes at `offset` of the file as it is under the lock (fewer at its
    // end, none for a file being created): kDosOk, or kDiskReadError for a failing read.
    using Reader
        = std::function<DosResult(uint64_t offset, std::size_t count, std::vector<uint8_t>&)>;

    bool existed = false; // false when the file is being created
    uint64_t length = 0; // bytes before the update
    Reader read;
};

// Chooses the patches from what the file holds under the lock: kDosOk, or a DOS code that abandons
// the update with nothing changed.
using FilePatchPlan
    = std::function<DosResult(const LockedFileInfo& file, std::vector<FilePatch>& patches)>;

enum class MissingFile {
    Refuse, // kFileNotFound (kPathNotFound when its directory is missing)
    Create, // made from the patches alone, never over a file that appears meanwhile
};

// Changes the file at hostPath by the patches `plan` chooses. An advisory lock (flock) is held
// from before the file is read until the new content has replaced it, so updates by this
// program and by kivrel-til never lose one another's changes; a file replaced by another writer
// while we waited is opened again.
//
// The file stays the same file to everyone but for its bytes: the replacement takes its owner
// and group, its extended attributes and ACL (and none its folder would give a new file) and
// its permission bits. Where this user cannot give it those (another owner's file the user may
// write, a group the user is not in, as a setgid folder gives), the bytes are changed in place
// instead, under the lock, with the old bytes kept in a hidden backup beside it until the new
// ones are on the disk; an update stopped half way is undone by the next update of the file. A
// new file gets 0666 less the umask.
//
// Each temporary file is locked by the update that made it for as long as it runs; an update
// removes the ones beside the file that no running update holds.
//
// Answers kDosOk, or a DOS code with the file and its directory byte for byte as they were and no
// temporary file left: kAccessDenied for a file this user may not write, a read-only file or
// directory, or something that is not a regular file; kSharingViolation when another program keeps
// the file locked for 10 seconds; 2 or 3 for a missing file or directory (also when the file is
// deleted while it is updated); kDiskWriteError for a full disk or a file-size limit (which does
// not end the program); kDiskReadError for a failing read.
DosResult UpdateHostFile(
    const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan);

} // namespace kivrel
