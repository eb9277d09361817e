// The PCX reader: 16-colour planar pictures (1 bit per pixel, 4 planes) decoded straight into
// display page 1, scan line by scan line, one bit plane at a time.
//
// Only page 1's pixels change: the active and visual pages, the palette and the drawing state are
// left alone, and the picture is shown with the editor's own colours, not the file's palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kivrel {

// At most this many bytes of a picture file are read; later data is not seen.
constexpr int kPcxMaxFileBytes = 65520;
constexpr int kPcxHeaderBytes = 128;
// Rows are written into page 1 only below this byte offset (350 rows of 80 bytes).
constexpr int kPcxPageLimit = 28000;

enum class PcxStatus {
    Ok, // drawn; a file of 128 bytes or fewer is Ok and draws nothing
    DosError, // the file could not be opened or read: PcxResult::dosError holds the DOS code
    NotPlanar16, // the header does not describe a 16-colour planar picture; nothing was drawn
};

struct PcxResult {
    PcxStatus status = PcxStatus::Ok;
    int dosError = 0; // non-zero only with PcxStatus::DosError
    int bytesRead = 0; // of the file, at most kPcxMaxFileBytes; 128 or fewer hold no picture
};

// Decodes a whole PCX file held in memory into page 1, its top-left pixel at screen byte column
// `column` (x = 8 * column) and row `row`. Answers Ok or NotPlanar16.
PcxStatus DecodePcx(const uint8_t* data, size_t size, int column, int row);

// Reads up to kPcxMaxFileBytes of the named file (".pcx" is appended to a name without a '.')
// and decodes them with DecodePcx. A failure to open or read the file is handed back as its DOS
// error code, for the caller to report; nothing is drawn then.
PcxResult ShowPcxPicture(int column, int row, const std::string& fileName);

// Picture bytes into one bit plane of page 1: byte k covers the 8 pixels from page byte offset
// `offset` + k (80 bytes a row, a run past a row's end going on at the next row's start), most
// significant bit leftmost; its bits set or clear bit `plane` of those pixels' colour indices.
// Bytes before offset 0 or at or past kPcxPageLimit are not written.
void WritePlaneBytes(int offset, int plane, const uint8_t* bytes, int count);

// The name ShowPcxPicture opens for `fileName`.
std::string PcxFileName(const std::string& fileName);

} // namespace kivrel
