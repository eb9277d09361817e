// Sheets that carry their set (tileset/carried_set.h): the chunk export --embed writes, and
// import taking the set back whole when a sheet carries one.
#pragma once

#include "tiltool/sheet_import.h"

#include <string>
#include <vector>

namespace kivrel {

// The chunk for a sheet exported from the set at `setPath`: the set file's bytes, the sheet's
// pixels (colour indices as written, kFillIndex transparent) and how it was laid out. Answers
// "" or one line.
std::string CarriedSetChunk(const std::string& setPath, const std::vector<uint8_t>& pixels,
    int width, int height, const SheetLayout& layout, const std::vector<int>& positions,
    PngChunk& chunk);

// What the import command line chose itself: where the tiles go (--at, --tile, --tiles) and
// how the sheet is cut (--columns, --margin, --spacing, --scale).
struct ImportChoices {
    bool place = false;
    bool layout = false;
};

// kivrel-til import. A sheet that carries its set, with its pixels as they were written, gives
// the set back byte for byte (replacing what SET held, a version of it kept first), unless the
// command line chose where the tiles go: then its pixels are read, with a note. A sheet whose
// pixels changed since, or whose chunk is damaged, is read by its pixels with a note saying so;
// a changed one is cut as it was exported and its tiles go where they came from, unless the
// command line says otherwise. Any other sheet is imported as ImportSheet does.
TilOutcome ImportSheetOrCarriedSet(const std::string& sheetPath, const std::string& setPath,
    ImportOptions options, ImportChoices choices);

} // namespace kivrel
