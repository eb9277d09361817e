#include "editor/canvas.h"

#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/pointer.h"

namespace kivrel {

namespace {

    bool InsideTile(int tileX, int tileY)
    {
        return tileX >= 0 && tileX < kTileSide && tileY >= 0 && tileY < kTileSide;
    }

    void PaintCell(int tileX, int tileY, int colour)
    {
        SetFillStyle(SolidFill, colour);
        Bar(52 + 5 * tileX, 22 + 5 * tileY, 55 + 5 * tileX, 25 + 5 * tileY);
    }

    void Plot(int tileX, int tileY)
    {
        // Mirror images of pixels near the tile's edge fall outside it and are not drawn.
        if (!InsideTile(tileX, tileY))
            return;
        PutTilePixel(tileX, tileY, editor.currentColour);
        PaintCell(tileX, tileY, editor.currentColour);
    }

} // namespace

void PutTilePixel(int tileX, int tileY, int colour)
{
    PutPixel(kTileAreaX + tileX, kTileAreaY + tileY, colour);
}

int GetTilePixel(int tileX, int tileY) { return GetPixel(kTileAreaX + tileX, kTileAreaY + tileY); }

void PlotAtCursor(bool withMirrors)
{
    const int x = editor.cursorX;
    const int y = editor.cursorY;
    Plot(x, y);
    if (!withMirrors)
        return;
    const int mirrorX = 43 - x;
    const int mirrorY = 35 - y;
    if (editor.mirrorLeftRight)
        Plot(mirrorX, y);
    if (editor.mirrorTopBottom)
        Plot(x, mirrorY);
    if (editor.mirrorLeftRight && editor.mirrorTopBottom)
        Plot(mirrorX, mirrorY);
}

void RenderCanvas()
{
    for (int x = 0; x < kTileSide; ++x)
        for (int y = 0; y < kTileSide; ++y)
            PaintCell(x, y, GetTilePixel(x, y));
}

void DrawCanvasGrid()
{
    SetColor(8);
    for (int i = 0; i <= 40; ++i) {
        Line(51 + 5 * i, 21, 51 + 5 * i, 221);
        Line(51, 21 + 5 * i, 251, 21 + 5 * i);
    }
    // The face's two axes lie between columns 21 and 22 and between rows 17 and 18.
    SetColor(1);
    Line(161, 21, 161, 221);
    Line(51, 111, 251, 111);
    ToggleCursorBox();
}

int RegionPointerShape(int screenX, int screenY)
{
    const int region = MainRegionAt(screenX, screenY);
    if (region == RegionNone)
        return 1;
    if (region != RegionCanvas)
        return 2;
    if (editor.tool == ToolFill)
        return 6;
    if (editor.tool == ToolText)
        return 5;
    return 3;
}

void PointerShowForRegion()
{
    PointerShow(
        pointer.pointerX, pointer.pointerY, RegionPointerShape(pointer.pointerX, pointer.pointerY));
}

void NewTile()
{
    const bool wasDrawn = pointer.pointerDrawn;
    if (wasDrawn)
        PointerHide(pointer.pointerX, pointer.pointerY);

    SetFillStyle(SolidFill, 0);
    Bar(2, 21, 41, 60);
    SetColor(8);
    Line(3, 25, 3, 58);
    Line(4, 24, 4, 57);
    Line(5, 23, 5, 56);
    Line(4, 59, 37, 59);
    Line(5, 58, 38, 58);
    Line(6, 57, 39, 57);
    SetFillStyle(SolidFill, 7);
    Bar(7, 22, 40, 55);

    DrawCanvasGrid();
    RenderCanvas();
    ShowImageLabel("<none>", 0);
    editor.tileDirty = false;

    if (wasDrawn)
        PointerShowForRegion();
}

} // namespace kivrel
