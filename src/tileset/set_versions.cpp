#include "tileset/set_versions.h"

#include "platform/dos.h"
#include "platform/dos_codes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace kivrel {

namespace {

    constexpr int kDefaultLimit = 10;
    // Paths meeting on one hash are told apart by a number; far more than will ever be needed.
    constexpr int kMostNamesakes = 100;

    // The DOS code for a failing look into the state directory.
    int FolderError(int err)
    {
        if (err == ENOSPC || err == EDQUOT)
            return kDiskWriteError;
        return err == ENOENT || err == ENOTDIR ? 3 : 5;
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
        char resolved[PATH_MAX];
        if (realpath(hostPath.c_str(), resolved) != nullptr)
            return resolved;
        const size_t slash = hostPath.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
        if (realpath(dir.c_str(), resolved) == nullptr)
            return "";
        std::string path = resolved;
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
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }

    int WriteText(const std::string& path, const std::string& text)
    {
        return WriteKeptCopy(path, text.size(),
            [&](uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes) {
                bytes.assign(text.begin() + long(offset), text.begin() + long(offset + count));
                return 0;
            });
    }

    // The folder of the set's versions. With `create`, one is made when there is none yet;
    // without, 2 tells that the set has none.
    int VersionFolder(const std::string& keyPath, bool create, std::string& folder)
    {
        const std::string base = StateDirectory() + "/versions/" + HashName(keyPath);
        const std::string recorded = keyPath + "\n";
        for (int n = 1; n <= kMostNamesakes; ++n) {
            folder = n == 1 ? base : base + "-" + std::to_string(n);
            struct stat st;
            if (stat(folder.c_str(), &st) != 0) {
                if (errno != ENOENT)
                    return FolderError(errno);
                if (!create)
                    return kFileNotFound;
                if (int result = MakeHostDirectories(folder))
                    return result;
                return WriteText(folder + "/path", recorded);
            }
            std::string held;
            if (ReadWhole(folder + "/path", held)) {
                if (held == recorded)
                    return 0;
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
        struct statvfs fs;
        if (statvfs(path.c_str(), &fs) != 0)
            return -1;
        return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    }

    // Whether `folder` lies on the file system of the set at `hostPath`.
    bool OnTheSetsDisk(const std::string& folder, const std::string& hostPath)
    {
        const size_t slash = hostPath.rfind('/');
        const std::string setFolder
            = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
        struct stat state;
        struct stat set;
        return stat(folder.c_str(), &state) == 0 && stat(setFolder.c_str(), &set) == 0
            && state.st_dev == set.st_dev;
    }

    // The room a version of `length` bytes takes in `folder`, whole blocks counted; twice that
    // where the set lives on the same file system, as the set's new copy is written there next.
    uint64_t RoomNeeded(const std::string& folder, const std::string& hostPath, uint64_t length)
    {
        struct statvfs fs;
        const uint64_t block
            = statvfs(folder.c_str(), &fs) == 0 && fs.f_frsize > 0 ? uint64_t(fs.f_frsize) : 4096;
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
            struct stat st;
            if (stat(version.path.c_str(), &st) == 0)
                removable += uint64_t(st.st_blocks) * 512;
        }
        if (uint64_t(free) + removable < needed)
            return 0;
        int removed = 0;
        for (const SetVersion& version : older) {
            if (free < 0 || uint64_t(free) >= needed)
                break;
            if (unlink(version.path.c_str()) == 0)
                ++removed;
            free = FreeBytes(folder);
        }
        return removed;
    }

    // The versions in a folder, oldest first.
    int VersionsIn(const std::string& folder, std::vector<SetVersion>& versions)
    {
        versions.clear();
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr)
            return FolderError(errno);
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            const size_t dot = name.find('.');
            if (dot == 0 || dot > 9 || name.substr(dot) != ".til"
                || name.find_first_not_of("0123456789") != dot)
                continue;
            SetVersion version;
            version.number = std::atoi(name.c_str());
            version.path = folder;
            version.path.append("/").append(name);
            struct stat st;
            if (version.number < 1 || stat(version.path.c_str(), &st) != 0)
                continue;
            version.kept = st.st_mtime;
            version.size = uint64_t(st.st_size);
            versions.push_back(std::move(version));
        }
        closedir(dir);
        std::sort(versions.begin(), versions.end(),
            [](const SetVersion& a, const SetVersion& b) { return a.number < b.number; });
        return 0;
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

    int KeepVersionOf(
        const std::string& hostPath, const LockedFileInfo& file, PendingVersion& pending)
    {
        pending.folder = StateDirectory() + "/versions";
        const std::string keyPath = KeyPathOf(hostPath);
        if (keyPath.empty())
            return kPathNotFound;
        std::string folder;
        const int made = VersionFolder(keyPath, true, folder);
        pending.folder = folder;
        if (made != 0)
            return made;
        std::vector<SetVersion> versions;
        if (int result = VersionsIn(folder, versions))
            return result;
        const int next = versions.empty() ? 1 : versions.back().number + 1;
        const std::string path = folder + "/" + std::to_string(next) + ".til";
        int result = WriteKeptCopy(path, file.length, file.read);
        if (result == kDiskWriteError) {
            pending.report.removed
                = MakeRoom(folder, versions, RoomNeeded(folder, hostPath, file.length));
            if (pending.report.removed > 0)
                result = WriteKeptCopy(path, file.length, file.read);
        }
        if (result == 0)
            pending.path = path;
        return result;
    }

} // namespace

int KeepSetVersion(const std::string& hostPath, const LockedFileInfo& file, PendingVersion& pending)
{
    pending = PendingVersion {};
    if (StateDirectory().empty() || KeptVersionLimit() == 0 || !file.existed)
        return 0;
    const int result = KeepVersionOf(hostPath, file, pending);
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
            unlink(pending.path.c_str());
            pending = PendingVersion {};
        }
        if (int result = plan(file, patches))
            return result;
        return KeepSetVersion(hostPath, file, pending);
    };
}

void SettleVersion(const PendingVersion& pending, int writeResult)
{
    if (pending.path.empty())
        return;
    if (writeResult != 0) {
        unlink(pending.path.c_str());
        return;
    }
    // The newest are kept; one that cannot be removed now goes after the next write. A limit
    // that was not understood removes none.
    const int setting = KeptVersionLimit();
    std::vector<SetVersion> versions;
    if (setting < 0 || VersionsIn(pending.folder, versions) != 0)
        return;
    const size_t limit = size_t(setting);
    for (size_t i = 0; versions.size() > limit && i < versions.size() - limit; ++i)
        unlink(versions[i].path.c_str());
}

int UpdateKeepingVersion(const std::string& hostPath, MissingFile missing,
    const FilePatchPlan& plan, Versioning versioning, VersionReport* report)
{
    PendingVersion pending;
    const int result = versioning == Versioning::Skip
        ? UpdateHostFile(hostPath, missing, plan)
        : UpdateHostFile(hostPath, missing, KeepingVersion(hostPath, plan, pending));
    SettleVersion(pending, result);
    if (report)
        *report = pending.report;
    return result;
}

int ListSetVersions(const std::string& hostPath, std::vector<SetVersion>& versions)
{
    versions.clear();
    if (StateDirectory().empty())
        return 0;
    const std::string keyPath = KeyPathOf(hostPath);
    if (keyPath.empty())
        return kPathNotFound;
    std::string folder;
    const int found = VersionFolder(keyPath, false, folder);
    if (found == 2)
        return 0;
    if (found != 0)
        return found;
    return VersionsIn(folder, versions);
}

int RestoreSetVersion(const std::string& hostPath, const SetVersion& version, Versioning versioning,
    VersionReport* report)
{
    std::string text;
    if (!ReadWhole(version.path, text))
        return kFileNotFound;
    const auto plan = [&](const LockedFileInfo&, std::vector<FilePatch>& patches) {
        FilePatch cut;
        cut.cut = true;
        patches.push_back(std::move(cut));
        patches.push_back(FilePatch { 0, std::vector<uint8_t>(text.begin(), text.end()) });
        return 0;
    };
    return UpdateKeepingVersion(hostPath, MissingFile::Create, plan, versioning, report);
}

} // namespace kivrel
