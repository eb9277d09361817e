#include "editor/outline.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/undo.h"
#include "ui/pointer.h"

namespace kivrel {

void OutlineCommand(OutlineSide side)
{
    const PointerHidden hidden(PointerShowForRegion);
    const TilePixels tile = ScreenTile();
    const std::vector<Cell> pixels = OutlinePixels(tile, { editor.cursorX, editor.cursorY }, side);
    bool changes = false;
    for (const Cell pixel : pixels)
        changes = changes || GetTilePixel(pixel.x, pixel.y) != editor.currentColour;
    if (!changes)
        return;
    PushUndo();
    for (const Cell pixel : pixels)
        PlotAt(pixel.x, pixel.y, editor.currentColour, false);
    editor.tileDirty = true;
}

} // namespace kivrel
