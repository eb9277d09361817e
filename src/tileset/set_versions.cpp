#include "tileset/set_versions.h"

#include "platform/dos.h"
#include "platform/dos_codes.h"

#include <dirent.h>
#include <sys/stat.h>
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
    constexpr int kHighestLimit = 1000;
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
    if (text == nullptr || *text == '\0' || std::string(text).size() > 4
        || std::string(text).find_first_not_of("0123456789") != std::string::npos)
        return kDefaultLimit;
    const int limit = std::atoi(text);
    return limit <= kHighestLimit ? limit : kDefaultLimit;
}

int KeepSetVersion(const std::string& hostPath, const LockedFileInfo& file, PendingVersion& pending)
{
    pending = PendingVersion {};
    if (StateDirectory().empty() || KeptVersionLimit() == 0 || !file.existed)
        return 0;
    const std::string keyPath = KeyPathOf(hostPath);
    if (keyPath.empty())
        return kPathNotFound;
    std::string folder;
    if (int result = VersionFolder(keyPath, true, folder))
        return result;
    std::vector<SetVersion> versions;
    if (int result = VersionsIn(folder, versions))
        return result;
    const int next = versions.empty() ? 1 : versions.back().number + 1;
    const std::string path = folder + "/" + std::to_string(next) + ".til";
    if (int result = WriteKeptCopy(path, file.length, file.read))
        return result;
    pending = PendingVersion { path, folder };
    return 0;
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
    // The newest are kept; one that cannot be removed now goes after the next write.
    std::vector<SetVersion> versions;
    if (VersionsIn(pending.folder, versions) != 0)
        return;
    const size_t limit = size_t(KeptVersionLimit());
    for (size_t i = 0; versions.size() > limit && i < versions.size() - limit; ++i)
        unlink(versions[i].path.c_str());
}

int UpdateKeepingVersion(
    const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan)
{
    PendingVersion pending;
    const int result = UpdateHostFile(hostPath, missing, KeepingVersion(hostPath, plan, pending));
    SettleVersion(pending, result);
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

int RestoreSetVersion(const std::string& hostPath, const SetVersion& version)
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
    return UpdateKeepingVersion(hostPath, MissingFile::Create, plan);
}

} // namespace kivrel
