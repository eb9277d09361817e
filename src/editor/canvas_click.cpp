#include "editor/canvas_click.h"

#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/fill.h"
#include "editor/lettering_command.h"
#include "editor/shape_tools.h"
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
    constexpr std::array kToolActions = {
        ToolAction { ToolFreehand, FreehandPlot },
        ToolAction { ToolLine, LineTool },
        ToolAction { ToolCircle, [] { CircleTool(false); } },
        ToolAction { ToolBox, [] { BoxTool(BoxKind::Outline); } },
        ToolAction { ToolFilledCircle, [] { CircleTool(true); } },
        ToolAction { ToolFilledBox, [] { BoxTool(BoxKind::Filled); } },
        ToolAction { ToolReplaceColour, [] { BoxTool(BoxKind::ReplaceColour); } },
        ToolAction { ToolFill, [] { FloodFillFace(false); } },
        ToolAction { ToolText, LetteringAtPressedCell },
    };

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
