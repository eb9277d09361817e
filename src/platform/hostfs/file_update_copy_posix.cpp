// The temporary copy of an update, and copying, patching and restoring file content.
#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "platform/hostfs/file_update_posix.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kivrel {

namespace {

    constexpr std::size_t kChunkBytes = 64 * 1024;
    constexpr std::size_t kStemNameBytes = 200;

    bool AllZero(const uint8_t* bytes, std::size_t count)
    {
        return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
    }

    // Reads exactly `count` bytes at `offset` unless the file ends first: the bytes read, or -1.
    ssize_t ReadExactly(int fd, uint8_t* buffer, std::size_t count, uint64_t offset)
    {
        std::size_t got = 0;
        return ReadAt(fd, offset, buffer, count, got) == 0 ? ssize_t(got) : -1;
    }

    // Copies bytes [begin, end) of one file into the other at the same offsets; runs of zeros
    // are not written, so that they become holes.
    DosResult CopyRange(
        int source, int copy, uint64_t begin, uint64_t end, std::vector<uint8_t>& buffer)
    {
        while (begin < end) {
            const std::size_t want = std::size_t(std::min<uint64_t>(buffer.size(), end - begin));
            std::size_t got = 0;
            // Shorter than it was under the lock: someone ignored the lock; give up.
            if (ReadAt(source, begin, buffer.data(), want, got) != 0 || got == 0)
                return kDiskReadError;
            if (!AllZero(buffer.data(), got)) {
                if (const DosResult result = update::WriteAt(copy, buffer.data(), got, begin);
                    result.Failed())
                    return result;
            }
            begin += uint64_t(got);
        }
        return kDosOk;
    }

} // namespace

namespace update {

    std::string HiddenPrefix(const std::string& target)
    {
        return '.' + BaseNameOf(target).substr(0, kStemNameBytes) + '.';
    }

    std::string HiddenStem(const std::string& target)
    {
        static unsigned counter = 0;
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, "%x%04x%05x", unsigned(getpid()), ++counter & 0xFFFF,
            unsigned(ticks & 0xFFFFF));
        return DirectoryOf(target) + "/" + HiddenPrefix(target) + suffix;
    }

    TemporaryFile::~TemporaryFile()
    {
        CloseHostFile(fd_);
        if (!path_.empty())
            RemoveFile(path_);
    }

    // A hidden name beside the target, so that the rename never crosses file systems and the
    // file dialog does not list it.
    DosResult TemporaryFile::Create(const std::string& target, unsigned mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string path = HiddenStem(target) + ".new";
            NoteStep("create temporary");
            int fd = -1;
            if (int error = CreateNewFile(path, fd, mode)) {
                if (error == EEXIST)
                    continue;
                return DosErrorFromErrno(error);
            }
            // Another update clearing away dead copies may have taken this one for dead in the
            // moment before it was locked; then it is gone, and another is made.
            LockFile(fd);
            HostFileInfo held;
            HostFileInfo named;
            if (InspectFile(fd, held) == 0 && InspectPath(path, named, Links::Describe) == 0
                && held.identity == named.identity) {
                fd_ = fd;
                path_ = path;
                return kDosOk;
            }
            CloseHostFile(fd);
        }
        return kAccessDenied;
    }

    DosResult TemporaryFile::FlushAndClose()
    {
        const DosResult synced = Flush(fd_, "flush temporary");
        const int closed = CloseHostFile(fd_);
        return synced.Ok() && closed == 0 ? kDosOk : kDiskWriteError;
    }

    void TemporaryFile::Remove(const char* step)
    {
        NoteStep(step);
        RemoveFile(path_);
        path_.clear();
    }

    // Holes of a sparse file are skipped, not read; the new length is set afterwards, so they
    // stay holes.
    DosResult CopyContent(int source, int copy, uint64_t length)
    {
        std::vector<uint8_t> buffer(kChunkBytes);
        uint64_t done = 0;
        while (done < length) {
            const off_t data = lseek(source, off_t(done), SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO)
                    return kDosOk; // nothing but a hole up to the end
                return CopyRange(source, copy, done, length, buffer); // no hole finding here
            }
            off_t hole = lseek(source, data, SEEK_HOLE);
            if (hole < 0)
                hole = off_t(length);
            const uint64_t end = std::min<uint64_t>(uint64_t(hole), length);
            if (const DosResult result = CopyRange(source, copy, uint64_t(data), end, buffer);
                result.Failed())
                return result;
            done = std::max<uint64_t>(end, uint64_t(data) + 1);
        }
        return kDosOk;
    }

    DosResult ApplyPatches(int fd, uint64_t oldLength, const std::vector<FilePatch>& patches)
    {
        uint64_t newLength = oldLength;
        for (const FilePatch& patch : patches) {
            if (patch.cut) {
                newLength = patch.offset;
                continue;
            }
            if (const DosResult result
                = WriteAt(fd, patch.bytes.data(), patch.bytes.size(), patch.offset);
                result.Failed())
                return result;
            newLength = std::max<uint64_t>(newLength, patch.offset + patch.bytes.size());
        }
        return ftruncate(fd, off_t(newLength)) == 0 ? kDosOk : kDiskWriteError;
    }

    DosResult RestoreContent(int from, int to, uint64_t length)
    {
        std::vector<uint8_t> want(kChunkBytes);
        std::vector<uint8_t> have(kChunkBytes);
        for (uint64_t at = 0; at < length; at += kChunkBytes) {
            const std::size_t count = std::size_t(std::min<uint64_t>(kChunkBytes, length - at));
            const ssize_t wanted = ReadExactly(from, want.data(), count, at);
            const ssize_t had = ReadExactly(to, have.data(), count, at);
            if (wanted != ssize_t(count) || had < 0)
                return kDiskReadError;
            if (had != ssize_t(count)
                || !std::equal(want.begin(), want.begin() + long(count), have.begin())) {
                if (const DosResult result = WriteAt(to, want.data(), count, at); result.Failed())
                    return result;
            }
        }
        return ftruncate(to, off_t(length)) == 0 ? kDosOk : kDiskWriteError;
    }

} // namespace update
} // namespace kivrel
