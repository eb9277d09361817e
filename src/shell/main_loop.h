// The editor's event loop on the main screen and its three dispatch tables.
#pragma once

namespace kivrel {

// Runs until the user confirms Quit with the Q key. Quit by the menu bar, F10 or Alt-Q ends
// the program from inside the loop.
void MainLoop();

// One pass of the loop; answers false when the loop is to end.
bool MainLoopPass();

} // namespace kivrel
