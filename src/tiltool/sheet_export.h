// A set out as pictures: one sheet, one picture a tile, the editor's grid, or a Tiled tileset.
#pragma once

#include "tiltool/pixel_shape.h"
#include "tiltool/sheet.h"

#include <string>
#include <vector>

namespace kivrel {

struct ExportOptions {
    std::vector<int> tiles; // positions in sheet order; empty for every tile of the set
    SheetLayout layout;
    std::string splitTemplate; // not empty: one picture a tile, named by FileForTile
    std::string dataPath; // not empty: where each tile lies in the sheet, as JSON
    bool grid = false; // the editor's grid instead of a sheet
    // Each pixel of the sheet or split pictures as a block of this shape (--aspect).
    PixelShape shape;
    // The sheet also carries the set's file (carried_set_files.h).
    bool embed = false;
};

// Writes the set's tiles, exactly as stored (tile 1's name field included as pixels), as one
// 16-colour indexed PNG sheet (see sheet.h). An output ending in .tsx or .tsj is a Tiled
// tileset (XML or JSON) whose sheet is written beside it, named like it with .png. No output
// may be the set itself or another output.
TilOutcome ExportSet(
    const std::string& setPath, const std::string& outPath, const ExportOptions& options);

// The file name for tile `position` from a template holding "{n}" (the number as it is) or
// "{n:0W}" (zero-padded to W digits, 1..9); "" when the template holds neither.
std::string FileForTile(const std::string& pattern, int position);

} // namespace kivrel
