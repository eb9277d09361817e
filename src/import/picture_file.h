// A picture file as the import reads it: a PNG when its first bytes are the PNG signature,
// whatever its name, and otherwise a PCX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// A PNG file is read whole up to this size; a longer one is refused unread.
constexpr int kPictureMaxPngBytes = 64 << 20;

struct PictureFile {
    int dosError = 0; // the file could not be opened or read: nothing else is set
    bool png = false;
    bool tooLong = false; // a PNG longer than kPictureMaxPngBytes; `bytes` holds only its start
    // A PCX's first kPcxMaxFileBytes, as the PCX reader sees them; a PNG's every byte.
    std::vector<uint8_t> bytes;
};

// Opens the file as the PCX reader does (".pcx" appended to a name without a '.') and reads it.
PictureFile ReadPictureFile(const std::string& fileName);

} // namespace kivrel
