// DOS-style drives, directories and files over the POSIX file system.
//
// How the DOS view maps onto the host:
// - Drive C: is the root of the file system and the drive count is 3 (A: and B: list as empty
//   drives). Selecting A: or B: makes it the current drive; its current directory is its root,
//   every find on it answers "no more files" (18) and every other use of it, ChDir included,
//   fails with "path not found" (3). C:'s current directory is the process's working directory.
// - "\" and "/" both separate directories. "C:\TILES\SET1.TIL" and "\TILES\SET1.TIL" are
//   absolute (C:\ is "/"); "..\SET1" and "C:SET1" are relative to the current directory.
// - Every path component resolves case-insensitively, as DOS names do: an exact match first,
//   else the one name that differs only in case, so SET1.TIL opens an existing set1.til; a new
//   file is created with the name as given. A name that several host names match only
//   case-insensitively (SET1.TIL beside set1.til and Set1.til) is ambiguous and names nothing:
//   kAmbiguousName. Case folding is ASCII only.
// - Find-first/find-next match the whole name, case-insensitively, against a DOS wildcard:
//   "*" matches any run of characters, "?" any one character, and "*.*" matches every name,
//   with or without a dot. "*.TIL" matches "set1.til" but not "set1.tile".
// - Names beginning with "." are hidden (attribute 0x02), except "." and ".." of a
//   subdirectory; the root has no "." or "..". Sockets, pipes and devices are system entries
//   (0x04). A regular file with no write permission bit at all is read-only (0x01); DOS
//   refuses to open such a file for writing or to erase it, and so do we, even for root.
// - Names are never cut to 8.3; a long one is shown clipped by whoever draws it. A host name
//   holding "\" cannot be addressed, since "\" always separates.
// - errno values map to DOS codes: ENOENT 2 (3 when a directory on the way is missing),
//   ENOTDIR/ENAMETOOLONG/ELOOP 3, EACCES/EPERM/EROFS/EISDIR/EBUSY/ETXTBSY 5, EMFILE/ENFILE 4,
//   EBADF 6, ENOSPC/EDQUOT/EFBIG 101; a failing read gives 100 and a failing write 101;
//   a lock another program keeps gives 32 (sharing violation);
//   anything else met while opening gives 5.
// - An operation on a file object that is not open answers 103 ("File not open").
//
// Every operation answers a DOS result code (platform/dos_codes.h): kDosOk (0) for success, else
// one of those the disk error box knows: 2, 3, 4, 5, 6, 12, 15, 18, 32, 100, 101, 103, 106, 156,
// and kAmbiguousName.
//
// Only what the user names is resolved and opened; no shell and no command strings are used.
#pragma once

#include "platform/dos_codes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivrel {

// The current drive goes back to C:.
void ResetDosState();

// --- Drives and directories ---------------------------------------------------------------
constexpr int kDriveA = 0;
constexpr int kDriveC = 2;
constexpr int kLogicalDriveCount = 3;

// INT 21h AH=19h: the current drive, 0 = A. C: (2) unless another drive was selected.
int GetCurrentDrive();
// INT 21h AH=0Eh: makes drive (0 = A) current when it exists, else keeps the current drive.
// Answers the number of logical drive letters (3).
int SelectDrive(int drive);
// INT 21h AH=47h: the current directory of drive (0 = default, 1 = A, 2 = B, 3 = C) without
// the drive letter and without the leading backslash, components separated by "\", with the
// host's real names (callers upper-case it). Empty at a root. 15 for a drive that does not
// exist.
int GetCurrentDir(int drive, std::string& dir);
// INT 21h AH=3Bh: changes the current directory. A path with a drive letter also makes that
// drive current when the change succeeds. ".." at a root fails (3), as on DOS.
int ChDir(const std::string& path);
// Whether what is written to drive C: outlasts the program: yes, unless the host keeps nothing
// (a web page whose browser refuses it any storage), where a saved tile still counts as
// unsaved. Set by the program before it runs.
bool HostKeepsFiles();
void SetHostKeepsFiles(bool keeps);
// Pascal GetDir(0): the current drive's letter, ":\" and its current directory, e.g.
// "C:\home\user". ChDir on the text puts drive and directory back. "C:\" when the working
// directory cannot be read.
std::string GetDir();

// INT 21h AH=60h (TRUENAME): the full name a DOS name stands for, from the drive letter
// down, e.g. "C:\home\ann\TILES\set1.til": the directories as they resolve now (from the
// current directory for a relative name, with linked directories followed), every existing
// component with its real name, a missing last component as given. Unlike the name itself,
// the result names the same file whatever the current drive and directory become.
// 3 when a directory on the way is missing, 2 for an empty name.
int TrueName(const std::string& name, std::string& fullName);
// The host path a DOS name stands for, for the host services below (UpdateHostFile); a missing
// last component is kept as given. 3 when a directory on the way is missing, 2 for an empty
// name.
int HostPathOf(const std::string& name, std::string& hostPath);

// --- Finding files -------------------------------------------------------------------------
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct SearchRec {
    std::string name; // never cut
    uint8_t attr = 0;
    uint32_t size = 0; // bytes, 0xFFFFFFFF for anything larger

private:
    struct Entry {
        std::string name;
        uint8_t attr;
        uint32_t size;
    };
    std::vector<Entry> entries_; // the directory as FindFirst read it, sorted by name
    std::size_t next_ = 0;
    friend int FindFirst(const std::string&, uint8_t, SearchRec&);
    friend int FindNext(SearchRec&);
};

// INT 21h AH=4Eh find first. mask is a path whose last component may hold wildcards. attr
// selects what beside plain files (read-only and archive included) is returned: 0x10
// directories ("." and ".." too, outside the root), 0x02 hidden names, 0x04 system entries.
// Volume labels never exist. Entries come sorted by name.
// Answers 0 and fills rec; 18 when nothing matches a mask with wildcards (or the drive is A:
// or B:), 2 when nothing matches a name without wildcards, 3 when the directory is missing.
int FindFirst(const std::string& mask, uint8_t attr, SearchRec& rec);
// INT 21h AH=4Fh find next: 0 and the next entry, or 18 when there are no more.
int FindNext(SearchRec& rec);

// --- Files -----------------------------------------------------------------------------------
// Pascal's file of fixed-size records. Positions count records from 0.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // Opens an existing file for reading and writing (Pascal Reset with FileMode 2). A
    // read-only file gives 5. recordSize below 1 gives 12. An open file is closed first.
    int Reset(const std::string& name, int recordSize);
    // Creates the file, or empties an existing one, and opens it for reading and writing.
    int Rewrite(const std::string& name, int recordSize);
    // The number of whole records; a trailing piece shorter than a record does not count.
    int FileSize(long& records);
    // Moves to a record; beyond the end is allowed (156 for a negative record).
    int Seek(long record);
    // Reads the record at the position and moves past it. A record that is not wholly in the
    // file gives 100 and leaves the position where it was.
    int Read(void* record);
    // Writes the record at the position and moves past it. Writing beyond the end extends
    // the file; the records between hold zero bytes.
    int Write(const void* record);
    int Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    long recordSize_ = 0;
    long position_ = 0;
};

// Pascal's untyped file with 1-byte records, opened for reading only (FileMode 0), so that a
// read-only file can be read.
class ByteFile {
public:
    ByteFile() = default;
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;
    ~ByteFile();

    int Reset(const std::string& name);
    // Reads up to count bytes; actual tells how many came. Fewer at the end of the file is no
    // error.
    int BlockRead(void* buffer, int count, int& actual);
    // The file's length in bytes now; a file that grows or shrinks meanwhile reads as it is.
    int FileSize(long& bytes);
    int Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// How lines of a text file end: DOS's carriage return, or also a line feed alone as files
// written on Linux have them.
enum class TextLineEnds { Dos, DosOrUnix };

// Pascal's text file, opened for reading. A line ends at a carriage return (13), which takes a
// line feed (10) right after it along; a line feed alone is an ordinary character, unless the
// file was opened with TextLineEnds::DosOrUnix. A byte 26 ends the file, as does its physical
// end.
class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    int Reset(const std::string& name, TextLineEnds lineEnds = TextLineEnds::Dos);
    // Pascal Read of an integer: skips blanks, tabs and line ends (every byte up to 32), then
    // reads the word up to the next such byte. A word that is not a decimal number within
    // -32768..32767 gives 106 ("Invalid numeric format"); the end of the file before any word
    // gives 0 and no error, as Pascal's Read does.
    int ReadInt(int& value);
    // Pascal ReadLn into a string[255]: the line's first 255 characters; the rest of the line
    // and its end are skipped. At the end of the file: an empty line and no error.
    int ReadLine(std::string& line);
    // Pascal ReadLn with no variable: skips to the start of the next line (nothing at the end).
    int NextLine();
    // At byte 26 or the physical end; also true when the file is not open.
    bool Eof();
    // Pascal SeekEof: skips blanks, tabs and line ends, then answers Eof.
    bool SeekEof();
    // At a carriage return or at the end of the file.
    bool Eoln();
    // The file's length in bytes, as DOS reports it for an open handle (INT 21h AH=42h from
    // its end); 103 when the file is not open.
    int FileSize(long& bytes);
    int Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    // The next byte, or -1 at the end of the file (byte 26 or the physical end); a read error
    // is kept in readError_.
    int Peek();
    void Advance() { ++pos_; }
    // At a byte that ends a line.
    bool AtLineEnd(int c) const;
    // Past a line's end: a carriage return and the line feed that may follow it, or a line
    // feed alone when those end lines.
    void SkipLineEnd();

    int fd_ = -1;
    std::vector<unsigned char> buffer_;
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    int readError_ = 0;
    bool lineFeedEndsLine_ = false;
};

// Deletes a file (INT 21h AH=41h). A directory or a read-only file gives 5.
int Erase(const std::string& name);

// --- Changing a file on the host without ever leaving it half written -----------------------
// People's files are changed only through UpdateHostFile: the new content is built in a
// temporary file beside the old one (copied in chunks, so a huge or sparse file is never held
// in memory and holes stay holes), flushed to the disk and renamed over it. A crash, a kill or
// a full disk leaves the old file or the new one, never a mix.
//
// Paths here are host paths, not DOS names. A symbolic link is followed to the file it names,
// which is what changes (a dangling link's target is created); the link stays a link.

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
    // end, none for a file being created): 0, or 100 for a failing read.
    using Reader = std::function<int(uint64_t offset, std::size_t count, std::vector<uint8_t>&)>;

    bool existed = false; // false when the file is being created
    uint64_t length = 0; // bytes before the update
    Reader read;
};

// Chooses the patches from what the file holds under the lock: 0, or a DOS code that abandons
// the update with nothing changed.
using FilePatchPlan
    = std::function<int(const LockedFileInfo& file, std::vector<FilePatch>& patches)>;

enum class MissingFile {
    Refuse, // 2 (3 when its directory is missing)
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
// Answers 0, or a DOS code with the file and its directory byte for byte as they were and no
// temporary file left: 5 for a file this user may not write, a read-only file or directory, or
// something that is not a regular file; 32 when another program keeps the file locked for 10
// seconds; 2 or 3 for a missing file or directory (also when the file is deleted while it is
// updated); 101 for a full disk or a file-size limit (which does not end the program); 100 for a
// failing read.
int UpdateHostFile(const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan);

} // namespace kivrel

// The host's own files beside the DOS machine: the per-user state directory and the editor's
// journal (journal_file.h), whole copies of a file kept elsewhere (kept_copy.h), the desktop's
// trash (trash.h) and the user's configuration files (config_file.h). Levels above the platform
// reach them through this header.
#include "platform/dos/config_file.h"
#include "platform/dos/journal_file.h"
#include "platform/dos/kept_copy.h"
#include "platform/dos/trash.h"
