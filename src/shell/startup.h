// Program entry, the title screen and the exit procedure.
#pragma once

#include <string>

namespace kivrel {

struct ShellState {
    // The current directory of the current drive at start, with its drive; put back at exit.
    std::string startDirectory;
    // What the surface reports, kept for the tools that need the full screen or the aspect.
    int screenMaxX = 639;
    int screenMaxY = 349;
    int aspectX = 7750;
    int aspectY = 10000;
    // Bytes of one 40 x 40 image block.
    unsigned tileBlockSize = 0;
    // The title the window was last given (see window_title.h).
    std::string windowTitle;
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
