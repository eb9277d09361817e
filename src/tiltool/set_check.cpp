#include "tiltool/set_check.h"

#include "tiltool/files.h"
#include "tiltool/tile_list.h"

#include <algorithm>
#include <vector>

namespace kivrel {

namespace {

    int PixelsApart(const TilePixels& a, const TilePixels& b)
    {
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            count += a[i] != b[i];
        return count;
    }

} // namespace

TilOutcome CheckSet(const std::string& setPath, const CheckOptions& options)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return TilOutcome { 2, error, "" };
    const TileSetContents& contents = set.contents;
    const std::string name = ShownArgument(setPath);
    std::string found;
    const auto report = [&](const std::string& line) { found += name + ": " + line + "\n"; };

    if (contents.trailingBytes > 0) {
        const long length = contents.recordsInFile * kTileRecordBytes + contents.trailingBytes;
        report("length " + std::to_string(length) + " is not whole 800-byte records ("
            + std::to_string(contents.trailingBytes) + " trailing bytes)");
    }
    if (contents.recordsInFile == 0)
        report("holds no tile");
    if (contents.recordsInFile > kMaxTiles) {
        report(std::to_string(contents.recordsInFile) + " records, more than 42: "
            + std::to_string(contents.recordsInFile - kMaxTiles) + " are never used");
    }
    if (contents.tileCount >= 1) {
        const TileRecord& first = contents.records[0];
        const bool allZero = std::all_of(
            first.begin(), first.begin() + kAuthorNameBytes, [](uint8_t b) { return b == 0; });
        if (!allZero && !HoldsAuthorName(contents)) {
            report("the author field (the first 21 bytes) is not printable text followed by "
                   "zero bytes; it reads as \""
                + contents.authorName + "\"");
        }
    }

    std::vector<TilePixels> tiles;
    std::vector<int> empty;
    for (int position = 1; position <= contents.tileCount; ++position) {
        tiles.push_back(TileOf(contents, position, true));
        const TilePixels& tile = tiles.back();
        if (std::all_of(tile.begin(), tile.end(), [&](uint8_t p) { return p == tile[0]; }))
            empty.push_back(position);
    }
    if (!empty.empty())
        report(std::string(empty.size() == 1 ? "empty tile: " : "empty tiles: ")
            + TileListText(empty));

    if (options.duplicates) {
        // Identical tiles as groups, then near ones pair by pair, one tile of a group for all.
        std::vector<int> group(tiles.size(), -1);
        for (size_t a = 0; a < tiles.size(); ++a) {
            if (group[a] >= 0)
                continue;
            std::vector<int> same { int(a) + 1 };
            for (size_t b = a + 1; b < tiles.size(); ++b) {
                if (group[b] < 0 && tiles[a] == tiles[b]) {
                    group[b] = int(a);
                    same.push_back(int(b) + 1);
                }
            }
            group[a] = int(a);
            if (same.size() > 1)
                report("identical tiles: " + TileListText(same));
        }
        for (size_t a = 0; a < tiles.size() && options.threshold > 0; ++a) {
            for (size_t b = a + 1; b < tiles.size(); ++b) {
                if (group[a] != int(a) || group[b] != int(b))
                    continue;
                const int apart = PixelsApart(tiles[a], tiles[b]);
                if (apart <= options.threshold) {
                    report("tiles " + std::to_string(a + 1) + " and " + std::to_string(b + 1)
                        + " differ in " + std::to_string(apart)
                        + (apart == 1 ? " pixel" : " pixels"));
                }
            }
        }
    }
    return TilOutcome { found.empty() ? 0 : 1, "", found };
}

} // namespace kivrel
