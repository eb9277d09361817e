// Drives, the current directory and DOS path resolution over the host's files.
#include "platform/dos/dos_path.h"
#include "platform/dos.h"
#include "platform/hostfs.h"

#include <cerrno>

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

    // Finds `name` in the host directory `dir`: the exact name when it exists, else the one name
    // that differs from it only in case. kDosOk with `found` set, kFileNotFound when there is none,
    // and kAmbiguousName when several differ from it only in case: taking any of them could change
    // a file the user did not mean.
    DosResult LookUp(const std::string& dir, const std::string& name, std::string& found)
    {
        HostFileInfo info;
        const int exact = InspectPath(Join(dir, name), info, Links::Describe);
        if (exact == 0) {
            found = name;
            return kDosOk;
        }
        if (exact != ENOENT)
            return DosErrorFromErrno(exact);
        std::vector<HostFolderEntry> entries;
        if (int error = ListFolder(dir, entries))
            return error == ENOENT ? kPathNotFound : DosErrorFromErrno(error);
        std::vector<std::string> matches;
        for (const HostFolderEntry& entry : entries) {
            if (EqualNoCase(entry.name, name))
                matches.push_back(entry.name);
        }
        if (matches.empty())
            return kFileNotFound;
        if (matches.size() > 1)
            return kAmbiguousName;
        found = matches.front();
        return kDosOk;
    }

    // The host path of the working directory, or the DOS code.
    DosResult HostWorkingDirectory(std::string& dir)
    {
        const int error = WorkingDirectory(dir);
        return error == 0 ? kDosOk : error == ENOENT ? kPathNotFound : DosErrorFromErrno(error);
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

DosResult ResolveDosDirectories(const DosPath& path, std::size_t count, std::string& hostDir)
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
            if (IsRootDirectory(dir))
                return kPathNotFound;
            dir = Join(dir, "..");
            continue;
        }
        std::string found;
        const DosResult result = LookUp(dir, component, found);
        if (result == kFileNotFound)
            return kPathNotFound;
        if (result.Failed())
            return result;
        std::string next = Join(dir, found);
        HostFileInfo info;
        if (int error = InspectPath(next, info))
            return error == ENOENT ? kPathNotFound : DosErrorFromErrno(error);
        if (info.kind != HostFileKind::Directory)
            return kPathNotFound;
        dir = next;
    }
    hostDir = dir;
    return kDosOk;
}

DosResult ResolveDosPath(const std::string& path, bool mayCreate, std::string& hostPath)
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
    if (const DosResult result = ResolveDosDirectories(parsed, n - 1, dir); result.Failed())
        return result;
    std::string found;
    const DosResult result = LookUp(dir, parsed.components.back(), found);
    if (result == kFileNotFound && mayCreate) {
        hostPath = Join(dir, parsed.components.back());
        return kDosOk;
    }
    if (result.Failed())
        return result;
    hostPath = Join(dir, found);
    return kDosOk;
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

// --- Drives and directories ---------------------------------------------------------------

int GetCurrentDrive() { return currentDrive; } // INT 21h AH=19h

int SelectDrive(int drive) // INT 21h AH=0Eh
{
    if (drive >= 0 && drive < kLogicalDriveCount)
        currentDrive = drive;
    return kLogicalDriveCount;
}

DosResult GetCurrentDir(int drive, std::string& dir) // INT 21h AH=47h
{
    const int which = drive == 0 ? currentDrive : drive - 1;
    if (which < 0 || which >= kLogicalDriveCount)
        return kInvalidDrive;
    dir.clear();
    if (which != kDriveC)
        return kDosOk; // A: and B: stay at their roots
    std::string host;
    if (const DosResult result = HostWorkingDirectory(host); result.Failed())
        return result;
    for (std::size_t i = 1; i < host.size(); ++i)
        dir += host[i] == '/' ? '\\' : host[i];
    return kDosOk;
}

DosResult ChDir(const std::string& path) // INT 21h AH=3Bh
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return kPathNotFound;
    DosPath parsed = ParseDosPath(path);
    if (DriveOf(parsed) != kDriveC)
        return kPathNotFound;
    std::string host;
    if (const DosResult result = ResolveDosDirectories(parsed, parsed.components.size(), host);
        result.Failed())
        return result;
    if (int error = ChangeDirectory(host))
        return error == ENOENT ? kPathNotFound : DosErrorFromErrno(error);
    currentDrive = kDriveC;
    return kDosOk;
}

DosResult HostPathOf(const std::string& name, std::string& hostPath)
{
    return ResolveDosPath(name, true, hostPath);
}

DosResult TrueName(const std::string& name, std::string& fullName) // INT 21h AH=60h
{
    std::string host;
    if (const DosResult result = HostPathOf(name, host); result.Failed())
        return result;
    // A directory is made canonical whole; a file's directory is, and the file keeps its
    // name, so that a link is still the link.
    HostFileInfo info;
    const bool isDir = InspectPath(host, info) == 0 && info.kind == HostFileKind::Directory;
    const std::size_t slash = host.rfind('/');
    std::string dir = isDir ? host : host.substr(0, slash == 0 ? 1 : slash);
    std::string absolute;
    if (!CanonicalPath(dir, absolute))
        return kPathNotFound;
    if (!isDir)
        absolute = Join(absolute, host.substr(slash + 1));
    fullName = "C:";
    for (char c : absolute)
        fullName += c == '/' ? '\\' : c;
    return kDosOk;
}

std::string GetDir()
{
    std::string dir;
    if (GetCurrentDir(0, dir).Failed())
        dir.clear();
    return std::string(1, static_cast<char>('A' + currentDrive)) + ":\\" + dir;
}

} // namespace kivrel
