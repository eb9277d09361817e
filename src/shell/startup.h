// Program entry, the title screen and the exit procedure.
#pragma once

#include <string>

namespace kivrel {

struct ShellState {
    // The title the window was last given (see window_title.h).
    std::string windowTitle;
    // The scan code of the last extended key the main screen read: Space repeats its cursor move.
    int lastScanCode = 0;
};

extern ShellState shell;
void ResetShellState();

// The whole program: start-up, title screen, main screen, main loop. Ends through Halt.
void KivrelMain();

// Draws the title screen on a black screen.
void TitleScreen();

// Runs once on every end of the program: closes graphics and puts the start directory back.
void ExitProcedure();

// Puts every program-wide record back to its defaults, for a fresh run in the same process.
void ResetProgramState();

} // namespace kivrel
