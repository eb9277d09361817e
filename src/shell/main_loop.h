// The editor's event loop on the main screen: polling, pointer tracking, freehand while the
// button is held and the right-button colour swap; every other key and press goes to Dispatch.
#pragma once

namespace kivrel {

// Runs until the user confirms Quit, which ends the program through Halt(0).
[[noreturn]] void MainLoop();

// One pass of the loop.
void MainLoopPass();

} // namespace kivrel
