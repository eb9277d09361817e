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
