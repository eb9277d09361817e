// The pieces of the DOS layer that its files share: turning DOS paths into host paths, and
// wildcard matching. Not for use above the platform.
#pragma once

#include "platform/dos_codes.h"

#include <string>
#include <vector>

namespace kivrel {

// A DOS path taken apart. drive is 0 = A, ...; -1 when the path names none.
struct DosPath {
    int drive = -1;
    bool absolute = false; // begins with "\" or "/" after the drive
    std::vector<std::string> components; // empty components dropped
    bool trailingSeparator = false; // ends with "\" or "/": names a directory
};
DosPath ParseDosPath(const std::string& path);

// The drive a parsed path lives on: its own, or the current one.
int DriveOf(const DosPath& path);

// Resolves the first `count` components of a path on drive C: as directories, from "/" or
// from the working directory; hostDir receives the host path. kDosOk, or kPathNotFound /
// kAccessDenied.
DosResult ResolveDosDirectories(const DosPath& path, std::size_t count, std::string& hostDir);

// Resolves a DOS path naming a file to a host path. The drive must be C: (3 otherwise). With
// mayCreate a missing last component keeps the name as given; without, it gives 2. A path that
// ends in a separator names a directory.
DosResult ResolveDosPath(const std::string& path, bool mayCreate, std::string& hostPath);

bool HasDosWildcards(const std::string& pattern);
// Whole-name, ASCII case-insensitive: "*" any run, "?" one character, "*.*" every name.
bool MatchDosMask(const std::string& name, const std::string& pattern);

// Opens a DOS-named regular file as a host descriptor. Read opens read-only; ReadWrite refuses
// a read-only file (kAccessDenied); Create makes or empties the file. kDosOk with fd set, or the
// DOS code.
enum class DosOpenMode { Read, ReadWrite, Create };
DosResult OpenDosFile(const std::string& name, DosOpenMode mode, int& fd);
// Closes a descriptor from OpenDosFile and sets it to -1; kFileNotOpen when it is not open.
DosResult CloseDosFile(int& fd);

} // namespace kivrel
