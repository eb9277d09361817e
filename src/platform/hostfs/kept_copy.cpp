#include "platform/hostfs/kept_copy.h"

#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "platform/hostfs/file_update_steps.h"

#include <algorithm>
#include <vector>

namespace kivrel {

namespace {

    constexpr std::size_t kChunkBytes = 64 * 1024;

    DosResult CopyInto(int fd, uint64_t length, const LockedFileInfo::Reader& read)
    {
        std::vector<uint8_t> bytes;
        for (uint64_t at = 0; at < length; at += kChunkBytes) {
            const std::size_t count = std::size_t(std::min<uint64_t>(kChunkBytes, length - at));
            if (const DosResult result = read(at, count, bytes); result.Failed())
                return result;
            if (bytes.size() != count)
                return kDiskReadError;
            if (const DosResult result = update::WriteAt(fd, bytes.data(), count, at);
                result.Failed())
                return result;
        }
        return kDosOk;
    }

} // namespace

DosResult WriteKeptCopy(
    const std::string& path, uint64_t length, const LockedFileInfo::Reader& read)
{
    const std::string part = path + ".part";
    // A part left by a run that was killed is of no use to anyone.
    RemoveFile(part);
    int fd = -1;
    if (int error = CreateNewFile(part, fd))
        return DosErrorFromErrno(error);
    DosResult result = CopyInto(fd, length, read);
    if (result.Ok())
        result = update::Flush(fd, "flush kept copy");
    if (CloseHostFile(fd) != 0 && result.Ok())
        result = kDiskWriteError;
    if (result.Ok()) {
        if (int error = RenameFile(part, path))
            result = DosErrorFromErrno(error);
    }
    if (result.Failed()) {
        RemoveFile(part);
        return result;
    }
    update::FlushFolderStep(DirectoryOf(path));
    return kDosOk;
}

} // namespace kivrel
