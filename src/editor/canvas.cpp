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
        Bar(CellLeft(tileX), CellTop(tileY), CellRight(tileX), CellBottom(tileY));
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
    const int right = CanvasLineX(kTileSide);
    const int bottom = CanvasLineY(kTileSide);
    for (int i = 0; i <= kTileSide; ++i) {
        Line(CanvasLineX(i), kCanvasGridY, CanvasLineX(i), bottom);
        Line(kCanvasGridX, CanvasLineY(i), right, CanvasLineY(i));
    }
    // The face's two axes lie between columns 21 and 22 and between rows 17 and 18.
    SetColor(1);
    Line(CanvasLineX(22), kCanvasGridY, CanvasLineX(22), bottom);
    Line(kCanvasGridX, CanvasLineY(18), right, CanvasLineY(18));
    ToggleCursorBox();
}

int RegionPointerShape(int screenX, int screenY)
{
    const int region = MainRegionAt(screenX, screenY);
    if (region == RegionNone)
        return OpenHandPointer;
    if (region != RegionCanvas)
        return PointingHandPointer;
    if (editor.tool == ToolFill)
        return FillPointer;
    if (editor.tool == ToolText)
        return PencilPointer;
    return ArrowPointer;
}

void PointerShowForRegion()
{
    PointerShow(
        pointer.pointerX, pointer.pointerY, RegionPointerShape(pointer.pointerX, pointer.pointerY));
}

void NewTile()
{
    const PointerHidden hidden(PointerShowForRegion);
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
}

} // namespace kivrel
