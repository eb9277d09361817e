#include "tileset/tilerecord.h"

#include <algorithm>

namespace kivrel {

TileRecord PackPixels(const uint8_t* pixels40x40)
{
    TileRecord record {};
    for (int i = 0; i < kTileRecordBytes; ++i) {
        const uint8_t left = pixels40x40[2 * i] & 0x0F;
        const uint8_t right = pixels40x40[2 * i + 1] & 0x0F;
        record[size_t(i)] = uint8_t(left << 4 | right);
    }
    return record;
}

void UnpackRecord(const uint8_t* record, uint8_t* pixels40x40)
{
    for (int i = 0; i < kTileRecordBytes; ++i) {
        pixels40x40[2 * i] = record[i] >> 4;
        pixels40x40[2 * i + 1] = record[i] & 0x0F;
    }
}

std::string ExtractAuthorName(const uint8_t* first21, size_t available)
{
    const size_t limit = std::min(available, size_t(kAuthorNameBytes));
    size_t length = 0;
    while (length < limit && first21[length] >= 32 && first21[length] <= 126)
        ++length;
    return std::string(reinterpret_cast<const char*>(first21), length);
}

std::array<uint8_t, kAuthorNameBytes> EncodeAuthorName(const std::string& name)
{
    std::array<uint8_t, kAuthorNameBytes> field {};
    const size_t length = std::min(name.size(), size_t(kAuthorNameBytes));
    for (size_t i = 0; i < length; ++i)
        field[i] = uint8_t(name[i]);
    return field;
}

int TileCount(long fileBytes)
{
    if (fileBytes <= 0)
        return 0;
    return int(std::min(fileBytes / kTileRecordBytes, long(kMaxTiles)));
}

TileSetContents ParseTileSet(const uint8_t* data, size_t available, uint64_t fileBytes)
{
    TileSetContents contents;
    fileBytes = std::max<uint64_t>(fileBytes, available);
    contents.recordsInFile = long(fileBytes / kTileRecordBytes);
    contents.trailingBytes = long(fileBytes % kTileRecordBytes);
    // Only records actually present in `data` can be used, whatever the file's length says.
    const size_t usable = std::min(available, size_t(kMaxSetBytes));
    contents.tileCount = TileCount(long(usable));
    if (contents.tileCount >= 1)
        contents.authorName = ExtractAuthorName(data, usable);
    contents.records.resize(size_t(contents.tileCount));
    for (int i = 0; i < contents.tileCount; ++i)
        std::copy_n(data + size_t(i) * kTileRecordBytes, kTileRecordBytes,
            contents.records[size_t(i)].begin());
    return contents;
}

} // namespace kivrel
