// The undo history: the last three states of the tile as 40 x 40 blocks below it on the screen.
//
// A command about to change the tile pushes it into slot 1, moving the older copies down and
// dropping the oldest. Any slot can be taken back, and taking one back does not use it up.
#pragma once

namespace kivrel {

// Slot 3 := slot 2, slot 2 := slot 1, slot 1 := the tile. Does not touch the pointer: callers
// hide it first when it may cover the tile or the slots.
void PushUndo();

// The tile := slot n (1..3), and the canvas shows it. The slots and tileDirty stay as they are.
void RestoreUndo(int slot);

} // namespace kivrel
