// Feeds arbitrary bytes to the tile set reader as a whole file and checks what it answers
// against the file itself: the counts, the name, and that every record survives unpacking and
// packing unchanged.
#include "tileset/tilerecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TileSetContents set = ParseTileSet(data, size);
    const size_t whole = size / kTileRecordBytes;
    Check(set.tileCount == int(std::min(whole, size_t(kMaxTiles))));
    Check(set.recordsInFile == long(whole));
    Check(set.trailingBytes == long(size % kTileRecordBytes));
    Check(set.records.size() == size_t(set.tileCount));

    const std::string name = ExtractAuthorName(data, size);
    Check(name.size() <= size_t(kAuthorNameBytes) && name.size() <= size);
    Check(name.empty() || std::memcmp(name.data(), data, name.size()) == 0);
    Check(std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; }));
    // The run stops at a byte outside 32..126, at the field's end or at the file's end.
    if (name.size() < size_t(kAuthorNameBytes) && name.size() < size)
        Check(data[name.size()] < 32 || data[name.size()] > 126);
    Check(set.authorName == (set.tileCount > 0 ? name : std::string()));
    const auto field = EncodeAuthorName(name);
    Check(ExtractAuthorName(field.data(), field.size()) == name);

    uint8_t pixels[kTileSide * kTileSide];
    for (size_t i = 0; i < set.records.size(); ++i) {
        const TileRecord& record = set.records[i];
        Check(std::equal(record.begin(), record.end(), data + i * kTileRecordBytes));
        UnpackRecord(record.data(), pixels);
        Check(std::all_of(pixels, pixels + sizeof pixels, [](uint8_t p) { return p < 16; }));
        Check(PackPixels(pixels) == record);
    }

    // Any bytes taken as pixels keep their low four bits through packing and unpacking.
    if (size >= sizeof pixels) {
        const TileRecord packed = PackPixels(data);
        UnpackRecord(packed.data(), pixels);
        for (size_t i = 0; i < sizeof pixels; ++i)
            Check(pixels[i] == (data[i] & 0x0F));
    }
    return 0;
}
