#include "tileset/set_update.h"

#include "platform/colours.h"
#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "tileset/set_versions.h"

#include <algorithm>
#include <utility>

namespace kivrel {

namespace {

    constexpr uint8_t kEmptyCellOutline = Brown;

    bool ValidPosition(int position) { return position >= 1 && position <= kMaxTiles; }

    // Whether the set's first bytes, as it holds them under the lock, read as an author name.
    DosResult HoldsName(const LockedFileInfo& file, bool& named)
    {
        named = false;
        if (file.length < uint64_t(kTileRecordBytes))
            return kDosOk;
        std::vector<uint8_t> field;
        if (const DosResult result = file.read(0, kAuthorNameBytes, field); result.Failed())
            return result;
        named = !ExtractAuthorName(field.data(), field.size()).empty();
        return kDosOk;
    }

    // The patch putting a record at its position; at position 1 a kept name field is skipped.
    FilePatch RecordPatch(int position, const TileRecord& record, bool keepName)
    {
        const size_t skip = position == 1 && keepName ? size_t(kAuthorNameBytes) : 0;
        FilePatch patch;
        patch.offset = uint64_t(position - 1) * kTileRecordBytes + skip;
        patch.bytes.assign(record.begin() + long(skip), record.end());
        return patch;
    }

    TileRecord EmptyCellRecord()
    {
        uint8_t pixels[kTileSide * kTileSide];
        for (int y = 0; y < kTileSide; ++y) {
            for (int x = 0; x < kTileSide; ++x) {
                const bool edge = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
                pixels[y * kTileSide + x] = edge ? kEmptyCellOutline : uint8_t(Black);
            }
        }
        return PackPixels(pixels);
    }

    // The record the set holds at a position, or the empty cell's picture past its end.
    DosResult RecordAt(const LockedFileInfo& file, int position, TileRecord& record)
    {
        const uint64_t offset = uint64_t(position - 1) * kTileRecordBytes;
        if (offset + kTileRecordBytes > file.length) {
            record = EmptyCellRecord();
            return kDosOk;
        }
        std::vector<uint8_t> bytes;
        if (const DosResult result = file.read(offset, kTileRecordBytes, bytes); result.Failed())
            return result;
        if (bytes.size() != size_t(kTileRecordBytes))
            return kDiskReadError;
        std::copy(bytes.begin(), bytes.end(), record.begin());
        return kDosOk;
    }

    // The plan, and what the set will hold once its patches are written: its first 33600 bytes
    // as read under the lock, the patches laid over them as the update writes them (a cut ends
    // the content, bytes a later patch reaches again keep what they held, a gap reads as zeros).
    FilePatchPlan Observed(FilePatchPlan plan, TileSetContents& now)
    {
        return [plan = std::move(plan), &now](
                   const LockedFileInfo& file, std::vector<FilePatch>& patches) -> DosResult {
            if (const DosResult result = plan(file, patches); result.Failed())
                return result;
            std::vector<uint8_t> bytes;
            if (const DosResult result = file.read(0, size_t(kMaxSetBytes), bytes); result.Failed())
                return result;
            uint64_t length = file.length;
            for (const FilePatch& patch : patches) {
                if (patch.cut) {
                    length = patch.offset;
                    continue;
                }
                const uint64_t end = patch.offset + patch.bytes.size();
                length = std::max(length, end);
                if (patch.offset >= uint64_t(kMaxSetBytes))
                    continue;
                const uint64_t stop = std::min<uint64_t>(end, kMaxSetBytes);
                if (bytes.size() < stop)
                    bytes.resize(size_t(stop), 0);
                std::copy_n(patch.bytes.begin(), long(stop - patch.offset),
                    bytes.begin() + long(patch.offset));
            }
            bytes.resize(size_t(std::min<uint64_t>(length, kMaxSetBytes)), 0);
            now = ParseTileSet(bytes.data(), bytes.size(), length);
            return kDosOk;
        };
    }

    // The update of a set: its version kept as asked, what it holds afterwards observed.
    DosResult UpdateSet(const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan,
        SetWriteOutcome& found, Versioning versioning)
    {
        return UpdateKeepingVersion(
            hostPath, missing, Observed(plan, found.now), versioning, &found.version);
    }

    // Hands the caller what the write found: all of it after a success, what became of the
    // version after a failure.
    void Tell(SetWriteOutcome* outcome, SetWriteOutcome& found, DosResult result)
    {
        if (outcome == nullptr)
            return;
        if (result.Failed()) {
            const VersionReport version = found.version;
            found = SetWriteOutcome {};
            found.version = version;
        }
        *outcome = std::move(found);
    }

} // namespace

DosResult WriteSetRecords(const std::string& hostPath, std::span<const RecordWrite> writes,
    NameField name, MissingSet missing, SetWriteOutcome* outcome, Versioning versioning)
{
    for (const RecordWrite& write : writes) {
        if (!ValidPosition(write.position))
            return kInvalidFunction;
    }
    SetWriteOutcome found;
    const auto plan
        = [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) -> DosResult {
        found.created = !file.existed;
        found.nameKept = false;
        bool named = false;
        if (name == NameField::Keep) {
            if (const DosResult result = HoldsName(file, named); result.Failed())
                return result;
        }
        for (const RecordWrite& write : writes) {
            found.nameKept = found.nameKept || (write.position == 1 && named);
            patches.push_back(RecordPatch(write.position, write.record, named));
        }
        return kDosOk;
    };
    const DosResult result = UpdateSet(hostPath,
        missing == MissingSet::Create ? MissingFile::Create : MissingFile::Refuse, plan, found,
        versioning);
    Tell(outcome, found, result);
    return result;
}

DosResult SwapSetRecords(const std::string& hostPath, int first, int second,
    std::array<TileRecord, 2>& written, SetWriteOutcome* outcome, Versioning versioning)
{
    if (!ValidPosition(first) || !ValidPosition(second))
        return kInvalidFunction;
    std::array<TileRecord, 2> now {};
    SetWriteOutcome found;
    const auto plan
        = [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) -> DosResult {
        found.nameKept = false;
        bool named = false;
        std::array<TileRecord, 2> held {};
        if (const DosResult result = HoldsName(file, named); result.Failed())
            return result;
        if (const DosResult result = RecordAt(file, first, held[0]); result.Failed())
            return result;
        if (const DosResult result = RecordAt(file, second, held[1]); result.Failed())
            return result;
        now = { held[1], held[0] };
        const std::array<int, 2> positions { first, second };
        for (size_t i = 0; i < 2; ++i) {
            if (named && positions[i] == 1) {
                // The name stays where it is: the record that comes takes it.
                std::copy_n(held[i].begin(), kAuthorNameBytes, now[i].begin());
                found.nameKept = true;
            } else if (named && positions[1 - i] == 1 && first != second) {
                // Tile 1 moves away without the name, as the grid shows it.
                std::fill_n(now[i].begin(), kAuthorNameBytes, 0);
            }
            patches.push_back(RecordPatch(positions[i], now[i], named));
        }
        return kDosOk;
    };
    const DosResult result = UpdateSet(hostPath, MissingFile::Refuse, plan, found, versioning);
    if (result.Ok())
        written = now;
    Tell(outcome, found, result);
    return result;
}

DosResult WriteSetAuthorName(const std::string& hostPath, const std::string& name,
    SetWriteOutcome* outcome, Versioning versioning)
{
    const auto plan = [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) {
        if (file.length < kTileRecordBytes)
            return kDiskReadError;
        const auto field = EncodeAuthorName(name);
        patches.push_back(FilePatch { 0, std::vector<uint8_t>(field.begin(), field.end()) });
        return kDosOk;
    };
    SetWriteOutcome found;
    const DosResult result = UpdateSet(hostPath, MissingFile::Refuse, plan, found, versioning);
    Tell(outcome, found, result);
    return result;
}

namespace {

    // The first 33600 bytes of the set, as the update holds it locked.
    DosResult ReadLockedSet(const LockedFileInfo& file, LockedSet& set)
    {
        std::vector<uint8_t> bytes;
        if (const DosResult result = file.read(0, size_t(kMaxSetBytes), bytes); result.Failed())
            return result;
        set.contents = ParseTileSet(bytes.data(), bytes.size(), file.length);
        return kDosOk;
    }

} // namespace

DosResult WriteSetBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes,
    MissingSet missing, SetWriteOutcome* outcome, Versioning versioning)
{
    const auto plan = [&](const LockedFileInfo&, std::vector<FilePatch>& patches) -> DosResult {
        FilePatch cut;
        cut.cut = true;
        patches.push_back(std::move(cut));
        patches.push_back(FilePatch { 0, bytes, false });
        return kDosOk;
    };
    SetWriteOutcome found;
    const DosResult result = UpdateSet(hostPath,
        missing == MissingSet::Create ? MissingFile::Create : MissingFile::Refuse, plan, found,
        versioning);
    Tell(outcome, found, result);
    return result;
}

DosResult UpdateSetRecords(const std::string& hostPath, NameField name, MissingSet missing,
    const SetRecordPlan& plan, SetWriteOutcome* outcome, Versioning versioning)
{
    const auto patchPlan
        = [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) -> DosResult {
        LockedSet set;
        set.existed = file.existed;
        if (file.existed) {
            if (const DosResult result = ReadLockedSet(file, set); result.Failed())
                return result;
        }
        std::vector<RecordWrite> writes;
        if (const DosResult result = plan(set, writes); result.Failed())
            return result;
        const bool keepName = name == NameField::Keep && file.length >= kTileRecordBytes;
        for (const RecordWrite& write : writes) {
            if (write.position < 1 || write.position > kMaxTiles)
                return kInvalidFunction;
            const size_t skip = write.position == 1 && keepName ? kAuthorNameBytes : 0;
            FilePatch patch;
            patch.offset = uint64_t(write.position - 1) * kTileRecordBytes + skip;
            patch.bytes.assign(write.record.begin() + long(skip), write.record.end());
            patches.push_back(std::move(patch));
        }
        return kDosOk;
    };
    SetWriteOutcome found;
    const DosResult result = UpdateSet(hostPath,
        missing == MissingSet::Create ? MissingFile::Create : MissingFile::Refuse, patchPlan, found,
        versioning);
    Tell(outcome, found, result);
    return result;
}

DosResult DeleteSet(
    const std::string& hostPath, SetRemoval how, Versioning versioning, VersionReport* report)
{
    PendingVersion pending;
    const BeforeDelete keep = [&](const LockedFileInfo& file) {
        return versioning == Versioning::Skip ? kDosOk : KeepSetVersion(hostPath, file, pending);
    };
    const DosResult result = how == SetRemoval::ToTrash ? MoveToTrash(hostPath, nullptr, keep)
                                                        : EraseHostFile(hostPath, keep);
    SettleVersion(pending, result);
    if (report)
        *report = pending.report;
    return result;
}

} // namespace kivrel
