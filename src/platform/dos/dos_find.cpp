// Find-first and find-next over a host directory.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/hostfs.h"

#include <algorithm>
#include <cerrno>

namespace kivrel {

namespace {

    uint8_t AttributeOf(const std::string& name, const HostFileInfo& info)
    {
        uint8_t attr;
        if (info.kind == HostFileKind::Directory)
            attr = kAttrDirectory;
        else if (info.kind == HostFileKind::Regular)
            attr = kAttrArchive | (info.writable ? 0 : kAttrReadOnly);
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

    uint32_t SizeOf(const HostFileInfo& info)
    {
        if (info.kind != HostFileKind::Regular)
            return 0;
        return info.size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(info.size);
    }

    void Deliver(SearchRec& rec, const std::string& name, uint8_t attr, uint32_t size)
    {
        rec.name = name;
        rec.attr = attr;
        rec.size = size;
    }

} // namespace

DosResult FindFirst(const std::string& mask, uint8_t attr, SearchRec& rec) // INT 21h AH=4Eh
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
    if (const DosResult result = ResolveDosDirectories(parsed, dirCount, hostDir); result.Failed())
        return result;

    std::vector<HostFolderEntry> names;
    if (int error = ListFolder(hostDir, names))
        return (error == ENOENT || error == ENOTDIR) ? kPathNotFound : DosErrorFromErrno(error);
    const std::string prefix = hostDir.back() == '/' ? hostDir : hostDir + "/";
    for (const HostFolderEntry& entry : names) {
        if (!MatchDosMask(entry.name, pattern))
            continue;
        HostFileInfo info;
        if (InspectPath(prefix + entry.name, info) != 0)
            continue; // a dangling link names nothing
        const uint8_t entryAttr = AttributeOf(entry.name, info);
        if (Wanted(entryAttr, attr))
            rec.entries_.push_back({ entry.name, entryAttr, SizeOf(info) });
    }

    // A subdirectory lists itself and its parent; a root has neither.
    if ((attr & kAttrDirectory) && !IsRootDirectory(hostDir)) {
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

DosResult FindNext(SearchRec& rec) // INT 21h AH=4Fh
{
    if (rec.next_ >= rec.entries_.size())
        return kNoMoreFiles;
    const SearchRec::Entry& entry = rec.entries_[rec.next_++];
    Deliver(rec, entry.name, entry.attr, entry.size);
    return kDosOk;
}

} // namespace kivrel
