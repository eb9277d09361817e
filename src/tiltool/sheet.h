// Sheets: tiles side by side in one picture, in rows of a number of columns, with a margin
// around them and spacing between them, each pixel scaled up by a whole factor. Composing and
// cutting are exact inverses for the same layout.
#pragma once

#include "platform/present/png.h"
#include "tileset/colour_match.h"
#include "tileset/set_grid.h"
#include "tiltool/files.h"

#include <optional>
#include <string>
#include <vector>

namespace kivrel {

struct SheetLayout {
    int columns = kGridColumns; // at most; a sheet of fewer tiles is as wide as they are
    int margin = 0; // pixels around the tiles
    int spacing = 0; // pixels between neighbouring tiles
    int scale = 1; // each tile pixel becomes scale x scale picture pixels
};

struct SheetGeometry {
    int columns = 0;
    int rows = 0;
    int cell = 0; // a tile's side in picture pixels
    int width = 0;
    int height = 0;
};

// The geometry of a sheet of `count` tiles (1 and up).
SheetGeometry PlanSheet(int count, const SheetLayout& layout);

// "" when a sheet of this geometry can be written as a PNG (at most kPngMaxSide pixels a
// side); otherwise the reason, with the options that make it smaller.
std::string SheetSizeProblem(const SheetGeometry& geometry);

// The top-left picture pixel of cell `index` (0 first, row by row).
CellOrigin SheetCell(const SheetGeometry& geometry, const SheetLayout& layout, int index);

// The picture's colour indices; around and between the tiles, and in cells past the last
// tile, kFillIndex.
std::vector<uint8_t> ComposeSheet(
    const std::vector<TilePixels>& tiles, const SheetLayout& layout, const SheetGeometry& geometry);

enum class Remap {
    Exact, // every pixel must be one of the 16 colours, fully opaque
    Nearest, // each colour becomes the nearest of the 16; a transparent pixel becomes colour 0
};

// What a sheet holds, cell by cell.
struct SheetCells {
    std::vector<TilePixels> tiles;
    std::vector<bool> empty; // the cell is wholly transparent or wholly the fill colour
    long moved = 0; // pixels whose colour was not one of the 16 (Remap::Nearest)
    // One line when the margin and spacing are neither transparent nor the fill colour: what
    // they are, and the cells left out for being wholly their colour.
    std::string note;
};

// Cuts a picture into its tiles. The picture must be a whole number of cells of the layout;
// `columns`, when given, must be how many there are across. A cell is empty when it is wholly
// transparent or wholly kFillColour (a sheet whose transparency was flattened). Empty cells
// at the end of the sheet are the unused rest of its last row and are left out; other empty
// cells are kept, marked, for the caller to skip or refuse. When the margin and spacing are
// all one other colour (flattened to white, say), the cells wholly that colour at the end of
// the last row, after its first, are unused too; a margin or spacing that is neither
// transparent nor the fill colour is told in `cells.note`. Answers "" or one line naming
// `name`, a picture pixel by its coordinates.
std::string CutSheet(const PngRgba& picture, const std::string& name, const SheetLayout& layout,
    std::optional<int> columns, Remap remap, SheetCells& cells);

// A pixel's colour as the file holds it: #rrggbb for 8-bit samples (with its alpha, as
// " with alpha A", when not fully opaque), and rgba16(r, g, b, a) for 16-bit ones, whose hex
// digits would run together into no colour a reader knows.
std::string ShownColour(const uint16_t* rgba, int bitDepth);

// Why a pixel is not taken as it is: "has colour C, not fully opaque" or "has colour C, not
// one of the editor's 16 colours".
std::string ColourRefusal(const uint16_t* rgba, int bitDepth);

} // namespace kivrel
