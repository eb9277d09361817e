#include "editor/canvas_click.h"

#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "ui/pointer.h"

#include <array>

namespace kivrel {

namespace {

    struct ToolAction {
        int tool;
        void (*action)();
    };

    // What a press on the canvas does, by selected tool. Tools without a row do nothing.
    constexpr std::array<ToolAction, 1> kToolActions = { {
        { ToolFreehand, FreehandPlot },
    } };

} // namespace

void CanvasClick()
{
    if (pointer.lastButtons > 2) {
        ToggleCursorBox();
        const Cell cell = CanvasToCell(pointer.pointerX, pointer.pointerY);
        editor.cursorX = cell.x;
        editor.cursorY = cell.y;
        ToggleCursorBox();
        return;
    }
    for (const auto& row : kToolActions) {
        if (row.tool == editor.tool) {
            row.action();
            return;
        }
    }
}

} // namespace kivrel
