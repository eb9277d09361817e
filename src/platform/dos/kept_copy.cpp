#include "platform/dos/kept_copy.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/host_update.h"
#include "platform/dos_codes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kivrel {

namespace {

    constexpr std::size_t kChunkBytes = 64 * 1024;

    int CopyInto(int fd, uint64_t length, const LockedFileInfo::Reader& read)
    {
        std::vector<uint8_t> bytes;
        for (uint64_t at = 0; at < length; at += kChunkBytes) {
            const std::size_t count = std::size_t(std::min<uint64_t>(kChunkBytes, length - at));
            if (int result = read(at, count, bytes))
                return result;
            if (bytes.size() != count)
                return kDiskReadError;
            if (int result = update::WriteAt(fd, bytes.data(), count, at))
                return result;
        }
        return 0;
    }

} // namespace

int WriteKeptCopy(const std::string& path, uint64_t length, const LockedFileInfo::Reader& read)
{
    const std::string part = path + ".part";
    // A part left by a run that was killed is of no use to anyone.
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return DosErrorFromErrno(errno);
    int result = CopyInto(fd, length, read);
    if (result == 0)
        result = update::Flush(fd, "flush kept copy");
    if (close(fd) != 0 && result == 0)
        result = kDiskWriteError;
    if (result == 0 && rename(part.c_str(), path.c_str()) != 0)
        result = DosErrorFromErrno(errno);
    if (result != 0) {
        unlink(part.c_str());
        return result;
    }
    update::FlushFolder(update::DirOf(path));
    return 0;
}

} // namespace kivrel
