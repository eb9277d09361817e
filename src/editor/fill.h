// The two commands that change tile pixels by colour: the flood fill of an area of the face, and
// the replacement of one colour by another inside a rectangle of the tile.
#pragma once

#include "editor/cursor.h"

#include <optional>

namespace kivrel {

// Repaints in currentColour every face pixel 4-connected to the seed through pixels of the
// seed's colour. The seed is the cursor (fromCursor) or the canvas cell under the pointer. A
// seed outside the face or already in currentColour does nothing at all. Through a pattern other
// than the solid one, the area is painted in the pattern's colours instead, and the fill does
// nothing at all when the area shows the pattern already.
void FloodFillFace(bool fromCursor);

// The colour replacement after its rectangle was dragged (the tile rectangle with corners from
// and to, either one the upper left): a panel asks for the old and the new colour, each picked
// by a click anywhere on the screen, and every pixel of the old colour in the rectangle takes
// the new one. A pick that is not a left click replaces nothing.
void ReplaceColourInRectangle(Cell from, Cell to);

// Every pixel of oldColour in the tile rectangle with corners from and to takes newColour. A
// corner may lie in column or row 40, outside the tile.
void ReplaceColourInTile(Cell from, Cell to, int oldColour, int newColour);

// Waits for a press inside the range and answers the colour under the pointer's hot spot; a
// click on a canvas grid line picks the cell to its right or below. Nothing when the press is
// not the left button alone.
std::optional<int> PickColour(int xMin, int xMax, int yMin, int yMax, int shape);

} // namespace kivrel
