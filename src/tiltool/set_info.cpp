#include "tiltool/set_info.h"

#include "tiltool/files.h"
#include "tiltool/json.h"
#include "tiltool/tile_list.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace kivrel {

namespace {

    struct TileFacts {
        bool empty = false;
        std::bitset<16> colours;
    };

    std::vector<TileFacts> FactsOf(const TileSetContents& set)
    {
        std::vector<TileFacts> facts(size_t(set.tileCount));
        for (int position = 1; position <= set.tileCount; ++position) {
            const TilePixels pixels = TileOf(set, position, true);
            TileFacts& tile = facts[size_t(position - 1)];
            for (const uint8_t pixel : pixels)
                tile.colours.set(pixel);
            tile.empty = tile.colours.count() == 1;
        }
        return facts;
    }

    std::vector<int> EmptyPositions(const std::vector<TileFacts>& facts)
    {
        std::vector<int> positions;
        for (size_t i = 0; i < facts.size(); ++i) {
            if (facts[i].empty)
                positions.push_back(int(i) + 1);
        }
        return positions;
    }

    long FileBytes(const TileSetContents& set)
    {
        return set.recordsInFile * kTileRecordBytes + set.trailingBytes;
    }

} // namespace

TilOutcome DescribeSet(const std::string& setPath)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return Failed(error);
    const TileSetContents& contents = set.contents;
    const std::vector<int> empty = EmptyPositions(FactsOf(contents));
    TilOutcome outcome;
    std::string& report = outcome.output;
    report = "file: " + ShownArgument(setPath) + "\n";
    report += "tiles: " + std::to_string(contents.tileCount) + "\n";
    report += "author: " + (contents.authorName.empty() ? "(none)" : contents.authorName) + "\n";
    report += "size: " + std::to_string(FileBytes(contents)) + " bytes\n";
    report += "trailing bytes: " + std::to_string(contents.trailingBytes) + "\n";
    report += "empty tiles: " + (empty.empty() ? std::string("none") : TileListText(empty)) + "\n";
    if (contents.recordsInFile > kMaxTiles)
        report += "unused tiles beyond 42: " + std::to_string(contents.recordsInFile - kMaxTiles)
            + "\n";
    return outcome;
}

TilOutcome DescribeSetJson(const std::string& setPath)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return Failed(error);
    const TileSetContents& contents = set.contents;
    const std::vector<TileFacts> facts = FactsOf(contents);
    std::string json = "{\"file\": " + JsonString(ShownArgument(setPath));
    json += ", \"tiles\": " + std::to_string(contents.tileCount);
    json += ", \"author\": "
        + (contents.authorName.empty() ? std::string("null") : JsonString(contents.authorName));
    json += ", \"size\": " + std::to_string(FileBytes(contents));
    json += ", \"trailingBytes\": " + std::to_string(contents.trailingBytes);
    json += ", \"recordsBeyond42\": "
        + std::to_string(std::max(0L, contents.recordsInFile - kMaxTiles));
    json += ", \"emptyTiles\": [";
    const std::vector<int> empty = EmptyPositions(facts);
    for (size_t i = 0; i < empty.size(); ++i)
        json += (i ? ", " : "") + std::to_string(empty[i]);
    json += "], \"tileInfo\": [";
    for (size_t i = 0; i < facts.size(); ++i) {
        json += i ? ",\n  " : "\n  ";
        json += "{\"position\": " + std::to_string(i + 1)
            + ", \"empty\": " + (facts[i].empty ? "true" : "false") + ", \"colours\": [";
        bool first = true;
        for (int c = 0; c < 16; ++c) {
            if (!facts[i].colours[size_t(c)])
                continue;
            json += (first ? "" : ", ") + std::to_string(c);
            first = false;
        }
        json += "]}";
    }
    json += facts.empty() ? "]}" : "\n]}";
    TilOutcome outcome;
    outcome.output = json;
    return outcome;
}

} // namespace kivrel
