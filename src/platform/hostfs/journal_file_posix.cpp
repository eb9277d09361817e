// Journal files over POSIX descriptors, each held under its lock while its editor runs.
#include "platform/hostfs/journal_file.h"
#include "platform/hostfs/journal_flush.h"

#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "platform/hostfs/file_size_signal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

    // Opens an existing regular file, never through a link. kAccessDenied for anything else (a
    // folder, a FIFO), with nothing left open. A file that may only be read is opened for reading
    // when writing was asked for too: it can still be read, locked and offered.
    DosResult OpenRegular(const std::string& path, HostOpen how, int& fd)
    {
        int error = OpenRegularFile(path, how, fd, nullptr, Links::Describe);
        if (how == HostOpen::ReadWrite && (error == EACCES || error == EROFS))
            error = OpenRegularFile(path, HostOpen::Read, fd, nullptr, Links::Describe);
        return error == 0 ? kDosOk : DosErrorFromErrno(error);
    }

    // Opens an existing regular file (never through a link) and takes its lock without waiting.
    // kAccessDenied when another open file holds the lock.
    DosResult OpenLocked(const std::string& path, HostOpen how, int& fd)
    {
        if (const DosResult opened = OpenRegular(path, how, fd); opened.Failed())
            return opened;
        DosResult result;
        struct stat st;
        if (const int error = TryLockFile(fd))
            result = error == EWOULDBLOCK ? kAccessDenied : DosErrorFromErrno(error);
        // Whoever held the lock last may have deleted the file before letting go of it.
        else if (fstat(fd, &st) != 0 || st.st_nlink == 0)
            result = kFileNotFound;
        if (result.Failed())
            CloseHostFile(fd);
        return result;
    }

    // Gives `from` the name `to` unless `to` exists (EEXIST then). 0 or an errno value. File
    // systems that cannot rename without replacing can mostly still link.
    int MoveNoReplace(const std::string& from, const std::string& to)
    {
        return RenameWithoutReplacing(from, to, NoReplaceFallback::Link);
    }

    // Reads the whole regular file open on `fd`, at most `maxBytes` of it (kDiskReadError beyond
    // that). A file cut shorter meanwhile is read as far as it goes.
    DosResult ReadWhole(int fd, std::vector<uint8_t>& bytes, size_t maxBytes)
    {
        HostFileInfo info;
        if (int error = InspectFile(fd, info))
            return DosErrorFromErrno(error);
        if (info.size > maxBytes)
            return kDiskReadError;
        bytes.resize(size_t(info.size));
        size_t got = 0;
        ReadAt(fd, 0, bytes.data(), bytes.size(), got);
        bytes.resize(got);
        return kDosOk;
    }

} // namespace

DosResult journal::FlushFile(int fd)
{
    const int error = ::kivrel::FlushFile(fd, true);
    return error == 0 ? kDosOk : error == EIO ? kDiskWriteError : DosErrorFromErrno(error);
}

void journal::FlushDirectory(const std::string& dir) { FlushFolder(dir); }

JournalFile::JournalFile() = default;

// A journal not open answers kFileNotOpen, which is no matter here.
JournalFile::~JournalFile() { static_cast<void>(Close()); }

DosResult JournalFile::Create(const std::string& dir)
{
    // Whatever was held before is let go as it is, as a crash would leave it.
    static_cast<void>(Close());
    if (const int error = MakeHostDirectories(dir); error != 0)
        return DosErrorFromErrno(error);
    // The file is made and locked under a name no search looks at, then renamed: another editor
    // starting at that moment never sees an unlocked new journal and takes it for one left behind.
    const std::string pid = std::to_string(getpid());
    const std::string hidden = dir + "/." + kJournalPrefix + pid + ".new";
    int fd = open(hidden.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return DosErrorFromErrno(errno);
    const int locked = TryLockFile(fd);
    DosResult result = locked == 0 ? kDosOk : DosErrorFromErrno(locked);
    std::string path;
    for (int n = 1; result.Ok(); ++n) {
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
    if (result.Failed()) {
        RemoveFile(hidden);
        CloseHostFile(fd);
        return result;
    }
    fd_ = fd;
    path_ = path;
    length_ = 0;
    syncPending_ = false;
    directorySynced_ = false;
    return kDosOk;
}

DosResult JournalFile::Hold(const std::string& path)
{
    // Whatever was held before is let go as it is, as a crash would leave it.
    static_cast<void>(Close());
    int fd = -1;
    if (const DosResult locked = OpenLocked(path, HostOpen::ReadWrite, fd); locked.Failed())
        return locked;
    HostFileInfo info;
    if (const int error = InspectFile(fd, info)) {
        CloseHostFile(fd);
        return DosErrorFromErrno(error);
    }
    fd_ = fd;
    path_ = path;
    length_ = info.size;
    syncPending_ = false;
    directorySynced_ = true;
    return kDosOk;
}

DosResult JournalFile::ReadAll(std::vector<uint8_t>& bytes, size_t maxBytes)
{
    bytes.clear();
    if (fd_ < 0)
        return kFileNotOpen;
    return ReadWhole(fd_, bytes, maxBytes);
}

DosResult JournalFile::CutTo(uint64_t length)
{
    if (fd_ < 0)
        return kFileNotOpen;
    HostFileInfo info;
    if (const int error = InspectFile(fd_, info))
        return DosErrorFromErrno(error);
    if (info.size < length)
        return kDiskReadError;
    if (info.size > length) {
        if (ftruncate(fd_, off_t(length)) != 0)
            return DosErrorFromErrno(errno);
        syncPending_ = true;
    }
    length_ = length;
    return kDosOk;
}

DosResult JournalFile::Adopt(const std::string& path, uint64_t length)
{
    if (const DosResult held = Hold(path); held.Failed())
        return held;
    const DosResult result = CutTo(length);
    // Open: the close cannot fail, and the cut's answer is the one that counts.
    if (result.Failed())
        static_cast<void>(Close());
    return result;
}

DosResult JournalFile::SetAside(std::string* aside)
{
    if (fd_ < 0)
        return kFileNotOpen;
    StopFlusher();
    DosResult result = kAccessDenied;
    for (int n = 1; n <= kMaxJournalsPerProcess; ++n) {
        const std::string name = path_ + (n == 1 ? "" : '-' + std::to_string(n)) + ".damaged";
        const int moved = MoveNoReplace(path_, name);
        if (moved != EEXIST) {
            result = moved == 0 ? kDosOk : DosErrorFromErrno(moved);
            if (result.Ok() && aside != nullptr)
                *aside = name;
            break;
        }
    }
    // Open: the close cannot fail, and the rename's answer is the one that counts.
    static_cast<void>(Close());
    return result;
}

int64_t JournalFile::LastWritten() const
{
    HostFileInfo info;
    if (fd_ < 0 || InspectFile(fd_, info) != 0)
        return 0;
    return info.modified;
}

DosResult JournalFile::Append(const uint8_t* bytes, size_t count)
{
    if (fd_ < 0)
        return kFileNotOpen;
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
        const DosCode result = n < 0 ? DosErrorFromErrno(errno) : kDiskWriteError;
        if (done > 0 && ftruncate(fd_, off_t(length_)) == 0)
            syncPending_ = true;
        return result;
    }
    length_ += count;
    syncPending_ = syncPending_ || count > 0;
    return kDosOk;
}

DosResult JournalFile::Sync()
{
    if (fd_ < 0)
        return kFileNotOpen;
    if (!syncPending_)
        return kDosOk;
    if (const DosResult result = journal::FlushFile(fd_); result.Failed())
        return result;
    syncPending_ = false;
    // Once, the new journal's name too, or a power cut could lose the whole file.
    if (!directorySynced_) {
        journal::FlushDirectory(DirectoryOf(path_));
        directorySynced_ = true;
    }
    return kDosOk;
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

DosResult JournalFile::TakeSyncError() { return flusher_ ? flusher_->TakeError() : kDosOk; }

void JournalFile::StopFlusher() { flusher_.reset(); }

DosResult JournalFile::Remove()
{
    if (fd_ < 0)
        return kFileNotOpen;
    StopFlusher();
    // Deleted while still locked, so that no other editor can take it up in between.
    const int error = RemoveFile(path_);
    const DosCode result = error == 0 ? kDosOk : DosErrorFromErrno(error);
    // Open: the close cannot fail, and the removal's answer is the one that counts.
    static_cast<void>(Close());
    return result;
}

DosResult JournalFile::Close()
{
    if (fd_ < 0)
        return kFileNotOpen;
    StopFlusher();
    CloseHostFile(fd_);
    path_.clear();
    length_ = 0;
    syncPending_ = false;
    return kDosOk;
}

std::vector<std::string> FindLeftJournals(const std::string& dir)
{
    std::vector<std::string> found;
    std::vector<HostFolderEntry> entries;
    if (ListFolder(dir, entries) != 0)
        return found;
    for (const HostFolderEntry& entry : entries) {
        const std::string& name = entry.name;
        const bool unfinished
            = name.starts_with(std::string(".") + kJournalPrefix) && name.ends_with(".new");
        if (!IsJournalName(name) && !unfinished)
            continue;
        int fd = -1;
        std::string path = dir;
        path.append("/").append(name);
        if (OpenLocked(path, HostOpen::Read, fd).Failed())
            continue;
        // A journal still being made when its editor died holds nothing yet: it goes.
        if (unfinished)
            RemoveFile(path);
        else
            found.push_back(std::move(path));
        CloseHostFile(fd);
    }
    std::sort(found.begin(), found.end());
    return found;
}

DosResult ReadJournalFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    bytes.clear();
    int fd = -1;
    if (const DosResult opened = OpenRegular(path, HostOpen::Read, fd); opened.Failed())
        return opened;
    const DosResult result = ReadWhole(fd, bytes, maxBytes);
    CloseHostFile(fd);
    return result;
}

DosResult SetJournalAside(const std::string& path)
{
    JournalFile journal;
    if (const DosResult held = journal.Hold(path); held.Failed())
        return held;
    return journal.SetAside();
}

bool JournalRoomFor(const std::string& dir, uint64_t bytes)
{
    // A state folder not made yet is made in the nearest one that is there.
    std::string there = dir;
    HostFileInfo info;
    while (!there.empty() && InspectPath(there, info) != 0) {
        const size_t slash = there.rfind('/');
        there.resize(slash == std::string::npos ? 0 : std::max<size_t>(slash, 1));
    }
    HostRoom room;
    if (there.empty() || !MayWriteIn(there) || RoomAt(there, room) != 0)
        return false;
    return !room.readOnly && room.freeBytes >= bytes;
}

} // namespace kivrel
