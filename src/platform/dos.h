// DOS-style drives, directories and files over the host's files (platform/hostfs.h), which this
// layer reaches through that header alone: it adds only the DOS drive and path rules.
//
// How the DOS view maps onto the host:
// - Drive C: is the root of the file system and the drive count is 3 (A: and B: list as empty
//   drives). Selecting A: or B: makes it the current drive; its current directory is its root,
//   every find on it answers "no more files" (kNoMoreFiles) and every other use of it, ChDir
//   included, fails with "path not found" (kPathNotFound). C:'s current directory is the process's
//   working directory.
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
// - The host's errors map to DOS codes (DosErrorFromErrno, platform/hostfs.h): ENOENT
//   kFileNotFound (kPathNotFound when a directory on the way is missing),
//   ENOTDIR/ENAMETOOLONG/ELOOP kPathNotFound, EACCES/EPERM/EROFS/EISDIR/EBUSY/ETXTBSY
//   kAccessDenied, EMFILE/ENFILE kTooManyOpenFiles, EBADF kInvalidHandle, ENOSPC/EDQUOT/EFBIG
//   kDiskWriteError; a failing read gives kDiskReadError and a failing write kDiskWriteError; a
//   lock another program keeps gives kSharingViolation; anything else met while opening gives
//   kAccessDenied.
// - An operation on a file object that is not open answers kFileNotOpen ("File not open").
//
// Every operation that can fail answers a DosResult (platform/dos_codes.h): kDosOk for success,
// else one of the codes the disk error box knows: kFileNotFound, kPathNotFound,
// kTooManyOpenFiles, kAccessDenied, kInvalidHandle, kInvalidAccessCode, kInvalidDrive,
// kNoMoreFiles, kSharingViolation, kDiskReadError, kDiskWriteError, kFileNotOpen,
// kInvalidNumericFormat, kDiskSeekError, and kAmbiguousName.
//
// Only what the user names is resolved and opened; no shell and no command strings are used.
#pragma once

#include "platform/dos_codes.h"

#include <cstddef>
#include <cstdint>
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
DosResult GetCurrentDir(int drive, std::string& dir);
// INT 21h AH=3Bh: changes the current directory. A path with a drive letter also makes that
// drive current when the change succeeds. ".." at a root fails (3), as on DOS.
DosResult ChDir(const std::string& path);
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
// kPathNotFound when a directory on the way is missing, kFileNotFound for an empty name.
DosResult TrueName(const std::string& name, std::string& fullName);
// The host path a DOS name stands for, for the host's own services (platform/hostfs.h:
// UpdateHostFile, the trash); a missing last component is kept as given. kPathNotFound when a
// directory on the way is missing, kFileNotFound for an empty name.
DosResult HostPathOf(const std::string& name, std::string& hostPath);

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
    friend DosResult FindFirst(const std::string&, uint8_t, SearchRec&);
    friend DosResult FindNext(SearchRec&);
};

// INT 21h AH=4Eh find first. mask is a path whose last component may hold wildcards. attr
// selects what beside plain files (read-only and archive included) is returned: 0x10
// directories ("." and ".." too, outside the root), 0x02 hidden names, 0x04 system entries.
// Volume labels never exist. Entries come sorted by name.
// Answers kDosOk and fills rec; kNoMoreFiles when nothing matches a mask with wildcards (or the
// drive is A: or B:), kFileNotFound when nothing matches a name without wildcards, kPathNotFound
// when the directory is missing.
DosResult FindFirst(const std::string& mask, uint8_t attr, SearchRec& rec);
// INT 21h AH=4Fh find next: kDosOk and the next entry, or kNoMoreFiles when there are no more.
DosResult FindNext(SearchRec& rec);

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
    DosResult Reset(const std::string& name, int recordSize);
    // Creates the file, or empties an existing one, and opens it for reading and writing.
    DosResult Rewrite(const std::string& name, int recordSize);
    // The number of whole records; a trailing piece shorter than a record does not count.
    DosResult FileSize(long& records);
    // Moves to a record; beyond the end is allowed (kDiskSeekError for a negative record).
    DosResult Seek(long record);
    // Reads the record at the position and moves past it. A record that is not wholly in the
    // file gives kDiskReadError and leaves the position where it was.
    DosResult Read(void* record);
    // Writes the record at the position and moves past it. Writing beyond the end extends
    // the file; the records between hold zero bytes.
    DosResult Write(const void* record);
    DosResult Close();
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

    DosResult Reset(const std::string& name);
    // Reads up to count bytes; actual tells how many came. Fewer at the end of the file is no
    // error.
    DosResult BlockRead(void* buffer, int count, int& actual);
    // The file's length in bytes now; a file that grows or shrinks meanwhile reads as it is.
    DosResult FileSize(long& bytes);
    DosResult Close();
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

    DosResult Reset(const std::string& name, TextLineEnds lineEnds = TextLineEnds::Dos);
    // Pascal Read of an integer: skips blanks, tabs and line ends (every byte up to 32), then
    // reads the word up to the next such byte. A word that is not a decimal number within
    // -32768..32767 gives 106 ("Invalid numeric format"); the end of the file before any word
    // gives 0 and no error, as Pascal's Read does.
    DosResult ReadInt(int& value);
    // Pascal ReadLn into a string[255]: the line's first 255 characters; the rest of the line
    // and its end are skipped. At the end of the file: an empty line and no error.
    DosResult ReadLine(std::string& line);
    // Pascal ReadLn with no variable: skips to the start of the next line (nothing at the end).
    DosResult NextLine();
    // At byte 26 or the physical end; also true when the file is not open.
    bool Eof();
    // Pascal SeekEof: skips blanks, tabs and line ends, then answers Eof.
    bool SeekEof();
    // At a carriage return or at the end of the file.
    bool Eoln();
    // The file's length in bytes, as DOS reports it for an open handle (INT 21h AH=42h from
    // its end); kFileNotOpen when the file is not open.
    DosResult FileSize(long& bytes);
    DosResult Close();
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
    DosResult readError_;
    bool lineFeedEndsLine_ = false;
};

// Deletes a file (INT 21h AH=41h). A directory or a read-only file gives 5.
DosResult Erase(const std::string& name);

} // namespace kivrel
