#include "tileset/set_versions.h"

#include "platform/dos_codes.h"
#include "platform/hostfs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace kivrel {

namespace {

    constexpr int kDefaultLimit = 10;
    // Paths meeting on one hash are told apart by a number; far more than will ever be needed.
    constexpr int kMostNamesakes = 100;

    // The DOS code for a failing look into the state directory.
    DosResult FolderError(int err)
    {
        if (IsNoRoomError(err))
            return kDiskWriteError;
        return err == ENOENT || err == ENOTDIR ? kPathNotFound : kAccessDenied;
    }

    std::string& StateDirectory()
    {
        static std::string directory;
        return directory;
    }

    // The set's absolute path with every link followed; a set that is gone is named by its
    // folder's path and its own name.
    std::string KeyPathOf(const std::string& hostPath)
    {
        std::string path;
        if (CanonicalPath(hostPath, path))
            return path;
        const size_t slash = hostPath.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
        if (!CanonicalPath(dir, path))
            return "";
        return (path == "/" ? path : path + "/") + name;
    }

    // 64-bit FNV-1a: short folder names that stay the same from run to run.
    std::string HashName(const std::string& text)
    {
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
        return digits;
    }

    bool ReadWhole(const std::string& path, std::string& text)
    {
        return ReadHostFile(
                   path, std::numeric_limits<std::size_t>::max(), LongerFile::Refused, text)
            == 0;
    }

    DosResult WriteText(const std::string& path, const std::string& text)
    {
        return WriteKeptCopy(path, text.size(),
            [&](uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes) {
                bytes.assign(text.begin() + long(offset), text.begin() + long(offset + count));
                return kDosOk;
            });
    }

    // The folder of the set's versions. With `create`, one is made when there is none yet;
    // without, 2 tells that the set has none.
    DosResult VersionFolder(const std::string& keyPath, bool create, std::string& folder)
    {
        const std::string base = StateDirectory() + "/versions/" + HashName(keyPath);
        const std::string recorded = keyPath + "\n";
        for (int n = 1; n <= kMostNamesakes; ++n) {
            folder = n == 1 ? base : base + "-" + std::to_string(n);
            HostFileInfo info;
            if (int error = InspectPath(folder, info)) {
                if (error != ENOENT)
                    return FolderError(error);
                if (!create)
                    return kFileNotFound;
                if (int made = MakeHostDirectories(folder))
                    return DosErrorFromErrno(made);
                return WriteText(folder + "/path", recorded);
            }
            std::string held;
            if (ReadWhole(folder + "/path", held)) {
                if (held == recorded)
                    return kDosOk;
                continue;
            }
            // A folder whose path was never written (its maker was stopped) is taken over.
            if (!create)
                continue;
            return WriteText(folder + "/path", recorded);
        }
        return kAccessDenied;
    }

    // Bytes of the file system holding `path` that this user may still fill, or -1 unknown.
    long long FreeBytes(const std::string& path)
    {
        HostRoom room;
        if (RoomAt(path, room) != 0)
            return -1;
        return static_cast<long long>(room.freeBytes);
    }

    // Whether `folder` lies on the file system of the set at `hostPath`.
    bool OnTheSetsDisk(const std::string& folder, const std::string& hostPath)
    {
        const size_t slash = hostPath.rfind('/');
        const std::string setFolder
            = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
        HostFileInfo state;
        HostFileInfo set;
        return InspectPath(folder, state) == 0 && InspectPath(setFolder, set) == 0
            && state.identity.device == set.identity.device;
    }

    // The room a version of `length` bytes takes in `folder`, whole blocks counted; twice that
    // where the set lives on the same file system, as the set's new copy is written there next.
    uint64_t RoomNeeded(const std::string& folder, const std::string& hostPath, uint64_t length)
    {
        HostRoom there;
        const uint64_t block
            = RoomAt(folder, there) == 0 && there.blockBytes > 0 ? there.blockBytes : 4096;
        const uint64_t room = (length + block - 1) / block * block;
        return OnTheSetsDisk(folder, hostPath) ? 2 * room : room;
    }

    // On a full disk the set's own oldest versions make way for its newest, oldest first, as
    // many as it takes; but only when the disk is short of room and removing them would make
    // enough: a failure for some other reason (a file-size limit), or a disk too full for them
    // to help, keeps them all. Answers how many were removed.
    int MakeRoom(const std::string& folder, const std::vector<SetVersion>& older, uint64_t needed)
    {
        long long free = FreeBytes(folder);
        if (free < 0 || uint64_t(free) >= needed)
            return 0;
        uint64_t removable = 0;
        for (const SetVersion& version : older) {
            HostFileInfo info;
            if (InspectPath(version.path, info) == 0)
                removable += info.diskBytes;
        }
        if (uint64_t(free) + removable < needed)
            return 0;
        int removed = 0;
        for (const SetVersion& version : older) {
            if (free < 0 || uint64_t(free) >= needed)
                break;
            if (RemoveFile(version.path) == 0)
                ++removed;
            free = FreeBytes(folder);
        }
        return removed;
    }

    // The versions in a folder, oldest first.
    DosResult VersionsIn(const std::string& folder, std::vector<SetVersion>& versions)
    {
        versions.clear();
        std::vector<HostFolderEntry> entries;
        if (int error = ListFolder(folder, entries))
            return FolderError(error);
        for (const HostFolderEntry& entry : entries) {
            const std::string& name = entry.name;
            const size_t dot = name.find('.');
            if (dot == 0 || dot > 9 || name.substr(dot) != ".til"
                || name.find_first_not_of("0123456789") != dot)
                continue;
            SetVersion version;
            version.number = std::atoi(name.c_str());
            version.path = folder;
            version.path.append("/").append(name);
            HostFileInfo info;
            if (version.number < 1 || InspectPath(version.path, info) != 0)
                continue;
            version.kept = std::time_t(info.modified);
            version.size = info.size;
            versions.push_back(std::move(version));
        }
        std::sort(versions.begin(), versions.end(),
            [](const SetVersion& a, const SetVersion& b) { return a.number < b.number; });
        return kDosOk;
    }

} // namespace

void KeepSetVersionsIn(const std::string& stateDirectory) { StateDirectory() = stateDirectory; }

const std::string& SetVersionsStateDirectory() { return StateDirectory(); }

int KeptVersionLimit()
{
    const char* text = std::getenv("KIVREL_KEEP_VERSIONS");
    if (text == nullptr || *text == '\0')
        return kDefaultLimit;
    if (UnusedVersionLimit())
        return kKeepEveryVersion;
    return std::atoi(text);
}

std::optional<std::string> UnusedVersionLimit()
{
    const char* text = std::getenv("KIVREL_KEEP_VERSIONS");
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    const std::string setting = text;
    // Plain digits only: no sign, no blanks, and few enough to be read without overflow.
    const bool number
        = setting.size() <= 4 && setting.find_first_not_of("0123456789") == std::string::npos;
    if (number && std::atoi(text) <= kMostKeptVersions)
        return std::nullopt;
    return setting;
}

namespace {

    DosResult KeepVersionOf(
        const std::string& hostPath, const LockedFileInfo& file, PendingVersion& pending)
    {
        pending.folder = StateDirectory() + "/versions";
        const std::string keyPath = KeyPathOf(hostPath);
        if (keyPath.empty())
            return kPathNotFound;
        std::string folder;
        const DosResult made = VersionFolder(keyPath, true, folder);
        pending.folder = folder;
        if (made.Failed())
            return made;
        std::vector<SetVersion> versions;
        if (const DosResult result = VersionsIn(folder, versions); result.Failed())
            return result;
        const int next = versions.empty() ? 1 : versions.back().number + 1;
        const std::string path = folder + "/" + std::to_string(next) + ".til";
        DosResult result = WriteKeptCopy(path, file.length, file.read);
        if (result == kDiskWriteError) {
            pending.report.removed
                = MakeRoom(folder, versions, RoomNeeded(folder, hostPath, file.length));
            if (pending.report.removed > 0)
                result = WriteKeptCopy(path, file.length, file.read);
        }
        if (result.Ok())
            pending.path = path;
        return result;
    }

} // namespace

DosResult KeepSetVersion(
    const std::string& hostPath, const LockedFileInfo& file, PendingVersion& pending)
{
    pending = PendingVersion {};
    if (StateDirectory().empty() || KeptVersionLimit() == 0 || !file.existed)
        return kDosOk;
    const DosResult result = KeepVersionOf(hostPath, file, pending);
    pending.report.failure = result;
    pending.report.folder = pending.folder;
    pending.report.setsDiskFull
        = result == kDiskWriteError && OnTheSetsDisk(pending.folder, hostPath);
    return result;
}

FilePatchPlan KeepingVersion(
    const std::string& hostPath, FilePatchPlan plan, PendingVersion& pending)
{
    return [hostPath, plan = std::move(plan), &pending](
               const LockedFileInfo& file, std::vector<FilePatch>& patches) {
        if (!pending.path.empty()) {
            RemoveFile(pending.path);
            pending = PendingVersion {};
        }
        if (const DosResult result = plan(file, patches); result.Failed())
            return result;
        return KeepSetVersion(hostPath, file, pending);
    };
}

void SettleVersion(const PendingVersion& pending, DosResult writeResult)
{
    if (pending.path.empty())
        return;
    if (writeResult.Failed()) {
        RemoveFile(pending.path);
        return;
    }
    // The newest are kept; one that cannot be removed now goes after the next write. A limit
    // that was not understood removes none.
    const int setting = KeptVersionLimit();
    std::vector<SetVersion> versions;
    if (setting < 0 || VersionsIn(pending.folder, versions).Failed())
        return;
    const size_t limit = size_t(setting);
    for (size_t i = 0; versions.size() > limit && i < versions.size() - limit; ++i)
        RemoveFile(versions[i].path);
}

DosResult UpdateKeepingVersion(const std::string& hostPath, MissingFile missing,
    const FilePatchPlan& plan, Versioning versioning, VersionReport* report)
{
    PendingVersion pending;
    const DosResult result = versioning == Versioning::Skip
        ? UpdateHostFile(hostPath, missing, plan)
        : UpdateHostFile(hostPath, missing, KeepingVersion(hostPath, plan, pending));
    SettleVersion(pending, result);
    if (report)
        *report = pending.report;
    return result;
}

DosResult ListSetVersions(const std::string& hostPath, std::vector<SetVersion>& versions)
{
    versions.clear();
    if (StateDirectory().empty())
        return kDosOk;
    const std::string keyPath = KeyPathOf(hostPath);
    if (keyPath.empty())
        return kPathNotFound;
    std::string folder;
    const DosResult found = VersionFolder(keyPath, false, folder);
    if (found == kFileNotFound)
        return kDosOk;
    if (found.Failed())
        return found;
    return VersionsIn(folder, versions);
}

DosResult RestoreSetVersion(const std::string& hostPath, const SetVersion& version,
    Versioning versioning, VersionReport* report)
{
    std::string text;
    if (!ReadWhole(version.path, text))
        return kFileNotFound;
    const auto plan = [&](const LockedFileInfo&, std::vector<FilePatch>& patches) {
        FilePatch cut;
        cut.cut = true;
        patches.push_back(std::move(cut));
        patches.push_back(FilePatch { 0, std::vector<uint8_t>(text.begin(), text.end()) });
        return kDosOk;
    };
    return UpdateKeepingVersion(hostPath, MissingFile::Create, plan, versioning, report);
}

} // namespace kivrel
