#include "editor/canvas.h"

#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "editor/tools.h"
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

    void Plot(int tileX, int tileY, int colour)
    {
        // Mirror images of pixels near the tile's edge fall outside it and are not drawn.
        if (!InsideTile(tileX, tileY))
            return;
        PutTilePixel(tileX, tileY, colour);
        PaintCell(tileX, tileY, colour);
    }

} // namespace

void PaintCanvasCell(int tileX, int tileY, int colour) { PaintCell(tileX, tileY, colour); }

void PutTilePixel(int tileX, int tileY, int colour)
{
    PutPixel(kTileAreaX + tileX, kTileAreaY + tileY, colour);
}

int GetTilePixel(int tileX, int tileY) { return GetPixel(kTileAreaX + tileX, kTileAreaY + tileY); }

void PlotAt(int x, int y, int colour, bool withMirrors)
{
    Plot(x, y, colour);
    if (!withMirrors)
        return;
    const int mirrorX = 43 - x;
    const int mirrorY = 35 - y;
    if (editor.mirrorLeftRight)
        Plot(mirrorX, y, colour);
    if (editor.mirrorTopBottom)
        Plot(x, mirrorY, colour);
    if (editor.mirrorLeftRight && editor.mirrorTopBottom)
        Plot(mirrorX, mirrorY, colour);
}

void PlotAtCursor(bool withMirrors)
{
    PlotAt(editor.cursorX, editor.cursorY, editor.currentColour, withMirrors);
}

void RenderCanvas()
{
    for (int x = 0; x < kTileSide; ++x)
        for (int y = 0; y < kTileSide; ++y)
            PaintCell(x, y, GetTilePixel(x, y));
}

int RegionPointerShape(int screenX, int screenY)
{
    const int region = MainRegionAt(screenX, screenY);
    if (region == RegionNone)
        return OpenHandPointer;
    const int shape = MainScreenElement(region).pointerShape;
    if (shape != kToolPointer)
        return shape;
    if (editor.tool >= 1 && editor.tool <= kToolCount)
        return ToolRowOf(editor.tool).pointerShape;
    return ArrowPointer;
}

void PointerShowForRegion()
{
    PointerShow(
        pointer.pointerX, pointer.pointerY, RegionPointerShape(pointer.pointerX, pointer.pointerY));
}

} // namespace kivrel
