// The main screen's elements as rows, and the static drawing made from them once after the
// title screen.
//
// Each row is one element: the regions of editor/screen_layout.h a press there is, the command
// that press runs, and the procedure drawing it on the static screen. The region bindings
// (bindings.cpp) and DrawMainScreen both come from the rows, in row order; an element drawn but
// never pressed (a frame, the readout labels, the menu bar, the version) has no region and no
// command, and one pressed but drawn by another row (the menu bar's words, the tool buttons) or
// painted only by the editor's commands (the canvas, the undo slots) has no procedure. The rows are
// checked when compiled to bind every region exactly once.
//
// To add an element: name its rectangle (and its region, if pressed) in screen_layout.h, then add
// its row here in the place it is drawn; the bindings listing shows pressed rows in that order.
#pragma once

#include "editor/screen_layout.h"
#include "shell/commands.h"

#include <optional>
#include <span>

namespace kivrel {

// Where the pointer stands when the main screen first shows, in the open hand's shape.
constexpr int kPointerStartX = 290;
constexpr int kPointerStartY = 125;

struct MainScreenRow {
    const char* name; // a pressed row's name follows "click " in the bindings listing
    MainRegionNumber first; // RegionNone when the element is never pressed
    MainRegionNumber last;
    std::optional<CommandId> command;
    void (*draw)(); // nullptr when the static screen shows nothing of its own for it
};

// Every element, in the order the static screen draws them.
std::span<const MainScreenRow> MainScreenRows();

// Draws every row, on a screen just cleared to black.
void DrawMainScreen();

} // namespace kivrel
