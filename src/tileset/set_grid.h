// A set laid out as one picture of its tiles: 7 columns by 6 rows of 40 x 40 cells, 41 pixels
// apart across and 51 down, position 1 at the top left and the positions running along the
// rows. The editor shows a set this way on its main screen and kivrel-til writes its sheets the
// same way, so the two pictures of a set match.
#pragma once

#include "tileset/tilerecord.h"

namespace kivrel {

constexpr int kGridColumns = 7;
constexpr int kGridRows = 6;
constexpr int kGridStepX = 41;
constexpr int kGridStepY = 51;
// A cell's top-left pixel.
struct CellOrigin {
    int x, y;
};

// Top-left pixel of position 1..42's cell, from the picture's top-left corner.
constexpr CellOrigin GridCellOffset(int position)
{
    return { kGridStepX * ((position - 1) % kGridColumns),
        kGridStepY * ((position - 1) / kGridColumns) };
}

} // namespace kivrel
