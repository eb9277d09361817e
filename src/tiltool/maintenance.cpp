#include "tiltool/maintenance.h"

#include "platform/colours.h"
#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "tileset/set_update.h"
#include "tiltool/versions.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kivrel {

namespace {

    constexpr DosCode kNoSuchTile = OwnCode(0); // a position outside the set

    TilOutcome Updated(const std::string& setPath, DosResult code, const std::string& detail,
        const VersionReport& version)
    {
        if (code == kNoSuchTile)
            return Failed(ShownArgument(setPath) + ": " + detail);
        return SetWritten(setPath, code, version);
    }

    // The record that lands at `to` when the tile from `from` moves there.
    TileRecord Moved(const TileSetContents& set, int from, int to)
    {
        TileRecord record = set.records[size_t(from - 1)];
        if (from == 1 && to != 1 && HoldsAuthorName(set))
            std::fill_n(record.begin(), kAuthorNameBytes, 0);
        return record;
    }

    // Runs a change that needs the set's tiles, naming a missing tile in its message.
    TilOutcome Rearrange(const std::string& setPath, std::vector<int> needed, Versioning versioning,
        const std::function<void(const TileSetContents&, std::vector<RecordWrite>&)>& choose)
    {
        std::string missing;
        const auto plan = [&](const LockedSet& set, std::vector<RecordWrite>& writes) -> DosResult {
            const int count = set.contents.tileCount;
            for (const int position : needed) {
                if (position > count) {
                    missing
                        = "has " + TileCountText(count) + ", no tile " + std::to_string(position);
                    return kNoSuchTile;
                }
            }
            choose(set.contents, writes);
            // The name field stays only where it is a name; otherwise tile 1 is pixels whole.
            if (HoldsAuthorName(set.contents)) {
                for (RecordWrite& write : writes) {
                    if (write.position == 1)
                        std::copy_n(set.contents.records[0].begin(), kAuthorNameBytes,
                            write.record.begin());
                }
            }
            return kDosOk;
        };
        std::string error;
        SetFile probe;
        // A set that is not a regular file is refused before the update is tried.
        if (!ReadSet(setPath, probe, error))
            return Failed(error);
        SetWriteOutcome outcome;
        const DosResult result = UpdateSetRecords(
            setPath, NameField::Overwrite, MissingSet::Refuse, plan, &outcome, versioning);
        return Updated(setPath, result, missing, outcome.version);
    }

} // namespace

TilePixels BlankTile()
{
    TilePixels tile;
    tile.fill(Black);
    const auto put
        = [&](int x, int y, uint8_t colour) { tile[size_t(y) * kTileSide + size_t(x)] = colour; };
    for (int y = 4; y <= 37; ++y)
        put(1, y, DarkGrey);
    for (int y = 3; y <= 36; ++y)
        put(2, y, DarkGrey);
    for (int y = 2; y <= 35; ++y)
        put(3, y, DarkGrey);
    for (int x = 2; x <= 35; ++x)
        put(x, 38, DarkGrey);
    for (int x = 3; x <= 36; ++x)
        put(x, 37, DarkGrey);
    for (int x = 4; x <= 37; ++x)
        put(x, 36, DarkGrey);
    for (int y = 1; y <= 34; ++y) {
        for (int x = 5; x <= 38; ++x)
            put(x, y, LightGrey);
    }
    return tile;
}

TilOutcome NewSet(const std::string& setPath, int count)
{
    const TileRecord blank = PackPixels(BlankTile().data());
    const auto plan = [&](const LockedSet& set, std::vector<RecordWrite>& writes) -> DosResult {
        if (set.existed)
            return kFileExists;
        for (int position = 1; position <= count; ++position)
            writes.push_back({ position, blank });
        return kDosOk;
    };
    const DosResult result
        = UpdateSetRecords(setPath, NameField::Overwrite, MissingSet::Create, plan);
    if (result == kAccessDenied || result == kFileExists) {
        // A name that exists in any form (a file, a folder, a FIFO) is left alone.
        if (PathExists(setPath))
            return Failed(ShownArgument(setPath) + ": exists already, not replaced");
    }
    return Updated(setPath, result, "", {});
}

TilOutcome SwapTiles(const std::string& setPath, int a, int b, Versioning versioning)
{
    return Rearrange(setPath, { a, b }, versioning,
        [&](const TileSetContents& set, std::vector<RecordWrite>& writes) {
            writes.push_back({ a, Moved(set, b, a) });
            writes.push_back({ b, Moved(set, a, b) });
        });
}

TilOutcome MoveTile(const std::string& setPath, int from, int to, Versioning versioning)
{
    return Rearrange(setPath, { from, to }, versioning,
        [&](const TileSetContents& set, std::vector<RecordWrite>& writes) {
            const int step = from < to ? 1 : -1;
            // Each tile between takes the place next to it towards `from`.
            for (int position = from; position != to; position += step)
                writes.push_back({ position, Moved(set, position + step, position) });
            writes.push_back({ to, Moved(set, from, to) });
        });
}

TilOutcome ClearTile(const std::string& setPath, int position, Versioning versioning)
{
    const TileRecord blank = PackPixels(BlankTile().data());
    return Rearrange(setPath, { position }, versioning,
        [&](const TileSetContents&, std::vector<RecordWrite>& writes) {
            writes.push_back({ position, blank });
        });
}

TilOutcome Author(
    const std::string& setPath, const std::optional<std::string>& name, Versioning versioning)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return Failed(error);
    if (!name) {
        TilOutcome outcome;
        outcome.output
            = set.contents.authorName.empty() ? "(none)\n" : set.contents.authorName + "\n";
        return outcome;
    }
    if (set.contents.tileCount < 1)
        return Failed(ShownArgument(setPath) + ": holds no tile, so it has no name field");
    SetWriteOutcome outcome;
    const DosResult result = WriteSetAuthorName(setPath, *name, &outcome, versioning);
    return SetWritten(setPath, result, outcome.version);
}

} // namespace kivrel
