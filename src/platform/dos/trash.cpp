#include "platform/dos/trash.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/host_update.h"
#include "platform/dos/journal_file.h"
#include "platform/dos_codes.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kivrel {

namespace {

    // Names "SET.TIL", "SET.2.TIL", "SET.3.TIL"... are tried; a trash with this many entries of
    // one name is full for it.
    constexpr int kMostNamesakes = 10000;

    std::string HomeTrash()
    {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data != nullptr && data[0] == '/')
            return std::string(data) + "/Trash";
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return "";
        return std::string(home) + "/.local/share/Trash";
    }

    // The device of a path, or of the nearest folder above it that exists.
    bool DeviceOf(std::string path, dev_t& device)
    {
        struct stat st;
        while (!path.empty()) {
            if (stat(path.c_str(), &st) == 0) {
                device = st.st_dev;
                return true;
            }
            if (errno != ENOENT || path == "/")
                return false;
            path = update::DirOf(path);
        }
        return false;
    }

    // The file's absolute path: its folder with links followed, and its own name as it is.
    bool AbsolutePath(const std::string& hostPath, std::string& path)
    {
        char resolved[PATH_MAX];
        if (realpath(update::DirOf(hostPath).c_str(), resolved) == nullptr)
            return false;
        path = resolved;
        path += path == "/" ? "" : "/";
        path += update::BaseOf(hostPath);
        return true;
    }

    // The top of the file system that holds `path`: the highest folder above it on its device.
    std::string TopDirectoryOf(const std::string& path, dev_t device)
    {
        std::string top = update::DirOf(path);
        while (top != "/") {
            const std::string parent = update::DirOf(top);
            struct stat st;
            if (stat(parent.c_str(), &st) != 0 || st.st_dev != device)
                break;
            top = parent;
        }
        return top;
    }

    // A trash folder that exists must be a folder on the file's device; one at the top of a file
    // system shared with others must also be this user's own and no link (the user's home
    // trash may be a link the user made). One that does not exist must be makeable in a folder
    // this user may write.
    bool UsableTrash(const std::string& trash, dev_t device, bool shared)
    {
        struct stat st;
        if ((shared ? lstat(trash.c_str(), &st) : stat(trash.c_str(), &st)) != 0) {
            if (errno != ENOENT)
                return false;
            dev_t above = 0;
            std::string made = update::DirOf(trash);
            while (made != "/" && access(made.c_str(), F_OK) != 0)
                made = update::DirOf(made);
            return DeviceOf(trash, above) && above == device && access(made.c_str(), W_OK) == 0;
        }
        return S_ISDIR(st.st_mode) && st.st_dev == device && (!shared || st.st_uid == getuid())
            && access(trash.c_str(), W_OK | X_OK) == 0;
    }

    int MakeFolder(const std::string& dir)
    {
        if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST)
            return 0;
        return DosErrorFromErrno(errno);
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

    int WriteAll(int fd, const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return kDiskWriteError;
            done += size_t(n);
        }
        return fsync(fd) == 0 ? 0 : 101;
    }

    // Renames the file to its entry unless a file of that name is there: 0, or -1 with errno.
    int PlaceEntry(const std::string& path, const std::string& entry)
    {
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, entry.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return -1;
        // A file system without the no-replace rename: the name was checked free just now, and
        // only this user writes in a private trash.
        struct stat st;
        if (lstat(entry.c_str(), &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        return rename(path.c_str(), entry.c_str());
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
    struct stat file;
    if (!AbsolutePath(hostPath, path) || lstat(path.c_str(), &file) != 0)
        return false;
    const std::string home = HomeTrash();
    dev_t homeDevice = 0;
    if (!home.empty() && DeviceOf(home, homeDevice) && homeDevice == file.st_dev) {
        place.trash = home;
        return UsableTrash(home, file.st_dev, false);
    }
    const std::string top = TopDirectoryOf(path, file.st_dev);
    const std::string topSlash = top == "/" ? top : top + "/";
    const std::string uid = std::to_string(getuid());
    // A shared trash counts only when the administrator made it for every user: a
    // sticky folder that is not a link. Anything else there is ignored.
    struct stat shared;
    if (lstat((topSlash + ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX) != 0
        && UsableTrash(topSlash + ".Trash/" + uid, file.st_dev, true)) {
        place = TrashPlace { topSlash + ".Trash/" + uid, top };
        return true;
    }
    if (UsableTrash(topSlash + ".Trash-" + uid, file.st_dev, true)) {
        place = TrashPlace { topSlash + ".Trash-" + uid, top };
        return true;
    }
    return false;
}

namespace {

    // What no delete takes: a folder, and a file without any write permission bit (read-only,
    // as DOS has it).
    bool Refused(const struct stat& st)
    {
        return S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0);
    }

    // Runs `remove` holding the lock of the file `path` names, `before` first. A file another
    // writer replaced while we waited (its copy renamed over it) is taken again as it is now.
    int UnderLock(
        const std::string& path, const BeforeDelete& before, const std::function<int()>& remove)
    {
        const update::Deadline deadline = std::chrono::steady_clock::now() + update::LockWait();
        for (;;) {
            const update::Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            struct stat held;
            // Nothing to lock (a link to nothing, a FIFO, a file this user may not read): it
            // goes as it is.
            if (fd.Get() < 0 || fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode))
                return remove();
            if (int result = update::Lock(fd.Get(), deadline))
                return result;
            struct stat now;
            if (stat(path.c_str(), &now) != 0)
                return DosErrorFromErrno(errno);
            if (now.st_dev != held.st_dev || now.st_ino != held.st_ino) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return kSharingViolation;
                continue;
            }
            if (fstat(fd.Get(), &held) != 0)
                return DosErrorFromErrno(errno);
            if (before) {
                const LockedFileInfo file { true, uint64_t(held.st_size),
                    update::ReaderOf(fd.Get()) };
                if (int result = before(file))
                    return result;
            }
            return remove();
        }
    }

    int PlaceInTrash(const std::string& path, const TrashPlace& place, std::string* trashedName)
    {
        std::string recorded = path;
        if (!place.topDirectory.empty())
            recorded = path.substr(place.topDirectory == "/" ? 1 : place.topDirectory.size() + 1);
        const std::string files = place.trash + "/files";
        const std::string info = place.trash + "/info";
        // A missing home trash is made with the folders above it, private to the user.
        if (int result = MakeHostDirectories(place.trash))
            return result;
        for (const std::string& dir : { files, info }) {
            if (int result = MakeFolder(dir))
                return result;
        }
        const std::string text = InfoText(recorded);
        const std::string base = update::BaseOf(path);
        for (int n = 1; n <= kMostNamesakes; ++n) {
            const std::string name = EntryName(base, n);
            std::string infoPath = info;
            infoPath.append("/").append(name).append(".trashinfo");
            // The .trashinfo is made first and exclusively: the name is ours once it exists.
            const int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return DosErrorFromErrno(errno);
            }
            int result = WriteAll(fd, text);
            close(fd);
            std::string entry = files;
            entry.append("/").append(name);
            update::NoteStep("move to trash");
            if (result == 0 && PlaceEntry(path, entry) != 0) {
                // An entry without its .trashinfo (left by another program) keeps its name.
                if (errno == EEXIST) {
                    unlink(infoPath.c_str());
                    continue;
                }
                result = errno == EXDEV ? 17 : DosErrorFromErrno(errno);
            }
            if (result != 0) {
                unlink(infoPath.c_str());
                return result;
            }
            update::FlushFolder(files);
            update::FlushFolder(info);
            update::FlushFolder(update::DirOf(path));
            if (trashedName != nullptr)
                *trashedName = name;
            return 0;
        }
        return kAccessDenied;
    }

} // namespace

int MoveToTrash(const std::string& hostPath, std::string* trashedName, const BeforeDelete& before)
{
    std::string path;
    struct stat st;
    if (!AbsolutePath(hostPath, path))
        return kPathNotFound;
    if (lstat(path.c_str(), &st) != 0)
        return DosErrorFromErrno(errno);
    if (Refused(st))
        return kAccessDenied;
    TrashPlace place;
    if (!FindTrashFor(path, place))
        return kAccessDenied;
    return UnderLock(path, before, [&] { return PlaceInTrash(path, place, trashedName); });
}

int EraseHostFile(const std::string& hostPath, const BeforeDelete& before)
{
    struct stat st;
    if (lstat(hostPath.c_str(), &st) != 0)
        return DosErrorFromErrno(errno);
    if (Refused(st))
        return kAccessDenied;
    return UnderLock(hostPath, before, [&] {
        update::NoteStep("erase");
        if (unlink(hostPath.c_str()) != 0)
            return DosErrorFromErrno(errno);
        update::FlushFolder(update::DirOf(hostPath));
        return 0;
    });
}

} // namespace kivrel
