// Drives, the current directory and DOS path resolution over the host file system.
#include "platform/dos/dos_path.h"
#include "platform/dos.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kivrel {

namespace {

    int currentDrive = kDriveC;
    bool hostKeepsFiles = true;

    bool IsSeparator(char c) { return c == '\\' || c == '/'; }

    char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

    bool EqualNoCase(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (UpperAscii(a[i]) != UpperAscii(b[i]))
                return false;
        }
        return true;
    }

    std::string Join(const std::string& dir, const std::string& name)
    {
        if (!dir.empty() && dir.back() == '/')
            return dir + name;
        return dir + "/" + name;
    }

    struct DirCloser {
        void operator()(DIR* d) const { closedir(d); }
    };

    // Finds `name` in the host directory `dir`: the exact name when it exists, else the one name
    // that differs from it only in case. 0 with `found` set, 2 when there is none, and
    // kAmbiguousName when several differ from it only in case: taking any of them could change
    // a file the user did not mean.
    int LookUp(const std::string& dir, const std::string& name, std::string& found)
    {
        struct stat st;
        if (lstat(Join(dir, name).c_str(), &st) == 0) {
            found = name;
            return 0;
        }
        if (errno != ENOENT)
            return DosErrorFromErrno(errno);
        std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
        if (!d)
            return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
        std::vector<std::string> matches;
        while (const dirent* entry = readdir(d.get())) {
            std::string entryName = entry->d_name;
            if (entryName != "." && entryName != ".." && EqualNoCase(entryName, name))
                matches.push_back(entryName);
        }
        if (matches.empty())
            return kFileNotFound;
        if (matches.size() > 1)
            return kAmbiguousName;
        found = matches.front();
        return 0;
    }

    // The host path of the working directory, or an empty text with the DOS code.
    int HostWorkingDirectory(std::string& dir)
    {
        std::vector<char> buffer(256);
        while (getcwd(buffer.data(), buffer.size()) == nullptr) {
            if (errno != ERANGE)
                return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
            buffer.resize(buffer.size() * 2);
        }
        dir = buffer.data();
        return 0;
    }

} // namespace

void ResetDosState() { currentDrive = kDriveC; }

bool HostKeepsFiles() { return hostKeepsFiles; }

void SetHostKeepsFiles(bool keeps) { hostKeepsFiles = keeps; }

DosPath ParseDosPath(const std::string& path)
{
    DosPath parsed;
    std::size_t i = 0;
    if (path.size() >= 2 && path[1] == ':' && UpperAscii(path[0]) >= 'A'
        && UpperAscii(path[0]) <= 'Z') {
        parsed.drive = UpperAscii(path[0]) - 'A';
        i = 2;
    }
    if (i < path.size() && IsSeparator(path[i]))
        parsed.absolute = true;
    std::string part;
    for (; i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            if (!part.empty())
                parsed.components.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    if (!part.empty())
        parsed.components.push_back(part);
    parsed.trailingSeparator = !parsed.components.empty() && IsSeparator(path.back());
    return parsed;
}

int DriveOf(const DosPath& path) { return path.drive >= 0 ? path.drive : currentDrive; }

bool IsHostRoot(const std::string& hostDir)
{
    struct stat dirStat, rootStat;
    return stat(hostDir.c_str(), &dirStat) == 0 && stat("/", &rootStat) == 0
        && dirStat.st_dev == rootStat.st_dev && dirStat.st_ino == rootStat.st_ino;
}

int ResolveDosDirectories(const DosPath& path, std::size_t count, std::string& hostDir)
{
    std::string dir = path.absolute ? "/" : ".";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& component = path.components[i];
        if (component.find('\0') != std::string::npos)
            return kPathNotFound;
        if (component == ".")
            continue;
        if (component == "..") {
            // DOS has nothing above a root.
            if (IsHostRoot(dir))
                return kPathNotFound;
            dir = Join(dir, "..");
            continue;
        }
        std::string found;
        int result = LookUp(dir, component, found);
        if (result == kFileNotFound)
            return kPathNotFound;
        if (result != 0)
            return result;
        std::string next = Join(dir, found);
        struct stat st;
        if (stat(next.c_str(), &st) != 0)
            return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
        if (!S_ISDIR(st.st_mode))
            return kPathNotFound;
        dir = next;
    }
    hostDir = dir;
    return 0;
}

int ResolveDosPath(const std::string& path, bool mayCreate, std::string& hostPath)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return kFileNotFound;
    DosPath parsed = ParseDosPath(path);
    if (DriveOf(parsed) != kDriveC)
        return kPathNotFound;
    const std::size_t n = parsed.components.size();
    if (n == 0 || parsed.trailingSeparator || parsed.components.back() == "."
        || parsed.components.back() == "..")
        return ResolveDosDirectories(parsed, n, hostPath);

    std::string dir;
    if (int result = ResolveDosDirectories(parsed, n - 1, dir))
        return result;
    std::string found;
    int result = LookUp(dir, parsed.components.back(), found);
    if (result == kFileNotFound && mayCreate) {
        hostPath = Join(dir, parsed.components.back());
        return 0;
    }
    if (result != 0)
        return result;
    hostPath = Join(dir, found);
    return 0;
}

bool HasDosWildcards(const std::string& pattern)
{
    return pattern.find_first_of("*?") != std::string::npos;
}

bool MatchDosMask(const std::string& name, const std::string& pattern)
{
    if (pattern == "*.*")
        return true;
    // Greedy match with one backtrack point: the last "*" seen takes one more character
    // whenever the rest fails.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
            && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

int DosErrorFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EBADF:
        return kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kDiskWriteError;
    case EIO:
        return kDiskReadError;
    default:
        // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY and whatever else refuses an open.
        return kAccessDenied;
    }
}

// --- Drives and directories ---------------------------------------------------------------

int GetCurrentDrive() { return currentDrive; } // INT 21h AH=19h

int SelectDrive(int drive) // INT 21h AH=0Eh
{
    if (drive >= 0 && drive < kLogicalDriveCount)
        currentDrive = drive;
    return kLogicalDriveCount;
}

int GetCurrentDir(int drive, std::string& dir) // INT 21h AH=47h
{
    const int which = drive == 0 ? currentDrive : drive - 1;
    if (which < 0 || which >= kLogicalDriveCount)
        return kInvalidDrive;
    dir.clear();
    if (which != kDriveC)
        return 0; // A: and B: stay at their roots
    std::string host;
    if (int result = HostWorkingDirectory(host))
        return result;
    for (std::size_t i = 1; i < host.size(); ++i)
        dir += host[i] == '/' ? '\\' : host[i];
    return 0;
}

int ChDir(const std::string& path) // INT 21h AH=3Bh
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return kPathNotFound;
    DosPath parsed = ParseDosPath(path);
    if (DriveOf(parsed) != kDriveC)
        return kPathNotFound;
    std::string host;
    if (int result = ResolveDosDirectories(parsed, parsed.components.size(), host))
        return result;
    if (chdir(host.c_str()) != 0)
        return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
    currentDrive = kDriveC;
    return 0;
}

int HostPathOf(const std::string& name, std::string& hostPath)
{
    return ResolveDosPath(name, true, hostPath);
}

int TrueName(const std::string& name, std::string& fullName) // INT 21h AH=60h
{
    std::string host;
    if (int result = HostPathOf(name, host))
        return result;
    // A directory is made canonical whole; a file's directory is, and the file keeps its
    // name, so that a link is still the link.
    struct stat st;
    const bool isDir = stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    const std::size_t slash = host.rfind('/');
    std::string dir = isDir ? host : host.substr(0, slash == 0 ? 1 : slash);
    std::unique_ptr<char, decltype(&free)> real(realpath(dir.c_str(), nullptr), &free);
    if (!real)
        return kPathNotFound;
    std::string absolute = real.get();
    if (!isDir)
        absolute = Join(absolute, host.substr(slash + 1));
    fullName = "C:";
    for (char c : absolute)
        fullName += c == '/' ? '\\' : c;
    return 0;
}

std::string GetDir()
{
    std::string dir;
    if (GetCurrentDir(0, dir) != 0)
        dir.clear();
    return std::string(1, static_cast<char>('A' + currentDrive)) + ":\\" + dir;
}

} // namespace kivrel
