// The freedesktop.org trash on POSIX.
#include "platform/hostfs/trash.h"

#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "platform/hostfs/file_update_steps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kivrel {

namespace {

    // Names "SET.TIL", "SET.2.TIL", "SET.3.TIL"... are tried; a trash with this many entries of
    // one name is full for it.
    constexpr int kMostNamesakes = 10000;

    std::string HomeTrash()
    {
        const std::string data = HostDataHome();
        return data.empty() ? "" : data + "/Trash";
    }

    // The device of a path, or of the nearest folder above it that exists.
    bool DeviceOf(std::string path, uint64_t& device)
    {
        HostFileInfo info;
        while (!path.empty()) {
            const int error = InspectPath(path, info);
            if (error == 0) {
                device = info.identity.device;
                return true;
            }
            if (error != ENOENT || path == "/")
                return false;
            path = DirectoryOf(path);
        }
        return false;
    }

    // The file's absolute path: its folder with links followed, and its own name as it is.
    bool AbsolutePath(const std::string& hostPath, std::string& path)
    {
        if (!CanonicalPath(DirectoryOf(hostPath), path))
            return false;
        path += path == "/" ? "" : "/";
        path += BaseNameOf(hostPath);
        return true;
    }

    // The top of the file system that holds `path`: the highest folder above it on its device.
    std::string TopDirectoryOf(const std::string& path, uint64_t device)
    {
        std::string top = DirectoryOf(path);
        while (top != "/") {
            const std::string parent = DirectoryOf(top);
            HostFileInfo info;
            if (InspectPath(parent, info) != 0 || info.identity.device != device)
                break;
            top = parent;
        }
        return top;
    }

    // A trash folder that exists must be a folder on the file's device; one at the top of a file
    // system shared with others must also be this user's own and no link (the user's home
    // trash may be a link the user made). One that does not exist must be makeable in a folder
    // this user may write.
    bool UsableTrash(const std::string& trash, uint64_t device, bool shared)
    {
        struct stat st;
        if ((shared ? lstat(trash.c_str(), &st) : stat(trash.c_str(), &st)) != 0) {
            if (errno != ENOENT)
                return false;
            uint64_t above = 0;
            std::string made = DirectoryOf(trash);
            HostFileInfo there;
            while (made != "/" && InspectPath(made, there) != 0)
                made = DirectoryOf(made);
            return DeviceOf(trash, above) && above == device && MayWriteIn(made);
        }
        return S_ISDIR(st.st_mode) && uint64_t(st.st_dev) == device
            && (!shared || st.st_uid == getuid()) && MayWriteIn(trash);
    }

    std::string EntryName(const std::string& base, int n)
    {
        if (n == 1)
            return base;
        const size_t dot = base.rfind('.');
        if (dot == std::string::npos || dot == 0)
            return base + "." + std::to_string(n);
        return base.substr(0, dot) + "." + std::to_string(n) + base.substr(dot);
    }

    std::string InfoText(const std::string& recordedPath)
    {
        const std::time_t now = std::time(nullptr);
        std::tm parts {};
        localtime_r(&now, &parts);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &parts);
        return "[Trash Info]\nPath=" + TrashInfoEscape(recordedPath) + "\nDeletionDate=" + date
            + "\n";
    }

    DosResult WriteAll(int fd, const std::string& text)
    {
        if (WriteAt(fd, 0, text.data(), text.size()) != 0)
            return kDiskWriteError;
        return FlushFile(fd) == 0 ? kDosOk : kDiskWriteError;
    }

} // namespace

std::string TrashInfoEscape(const std::string& path)
{
    static const char kKept[] = "-_.!~*'()/";
    std::string escaped;
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || (c != 0 && std::strchr(kKept, c) != nullptr);
        if (plain) {
            escaped += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

namespace {
    bool trashAvailable = true;
}

void SetTrashAvailable(bool available) { trashAvailable = available; }

bool FindTrashFor(const std::string& hostPath, TrashPlace& place)
{
    place = TrashPlace {};
    if (!trashAvailable)
        return false;
    std::string path;
    HostFileInfo file;
    if (!AbsolutePath(hostPath, path) || InspectPath(path, file, Links::Describe) != 0)
        return false;
    const uint64_t device = file.identity.device;
    const std::string home = HomeTrash();
    uint64_t homeDevice = 0;
    if (!home.empty() && DeviceOf(home, homeDevice) && homeDevice == device) {
        place.trash = home;
        return UsableTrash(home, device, false);
    }
    const std::string top = TopDirectoryOf(path, device);
    const std::string topSlash = top == "/" ? top : top + "/";
    const std::string uid = std::to_string(getuid());
    // A shared trash counts only when the administrator made it for every user: a
    // sticky folder that is not a link. Anything else there is ignored.
    struct stat shared;
    if (lstat((topSlash + ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX) != 0
        && UsableTrash(topSlash + ".Trash/" + uid, device, true)) {
        place = TrashPlace { topSlash + ".Trash/" + uid, top };
        return true;
    }
    if (UsableTrash(topSlash + ".Trash-" + uid, device, true)) {
        place = TrashPlace { topSlash + ".Trash-" + uid, top };
        return true;
    }
    return false;
}

namespace {

    // What no delete takes: a folder, and a file without any write permission bit (read-only,
    // as DOS has it).
    bool Refused(const HostFileInfo& info)
    {
        return info.kind == HostFileKind::Directory
            || (info.kind == HostFileKind::Regular && !info.writable);
    }

    // Runs `remove` holding the lock of the file `path` names, `before` first. A file another
    // writer replaced while we waited (its copy renamed over it) is taken again as it is now.
    DosResult UnderLock(const std::string& path, const BeforeDelete& before,
        const std::function<DosResult()>& remove)
    {
        const update::Deadline deadline = std::chrono::steady_clock::now() + update::LockWait();
        for (;;) {
            int opened = -1;
            HostFileInfo held;
            OpenRegularFile(path, HostOpen::Read, opened, &held);
            const update::Descriptor fd(opened);
            // Nothing to lock (a link to nothing, a FIFO, a file this user may not read): it
            // goes as it is.
            if (fd.Get() < 0)
                return remove();
            if (const DosResult result = update::Lock(fd.Get(), deadline); result.Failed())
                return result;
            HostFileInfo now;
            if (int error = InspectPath(path, now))
                return DosErrorFromErrno(error);
            if (now.identity != held.identity) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return kSharingViolation;
                continue;
            }
            if (int error = InspectFile(fd.Get(), held))
                return DosErrorFromErrno(error);
            if (before) {
                const LockedFileInfo file { true, held.size, update::ReaderOf(fd.Get()) };
                if (const DosResult result = before(file); result.Failed())
                    return result;
            }
            return remove();
        }
    }

    DosResult PlaceInTrash(
        const std::string& path, const TrashPlace& place, std::string* trashedName)
    {
        std::string recorded = path;
        if (!place.topDirectory.empty())
            recorded = path.substr(place.topDirectory == "/" ? 1 : place.topDirectory.size() + 1);
        const std::string files = place.trash + "/files";
        const std::string info = place.trash + "/info";
        // A missing home trash is made with the folders above it, private to the user.
        if (int error = MakeHostDirectories(place.trash))
            return DosErrorFromErrno(error);
        for (const std::string& dir : { files, info }) {
            if (int error = MakeDirectory(dir))
                return DosErrorFromErrno(error);
        }
        const std::string text = InfoText(recorded);
        const std::string base = BaseNameOf(path);
        for (int n = 1; n <= kMostNamesakes; ++n) {
            const std::string name = EntryName(base, n);
            std::string infoPath = info;
            infoPath.append("/").append(name).append(".trashinfo");
            // The .trashinfo is made first and exclusively: the name is ours once it exists.
            int fd = -1;
            if (int error = CreateNewFile(infoPath, fd)) {
                if (error == EEXIST)
                    continue;
                return DosErrorFromErrno(error);
            }
            DosResult result = WriteAll(fd, text);
            CloseHostFile(fd);
            std::string entry = files;
            entry.append("/").append(name);
            update::NoteStep("move to trash");
            // Only this user writes in a private trash: where the file system cannot rename
            // without replacing, the name was just checked free.
            const int placed
                = result.Ok() ? RenameWithoutReplacing(path, entry, NoReplaceFallback::Check) : 0;
            if (placed != 0) {
                // An entry without its .trashinfo (left by another program) keeps its name.
                if (placed == EEXIST) {
                    RemoveFile(infoPath);
                    continue;
                }
                result = placed == EXDEV ? kNotSameDevice : DosErrorFromErrno(placed);
            }
            if (result.Failed()) {
                RemoveFile(infoPath);
                return result;
            }
            update::FlushFolderStep(files);
            update::FlushFolderStep(info);
            update::FlushFolderStep(DirectoryOf(path));
            if (trashedName != nullptr)
                *trashedName = name;
            return kDosOk;
        }
        return kAccessDenied;
    }

} // namespace

DosResult MoveToTrash(
    const std::string& hostPath, std::string* trashedName, const BeforeDelete& before)
{
    std::string path;
    HostFileInfo file;
    if (!AbsolutePath(hostPath, path))
        return kPathNotFound;
    if (int error = InspectPath(path, file, Links::Describe))
        return DosErrorFromErrno(error);
    if (Refused(file))
        return kAccessDenied;
    TrashPlace place;
    if (!FindTrashFor(path, place))
        return kAccessDenied;
    return UnderLock(path, before, [&] { return PlaceInTrash(path, place, trashedName); });
}

DosResult EraseHostFile(const std::string& hostPath, const BeforeDelete& before)
{
    HostFileInfo file;
    if (int error = InspectPath(hostPath, file, Links::Describe))
        return DosErrorFromErrno(error);
    if (Refused(file))
        return kAccessDenied;
    return UnderLock(hostPath, before, [&] {
        update::NoteStep("erase");
        if (int error = RemoveFile(hostPath))
            return DosErrorFromErrno(error);
        update::FlushFolderStep(DirectoryOf(hostPath));
        return kDosOk;
    });
}

} // namespace kivrel
