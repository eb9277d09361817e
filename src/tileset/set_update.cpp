#include "tileset/set_update.h"

#include "platform/dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kivrel {

int WriteSetRecords(const std::string& hostPath, std::span<const RecordWrite> writes,
    NameField name, MissingSet missing, SetWriteOutcome* outcome)
{
    for (const RecordWrite& write : writes) {
        if (write.position < 1 || write.position > kMaxTiles)
            return 1;
    }
    SetWriteOutcome found;
    const auto plan = [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) {
        found = SetWriteOutcome {};
        found.created = !file.existed;
        const bool keepName = name == NameField::Keep && file.length >= kTileRecordBytes;
        for (const RecordWrite& write : writes) {
            const size_t skip = write.position == 1 && keepName ? kAuthorNameBytes : 0;
            found.nameKept = found.nameKept || skip > 0;
            FilePatch patch;
            patch.offset = uint64_t(write.position - 1) * kTileRecordBytes + skip;
            patch.bytes.assign(write.record.begin() + long(skip), write.record.end());
            patches.push_back(std::move(patch));
        }
        return 0;
    };
    const int result = UpdateHostFile(
        hostPath, missing == MissingSet::Create ? MissingFile::Create : MissingFile::Refuse, plan);
    if (result == 0 && outcome)
        *outcome = found;
    return result;
}

int WriteSetAuthorName(const std::string& hostPath, const std::string& name)
{
    const auto plan = [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) {
        if (file.length < kTileRecordBytes)
            return 100;
        const auto field = EncodeAuthorName(name);
        patches.push_back(FilePatch { 0, std::vector<uint8_t>(field.begin(), field.end()) });
        return 0;
    };
    return UpdateHostFile(hostPath, MissingFile::Refuse, plan);
}

namespace {

    // The first 33600 bytes of the set the caller holds locked.
    int ReadLockedSet(const std::string& hostPath, uint64_t length, LockedSet& set)
    {
        const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT ? 2 : 5;
        std::vector<uint8_t> bytes(static_cast<size_t>(kMaxSetBytes));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                close(fd);
                return 30; // read fault
            }
            if (n == 0)
                break;
            got += size_t(n);
        }
        close(fd);
        set.contents = ParseTileSet(bytes.data(), got, length);
        return 0;
    }

} // namespace

int UpdateSetRecords(
    const std::string& hostPath, NameField name, MissingSet missing, const SetRecordPlan& plan)
{
    const auto patchPlan = [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) {
        LockedSet set;
        set.existed = file.existed;
        if (file.existed) {
            if (int result = ReadLockedSet(hostPath, file.length, set))
                return result;
        }
        std::vector<RecordWrite> writes;
        if (int result = plan(set, writes))
            return result;
        const bool keepName = name == NameField::Keep && file.length >= kTileRecordBytes;
        for (const RecordWrite& write : writes) {
            if (write.position < 1 || write.position > kMaxTiles)
                return 1;
            const size_t skip = write.position == 1 && keepName ? kAuthorNameBytes : 0;
            FilePatch patch;
            patch.offset = uint64_t(write.position - 1) * kTileRecordBytes + skip;
            patch.bytes.assign(write.record.begin() + long(skip), write.record.end());
            patches.push_back(std::move(patch));
        }
        return 0;
    };
    return UpdateHostFile(hostPath,
        missing == MissingSet::Create ? MissingFile::Create : MissingFile::Refuse, patchPlan);
}

} // namespace kivrel
