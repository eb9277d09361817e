#include "tileset/set_update.h"

#include "platform/dos.h"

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

} // namespace kivrel
