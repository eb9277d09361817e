// The PCX reader: 16-colour planar pictures (1 bit per pixel, 4 planes) decoded into a page of
// the screen's shape (640 x 350 colour indices), scan line by scan line, one bit plane at a time,
// as the picture import shows them: placed at a byte column and row of the page, lines running
// on at the next row's start, cut at the page's end.
//
// Only the page given changes, nothing of the screen; the picture takes the editor's own colours,
// not the file's palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kivrel {

// At most this many bytes of a picture file are read; later data is not seen.
constexpr int kPcxMaxFileBytes = 65520;
constexpr int kPcxHeaderBytes = 128;
// The page's shape: 640 pixels a row (80 bytes of a bit plane), 350 rows.
constexpr int kPcxPageWidth = 640;
constexpr int kPcxPageHeight = 350;
constexpr int kPcxPagePixels = kPcxPageWidth * kPcxPageHeight;
// Rows are written into the page only below this byte offset (350 rows of 80 bytes).
constexpr int kPcxPageLimit = 28000;

enum class PcxStatus {
    Ok, // drawn; a file of 128 bytes or fewer is Ok and draws nothing
    NotPlanar16, // the header does not describe a 16-colour planar picture; nothing was drawn
};

// Decodes a whole PCX file held in memory into `page` (kPcxPagePixels colour indices, rows top
// first), its top-left pixel at byte column `column` (x = 8 * column) and row `row`. Pixels the
// picture does not reach keep what they held. Answers Ok or NotPlanar16.
PcxStatus DecodePcx(const uint8_t* data, size_t size, int column, int row, uint8_t* page);

// Picture bytes into one bit plane of the page: byte k covers the 8 pixels from page byte offset
// `offset` + k (80 bytes a row, a run past a row's end going on at the next row's start), most
// significant bit leftmost; its bits set or clear bit `plane` of those pixels' colour indices.
// Bytes before offset 0 or at or past kPcxPageLimit are not written.
void WritePlaneBytes(uint8_t* page, int offset, int plane, const uint8_t* bytes, int count);

// Whether a file's first bytes are a PCX header: its maker byte, a known version, run-length or
// no encoding and a pixel depth a PCX can have. DecodePcx itself decides whether it can show the
// picture.
bool LooksLikePcx(const uint8_t* head, size_t length);

// The name the import opens for `fileName`: ".pcx" appended to a name without a '.'.
std::string PcxFileName(const std::string& fileName);

} // namespace kivrel
