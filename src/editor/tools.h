// The nine drawing tools, each one row of kTools: what the tool is, the picture on its button,
// the pointer's shape over the canvas while it is selected, what a press on the canvas does with
// it and when it keeps an undo copy.
//
// To add a tool:
//   1. Give it the next number in Tool (editor_state.h) and its row in kTools (tools.cpp) in the
//      same place; the table is checked against the numbering when it is compiled.
//   2. Its button needs room on the tool panel: kToolCount and the button geometry, and the
//      region numbers from RegionToolFirst on (screen_layout.h), with the tool buttons' row in
//      shell/main_screen.cpp. The panel then draws the button and its picture from the row, and
//      a press on the canvas runs the row's action.
#pragma once

#include "editor/editor_state.h"
#include "editor/screen_layout.h"

#include <array>

namespace kivrel {

// When a tool keeps a copy of the tile for undo.
enum class ToolUndo {
    WhenChosen, // choosing the tool keeps one, even when it is chosen already; its presses none
    ByAction, // its action keeps one before it first changes the tile
};

struct ToolRow {
    Tool tool;
    const char* name;
    // Draws the button's picture; (x, y) is the button's top-left corner. The picture leaves
    // colour and fill style set; the panel draws the pictures in tool order.
    void (*drawPicture)(int x, int y);
    int pointerShape; // over the canvas while the tool is selected
    void (*action)(); // a press on the canvas with the tool selected
    ToolUndo undo;
};

// One row a tool button, tool t in row t - 1.
extern const std::array<ToolRow, kToolCount> kTools;

// The row of tool 1..9.
const ToolRow& ToolRowOf(int tool);

} // namespace kivrel
