// The host's files on POSIX (Linux, and the browser's C library).
#include "platform/hostfs.h"

#include "platform/dos_codes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kivrel {

namespace {

    // As many links as the kernel itself follows in one name before it gives up (ELOOP).
    constexpr int kMostLinks = 40;
    constexpr std::size_t kReadChunk = 64 * 1024;

    HostFileKind KindOf(mode_t mode)
    {
        if (S_ISREG(mode))
            return HostFileKind::Regular;
        if (S_ISDIR(mode))
            return HostFileKind::Directory;
        return S_ISLNK(mode) ? HostFileKind::Link : HostFileKind::Other;
    }

    void Describe(const struct stat& st, HostFileInfo& info)
    {
        info.kind = KindOf(st.st_mode);
        info.size = uint64_t(st.st_size);
        info.writable = (st.st_mode & 0222) != 0;
        info.modified = int64_t(st.st_mtim.tv_sec);
        info.diskBytes = uint64_t(st.st_blocks) * 512;
        info.identity = FileIdentity { uint64_t(st.st_dev), uint64_t(st.st_ino) };
    }

    // "$variable" when it is an absolute path, else $HOME followed by `fallback`; empty when
    // HOME is unset, or, with `absoluteHome`, not an absolute path either.
    std::string XdgFolder(const char* variable, const char* fallback, bool absoluteHome)
    {
        const char* set = std::getenv(variable);
        if (set != nullptr && set[0] == '/')
            return set;
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0' || (absoluteHome && home[0] != '/'))
            return "";
        return std::string(home) + fallback;
    }

    struct FolderCloser {
        void operator()(DIR* dir) const { closedir(dir); }
    };

    template <typename Bytes>
    int ReadStart(const std::string& path, std::size_t maxBytes, LongerFile longer, Bytes& bytes,
        HostFileInfo* info)
    {
        bytes.clear();
        HostFileInfo found;
        int fd = -1;
        if (int error = OpenRegularFile(path, HostOpen::Read, fd, &found))
            return error;
        if (info != nullptr)
            *info = found;
        int error = longer == LongerFile::Refused && found.size > maxBytes ? EFBIG : 0;
        // The limit holds while reading: the file may grow meanwhile. One byte past it is read to
        // tell a longer file from one of just that size.
        const std::size_t wanted
            = longer == LongerFile::Refused ? std::max(maxBytes, maxBytes + 1) : maxBytes;
        while (error == 0 && bytes.size() < wanted) {
            const std::size_t had = bytes.size();
            const std::size_t chunk = std::min(kReadChunk, wanted - had);
            bytes.resize(had + chunk);
            std::size_t got = 0;
            error = ReadOn(fd, bytes.data() + had, chunk, got);
            bytes.resize(had + got);
            if (got < chunk)
                break;
        }
        if (error == 0 && bytes.size() > maxBytes)
            error = EFBIG;
        close(fd);
        if (error != 0)
            bytes.clear();
        return error;
    }

} // namespace

std::string HostErrorText(int error)
{
    return error == kNotRegularFile ? "not a regular file" : std::strerror(error);
}

bool IsNoRoomError(int error) { return error == ENOSPC || error == EDQUOT; }

DosCode DosErrorFromErrno(int error)
{
    switch (error) {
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
        // EACCES, EPERM, EROFS, EISDIR, EBUSY, ETXTBSY, kNotRegularFile and whatever else
        // refuses an open.
        return kAccessDenied;
    }
}

// --- Paths -----------------------------------------------------------------------------------

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int FollowLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int links = 0;; ++links) {
        struct stat st { };
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        if (links == kMostLinks)
            return ELOOP;
        std::vector<char> text(std::size_t(std::max<off_t>(st.st_size, 255)) + 1);
        const ssize_t n = readlink(target.c_str(), text.data(), text.size());
        if (n < 0)
            return errno;
        // An empty link, or one that grew while it was read, is not followed on a guess.
        if (n == 0 || std::size_t(n) >= text.size())
            return EAGAIN;
        const std::string link(text.data(), std::size_t(n));
        if (link.front() == '/') {
            target = link;
        } else {
            target = DirectoryOf(target);
            target.append("/").append(link);
        }
    }
}

bool CanonicalPath(const std::string& path, std::string& canonical)
{
    const std::unique_ptr<char, decltype(&std::free)> real(
        realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return false;
    canonical = real.get();
    return true;
}

bool IsRootDirectory(const std::string& dir)
{
    struct stat dirStat, rootStat;
    return stat(dir.c_str(), &dirStat) == 0 && stat("/", &rootStat) == 0
        && dirStat.st_dev == rootStat.st_dev && dirStat.st_ino == rootStat.st_ino;
}

int WorkingDirectory(std::string& dir)
{
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return errno;
        buffer.resize(buffer.size() * 2);
    }
    dir = buffer.data();
    return 0;
}

int ChangeDirectory(const std::string& dir) { return chdir(dir.c_str()) == 0 ? 0 : errno; }

std::string ProgramFile()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length <= 0 ? "" : std::string(buffer.data(), std::size_t(length));
}

// --- The desktop's folders -------------------------------------------------------------------

std::string HostStateDirectory()
{
    const std::string state = XdgFolder("XDG_STATE_HOME", "/.local/state", false);
    return state.empty() ? "" : state + "/kivrel";
}

std::string HostConfigDirectory()
{
    const std::string config = XdgFolder("XDG_CONFIG_HOME", "/.config", false);
    return config.empty() ? "" : config + "/kivrel";
}

std::string HostDataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share", true); }

// --- What a path names -----------------------------------------------------------------------

int InspectPath(const std::string& path, HostFileInfo& info, Links links)
{
    struct stat st;
    const int result = links == Links::Follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    if (result != 0)
        return errno;
    Describe(st, info);
    return 0;
}

int InspectFile(int fd, HostFileInfo& info)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    Describe(st, info);
    return 0;
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// --- Folders ---------------------------------------------------------------------------------

int ListFolder(const std::string& dir, std::vector<HostFolderEntry>& entries)
{
    entries.clear();
    const std::unique_ptr<DIR, FolderCloser> folder(opendir(dir.c_str()));
    if (!folder)
        return errno;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back({ name, uint64_t(entry->d_ino) });
    }
    return 0;
}

int MakeDirectory(const std::string& dir)
{
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

int MakeHostDirectories(const std::string& dir)
{
    if (dir.empty())
        return ENOTDIR;
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string part = dir.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (end == std::string::npos)
            break;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

void FlushFolder(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool MayWriteIn(const std::string& dir) { return access(dir.c_str(), W_OK | X_OK) == 0; }

int RoomAt(const std::string& path, HostRoom& room)
{
    struct statvfs fs;
    if (statvfs(path.c_str(), &fs) != 0)
        return errno;
    room.freeBytes = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    room.blockBytes = uint64_t(fs.f_frsize);
    room.readOnly = (fs.f_flag & ST_RDONLY) != 0;
    return 0;
}

// --- Whole files -----------------------------------------------------------------------------

int RenameFile(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RenameWithoutReplacing(
    const std::string& from, const std::string& to, NoReplaceFallback fallback)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (fallback == NoReplaceFallback::Check) {
        if (PathExists(to))
            return EEXIST;
        return RenameFile(from, to);
    }
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

int RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }

// --- Reading regular files -------------------------------------------------------------------

int ReadHostFile(const std::string& path, std::size_t maxBytes, LongerFile longer,
    std::vector<uint8_t>& bytes, HostFileInfo* info)
{
    return ReadStart(path, maxBytes, longer, bytes, info);
}

int ReadHostFile(const std::string& path, std::size_t maxBytes, LongerFile longer,
    std::string& text, HostFileInfo* info)
{
    return ReadStart(path, maxBytes, longer, text, info);
}

// --- Open files ------------------------------------------------------------------------------

int OpenRegularFile(const std::string& path, HostOpen how, int& fd, HostFileInfo* info, Links links)
{
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Describe ? O_NOFOLLOW : 0);
    flags |= how == HostOpen::Read   ? O_RDONLY
        : how == HostOpen::ReadWrite ? O_RDWR
                                     : O_RDWR | O_CREAT | O_TRUNC;
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; it means nothing for a regular
    // file and is cleared once the file is known to be one.
    fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
        return errno;
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = kNotRegularFile;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        close(fd);
        fd = -1;
        return error;
    }
    if (info != nullptr)
        Describe(st, *info);
    return 0;
}

int CreateNewFile(const std::string& path, int& fd, unsigned mode)
{
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    return fd < 0 ? errno : 0;
}

int CloseHostFile(int& fd)
{
    if (fd < 0)
        return EBADF;
    const int result = close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
}

namespace {
    // Reads until `count` bytes came or the file ended; `readSome` is one pread or read.
    template <typename ReadSome>
    int ReadFully(void* buffer, std::size_t count, std::size_t& got, ReadSome readSome)
    {
        auto* bytes = static_cast<uint8_t*>(buffer);
        got = 0;
        while (got < count) {
            const ssize_t n = readSome(bytes + got, count - got, got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                break;
            got += std::size_t(n);
        }
        return 0;
    }
} // namespace

int ReadAt(int fd, uint64_t offset, void* buffer, std::size_t count, std::size_t& got)
{
    return ReadFully(buffer, count, got, [&](uint8_t* to, std::size_t left, std::size_t done) {
        return pread(fd, to, left, off_t(offset + done));
    });
}

int ReadOn(int fd, void* buffer, std::size_t count, std::size_t& got)
{
    return ReadFully(buffer, count, got,
        [&](uint8_t* to, std::size_t left, std::size_t) { return read(fd, to, left); });
}

int WriteAt(int fd, uint64_t offset, const void* bytes, std::size_t count)
{
    const auto* from = static_cast<const uint8_t*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = pwrite(fd, from + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += std::size_t(n);
    }
    return 0;
}

int FlushFile(int fd, bool dataOnly)
{
    return (dataOnly ? fdatasync(fd) : fsync(fd)) == 0 ? 0 : errno;
}

int TryLockFile(int fd)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int LockFile(int fd)
{
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

std::FILE* StreamOf(int fd, const char* mode) { return fdopen(fd, mode); }

} // namespace kivrel
