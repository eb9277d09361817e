#include "editor/selection.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "editor/xor_draw.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>

namespace kivrel {

SelectionState selection;

void ResetSelectionState() { selection = SelectionState {}; }

namespace {

    constexpr int kBandColour = White;

    // Whether the pointer's picture may cover part of the canvas or its grid lines.
    bool PointerOverCanvas()
    {
        return pointer.pointerDrawn && pointer.pointerX <= CanvasLineX(kTileSide)
            && pointer.pointerX + kPointerSize > kCanvasGridX
            && pointer.pointerY <= CanvasLineY(kTileSide)
            && pointer.pointerY + kPointerSize > kCanvasGridY;
    }

    void SetBand(const std::optional<TileBox>& box)
    {
        if (selection.band == box)
            return;
        std::optional<PointerHidden> hidden;
        if (PointerOverCanvas())
            hidden.emplace(PointerShowForRegion);
        if (selection.band)
            XorSelectionBand(*selection.band);
        selection.band = box;
        if (selection.band)
            XorSelectionBand(*selection.band);
    }

    Cell ClampToTile(Cell cell)
    {
        return { std::clamp(cell.x, 0, kTileSide - 1), std::clamp(cell.y, 0, kTileSide - 1) };
    }

    void Select(const TileBox& box)
    {
        selection.box = box;
        selection.tile = EditHistory().Tile();
    }

    // A press on the canvas: the selection runs from the pressed cell to the one the button
    // is let go over, the band following; the pointer stays on the canvas meanwhile.
    void DragSelection()
    {
        const PointerHidden hidden(PointerShowForRegion);
        const Cell start = ClampToTile(CanvasToCell(pointer.pointerX, pointer.pointerY));
        MouseLimit(kCanvasGridX, CanvasLineX(kTileSide), kCanvasGridY, CanvasLineY(kTileSide));
        Cell end = start;
        SetBand(RectFromCorners(start, end));
        do {
            MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
            end = ClampToTile(CanvasToCell(pointer.mouseX, pointer.mouseY));
            SetBand(RectFromCorners(start, end));
        } while (pointer.mouseButtons != 0);
        pointer.pointerX = pointer.mouseX;
        pointer.pointerY = pointer.mouseY;
        pointer.lastButtons = 0;
        MouseLimit(0, kPointerMaxX, 0, kPointerMaxY);
        Select(RectFromCorners(start, end));
    }

} // namespace

void XorSelectionBand(const TileBox& box)
{
    // Just inside the grid lines round the cells, each pixel toggled once: the corners show
    // and a single cell still gets a ring.
    const int left = CellLeft(box.x1), right = CellRight(box.x2);
    const int top = CellTop(box.y1), bottom = CellBottom(box.y2);
    XorLine(left, top, right, top, kBandColour);
    XorLine(left, bottom, right, bottom, kBandColour);
    XorLine(left, top + 1, left, bottom - 1, kBandColour);
    XorLine(right, top + 1, right, bottom - 1, kBandColour);
}

void SelectCommand()
{
    selection.box.reset();
    const Cell anchor { editor.cursorX, editor.cursorY };
    auto follow = [&] { SetBand(RectFromCorners(anchor, { editor.cursorX, editor.cursorY })); };
    follow();
    for (;;) {
        TrackPointer(RegionPointerShape);
        const bool press = pointer.mouseButtons > 0 && pointer.mouseButtons != pointer.lastButtons;
        pointer.lastButtons = pointer.mouseButtons;
        if (press) {
            if (pointer.mouseButtons == 1
                && MainRegionAt(pointer.pointerX, pointer.pointerY) == RegionCanvas) {
                DragSelection();
                break;
            }
            WaitRelease();
            pointer.lastButtons = 0;
            break;
        }
        if (!KeyPressed())
            continue;
        const uint8_t key = ReadKey();
        if (key == 0) {
            const uint8_t scanCode = ReadKey();
            if (IsCursorMoveKey(scanCode)) {
                MoveCursorByKey(scanCode);
                follow();
            } else {
                Beep();
            }
        } else if (key == 'G' || key == 'g' || key == kKeyEnter) {
            Select(RectFromCorners(anchor, { editor.cursorX, editor.cursorY }));
            break;
        } else if (key == kKeyEsc) {
            break;
        } else {
            Beep();
        }
    }
    SetBand(std::nullopt);
}

void DropSelectionCommand()
{
    if (!selection.box) {
        Beep();
        return;
    }
    selection.box.reset();
    SetBand(std::nullopt);
}

TileBox SelectionOrFace()
{
    return selection.box.value_or(TileBox { kFaceLeft, kFaceTop, kFaceRight, kFaceBottom });
}

void HideSelectionBand() { SetBand(std::nullopt); }

void ShowSelectionBand()
{
    if (selection.box && EditHistory().Tile() != selection.tile)
        selection.box.reset();
    SetBand(selection.box);
}

} // namespace kivrel
