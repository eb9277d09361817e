// Record files, byte files and erasing, over the host's open files.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/hostfs.h"

#include <cerrno>

namespace kivrel {

namespace {

    // Opens the host file, a regular file only: a pipe or device could block the program for
    // ever or be damaged by a write. A read-only file is refused for writing, as DOS refuses it.
    DosResult OpenHost(const std::string& hostPath, HostOpen how, int& fd)
    {
        HostFileInfo info;
        if (int error = OpenRegularFile(hostPath, how, fd, &info))
            return DosErrorFromErrno(error);
        if (how != HostOpen::Read && !info.writable) {
            CloseHostFile(fd);
            return kAccessDenied;
        }
        return kDosOk;
    }

    // Offset of a record, or false when it cannot be represented.
    bool RecordOffset(long record, long recordSize, long long& offset)
    {
        long long bytes;
        if (__builtin_mul_overflow(static_cast<long long>(record), recordSize, &bytes)
            || __builtin_add_overflow(bytes, recordSize, &bytes))
            return false;
        offset = static_cast<long long>(record) * recordSize;
        return true;
    }

    DosResult CloseDescriptor(int& fd)
    {
        if (fd < 0)
            return kFileNotOpen;
        const int error = CloseHostFile(fd);
        // A failing close means buffered data may not have reached the disk.
        return error == 0 ? kDosOk : (error == EBADF ? kInvalidHandle : kDiskWriteError);
    }

} // namespace

DosResult OpenDosFile(const std::string& name, DosOpenMode mode, int& fd)
{
    fd = -1;
    std::string host;
    if (const DosResult result = ResolveDosPath(name, mode == DosOpenMode::Create, host);
        result.Failed())
        return result;
    switch (mode) {
    case DosOpenMode::Read:
        return OpenHost(host, HostOpen::Read, fd);
    case DosOpenMode::ReadWrite:
        return OpenHost(host, HostOpen::ReadWrite, fd);
    case DosOpenMode::Create: {
        // Refuse before the open can empty a file we must not touch.
        HostFileInfo info;
        if (InspectPath(host, info) == 0 && (info.kind != HostFileKind::Regular || !info.writable))
            return kAccessDenied;
        return OpenHost(host, HostOpen::Create, fd);
    }
    }
    return kInvalidAccessCode;
}

// --- RecordFile ------------------------------------------------------------------------------

RecordFile::~RecordFile() { CloseHostFile(fd_); }

namespace {

    // Reset and Rewrite differ only in how the file is opened.
    DosResult OpenRecordFile(const std::string& name, int recordSize, DosOpenMode mode, int& fd,
        long& fileRecordSize, long& position)
    {
        if (recordSize < 1)
            return kInvalidAccessCode;
        // Pascal opens an open file again without a word about the old handle: the open's
        // answer is the one the caller gets.
        if (fd >= 0)
            static_cast<void>(CloseDescriptor(fd));
        fileRecordSize = recordSize;
        position = 0;
        return OpenDosFile(name, mode, fd);
    }

} // namespace

DosResult RecordFile::Reset(const std::string& name, int recordSize)
{
    return OpenRecordFile(name, recordSize, DosOpenMode::ReadWrite, fd_, recordSize_, position_);
}

DosResult RecordFile::Rewrite(const std::string& name, int recordSize)
{
    return OpenRecordFile(name, recordSize, DosOpenMode::Create, fd_, recordSize_, position_);
}

DosResult RecordFile::FileSize(long& records)
{
    if (fd_ < 0)
        return kFileNotOpen;
    HostFileInfo info;
    if (int error = InspectFile(fd_, info))
        return error == EBADF ? kInvalidHandle : kDiskReadError;
    records = static_cast<long>(info.size / uint64_t(recordSize_));
    return kDosOk;
}

DosResult RecordFile::Seek(long record)
{
    if (fd_ < 0)
        return kFileNotOpen;
    if (record < 0)
        return kDiskSeekError;
    position_ = record;
    return kDosOk;
}

DosResult RecordFile::Read(void* record)
{
    if (fd_ < 0)
        return kFileNotOpen;
    long long offset;
    if (!RecordOffset(position_, recordSize_, offset))
        return kDiskReadError;
    std::size_t got = 0;
    const int error = ReadAt(fd_, uint64_t(offset), record, std::size_t(recordSize_), got);
    if (error == EBADF)
        return kInvalidHandle;
    // Also the end of the file before a whole record.
    if (error != 0 || got < std::size_t(recordSize_))
        return kDiskReadError;
    ++position_;
    return kDosOk;
}

DosResult RecordFile::Write(const void* record)
{
    if (fd_ < 0)
        return kFileNotOpen;
    long long offset;
    if (!RecordOffset(position_, recordSize_, offset))
        return kDiskWriteError;
    // Writing past the end leaves a hole, which reads back as zero bytes.
    if (int error = WriteAt(fd_, uint64_t(offset), record, std::size_t(recordSize_)))
        return error == EBADF ? kInvalidHandle : kDiskWriteError;
    ++position_;
    return kDosOk;
}

DosResult RecordFile::Close() { return CloseDescriptor(fd_); }

// --- ByteFile --------------------------------------------------------------------------------

ByteFile::~ByteFile() { CloseHostFile(fd_); }

DosResult ByteFile::Reset(const std::string& name)
{
    // Only read through: closing the old handle can lose nothing, and the open's answer counts.
    if (fd_ >= 0)
        static_cast<void>(CloseDescriptor(fd_));
    return OpenDosFile(name, DosOpenMode::Read, fd_);
}

DosResult ByteFile::BlockRead(void* buffer, int count, int& actual)
{
    actual = 0;
    if (fd_ < 0)
        return kFileNotOpen;
    if (count < 0)
        return kDiskReadError;
    // A short file is no error: `actual` tells how much came.
    std::size_t got = 0;
    const int error = ReadOn(fd_, buffer, std::size_t(count), got);
    actual = static_cast<int>(got);
    if (error != 0)
        return error == EBADF ? kInvalidHandle : kDiskReadError;
    return kDosOk;
}

DosResult ByteFile::FileSize(long& bytes)
{
    if (fd_ < 0)
        return kFileNotOpen;
    HostFileInfo info;
    if (const int error = InspectFile(fd_, info))
        return error == EBADF ? kInvalidHandle : kDiskReadError;
    bytes = static_cast<long>(info.size);
    return kDosOk;
}

DosResult ByteFile::Close() { return CloseDescriptor(fd_); }

// --- Erase -----------------------------------------------------------------------------------

DosResult Erase(const std::string& name) // INT 21h AH=41h
{
    std::string host;
    if (const DosResult result = ResolveDosPath(name, false, host); result.Failed())
        return result;
    HostFileInfo info;
    if (int error = InspectPath(host, info, Links::Describe))
        return DosErrorFromErrno(error);
    if (info.kind == HostFileKind::Directory
        || (info.kind == HostFileKind::Regular && !info.writable))
        return kAccessDenied;
    if (int error = RemoveFile(host))
        return DosErrorFromErrno(error);
    return kDosOk;
}

DosResult CloseDosFile(int& fd) { return CloseDescriptor(fd); }

} // namespace kivrel
