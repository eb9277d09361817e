// The static drawing of the main screen, drawn once after the title screen.
#pragma once

namespace kivrel {

// Where the pointer stands when the main screen first shows, in the open hand's shape.
constexpr int kPointerStartX = 290;
constexpr int kPointerStartY = 125;

// Frames, palette column, menu bar and version, then the grid and the tool panel, on a screen
// just cleared to black.
void DrawMainScreen();
// The grid outlines and numbers and the tool panel with its buttons and icons.
void DrawGridAndTools();

} // namespace kivrel
