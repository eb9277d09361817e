// The outline commands: a one-pixel line in the current colour around the area of one colour
// at the cursor, outside it or inside it, within the face.
#pragma once

#include "editor/tile_area.h"

namespace kivrel {

// Draws the outline of the area at the cursor (OutlinePixels). A cursor outside the face, or an
// outline that is there already, changes nothing and keeps no undo copy.
void OutlineCommand(OutlineSide side);

} // namespace kivrel
