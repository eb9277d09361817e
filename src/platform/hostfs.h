// The host's files: everything the program asks of the file system it runs on, written once. The
// DOS drives (dos.h) sit on top of it and keep only their drive and path rules; the levels above
// read and write the host's own files (kivrel-til's inputs and outputs, kept versions, the
// user's configuration) through it and never call the host directly.
//
// The declarations name nothing of one operating system. What a host does its own way is in
// the `_posix.cpp` files of platform/hostfs: these primitives (hostfs_posix.cpp), and the
// services below that lean on POSIX's own guarantees (the file update, the journal, the
// replacing file, the trash). The rest of platform/hostfs is written on the primitives alone.
//
// To add a host (Windows, say): beside each `_posix.cpp` of platform/hostfs, write its
// `_win32.cpp` answering the same header; the build takes the files of the host it builds for
// (src/CMakeLists.txt). Nothing outside platform/hostfs changes for the host's files.
//
// - Paths are the host's ("/home/ann/TILES/set1.til"), never DOS names.
// - A failure is answered as the system's error number: an errno value of <cerrno>, which the
//   C++ library names on every host (std::errc), 0 for success; an implementation maps its own
//   errors onto them as its C library does. One more, kNotRegularFile, stands for a file that is
//   there but is no regular file (a folder, a FIFO, a device). HostErrorText words them, and
//   DosErrorFromErrno turns them into the DOS result codes the editor shows.
// - Open files are the C library's descriptors (POSIX's, and the C runtime's on other hosts).
//   Nothing here waits on a FIFO or a device: a file is opened without waiting and refused when
//   it is not a regular file.
#pragma once

#include "platform/dos_codes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kivrel {

// --- Errors ----------------------------------------------------------------------------------
// The error of a file that is there but is not a regular file; no system error number is
// negative.
constexpr int kNotRegularFile = -1;

// "No such file or directory", "not a regular file": the error in words, as the system says it.
std::string HostErrorText(int error);

// The DOS result code (platform/dos_codes.h) for an error met while resolving or opening: ENOENT
// kFileNotFound, ENOTDIR/ENAMETOOLONG/ELOOP kPathNotFound, EMFILE/ENFILE kTooManyOpenFiles, EBADF
// kInvalidHandle, ENOSPC/EDQUOT/EFBIG kDiskWriteError, EIO kDiskReadError, and kAccessDenied for
// everything else that refuses (EACCES, EPERM, EROFS, EISDIR, kNotRegularFile...).
DosCode DosErrorFromErrno(int error);

// Whether an error says the disk, or the user's share of it, has no room left (ENOSPC, and a
// host's quota error).
bool IsNoRoomError(int error);

// --- Paths -----------------------------------------------------------------------------------
// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);
// The last part of a path: the whole of a bare name.
std::string BaseNameOf(const std::string& path);

// The file a path finally names, its symbolic links followed one by one, as many as the system
// itself follows (40); the file itself need not exist. 0 with `target` set, ELOOP for a longer
// chain or a loop, or the error of a link that cannot be read (EAGAIN for one that changed
// while it was read: it is not followed on a guess).
int FollowLinks(const std::string& path, std::string& target);

// The absolute path of an existing file or folder, every link on the way and at its end
// followed, "." and ".." gone. False when it does not exist or cannot be reached.
bool CanonicalPath(const std::string& path, std::string& canonical);

// Whether a folder is the root of the file system ("/" by any name).
bool IsRootDirectory(const std::string& dir);

// The process's working directory, and changing it: 0 or the error.
int WorkingDirectory(std::string& dir);
int ChangeDirectory(const std::string& dir);

// The running program's own file, as the system knows it; empty when it cannot say.
std::string ProgramFile();

// --- The desktop's folders (XDG base directories) --------------------------------------------
// Where the program keeps its state: $XDG_STATE_HOME/kivrel, or ~/.local/state/kivrel when that
// is unset or not an absolute path. Empty when HOME is unset too.
std::string HostStateDirectory();
// Where the user's configuration is: $XDG_CONFIG_HOME/kivrel, or ~/.config/kivrel, likewise.
std::string HostConfigDirectory();
// Where the desktop keeps the user's data: $XDG_DATA_HOME, or ~/.local/share when that is unset
// or not absolute; empty unless HOME is an absolute path then.
std::string HostDataHome();

// --- What a path names -----------------------------------------------------------------------
enum class HostFileKind { Regular, Directory, Link, Other };

// Which file a name leads to: two names with one identity are one file (links, second names).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct HostFileInfo {
    HostFileKind kind = HostFileKind::Other;
    uint64_t size = 0; // bytes
    // Some write permission bit is set. A file without any is read-only, as DOS has it, and
    // refused for writing even to root.
    bool writable = false;
    int64_t modified = 0; // when its content last changed, in seconds since 1970
    uint64_t diskBytes = 0; // the room it takes on its disk
    FileIdentity identity;
};

enum class Links {
    Follow, // what a link leads to is described (a link to nothing: ENOENT)
    Describe, // a link is described as itself
};

// 0 with `info` filled, or the error (ENOENT when there is nothing there).
int InspectPath(const std::string& path, HostFileInfo& info, Links links = Links::Follow);
// The same for an open file.
int InspectFile(int fd, HostFileInfo& info);
// Whether anything at all has the name (a link to nothing counts).
bool PathExists(const std::string& path);

// --- Folders ---------------------------------------------------------------------------------
struct HostFolderEntry {
    std::string name;
    uint64_t inode = 0;
};

// The names in a folder, "." and ".." left out, in no particular order: 0, or the error of a
// folder that cannot be read.
int ListFolder(const std::string& dir, std::vector<HostFolderEntry>& entries);

// Makes a folder, readable by the user alone: 0 also when one is there already.
int MakeDirectory(const std::string& dir);
// Makes a folder and its missing parents, the new ones readable by the user alone: 0 when it is
// a folder afterwards, ENOTDIR when something else has its name (or the name is empty).
int MakeHostDirectories(const std::string& dir);

// Makes a folder's entries last on its disk (a rename, a new or removed name). Done as well as
// the disk allows: the content is in place either way.
void FlushFolder(const std::string& dir);

// Whether this user may make files in the folder now.
bool MayWriteIn(const std::string& dir);

// The file system that holds a path, as far as a write into it needs to know.
struct HostRoom {
    uint64_t freeBytes = 0; // what this user may still fill
    uint64_t blockBytes = 0; // a file takes whole blocks of this size
    bool readOnly = false; // mounted read-only
};
int RoomAt(const std::string& path, HostRoom& room);

// --- Whole files -----------------------------------------------------------------------------
// Gives `from` the name `to`, replacing what has that name: 0 or the error.
int RenameFile(const std::string& from, const std::string& to);

// Where a file system cannot rename without replacing, how a name is taken instead.
enum class NoReplaceFallback {
    Link, // a hard link, which refuses an existing name as well, then the old name removed
    Check, // a look first, then the rename: only for a folder no one else writes in (it works
           // where hard links do not, as on FAT)
};
// Gives `from` the name `to` unless something has that name (EEXIST then): 0 or the error.
int RenameWithoutReplacing(
    const std::string& from, const std::string& to, NoReplaceFallback fallback);

// Removes a name (a link goes, not the file it leads to): 0 or the error.
int RemoveFile(const std::string& path);

// --- Reading regular files -------------------------------------------------------------------
// What a read does with a file longer than asked for.
enum class LongerFile {
    Refused, // EFBIG, nothing kept: a file that large is not what was asked for
    Cut, // its first bytes are read, the rest left unread
};

// Reads a regular file from its start, at most `maxBytes` of it, opened without waiting and
// never through a device or a FIFO. The limit holds while reading too (the file may grow
// meanwhile). 0 with `bytes` filled (and `info` describing the file when given), or the error:
// kNotRegularFile, EFBIG for a refused longer file, or what the open or a read met.
int ReadHostFile(const std::string& path, std::size_t maxBytes, LongerFile longer,
    std::vector<uint8_t>& bytes, HostFileInfo* info = nullptr);
// The same as text.
int ReadHostFile(const std::string& path, std::size_t maxBytes, LongerFile longer,
    std::string& text, HostFileInfo* info = nullptr);

// --- Open files ------------------------------------------------------------------------------
enum class HostOpen {
    Read, // an existing file, for reading
    ReadWrite, // an existing file, for reading and writing
    // Made (0666 less the umask) or emptied, for reading and writing. A file is emptied as it
    // is opened: whoever must not empty one (a read-only file) looks first (InspectPath).
    Create,
};

// Opens a regular file without waiting; anything else there is refused (kNotRegularFile) with
// nothing left open. A link is followed unless `links` says Describe, which refuses it (ELOOP).
// 0 with `fd` set and `info` describing the file when given, or the error with `fd` -1.
int OpenRegularFile(const std::string& path, HostOpen how, int& fd, HostFileInfo* info = nullptr,
    Links links = Links::Follow);

// Makes a new file that has no name yet (EEXIST when the name is taken), for reading and
// writing, with the permissions `mode` less the umask (0600: the user's alone): 0 or the error.
int CreateNewFile(const std::string& path, int& fd, unsigned mode = 0600);

// Closes a descriptor and sets it to -1: 0, or the error (EIO: written data may be lost).
int CloseHostFile(int& fd);

// Reads `count` bytes at `offset` unless the file ends first; `got` tells how many came. 0 or
// the error.
int ReadAt(int fd, uint64_t offset, void* buffer, std::size_t count, std::size_t& got);
// Reads `count` bytes from where the file stands, likewise.
int ReadOn(int fd, void* buffer, std::size_t count, std::size_t& got);
// Writes all `count` bytes at `offset` (past the end leaves zeros between): 0 or the error
// (ENOSPC when the disk took none).
int WriteAt(int fd, uint64_t offset, const void* bytes, std::size_t count);

// Flushes the file's content to the disk (`dataOnly`: its length and bytes, not its times): 0
// or the error.
int FlushFile(int fd, bool dataOnly = false);

// Takes the file's advisory lock, which every writer of a file takes (the editor's and
// kivrel-til's alike), without waiting: 0, or EWOULDBLOCK while another open file holds it.
int TryLockFile(int fd);
// The same, waiting as long as another holds it.
int LockFile(int fd);

// The open file as a C stream (`mode` as fopen's), which then owns it: null with errno set when
// it cannot be made (the descriptor stays open then).
std::FILE* StreamOf(int fd, const char* mode);

} // namespace kivrel

// The host's services built on these: a file changed whole or not at all under its lock
// (file_update.h), a new file written complete before it takes its name (replace_file.h), whole
// copies kept elsewhere (kept_copy.h), the desktop's trash (trash.h), the editor's crash journal
// and its state folder (journal_file.h), and the user's configuration files (config_file.h).
#include "platform/hostfs/config_file.h"
#include "platform/hostfs/file_update.h"
#include "platform/hostfs/journal_file.h"
#include "platform/hostfs/kept_copy.h"
#include "platform/hostfs/replace_file.h"
#include "platform/hostfs/trash.h"
