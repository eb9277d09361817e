// The undo history: the last three states of the tile as 40 x 40 blocks below it on the screen.
//
// A command about to change the tile pushes it into slot 1, moving the older copies down and
// dropping the oldest. Any slot can be taken back, and taking one back does not use it up.
#pragma once

namespace kivrel {

// Slot 3 := slot 2, slot 2 := slot 1, slot 1 := the tile. A pointer drawn on entry is taken off
// while the blocks are copied and shown again for its region, so no copy holds its picture.
void PushUndo();

// The tile := slot n (1..3), and the canvas shows it. The slots and tileDirty stay as they are.
void RestoreUndo(int slot);

} // namespace kivrel
