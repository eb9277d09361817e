#include "editor/shape_tools.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/fill.h"
#include "editor/fill_pattern.h"
#include "editor/new_tile.h"
#include "editor/piece.h"
#include "editor/screen_layout.h"
#include "editor/undo.h"
#include "editor/xor_draw.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kivrel {

namespace {

    // Where the pointer may go during a drag: over the canvas, a little past its right and
    // bottom edges for lines and boxes, and for circles from the grid's first line.
    struct MouseRange {
        int xMin, xMax, yMin, yMax;
    };
    constexpr MouseRange kLineAndBoxRange { 55, 253, 25, 224 };
    constexpr MouseRange kCircleRange { 51, 249, 21, 219 };
    constexpr int kBandColour = White;
    // The page the editor does not show: the picture import's, free between imports.
    constexpr int kScratchPage = 1;

    void LimitMouse(const MouseRange& range)
    {
        MouseLimit(range.xMin, range.xMax, range.yMin, range.yMax);
    }

    void ReleaseMouseRange() { MouseLimit(0, kPointerMaxX, 0, kPointerMaxY); }

    // Follows the mouse until every button is up. band(x, y) toggles the preview for a pointer
    // at (x, y): once to take the old one away, once to show the new one.
    template <typename Band> void Drag(bool snap, Band band)
    {
        do {
            MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
            if (pointer.mouseX == pointer.pointerX && pointer.mouseY == pointer.pointerY)
                continue;
            int x = pointer.mouseX;
            int y = pointer.mouseY;
            if (snap) {
                x = SnapPointer(x);
                y = SnapPointer(y);
            }
            // A snapped position that stays in its cell would take the band away and put it
            // back unchanged.
            if (x == pointer.pointerX && y == pointer.pointerY)
                continue;
            band(pointer.pointerX, pointer.pointerY);
            pointer.pointerX = x;
            pointer.pointerY = y;
            band(x, y);
        } while (pointer.mouseButtons != 0);
        pointer.lastButtons = 0;
    }

    // Coordinates become tile coordinates and nothing outside the tile can change; the
    // viewport in force before comes back on leaving.
    class TileViewPort {
    public:
        TileViewPort()
            : saved(GetViewSettings())
        {
            SetViewPort(kTileAreaX, kTileAreaY, kTileAreaX + kTileSide - 1,
                kTileAreaY + kTileSide - 1, true);
        }
        ~TileViewPort() { SetViewPort(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip); }
        TileViewPort(const TileViewPort&) = delete;
        TileViewPort& operator=(const TileViewPort&) = delete;

    private:
        ViewPort saved;
    };

    // Each tool runs with the pointer off the screen (under a PointerHidden guard that brings it
    // back in the shape of the place it ends on); the drag's preview moves in its place.
    void StartShape()
    {
        PushUndo();
        SetLineStyle(SolidLn, 0, NormWidth);
    }

    void FinishShape()
    {
        RenderCanvas();
        ReleaseMouseRange();
        editor.tileDirty = true;
    }

    // The circle preview's radius for the pointer at (px, py), in horizontal pixels.
    int PreviewRadius(int cx, int cy, int px, int py)
    {
        const double dx = cx - px;
        const double dy = ToAspectX(cy) - ToAspectX(py);
        return static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
    }

    // The tile radius: both distances in whole tile pixels first.
    int TileRadius(int cx, int cy, int px, int py)
    {
        const int ax = std::abs(cx - px) / 5;
        const int ay = std::abs(ToAspectX(cy) - ToAspectX(py)) / 5;
        return static_cast<int>(std::lround(std::sqrt(static_cast<double>(ax * ax + ay * ay))));
    }

    // The tile pixels of the box with corners from and to, either of which may lie in column or
    // row 40, outside the tile.
    TileMask BoxMask(Cell from, Cell to)
    {
        TileMask mask(size_t(kTileSide) * kTileSide, 0);
        const TileBox box = RectFromCorners(from, to);
        for (int y = box.y1; y <= std::min(box.y2, kTileSide - 1); ++y)
            for (int x = box.x1; x <= std::min(box.x2, kTileSide - 1); ++x)
                mask[size_t(y) * kTileSide + size_t(x)] = 1;
        return mask;
    }

    // The pixels a solid filled circle paints on the tile as it is: its outline, and what the
    // fill from its centre reaches inside it (pixels of the current colour there stop the fill,
    // as they stop the solid one). Both are drawn on the hidden page's copy of the tile, so the
    // tile itself is not touched.
    TileMask FilledCircleMask(Cell centre, int radius)
    {
        const TilePixels before = ScreenTile();
        const int colour = editor.currentColour;
        const int page = GetActivePage();
        const uint8_t* scratch = PagePixels(kScratchPage);
        auto scratchAt = [&](int x, int y) {
            return scratch[size_t(kTileAreaY + y) * kScreenWidth + size_t(kTileAreaX + x)];
        };
        TileMask mask(size_t(kTileSide) * kTileSide, 0);
        SetActivePage(kScratchPage);
        {
            // The outline alone, on a blank tile.
            const TilePixels blank {};
            WritePagePixels(
                kScratchPage, kTileAreaX, kTileAreaY, kTileSide, kTileSide, blank.data());
            const TileViewPort tile;
            SetColor(White);
            Circle(centre.x, centre.y, radius);
        }
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                mask[size_t(y) * kTileSide + size_t(x)] = scratchAt(x, y) == White ? 1 : 0;
        {
            WritePagePixels(
                kScratchPage, kTileAreaX, kTileAreaY, kTileSide, kTileSide, before.data());
            const TileViewPort tile;
            SetColor(colour);
            Circle(centre.x, centre.y, radius);
            SetFillStyle(SolidFill, colour);
            FloodFill(centre.x, centre.y, colour);
        }
        SetActivePage(page);
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x) {
                const size_t at = size_t(y) * kTileSide + size_t(x);
                if (before[at] != colour && scratchAt(x, y) == colour)
                    mask[at] = 1;
            }
        return mask;
    }

} // namespace

Cell ShapeToTile(int screenX, int screenY)
{
    // Counted from one pixel before the grid's first line: the last pixel column of each cell
    // and the grid line after it belong to the next cell.
    return { (screenX - (kCanvasGridX - 1)) / kCellPitch,
        (screenY - (kCanvasGridY - 1)) / kCellPitch };
}

void LineTool()
{
    const PointerHidden hidden(PointerShowForRegion);
    StartShape();
    const int sx = pointer.pointerX;
    const int sy = pointer.pointerY;
    XorLine(sx, sy, sx, sy, kBandColour);
    LimitMouse(kLineAndBoxRange);
    auto band = [&](int px, int py) { XorLine(sx, sy, px, py, kBandColour); };
    Drag(editor.snapCursor, band);
    // The last band is taken away too: it may lie on the canvas frame or beyond, where the
    // repaint below does not reach.
    band(pointer.pointerX, pointer.pointerY);

    const Cell from = ShapeToTile(sx, sy);
    const Cell to = ShapeToTile(pointer.pointerX, pointer.pointerY);
    DrawCanvasGrid();
    {
        const TileViewPort tile;
        SetColor(editor.currentColour);
        Line(to.x, to.y, from.x, from.y);
    }
    FinishShape();
}

void BoxTool(BoxKind kind)
{
    const PointerHidden hidden(PointerShowForRegion);
    StartShape();
    const int sx = pointer.pointerX;
    const int sy = pointer.pointerY;
    XorLine(sx, sy, sx, sy, kBandColour);
    LimitMouse(kLineAndBoxRange);
    auto band = [&](int px, int py) { XorBox(sx, sy, px, py, kBandColour); };
    Drag(editor.snapCursor, band);
    band(pointer.pointerX, pointer.pointerY);

    const Cell from = ShapeToTile(sx, sy);
    const Cell to = ShapeToTile(pointer.pointerX, pointer.pointerY);
    DrawCanvasGrid();
    SetColor(editor.currentColour);
    if (kind == BoxKind::ReplaceColour) {
        ReplaceColourInRectangle(from, to);
        return;
    }
    if (kind == BoxKind::Filled && editor.pattern != TilePattern::Solid) {
        PaintThroughPattern(BoxMask(from, to));
    } else {
        const TileViewPort tile;
        if (kind == BoxKind::Filled) {
            SetFillStyle(SolidFill, editor.currentColour);
            Bar(to.x, to.y, from.x, from.y);
        } else {
            Rectangle(to.x, to.y, from.x, from.y);
        }
    }
    FinishShape();
}

void CircleTool(bool filled)
{
    const int drawingColour = editor.currentColour;
    // XorCircle toggles with currentColour: the preview is white.
    editor.currentColour = kBandColour;
    const PointerHidden hidden(PointerShowForRegion);
    StartShape();
    const int cx = pointer.pointerX;
    const int cy = pointer.pointerY;
    LimitMouse(kCircleRange);
    auto band = [&](int px, int py) { XorCircle(cx, cy, PreviewRadius(cx, cy, px, py)); };
    Drag(false, band);
    band(pointer.pointerX, pointer.pointerY);
    editor.currentColour = drawingColour;

    const Cell centre = ShapeToTile(cx, cy);
    const int radius = TileRadius(cx, cy, pointer.pointerX, pointer.pointerY);
    DrawCanvasGrid();
    if (filled && editor.pattern != TilePattern::Solid) {
        PaintThroughPattern(FilledCircleMask(centre, radius));
    } else {
        const TileViewPort tile;
        SetColor(editor.currentColour);
        Circle(centre.x, centre.y, radius);
        if (filled) {
            SetFillStyle(SolidFill, editor.currentColour);
            FloodFill(centre.x, centre.y, editor.currentColour);
        }
    }
    FinishShape();
}

} // namespace kivrel
