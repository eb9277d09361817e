#include "editor/canvas_click.h"

#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/tools.h"
#include "ui/pointer.h"

namespace kivrel {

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
    if (editor.tool >= 1 && editor.tool <= kToolCount)
        ToolRowOf(editor.tool).action();
}

} // namespace kivrel
