// The tile set file: a bare run of 800-byte tile records, the author's name sharing the first
// 21 bytes of record 0. The companion game reads the same files, so every byte here is fixed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

constexpr int kTileSide = 40;
constexpr int kTileRecordBytes = 800;
constexpr int kTileRowBytes = 20;
constexpr int kMaxTiles = 42;
constexpr long kMaxSetBytes = long(kMaxTiles) * kTileRecordBytes; // 33600
constexpr int kAuthorNameBytes = 21;

// 40 rows of 20 bytes, top row first; each byte holds two pixels, the left one in the high
// nibble.
using TileRecord = std::array<uint8_t, kTileRecordBytes>;

// Packs 40 x 40 colour indices (rows top first); only the low four bits of each are kept.
TileRecord PackPixels(const uint8_t* pixels40x40);
// Unpacks one 800-byte record into 40 x 40 colour indices.
void UnpackRecord(const uint8_t* record, uint8_t* pixels40x40);

// The author name held at the start of a file: the longest run of bytes 32..126 from offset 0,
// at most 21 bytes. `available` is how many bytes the file has there (it may be fewer than 21).
std::string ExtractAuthorName(const uint8_t* first21, size_t available);
// The 21 bytes of the name field: the name's characters (at most 21), then zero bytes.
std::array<uint8_t, kAuthorNameBytes> EncodeAuthorName(const std::string& name);

// Tiles the editor uses from a file of `fileBytes` bytes: whole records only, at most 42.
int TileCount(long fileBytes);

// What a tile set file holds, read the way the editor reads it.
struct TileSetContents {
    int tileCount = 0; // records used, 0..42
    long recordsInFile = 0; // whole records in the file, including any beyond 42
    std::string authorName; // empty when the set has no tile or no name
    long trailingBytes = 0; // the piece after the last whole record, shorter than 800
    std::vector<TileRecord> records; // the used records as stored, name bytes included
};
// `data` holds the file's first `available` bytes; `fileBytes` is the whole file's length
// (at least `available`). Only the first 33600 bytes are ever looked at.
TileSetContents ParseTileSet(const uint8_t* data, size_t available, uint64_t fileBytes);
inline TileSetContents ParseTileSet(const uint8_t* data, size_t size)
{
    return ParseTileSet(data, size, size);
}

} // namespace kivrel
