#include "editor/fill.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/fill_pattern.h"
#include "editor/screen_layout.h"
#include "editor/undo.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace kivrel {

namespace {

    // Pixels x1..x2 of `row` have been filled (or are the seed); the next row to look at is
    // row + direction.
    struct Segment {
        int16_t row, x1, x2, direction;
    };

    // The fill's stack of segments. It holds 100 in place, as the screen warns at that size;
    // beyond that it spills over rather than lose a segment, which would leave part of the
    // area unpainted.
    class SegmentStack {
    public:
        static constexpr size_t kWarnAt = 100;

        // Answers true when the stack now holds kWarnAt segments or more.
        bool Push(int row, int x1, int x2, int direction)
        {
            const Segment segment { static_cast<int16_t>(row), static_cast<int16_t>(x1),
                static_cast<int16_t>(x2), static_cast<int16_t>(direction) };
            if (count < kWarnAt)
                fixed[count] = segment;
            else
                spill.push_back(segment);
            ++count;
            return count >= kWarnAt;
        }
        bool Empty() const { return count == 0; }
        Segment Pop()
        {
            --count;
            if (count < kWarnAt)
                return fixed[count];
            const Segment top = spill.back();
            spill.pop_back();
            return top;
        }

    private:
        std::array<Segment, kWarnAt> fixed {};
        std::vector<Segment> spill;
        size_t count = 0;
    };

    void ShowStackOverflow()
    {
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, BottomText);
        SetColor(Red);
        OutTextXY(150, 30, "STACK OVERFLOW");
    }

    // A scanline seed fill over the face: each popped segment is extended along the row it
    // looks at, runs that reach past it on either side are pushed back the other way, and the
    // gaps below the segment are skipped to the next run of the old colour.
    void FillFace(int seedX, int seedY, int oldColour, int newColour)
    {
        SegmentStack stack;
        bool warned = false;
        auto push = [&](int row, int x1, int x2, int direction) {
            if (stack.Push(row, x1, x2, direction) && !warned) {
                // Drawing the same text again would change nothing.
                ShowStackOverflow();
                warned = true;
            }
        };
        auto isOld = [&](int x, int y) { return GetTilePixel(x, y) == oldColour; };

        push(seedY, seedX, seedX, 1);
        push(seedY + 1, seedX, seedX, -1);
        while (!stack.Empty()) {
            const Segment segment = stack.Pop();
            const int x1 = segment.x1;
            const int x2 = segment.x2;
            const int d = segment.direction;
            const int y = segment.row + d;
            if (x1 > kFaceRight || y < kFaceTop || y > kFaceBottom)
                continue;
            int x = x1;
            while (x >= kFaceLeft && isOld(x, y)) {
                PutTilePixel(x, y, newColour);
                --x;
            }
            int left = x + 1;
            bool inRun = x != x1;
            if (inRun) {
                if (left < x1)
                    push(y, left, x1 - 1, -d);
                x = x1 + 1;
            } else {
                x = x1;
            }
            for (;;) {
                if (inRun) {
                    while (x <= kFaceRight && isOld(x, y)) {
                        PutTilePixel(x, y, newColour);
                        ++x;
                    }
                    push(y, left, x - 1, d);
                    if (x > x2 + 1)
                        push(y, x2 + 1, x - 1, -d);
                }
                // Column 39 is looked at but cannot start a run: runs start at or before x2.
                ++x;
                while (x <= kTileSide - 1 && !isOld(x, y))
                    ++x;
                left = x;
                if (x > x2)
                    break;
                inRun = true;
            }
        }
    }

    // The colour replacement's panel: it asks for the old colour, then, in the same place, for
    // the new one.
    constexpr int kPromptX = 20, kPromptY = 315;

    Box ReplaceColourBox()
    {
        Box box;
        box.x1 = 10;
        box.y1 = 290;
        box.x2 = 174;
        box.y2 = 330;
        box.texts
            = { { .x = kPromptX, .y = kPromptY, .colour = Blue, .text = "Click on old color" } };
        return box;
    }

    // A colour picked anywhere on the screen, with the arrow drawn while the pick is waited for.
    std::optional<int> PickAnywhere()
    {
        PointerShow(pointer.pointerX, pointer.pointerY, ArrowPointer);
        const std::optional<int> picked
            = PickColour(0, kPointerMaxX, 0, kPointerMaxY, ArrowPointer);
        PointerHide(pointer.pointerX, pointer.pointerY);
        return picked;
    }

    // Through a pattern the area is found first and painted after, as the pattern's second
    // colour may be the area's own. A fill that would change nothing keeps no undo copy.
    void PatternFillFace(Cell seed)
    {
        const TileMask area = FaceAreaOf(ScreenTile(), seed);
        if (PatternChanges(ScreenTile(), area) == 0)
            return;
        PushUndo();
        PaintThroughPattern(area);
        editor.tileDirty = true;
    }

} // namespace

void FloodFillFace(bool fromCursor)
{
    const Cell seed = fromCursor ? Cell { editor.cursorX, editor.cursorY }
                                 : CanvasToCell(pointer.pointerX, pointer.pointerY);
    if (seed.x < kFaceLeft || seed.x > kFaceRight || seed.y < kFaceTop || seed.y > kFaceBottom)
        return;
    // The seed's colour is read with the pointer off the screen: it may rest over the tile.
    const PointerHidden hidden(PointerShowForRegion);
    if (editor.pattern != TilePattern::Solid) {
        PatternFillFace(seed);
        return;
    }
    const int oldColour = GetTilePixel(seed.x, seed.y);
    if (oldColour == editor.currentColour)
        return;
    PushUndo();
    FillFace(seed.x, seed.y, oldColour, editor.currentColour);
    RenderCanvas();
    editor.tileDirty = true;
}

void ReplaceColourInRectangle(Cell from, Cell to)
{
    MouseLimit(0, kPointerMaxX, 0, kPointerMaxY);
    const Box box = ReplaceColourBox();
    ShowBox(box);
    const std::optional<int> oldColour = PickAnywhere();
    SetFillStyle(SolidFill, box.fill);
    Bar(kPromptX, kPromptY - 10, box.x2 - 10, kPromptY);
    SetColor(Red);
    OutTextXY(kPromptX, kPromptY, "Click on new color");
    const std::optional<int> newColour = PickAnywhere();
    TakeBoxAway(box);
    if (oldColour && newColour)
        ReplaceColourInTile(from, to, *oldColour, *newColour);
    RenderCanvas();
    PointerShowForRegion();
    MouseLimit(0, kPointerMaxX, 0, kPointerMaxY);
    editor.tileDirty = true;
}

void ReplaceColourInTile(Cell from, Cell to, int oldColour, int newColour)
{
    // Column by column; a column or row 40 lies outside the tile and is left out.
    const int xLast = std::min(std::max(from.x, to.x), kTileSide - 1);
    const int yLast = std::min(std::max(from.y, to.y), kTileSide - 1);
    for (int x = std::min(from.x, to.x); x <= xLast; ++x)
        for (int y = std::min(from.y, to.y); y <= yLast; ++y)
            if (GetTilePixel(x, y) == oldColour)
                PutTilePixel(x, y, newColour);
}

std::optional<int> PickColour(int xMin, int xMax, int yMin, int yMax, int shape)
{
    {
        // The pointer comes back inside the range: at its top-left corner if it stood outside.
        const PointerHidden hidden(shape);
        MouseLimit(xMin, xMax, yMin, yMax);
        if (pointer.pointerX < xMin || pointer.pointerX > xMax || pointer.pointerY < yMin
            || pointer.pointerY > yMax) {
            pointer.pointerX = xMin;
            pointer.pointerY = yMin;
            MouseMoveTo(xMin, yMin);
        }
    }
    std::optional<int> picked;
    do {
        TrackPointer(shape);
        if (pointer.mouseButtons == 1) {
            const PointerHidden hidden(shape);
            // A click on a canvas grid line takes the cell to its right or below. The canvas's
            // right edge is left alone; the rows are counted on down past the canvas.
            if (pointer.pointerX >= kCanvasGridX && pointer.pointerX < 247
                && (pointer.pointerX - kCanvasGridX) % kCellPitch == 0)
                ++pointer.pointerX;
            if (pointer.pointerY >= kCanvasGridY && pointer.pointerY < 292
                && (pointer.pointerY - kCanvasGridY) % kCellPitch == 0)
                ++pointer.pointerY;
            MouseMoveTo(pointer.pointerX, pointer.pointerY);
            picked = GetPixel(pointer.pointerX, pointer.pointerY);
        }
    } while (pointer.mouseButtons < 1);
    WaitRelease();
    MouseLimit(0, kPointerMaxX, 0, kPointerMaxY);
    return picked;
}

} // namespace kivrel
