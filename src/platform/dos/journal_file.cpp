// Journal files over POSIX descriptors, each held under flock while its editor runs.
#include "platform/dos/journal_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/file_size_signal.h"
#include "platform/dos/journal_flush.h"
#include "platform/dos_codes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace kivrel {

namespace {

    constexpr const char* kJournalPrefix = "journal-";
    constexpr const char* kJournalSuffix = ".kjl";
    constexpr int kMaxJournalsPerProcess = 1000;

    bool IsJournalName(const std::string& name)
    {
        const std::string prefix = kJournalPrefix, suffix = kJournalSuffix;
        return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix)
            && name.ends_with(suffix);
    }

    // Opens an existing regular file, never through a link; `st` describes it. 5 for anything
    // else (a folder, a FIFO), with nothing left open. A file that may only be read is opened for
    // reading when `flags` asked for writing too: it can still be read, locked and offered.
    int OpenRegular(const std::string& path, int flags, int& fd, struct stat& st)
    {
        const int always = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        fd = open(path.c_str(), flags | always);
        if (fd < 0 && (flags & O_ACCMODE) == O_RDWR && (errno == EACCES || errno == EROFS))
            fd = open(path.c_str(), (flags & ~O_ACCMODE) | O_RDONLY | always);
        if (fd < 0)
            return DosErrorFromErrno(errno);
        int result = 0;
        if (fstat(fd, &st) != 0)
            result = DosErrorFromErrno(errno);
        else if (!S_ISREG(st.st_mode))
            result = kAccessDenied;
        if (result != 0) {
            close(fd);
            fd = -1;
        }
        return result;
    }

    // Opens an existing regular file (never through a link) and takes its lock without waiting.
    // 5 when another open file holds the lock.
    int OpenLocked(const std::string& path, int flags, int& fd)
    {
        struct stat st;
        if (const int opened = OpenRegular(path, flags, fd, st); opened != 0)
            return opened;
        int result = 0;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
            result = errno == EWOULDBLOCK ? 5 : DosErrorFromErrno(errno);
        // Whoever held the lock last may have deleted the file before letting go of it.
        else if (fstat(fd, &st) != 0 || st.st_nlink == 0)
            result = kFileNotFound;
        if (result != 0) {
            close(fd);
            fd = -1;
        }
        return result;
    }

    // Gives `from` the name `to` unless `to` exists (EEXIST then). 0 or an errno value.
    int MoveNoReplace(const std::string& from, const std::string& to)
    {
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // File systems that cannot rename without replacing can mostly still link.
        if (link(from.c_str(), to.c_str()) != 0)
            return errno;
        unlink(from.c_str());
        return 0;
    }

    std::string DirectoryOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }

    // Reads the whole regular file open on `fd`, at most `maxBytes` of it (100 beyond that). A
    // file cut shorter meanwhile is read as far as it goes.
    int ReadWhole(int fd, std::vector<uint8_t>& bytes, size_t maxBytes)
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return DosErrorFromErrno(errno);
        if (uint64_t(st.st_size) > maxBytes)
            return kDiskReadError;
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        bytes.resize(done);
        return 0;
    }

} // namespace

int journal::FlushFile(int fd)
{
    return fdatasync(fd) == 0 ? 0 : errno == EIO ? 101 : DosErrorFromErrno(errno);
}

void journal::FlushDirectory(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string HostStateDirectory()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/kivrel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return "";
    return std::string(home) + "/.local/state/kivrel";
}

int MakeHostDirectories(const std::string& dir)
{
    if (dir.empty())
        return kPathNotFound;
    for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string part = dir.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return DosErrorFromErrno(errno);
        if (end == std::string::npos)
            break;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
        return DosErrorFromErrno(errno);
    return S_ISDIR(st.st_mode) ? 0 : 3;
}

JournalFile::JournalFile() = default;

JournalFile::~JournalFile() { Close(); }

int JournalFile::Create(const std::string& dir)
{
    Close();
    if (const int made = MakeHostDirectories(dir); made != 0)
        return made;
    // The file is made and locked under a name no search looks at, then renamed: another editor
    // starting at that moment never sees an unlocked new journal and takes it for one left behind.
    const std::string pid = std::to_string(getpid());
    const std::string hidden = dir + "/." + kJournalPrefix + pid + ".new";
    int fd = open(hidden.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return DosErrorFromErrno(errno);
    int result = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : DosErrorFromErrno(errno);
    std::string path;
    for (int n = 1; result == 0; ++n) {
        if (n > kMaxJournalsPerProcess) {
            result = kAccessDenied;
            break;
        }
        path = dir;
        path.append("/").append(kJournalPrefix).append(pid).append("-");
        path.append(std::to_string(n)).append(kJournalSuffix);
        // A journal left behind by an earlier process with our number is never replaced.
        const int moved = MoveNoReplace(hidden, path);
        if (moved == 0)
            break;
        if (moved != EEXIST)
            result = DosErrorFromErrno(moved);
    }
    if (result != 0) {
        unlink(hidden.c_str());
        close(fd);
        return result;
    }
    fd_ = fd;
    path_ = path;
    length_ = 0;
    syncPending_ = false;
    directorySynced_ = false;
    return 0;
}

int JournalFile::Hold(const std::string& path)
{
    Close();
    int fd = -1;
    if (const int locked = OpenLocked(path, O_RDWR, fd); locked != 0)
        return locked;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int result = DosErrorFromErrno(errno);
        close(fd);
        return result;
    }
    fd_ = fd;
    path_ = path;
    length_ = uint64_t(st.st_size);
    syncPending_ = false;
    directorySynced_ = true;
    return 0;
}

int JournalFile::ReadAll(std::vector<uint8_t>& bytes, size_t maxBytes)
{
    bytes.clear();
    if (fd_ < 0)
        return 103;
    return ReadWhole(fd_, bytes, maxBytes);
}

int JournalFile::CutTo(uint64_t length)
{
    if (fd_ < 0)
        return 103;
    struct stat st;
    if (fstat(fd_, &st) != 0)
        return DosErrorFromErrno(errno);
    if (uint64_t(st.st_size) < length)
        return kDiskReadError;
    if (uint64_t(st.st_size) > length) {
        if (ftruncate(fd_, off_t(length)) != 0)
            return DosErrorFromErrno(errno);
        syncPending_ = true;
    }
    length_ = length;
    return 0;
}

int JournalFile::Adopt(const std::string& path, uint64_t length)
{
    if (const int held = Hold(path); held != 0)
        return held;
    const int result = CutTo(length);
    if (result != 0)
        Close();
    return result;
}

int JournalFile::SetAside(std::string* aside)
{
    if (fd_ < 0)
        return 103;
    StopFlusher();
    int result = kAccessDenied;
    for (int n = 1; n <= kMaxJournalsPerProcess; ++n) {
        const std::string name = path_ + (n == 1 ? "" : '-' + std::to_string(n)) + ".damaged";
        const int moved = MoveNoReplace(path_, name);
        if (moved != EEXIST) {
            result = moved == 0 ? 0 : DosErrorFromErrno(moved);
            if (result == 0 && aside != nullptr)
                *aside = name;
            break;
        }
    }
    Close();
    return result;
}

int64_t JournalFile::LastWritten() const
{
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0)
        return 0;
    return int64_t(st.st_mtim.tv_sec);
}

int JournalFile::Append(const uint8_t* bytes, size_t count)
{
    if (fd_ < 0)
        return 103;
    const FileSizeSignalHeld sizeLimit;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = pwrite(fd_, bytes + done, count - done, off_t(length_ + done));
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int result = n < 0 ? DosErrorFromErrno(errno) : 101;
        if (done > 0 && ftruncate(fd_, off_t(length_)) == 0)
            syncPending_ = true;
        return result;
    }
    length_ += count;
    syncPending_ = syncPending_ || count > 0;
    return 0;
}

int JournalFile::Sync()
{
    if (fd_ < 0)
        return 103;
    if (!syncPending_)
        return 0;
    if (const int result = journal::FlushFile(fd_); result != 0)
        return result;
    syncPending_ = false;
    // Once, the new journal's name too, or a power cut could lose the whole file.
    if (!directorySynced_) {
        journal::FlushDirectory(DirectoryOf(path_));
        directorySynced_ = true;
    }
    return 0;
}

void JournalFile::SyncSoon()
{
    if (fd_ < 0 || !syncPending_)
        return;
    if (!flusher_)
        flusher_ = StartJournalFlusher(fd_);
    flusher_->FlushSoon(directorySynced_ ? std::string() : DirectoryOf(path_));
    syncPending_ = false;
    directorySynced_ = true;
}

int JournalFile::TakeSyncError() { return flusher_ ? flusher_->TakeError() : 0; }

void JournalFile::StopFlusher() { flusher_.reset(); }

int JournalFile::Remove()
{
    if (fd_ < 0)
        return 103;
    StopFlusher();
    // Deleted while still locked, so that no other editor can take it up in between.
    const int result = unlink(path_.c_str()) == 0 ? 0 : DosErrorFromErrno(errno);
    Close();
    return result;
}

int JournalFile::Close()
{
    if (fd_ < 0)
        return 103;
    StopFlusher();
    close(fd_);
    fd_ = -1;
    path_.clear();
    length_ = 0;
    syncPending_ = false;
    return 0;
}

std::vector<std::string> FindLeftJournals(const std::string& dir)
{
    std::vector<std::string> found;
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr)
        return found;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const bool unfinished
            = name.starts_with(std::string(".") + kJournalPrefix) && name.ends_with(".new");
        if (!IsJournalName(name) && !unfinished)
            continue;
        int fd = -1;
        std::string path = dir;
        path.append("/").append(name);
        if (OpenLocked(path, O_RDONLY, fd) != 0)
            continue;
        // A journal still being made when its editor died holds nothing yet: it goes.
        if (unfinished)
            unlink(path.c_str());
        else
            found.push_back(std::move(path));
        close(fd);
    }
    closedir(listing);
    std::sort(found.begin(), found.end());
    return found;
}

int ReadJournalFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    bytes.clear();
    int fd = -1;
    struct stat st;
    if (const int opened = OpenRegular(path, O_RDONLY, fd, st); opened != 0)
        return opened;
    const int result = ReadWhole(fd, bytes, maxBytes);
    close(fd);
    return result;
}

int SetJournalAside(const std::string& path)
{
    JournalFile journal;
    if (const int held = journal.Hold(path); held != 0)
        return held;
    return journal.SetAside();
}

bool JournalRoomFor(const std::string& dir, uint64_t bytes)
{
    // A state folder not made yet is made in the nearest one that is there.
    std::string there = dir;
    struct stat st;
    while (!there.empty() && stat(there.c_str(), &st) != 0) {
        const size_t slash = there.rfind('/');
        there.resize(slash == std::string::npos ? 0 : std::max<size_t>(slash, 1));
    }
    struct statvfs fs;
    if (there.empty() || access(there.c_str(), W_OK | X_OK) != 0
        || statvfs(there.c_str(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) == 0 && uint64_t(fs.f_bavail) * fs.f_frsize >= bytes;
}

} // namespace kivrel
