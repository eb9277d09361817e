// Find-first and find-next over a host directory.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace kivrel {

namespace {

    uint8_t AttributeOf(const std::string& name, const struct stat& st)
    {
        uint8_t attr;
        if (S_ISDIR(st.st_mode))
            attr = kAttrDirectory;
        else if (S_ISREG(st.st_mode))
            attr = kAttrArchive | ((st.st_mode & 0222) == 0 ? kAttrReadOnly : 0);
        else
            attr = kAttrSystem; // pipes, sockets and devices are nothing to open as files
        if (name[0] == '.')
            attr |= kAttrHidden;
        return attr;
    }

    // Whether an entry of attribute `entryAttr` is returned for the search attribute `wanted`:
    // plain files always, every other kind only when its bit is asked for.
    bool Wanted(uint8_t entryAttr, uint8_t wanted)
    {
        const uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
        return (entryAttr & special & ~wanted) == 0;
    }

    uint32_t SizeOf(const struct stat& st)
    {
        if (!S_ISREG(st.st_mode))
            return 0;
        return st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    }

    void Deliver(SearchRec& rec, const std::string& name, uint8_t attr, uint32_t size)
    {
        rec.name = name;
        rec.attr = attr;
        rec.size = size;
    }

} // namespace

int FindFirst(const std::string& mask, uint8_t attr, SearchRec& rec) // INT 21h AH=4Eh
{
    rec.entries_.clear();
    rec.next_ = 0;
    Deliver(rec, "", 0, 0);

    DosPath parsed = ParseDosPath(mask);
    const int drive = DriveOf(parsed);
    if (drive == 0 || drive == 1)
        return kNoMoreFiles; // the empty floppy drives
    if (drive != kDriveC || mask.find('\0') != std::string::npos)
        return kPathNotFound;
    std::string pattern;
    std::size_t dirCount = parsed.components.size();
    if (!parsed.trailingSeparator && dirCount > 0) {
        pattern = parsed.components.back();
        --dirCount;
    }
    std::string hostDir;
    if (int result = ResolveDosDirectories(parsed, dirCount, hostDir))
        return result;

    DIR* dir = opendir(hostDir.c_str());
    if (!dir)
        return (errno == ENOENT || errno == ENOTDIR) ? kPathNotFound : DosErrorFromErrno(errno);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchDosMask(name, pattern))
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0)
            continue; // a dangling link names nothing
        const uint8_t entryAttr = AttributeOf(name, st);
        if (Wanted(entryAttr, attr))
            rec.entries_.push_back({ name, entryAttr, SizeOf(st) });
    }
    closedir(dir);

    // A subdirectory lists itself and its parent; a root has neither.
    if ((attr & kAttrDirectory) && !IsHostRoot(hostDir)) {
        for (const char* self : { ".", ".." }) {
            if (MatchDosMask(self, pattern))
                rec.entries_.push_back({ self, kAttrDirectory, 0 });
        }
    }
    std::sort(rec.entries_.begin(), rec.entries_.end(),
        [](const SearchRec::Entry& a, const SearchRec::Entry& b) { return a.name < b.name; });

    if (rec.entries_.empty())
        return HasDosWildcards(pattern) ? kNoMoreFiles : kFileNotFound;
    return FindNext(rec);
}

int FindNext(SearchRec& rec) // INT 21h AH=4Fh
{
    if (rec.next_ >= rec.entries_.size())
        return kNoMoreFiles;
    const SearchRec::Entry& entry = rec.entries_[rec.next_++];
    Deliver(rec, entry.name, entry.attr, entry.size);
    return 0;
}

} // namespace kivrel
