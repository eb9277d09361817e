// A picture file as the import reads it: a PNG when its first bytes are the PNG signature,
// whatever its name, and otherwise a PCX. Names are DOS names, as the file dialog gives them;
// a host path names the same file from the root of C:.
#pragma once

#include "platform/dos_codes.h"
#include "tileset/carried_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// A PNG file is read whole up to this size; a longer one is refused unread.
constexpr int kPictureMaxPngBytes = 64 << 20;

struct PictureFile {
    DosResult dosError; // the file could not be opened or read: nothing else is set
    bool png = false;
    bool tooLong = false; // a PNG longer than kPictureMaxPngBytes; `bytes` holds only its start
    // A PCX's first kPcxMaxFileBytes, as the PCX reader sees them; a PNG's every byte.
    std::vector<uint8_t> bytes;
};

// Opens the file as the PCX reader does (".pcx" appended to a name without a '.') and reads it.
PictureFile ReadPictureFile(const std::string& fileName);

// How many first bytes of a file tell whether it is a picture.
constexpr int kPictureHeadBytes = 8;

// Whether a file's first bytes are those of a picture the import takes: the PNG signature, or
// a PCX header.
bool IsPictureHead(const uint8_t* head, size_t length);

// Reads the first kPictureHeadBytes of the file named exactly so (fewer when it is shorter):
// 0 with `length` set, or the DOS code of the open, the read or the close.
DosResult ReadPictureHead(const std::string& name, uint8_t* head, int& length);

// What a PNG file carries (tileset/carried_set.h): nothing when it cannot be read, is larger
// than kPictureMaxPngBytes or is no PNG the reader can decode.
CarriedSetFound FindCarriedSetInFile(const std::string& name);

} // namespace kivrel
