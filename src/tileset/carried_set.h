// A set that travels as one picture: a sheet of its tiles that also carries the set's file, byte
// for byte, in a private PNG chunk. The sheet still shows as an ordinary picture anywhere; a
// reader that knows the chunk takes the set back whole, author name and trailing bytes
// included, as long as the picture's pixels are those it was written with.
//
// The chunk is "kvST": by the PNG rules a private (second letter lower case), ancillary (first
// letter lower case) chunk that is unsafe to copy (last letter upper case), so that a program
// that edits the picture and keeps to the rules drops it. Its data, integers big-endian:
//
//     1 byte    format version, 1
//     4 + 4     the picture's width and height
//     8         a 64-bit FNV-1a hash of the picture's pixels: R, G, B, A (8 bits each) of every
//               pixel, rows top first; a fully transparent pixel counts as 0, 0, 0, 0
//     2 x 4     the sheet's columns, margin, spacing and scale, as it was exported
//     1         the number of tiles in the sheet, N, then N bytes: their positions in order
//     4         the set file's length L, then its L bytes
//
// Whatever else a picture has, it carries a set only when exactly this chunk is there whole:
// its CRC and the data's lengths must agree, and its pixels must still hash to the value kept.
#pragma once

#include "platform/graphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

inline const std::string kCarriedSetChunk = "kvST";
// A set file larger than this is not carried (no tile set comes near it).
constexpr uint32_t kCarriedSetMaxBytes = 1 << 20;

struct CarriedSet {
    int width = 0;
    int height = 0;
    uint64_t pixelHash = 0;
    // How the sheet was cut: as kivrel-til's export options say it.
    int columns = 0;
    int margin = 0;
    int spacing = 0;
    int scale = 1;
    std::vector<int> positions;
    std::vector<uint8_t> set; // the set file's bytes
};

std::vector<uint8_t> EncodeCarriedSet(const CarriedSet& carried);
// False when the data is not a whole chunk of the format above.
bool DecodeCarriedSet(const std::vector<uint8_t>& data, CarriedSet& carried);

// The hash of pixels given as R, G, B, A bytes, four a pixel, rows top first.
uint64_t PixelHash(const std::vector<uint8_t>& rgba);
// The same for a decoded picture (16-bit samples keep their high byte).
uint64_t PixelHash(const PngRgba& picture);

enum class CarriedSetState {
    None, // no such chunk
    Intact, // the set, and the picture as it was written
    Changed, // the picture's pixels are not those the set was written with
    Damaged, // the chunk is damaged, or there are several
};
struct CarriedSetFound {
    CarriedSetState state = CarriedSetState::None;
    CarriedSet carried; // for Intact and Changed
};
// What a PNG file (its bytes, and its picture decoded from them) carries.
CarriedSetFound FindCarriedSet(const uint8_t* file, size_t size, const PngRgba& picture);

} // namespace kivrel
