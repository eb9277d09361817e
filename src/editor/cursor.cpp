#include "editor/cursor.h"

#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <array>

namespace kivrel {

CursorState cursor;

void ResetCursorState() { cursor = CursorState {}; }

Cell CanvasToCell(int screenX, int screenY) { return { (screenX - 52) / 5, (screenY - 22) / 5 }; }

int SnapPointer(int v) { return v - (v % 5) - 2; }

namespace {

    constexpr int kLast = 39;

    void ShowReadoutX(int value)
    {
        if (cursor.readoutX == value)
            return;
        Bar(283, 270, 306, 278);
        OutTextXY(283, 278, IntToText(value));
        cursor.readoutX = value;
    }

    void ShowReadoutY(int value)
    {
        if (cursor.readoutY == value)
            return;
        Bar(323, 270, 340, 278);
        OutTextXY(323, 278, IntToText(value));
        cursor.readoutY = value;
    }

    void UpdateReadout(int x, int y)
    {
        SetFillStyle(SolidFill, 0);
        SetColor(7);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, BottomText);
        ShowReadoutX(x);
        ShowReadoutY(y);
    }

    // How a key moves the cursor. A step moves by (dx, dy) per axis unless that axis is at its
    // limit; a jump sets the axes it names (-1 leaves an axis alone).
    enum class MoveKind { Arrow, Diagonal, Jump };

    struct CursorMove {
        int scanCode;
        MoveKind kind;
        int dx;
        int dy;
    };

    constexpr std::array<CursorMove, 15> kCursorMoves = { {
        { 72, MoveKind::Arrow, 0, -1 }, // Up
        { 80, MoveKind::Arrow, 0, 1 }, // Down
        { 75, MoveKind::Arrow, -1, 0 }, // Left
        { 77, MoveKind::Arrow, 1, 0 }, // Right
        { 71, MoveKind::Diagonal, -1, -1 }, // Home
        { 79, MoveKind::Diagonal, -1, 1 }, // End
        { 73, MoveKind::Diagonal, 1, -1 }, // PgUp
        { 81, MoveKind::Diagonal, 1, 1 }, // PgDn
        { 76, MoveKind::Jump, 20, 20 }, // keypad 5
        { 119, MoveKind::Jump, 0, 0 }, // Ctrl-Home
        { 117, MoveKind::Jump, 0, kLast }, // Ctrl-End
        { 132, MoveKind::Jump, kLast, 0 }, // Ctrl-PgUp
        { 118, MoveKind::Jump, kLast, kLast }, // Ctrl-PgDn
        { 115, MoveKind::Jump, 0, -1 }, // Ctrl-Left
        { 116, MoveKind::Jump, kLast, -1 }, // Ctrl-Right
    } };

    const CursorMove* FindMove(int scanCode)
    {
        for (const auto& move : kCursorMoves)
            if (move.scanCode == scanCode)
                return &move;
        return nullptr;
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
    const bool hide = pointer.pointerDrawn && covers;
    if (hide)
        PointerHide(px, py);

    const int x = editor.cursorX;
    const int y = editor.cursorY;
    SetColor(6);
    SetWriteMode(XORPut);
    Rectangle(51 + 5 * x, 21 + 5 * y, 56 + 5 * x, 26 + 5 * y);
    SetWriteMode(CopyPut);
    UpdateReadout(x, y);

    if (hide)
        PointerShowForRegion();
}

bool IsCursorMoveKey(int scanCode) { return FindMove(scanCode) != nullptr; }

void MoveCursorByKey(int scanCode)
{
    const CursorMove* move = FindMove(scanCode);
    if (move == nullptr)
        return;
    int x = editor.cursorX;
    int y = editor.cursorY;
    switch (move->kind) {
    case MoveKind::Arrow:
        // A plain arrow at its limit draws nothing at all.
        x = StepWithin(x, move->dx);
        y = StepWithin(y, move->dy);
        if (x == editor.cursorX && y == editor.cursorY)
            return;
        break;
    case MoveKind::Diagonal:
        x = StepWithin(x, move->dx);
        y = StepWithin(y, move->dy);
        break;
    case MoveKind::Jump:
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

void PlotAndRepeat()
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    PlotAtCursor(true);
    if (IsCursorMoveKey(cursor.lastScanCode))
        MoveCursorByKey(cursor.lastScanCode);
    else
        Delay(1);
    PointerShowForRegion();
    editor.tileDirty = true;
}

void FreehandPlot()
{
    const int savedX = editor.cursorX;
    const int savedY = editor.cursorY;
    const Cell cell = CanvasToCell(pointer.pointerX, pointer.pointerY);
    editor.cursorX = cell.x;
    editor.cursorY = cell.y;
    PointerHide(pointer.pointerX, pointer.pointerY);
    PlotAtCursor(true);
    PointerShowForRegion();
    editor.cursorX = savedX;
    editor.cursorY = savedY;
    editor.tileDirty = true;
}

void CanvasPointerMove(int shape)
{
    if (editor.snapCursor) {
        pointer.mouseX = SnapPointer(pointer.mouseX);
        pointer.mouseY = SnapPointer(pointer.mouseY);
        if (pointer.mouseX < 52)
            pointer.mouseX = 53;
        if (pointer.mouseY < 22)
            pointer.mouseY = 23;
        if (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY)
            PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, shape);
    } else {
        PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, shape);
    }
    const Cell cell = CanvasToCell(pointer.mouseX, pointer.mouseY);
    UpdateReadout(cell.x, cell.y);
}

} // namespace kivrel
