// Record files, byte files and erasing, over POSIX descriptors.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivrel {

namespace {

    bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

    // Opens the host file and makes sure it is a regular file: a pipe or device could block
    // the program for ever or be damaged by a write.
    int OpenHost(const std::string& hostPath, int flags, bool forWriting, int& fd)
    {
        // O_NONBLOCK keeps the open itself from waiting on a pipe; it means nothing for
        // regular files and is cleared below.
        fd = open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0)
            return DosErrorFromErrno(errno);
        struct stat st;
        int result = 0;
        const bool statFailed = fstat(fd, &st) != 0;
        if (!statFailed && (!S_ISREG(st.st_mode) || (forWriting && IsReadOnly(st))))
            result = kAccessDenied;
        else if (statFailed || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
            result = DosErrorFromErrno(errno); // of the call that failed
        if (result != 0) {
            close(fd);
            fd = -1;
        }
        return result;
    }

    // Offset of a record, or false when it cannot be represented.
    bool RecordOffset(long record, long recordSize, off_t& offset)
    {
        long long bytes;
        if (__builtin_mul_overflow(static_cast<long long>(record), recordSize, &bytes)
            || __builtin_add_overflow(bytes, recordSize, &bytes))
            return false;
        offset = static_cast<off_t>(record) * recordSize;
        return true;
    }

    int CloseDescriptor(int& fd)
    {
        if (fd < 0)
            return kFileNotOpen;
        const int result = close(fd);
        fd = -1;
        // A failing close means buffered data may not have reached the disk.
        return result == 0 ? 0 : (errno == EBADF ? kInvalidHandle : kDiskWriteError);
    }

} // namespace

int OpenDosFile(const std::string& name, DosOpenMode mode, int& fd)
{
    fd = -1;
    std::string host;
    if (int result = ResolveDosPath(name, mode == DosOpenMode::Create, host))
        return result;
    switch (mode) {
    case DosOpenMode::Read:
        return OpenHost(host, O_RDONLY, false, fd);
    case DosOpenMode::ReadWrite:
        return OpenHost(host, O_RDWR, true, fd);
    case DosOpenMode::Create: {
        // Refuse before O_TRUNC can empty a file we must not touch.
        struct stat st;
        if (stat(host.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || IsReadOnly(st)))
            return kAccessDenied;
        return OpenHost(host, O_RDWR | O_CREAT | O_TRUNC, true, fd);
    }
    }
    return kInvalidAccessCode;
}

// --- RecordFile ------------------------------------------------------------------------------

RecordFile::~RecordFile()
{
    if (fd_ >= 0)
        close(fd_);
}

namespace {

    // Reset and Rewrite differ only in how the file is opened.
    int OpenRecordFile(const std::string& name, int recordSize, DosOpenMode mode, int& fd,
        long& fileRecordSize, long& position)
    {
        if (recordSize < 1)
            return kInvalidAccessCode;
        if (fd >= 0)
            CloseDescriptor(fd);
        fileRecordSize = recordSize;
        position = 0;
        return OpenDosFile(name, mode, fd);
    }

} // namespace

int RecordFile::Reset(const std::string& name, int recordSize)
{
    return OpenRecordFile(name, recordSize, DosOpenMode::ReadWrite, fd_, recordSize_, position_);
}

int RecordFile::Rewrite(const std::string& name, int recordSize)
{
    return OpenRecordFile(name, recordSize, DosOpenMode::Create, fd_, recordSize_, position_);
}

int RecordFile::FileSize(long& records)
{
    if (fd_ < 0)
        return kFileNotOpen;
    struct stat st;
    if (fstat(fd_, &st) != 0)
        return errno == EBADF ? kInvalidHandle : kDiskReadError;
    records = static_cast<long>(st.st_size / recordSize_);
    return 0;
}

int RecordFile::Seek(long record)
{
    if (fd_ < 0)
        return kFileNotOpen;
    if (record < 0)
        return kDiskSeekError;
    position_ = record;
    return 0;
}

int RecordFile::Read(void* record)
{
    if (fd_ < 0)
        return kFileNotOpen;
    off_t offset;
    if (!RecordOffset(position_, recordSize_, offset))
        return kDiskReadError;
    auto* bytes = static_cast<unsigned char*>(record);
    long done = 0;
    while (done < recordSize_) {
        const ssize_t n = pread(fd_, bytes + done, recordSize_ - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return (n < 0 && errno == EBADF) ? kInvalidHandle
                                             : kDiskReadError; // also the end before a whole record
        done += n;
    }
    ++position_;
    return 0;
}

int RecordFile::Write(const void* record)
{
    if (fd_ < 0)
        return kFileNotOpen;
    off_t offset;
    if (!RecordOffset(position_, recordSize_, offset))
        return kDiskWriteError;
    const auto* bytes = static_cast<const unsigned char*>(record);
    long done = 0;
    while (done < recordSize_) {
        // Writing past the end leaves a hole, which reads back as zero bytes.
        const ssize_t n = pwrite(fd_, bytes + done, recordSize_ - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return (n < 0 && errno == EBADF) ? kInvalidHandle : kDiskWriteError;
        done += n;
    }
    ++position_;
    return 0;
}

int RecordFile::Close() { return CloseDescriptor(fd_); }

// --- ByteFile --------------------------------------------------------------------------------

ByteFile::~ByteFile()
{
    if (fd_ >= 0)
        close(fd_);
}

int ByteFile::Reset(const std::string& name)
{
    if (fd_ >= 0)
        CloseDescriptor(fd_);
    return OpenDosFile(name, DosOpenMode::Read, fd_);
}

int ByteFile::BlockRead(void* buffer, int count, int& actual)
{
    actual = 0;
    if (fd_ < 0)
        return kFileNotOpen;
    if (count < 0)
        return kDiskReadError;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (actual < count) {
        const ssize_t n = read(fd_, bytes + actual, count - actual);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EBADF ? kInvalidHandle : kDiskReadError;
        if (n == 0)
            break; // a short file is no error
        actual += static_cast<int>(n);
    }
    return 0;
}

int ByteFile::FileSize(long& bytes)
{
    if (fd_ < 0)
        return kFileNotOpen;
    struct stat st { };
    if (fstat(fd_, &st) != 0)
        return errno == EBADF ? kInvalidHandle : kDiskReadError;
    bytes = static_cast<long>(st.st_size);
    return 0;
}

int ByteFile::Close() { return CloseDescriptor(fd_); }

// --- Erase -----------------------------------------------------------------------------------

int Erase(const std::string& name) // INT 21h AH=41h
{
    std::string host;
    if (int result = ResolveDosPath(name, false, host))
        return result;
    struct stat st;
    if (lstat(host.c_str(), &st) != 0)
        return DosErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && IsReadOnly(st)))
        return kAccessDenied;
    if (unlink(host.c_str()) != 0)
        return DosErrorFromErrno(errno);
    return 0;
}

int CloseDosFile(int& fd) { return CloseDescriptor(fd); }

} // namespace kivrel
