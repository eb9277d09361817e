// The rubber-band tools: line, circle, box, filled box and the colour replacement's rectangle.
//
// The press fixes one point; while the button is held the tool owns the mouse, confines it to
// the canvas and shows a preview in XOR that follows the pointer. On release the shape is drawn
// once into the tile, clipped to it, and the canvas repainted. Every tool pushes one undo copy
// before its drag and gives the mouse its full range back at the end.
#pragma once

#include "editor/cursor.h"

namespace kivrel {

// The tile pixel a shape tool takes for a canvas point: ((x - 50) div 5, (y - 20) div 5). With
// snapping off it answers 40 for x 250..253 or y 220..224, outside the tile.
Cell ShapeToTile(int screenX, int screenY);

enum class BoxKind : int {
    Outline = 0,
    Filled = 1,
    ReplaceColour = 2, // the rectangle in which one colour is replaced by another
};

void LineTool();
void BoxTool(BoxKind kind);
void CircleTool(bool filled);

} // namespace kivrel
