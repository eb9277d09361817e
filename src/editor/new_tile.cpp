#include "editor/new_tile.h"

#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/pointer.h"

namespace kivrel {

void DrawCanvasGrid()
{
    SetColor(DarkGrey);
    const int right = CanvasLineX(kTileSide);
    const int bottom = CanvasLineY(kTileSide);
    for (int i = 0; i <= kTileSide; ++i) {
        Line(CanvasLineX(i), kCanvasGridY, CanvasLineX(i), bottom);
        Line(kCanvasGridX, CanvasLineY(i), right, CanvasLineY(i));
    }
    // The face's two axes lie between columns 21 and 22 and between rows 17 and 18.
    SetColor(Blue);
    Line(CanvasLineX(22), kCanvasGridY, CanvasLineX(22), bottom);
    Line(kCanvasGridX, CanvasLineY(18), right, CanvasLineY(18));
    ToggleCursorBox();
}

void NewTile()
{
    const PointerHidden hidden(PointerShowForRegion);
    SetFillStyle(SolidFill, Black);
    Bar(2, 21, 41, 60);
    SetColor(DarkGrey);
    Line(3, 25, 3, 58);
    Line(4, 24, 4, 57);
    Line(5, 23, 5, 56);
    Line(4, 59, 37, 59);
    Line(5, 58, 38, 58);
    Line(6, 57, 39, 57);
    SetFillStyle(SolidFill, LightGrey);
    Bar(7, 22, 40, 55);

    DrawCanvasGrid();
    RenderCanvas();
    // The new tile belongs to no set: saving it asks for a position rather than offering the
    // place of the tile it replaced.
    ShowImageLabel("<none>", 0);
    editor.currentTileNumber = 0;
    editor.tileDirty = false;
}

} // namespace kivrel
