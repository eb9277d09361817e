#include "editor/canvas_click.h"

#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/lettering_command.h"
#include "ui/pointer.h"

#include <array>

namespace kivrel {

namespace {

    struct ToolAction {
        int tool;
        void (*action)();
    };

    void LetteringAtPressedCell() { LetteringCommand(false); }

    // What a press on the canvas does, by selected tool. Tools without a row do nothing.
    constexpr std::array<ToolAction, 2> kToolActions = { {
        { ToolFreehand, FreehandPlot },
        { ToolText, LetteringAtPressedCell },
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
