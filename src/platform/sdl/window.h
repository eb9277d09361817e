// Running the program in a desktop window (SDL2).
#pragma once

namespace kivrel {

struct RuntimeOptions;

// Runs `body` with the window as the machine's host: the visual page is shown in a window
// titled "Kivrel", keys, mouse and speaker are the desktop's. Answers the program's exit code.
// The window itself opens when the program starts graphics; when it cannot be created, graphics
// fail to start as on a machine without a suitable adapter.
int RunInWindow(const RuntimeOptions& options, void (*body)());

} // namespace kivrel
