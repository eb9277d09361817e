// The window's size and full-screen state, remembered from one start to the next.
//
// The file is $XDG_CONFIG_HOME/kivrel/window (~/.config/kivrel/window when that is unset or not
// an absolute path), three short lines of text, written whole or not at all. A file that is
// missing, damaged or from a desktop where it no longer fits is ignored: the window then opens
// at the largest whole scale that fits.
#pragma once

#include <string>

namespace kivrel {

struct WindowState {
    int width = 0, height = 0; // the window's size in points, out of full screen
    bool fullScreen = false;
    bool operator==(const WindowState&) const = default;
};

// The largest width or height a remembered window may have; anything more is damage.
constexpr int kMaxRememberedSide = 32768;

// Where the state is kept; empty when neither XDG_CONFIG_HOME nor HOME says.
std::string WindowStatePath();

std::string WindowStateText(const WindowState& state);
// Answers false, `state` untouched, for text that is not exactly what WindowStateText writes
// for sizes from 1 to kMaxRememberedSide.
bool ParseWindowState(const std::string& text, WindowState& state);

// Reads the state at `path`; false when it is missing, unreadable, damaged or not a regular
// file (a FIFO there is not waited on).
bool ReadWindowState(const std::string& path, WindowState& state);
// Writes the state to `path`, making its folder; the file before stays whole until the new one
// is complete. Answers false with a reason.
bool WriteWindowState(const std::string& path, const WindowState& state, std::string& error);

// The window's size at start. `--scale N` (scale not 0) wins: InitialWindowSize's choice. Else
// the remembered size when there is one (`remembered` not null) at least `minW` x `minH` that
// fits the usable area; else InitialWindowSize's largest whole scale. Answers whether the
// remembered size was taken.
bool StartWindowSize(int scale, bool squarePixels, int usableW, int usableH,
    const WindowState* remembered, int minW, int minH, int& windowW, int& windowH);

} // namespace kivrel
