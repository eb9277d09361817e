// Areas of one colour on the tile, and the pixels around them: what the pattern fill paints and
// where an outline goes. Plain data over a tile buffer, so they can be checked without a screen.
#pragma once

#include "editor/cursor.h"
#include "editor/piece.h"

#include <vector>

namespace kivrel {

// 40 x 40 flags, rows top first: 1 for a pixel of the area.
using TileMask = std::vector<uint8_t>;

// The face pixels 4-connected to the seed through pixels of the seed's colour; all 0 when the
// seed lies outside the face.
TileMask FaceAreaOf(const TilePixels& tile, Cell seed);

enum class OutlineSide { Outside, Inside };

// The pixels of a one-pixel outline of the area of the seed, in reading order. Outside: the
// face pixels beside the area (left, right, above or below one of its pixels) but not in it.
// Inside: the area's own pixels that have such a neighbour out of the area, the face's edge
// counting as out of it. Empty when the seed lies outside the face.
std::vector<Cell> OutlinePixels(const TilePixels& tile, Cell seed, OutlineSide side);

} // namespace kivrel
