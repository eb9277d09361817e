#include "editor/cursor.h"

#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace kivrel {

CursorState cursor;

void ResetCursorState() { cursor = CursorState {}; }

Cell CanvasToCell(int screenX, int screenY)
{
    return { (screenX - CellLeft(0)) / kCellPitch, (screenY - CellTop(0)) / kCellPitch };
}

int SnapPointer(int v) { return v - (v % 5) - 2; }

namespace {

    constexpr int kLast = 39;

    void ShowReadoutX(int value)
    {
        if (cursor.readoutX == value)
            return;
        Bar(kReadoutXValue.x1, kReadoutXValue.y1, kReadoutXValue.x2, kReadoutXValue.y2);
        OutTextXY(kReadoutXValue.x1, kReadoutBaseline, IntToText(value));
        cursor.readoutX = value;
    }

    void ShowReadoutY(int value)
    {
        if (cursor.readoutY == value)
            return;
        Bar(kReadoutYValue.x1, kReadoutYValue.y1, kReadoutYValue.x2, kReadoutYValue.y2);
        OutTextXY(kReadoutYValue.x1, kReadoutBaseline, IntToText(value));
        cursor.readoutY = value;
    }

    void UpdateReadout(int x, int y)
    {
        SetFillStyle(SolidFill, Black);
        SetColor(LightGrey);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, BottomText);
        ShowReadoutX(x);
        ShowReadoutY(y);
    }

    using enum CursorMove::Kind;

    constexpr CursorMove kCursorMoves[] = {
        { kScanUp, Arrow, 0, -1 },
        { kScanDown, Arrow, 0, 1 },
        { kScanLeft, Arrow, -1, 0 },
        { kScanRight, Arrow, 1, 0 },
        { kScanHome, Diagonal, -1, -1 },
        { kScanEnd, Diagonal, -1, 1 },
        { kScanPgUp, Diagonal, 1, -1 },
        { kScanPgDn, Diagonal, 1, 1 },
        { kScanCenter, Jump, 20, 20 },
        { kScanCtrlHome, Jump, 0, 0 },
        { kScanCtrlEnd, Jump, 0, kLast },
        { kScanCtrlPgUp, Jump, kLast, 0 },
        { kScanCtrlPgDn, Jump, kLast, kLast },
        { kScanCtrlLeft, Jump, 0, -1 },
        { kScanCtrlRight, Jump, kLast, -1 },
    };

    const CursorMove* FindMove(int scanCode)
    {
        for (const auto& move : kCursorMoves)
            if (move.scanCode == scanCode)
                return &move;
        return nullptr;
    }

    // Plots the freehand colour at a cell and its mirror images, remembering what they were.
    StrokePlot PlotRemembered(int x, int y)
    {
        StrokePlot plot;
        plot.cell = { x, y };
        const bool lr = editor.mirrorLeftRight, tb = editor.mirrorTopBottom;
        const Cell images[4] = { { x, y }, { lr ? 43 - x : -1, y }, { x, tb ? 35 - y : -1 },
            { lr && tb ? 43 - x : -1, 35 - y } };
        for (const Cell image : images) {
            if (image.x < 0 || image.x >= 40 || image.y < 0 || image.y >= 40)
                continue;
            plot.pixels[plot.count] = image;
            plot.before[plot.count] = GetTilePixel(image.x, image.y);
            ++plot.count;
        }
        PlotAt(x, y, editor.currentColour, true);
        return plot;
    }

    void TakeBack(const StrokePlot& plot)
    {
        // Newest first, so a pixel that was its own mirror image gets its first colour back.
        for (int i = plot.count - 1; i >= 0; --i)
            PlotAt(plot.pixels[i].x, plot.pixels[i].y, plot.before[i], false);
    }

    bool SameCell(Cell a, Cell b) { return a.x == b.x && a.y == b.y; }

    // One cell of a freehand stroke.
    void StrokePoint(int x, int y)
    {
        if (!editor.pixelPerfect) {
            PlotAt(x, y, editor.currentColour, true);
            return;
        }
        const Cell cell { x, y };
        // The pointer resting in a cell, and each join starting at the last cell, plot it again.
        if (cursor.plots > 0 && SameCell(cursor.recent[cursor.plots - 1].cell, cell))
            return;
        if (cursor.plots == 2 && IsStepCorner(cursor.recent[0].cell, cursor.recent[1].cell, cell)) {
            TakeBack(cursor.recent[1]);
            cursor.plots = 1;
        }
        if (cursor.plots == 2) {
            cursor.recent[0] = cursor.recent[1];
            cursor.plots = 1;
        }
        cursor.recent[cursor.plots++] = PlotRemembered(x, y);
    }

    // The line from the stroke's last cell to the new one. A pixel-perfect stroke needs its
    // cells in the order drawn, while the line is walked from one fixed end.
    void JoinStroke(int fromX, int fromY, int toX, int toY)
    {
        if (!editor.pixelPerfect) {
            ForEachLinePoint(fromX, fromY, toX, toY, StrokePoint);
            return;
        }
        std::vector<Cell> cells;
        ForEachLinePoint(fromX, fromY, toX, toY, [&](int x, int y) { cells.push_back({ x, y }); });
        if (!cells.empty() && !SameCell(cells.front(), { fromX, fromY }))
            std::reverse(cells.begin(), cells.end());
        for (const Cell cell : cells)
            StrokePoint(cell.x, cell.y);
    }

    int StepWithin(int value, int delta)
    {
        const int next = value + delta;
        return (next < 0 || next > kLast) ? value : next;
    }

} // namespace

void ToggleCursorBox()
{
    const int px = pointer.pointerX;
    const int py = pointer.pointerY;
    const bool covers = (px >= 35 && px <= 252 && py >= 6 && py <= 222)
        || (px >= 266 && px <= 342 && py >= 253 && py <= 279);
    std::optional<PointerHidden> hidden;
    if (covers)
        hidden.emplace(PointerShowForRegion);

    const int x = editor.cursorX;
    const int y = editor.cursorY;
    SetColor(Brown);
    SetWriteMode(XORPut);
    Rectangle(CanvasLineX(x), CanvasLineY(y), CanvasLineX(x + 1), CanvasLineY(y + 1));
    SetWriteMode(CopyPut);
    UpdateReadout(x, y);
}

std::span<const CursorMove> CursorMoves() { return kCursorMoves; }

bool IsCursorMoveKey(int scanCode) { return FindMove(scanCode) != nullptr; }

void MoveCursorByKey(int scanCode)
{
    const CursorMove* move = FindMove(scanCode);
    if (move == nullptr)
        return;
    int x = editor.cursorX;
    int y = editor.cursorY;
    switch (move->kind) {
    case CursorMove::Kind::Arrow:
        // A plain arrow at its limit draws nothing at all.
        x = StepWithin(x, move->dx);
        y = StepWithin(y, move->dy);
        if (x == editor.cursorX && y == editor.cursorY)
            return;
        break;
    case CursorMove::Kind::Diagonal:
        x = StepWithin(x, move->dx);
        y = StepWithin(y, move->dy);
        break;
    case CursorMove::Kind::Jump:
        if (move->dx >= 0)
            x = move->dx;
        if (move->dy >= 0)
            y = move->dy;
        break;
    }
    ToggleCursorBox();
    editor.cursorX = x;
    editor.cursorY = y;
    ToggleCursorBox();
}

void PlotAndRepeat(int repeatScanCode)
{
    const PointerHidden hidden(PointerShowForRegion);
    PlotAtCursor(true);
    if (IsCursorMoveKey(repeatScanCode))
        MoveCursorByKey(repeatScanCode);
    else
        Delay(1);
    editor.tileDirty = true;
}

void FreehandPlot()
{
    const Cell cell = CanvasToCell(pointer.pointerX, pointer.pointerY);
    {
        const PointerHidden hidden(PointerShowForRegion);
        // The pointer may have crossed several cells since the last poll: the line from the
        // cell plotted last joins them, so a fast stroke has no gaps. A slow one moves a cell
        // at a time, where the line is just the new cell.
        if (cursor.strokeX >= 0)
            JoinStroke(cursor.strokeX, cursor.strokeY, cell.x, cell.y);
        else
            StrokePoint(cell.x, cell.y);
    }
    cursor.strokeX = cell.x;
    cursor.strokeY = cell.y;
    editor.tileDirty = true;
}

void EndFreehandStroke()
{
    cursor.strokeX = -1;
    cursor.strokeY = -1;
    cursor.plots = 0;
}

bool IsStepCorner(Cell a, Cell b, Cell c)
{
    auto across = [](Cell p, Cell q) { return std::abs(p.x - q.x) + std::abs(p.y - q.y) == 1; };
    return across(a, b) && across(b, c) && std::abs(a.x - c.x) == 1 && std::abs(a.y - c.y) == 1;
}

void CanvasPointerMove(int shape)
{
    if (editor.snapCursor) {
        pointer.mouseX = SnapPointer(pointer.mouseX);
        pointer.mouseY = SnapPointer(pointer.mouseY);
        // A point on the canvas's left or top grid line snaps outside it: take the first cell.
        if (pointer.mouseX < CellLeft(0))
            pointer.mouseX = CellLeft(0) + 1;
        if (pointer.mouseY < CellTop(0))
            pointer.mouseY = CellTop(0) + 1;
        if (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY)
            PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, shape);
    } else {
        PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, shape);
    }
    const Cell cell = CanvasToCell(pointer.mouseX, pointer.mouseY);
    UpdateReadout(cell.x, cell.y);
}

} // namespace kivrel
