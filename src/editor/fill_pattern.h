// The fill pattern: the fill, the filled box and the filled circle paint through it, in the
// current colour where the pattern is set and the other colour elsewhere. A pattern's cell comes
// from tile coordinates, so fills side by side, or on neighbouring tiles, join up seamlessly.
#pragma once

#include "editor/editor_state.h"
#include "editor/tile_area.h"

namespace kivrel {

// Whether the pattern is set at tile pixel (x, y): the current colour goes there.
bool PatternSet(TilePattern pattern, int x, int y);
// The colour the selected pattern gives tile pixel (x, y) in the editor's colours.
int PatternColourAt(int x, int y);
const char* PatternName(TilePattern pattern);

// The pattern's key: the next pattern, after the last the solid one again, shown by the colour
// display.
void CyclePatternCommand();

// Paints every pixel of the mask through the pattern, on the tile and the canvas. Answers how
// many pixels changed; the caller hides the pointer and keeps an undo copy beforehand.
int PaintThroughPattern(const TileMask& mask);
// How many pixels of the mask the pattern would change on the tile given.
int PatternChanges(const TilePixels& tile, const TileMask& mask);

// The colour display's sample of the pattern: a small square beside "Color=", drawn only while
// the pattern is not the solid one (and taken away when it becomes solid again).
void ShowPatternSample();

} // namespace kivrel
