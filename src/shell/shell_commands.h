// The shell's two questions: before quitting and before clearing the tile.
#pragma once

namespace kivrel {

// True when the user answered Yes.
bool ConfirmQuit();
bool ConfirmClear();

} // namespace kivrel
