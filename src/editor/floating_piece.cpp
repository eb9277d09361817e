#include "editor/floating_piece.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "editor/selection.h"
#include "editor/undo.h"
#include "platform/devices.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>
#include <optional>

namespace kivrel {

namespace {

    class Floating {
    public:
        explicit Floating(Piece floated)
            : piece(std::move(floated))
            , at(KeepOnTile({ editor.cursorX, editor.cursorY }, piece.width, piece.height))
        {
            Show();
        }

        // Moves, flips, turns or changes the piece, showing it anew.
        template <typename Change> void Update(Change change)
        {
            Hide();
            change();
            at = KeepOnTile(at, piece.width, piece.height);
            Show();
        }

        void MoveBy(int dx, int dy)
        {
            Update([&] { at = { at.x + dx, at.y + dy }; });
        }
        void Flip(Piece (*transform)(const Piece&))
        {
            Update([&] { piece = transform(piece); });
        }
        void ToggleTransparency()
        {
            Update([&] { transparentZero = !transparentZero; });
        }

        bool Covers(Cell cell) const
        {
            return cell.x >= at.x && cell.x < at.x + piece.width && cell.y >= at.y
                && cell.y < at.y + piece.height;
        }

        // The canvas shows the tile again; answers whether the tile changed.
        bool PutDown()
        {
            Hide();
            TilePixels tile = ScreenTile();
            if (LayPiece(tile, piece, at.x, at.y, transparentZero) == 0)
                return false;
            const PointerHidden hidden(PointerShowForRegion);
            PushUndo();
            for (int y = 0; y < kTileSide; ++y)
                for (int x = 0; x < kTileSide; ++x)
                    if (GetTilePixel(x, y) != tile[size_t(y) * kTileSide + size_t(x)])
                        PlotAt(x, y, tile[size_t(y) * kTileSide + size_t(x)], false);
            editor.tileDirty = true;
            return true;
        }

        void Drop() { Hide(); }

    private:
        // The part of the piece on the tile.
        TileBox Visible() const
        {
            return { std::max(at.x, 0), std::max(at.y, 0),
                std::min(at.x + piece.width, kTileSide) - 1,
                std::min(at.y + piece.height, kTileSide) - 1 };
        }

        void Paint(bool withPiece)
        {
            const TileBox box = Visible();
            for (int y = box.y1; y <= box.y2; ++y)
                for (int x = box.x1; x <= box.x2; ++x) {
                    int colour = GetTilePixel(x, y);
                    const uint8_t own = piece.At(x - at.x, y - at.y);
                    if (withPiece && !(transparentZero && own == 0))
                        colour = own;
                    PaintCanvasCell(x, y, colour);
                }
        }

        // The band lies on the piece's outer cells: it comes after them and goes before them.
        void Show()
        {
            const PointerHidden hidden(PointerShowForRegion);
            Paint(true);
            XorSelectionBand(Visible());
        }
        void Hide()
        {
            const PointerHidden hidden(PointerShowForRegion);
            XorSelectionBand(Visible());
            Paint(false);
        }

        Piece piece;
        Cell at;
        bool transparentZero = false;
    };

    // A press on the piece drags it: it follows the mouse a cell at a time until the release.
    void Drag(Floating& floating)
    {
        const PointerHidden hidden(PointerShowForRegion);
        Cell last = CanvasToCell(pointer.pointerX, pointer.pointerY);
        do {
            MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
            const Cell now = CanvasToCell(pointer.mouseX, pointer.mouseY);
            if (now.x != last.x || now.y != last.y) {
                floating.MoveBy(now.x - last.x, now.y - last.y);
                last = now;
            }
        } while (pointer.mouseButtons != 0);
        pointer.pointerX = pointer.mouseX;
        pointer.pointerY = pointer.mouseY;
        pointer.lastButtons = 0;
    }

    enum class Outcome { Floating, PutDown, Dropped };

    Outcome TakeKey(Floating& floating)
    {
        const uint8_t key = ReadKey();
        if (key == 0) {
            switch (ReadKey()) {
            case kScanUp:
                floating.MoveBy(0, -1);
                break;
            case kScanDown:
                floating.MoveBy(0, 1);
                break;
            case kScanLeft:
                floating.MoveBy(-1, 0);
                break;
            case kScanRight:
                floating.MoveBy(1, 0);
                break;
            default:
                Beep();
            }
            return Outcome::Floating;
        }
        switch (key) {
        case kKeyEnter:
            return Outcome::PutDown;
        case kKeyEsc:
            return Outcome::Dropped;
        case '<':
            floating.Flip(FlipPieceLeftRight);
            break;
        case '>':
            floating.Flip(FlipPieceTopBottom);
            break;
        case '@':
            floating.Flip(RotatePieceClockwise);
            break;
        case 'T':
        case 't':
            floating.ToggleTransparency();
            break;
        default:
            Beep();
        }
        return Outcome::Floating;
    }

    Outcome TakePress(Floating& floating)
    {
        const bool onPiece = MainRegionAt(pointer.pointerX, pointer.pointerY) == RegionCanvas
            && floating.Covers(CanvasToCell(pointer.pointerX, pointer.pointerY));
        if (pointer.mouseButtons == 1 && onPiece) {
            Drag(floating);
            return Outcome::Floating;
        }
        // A click beside it puts it down; the press goes no further.
        WaitRelease();
        pointer.lastButtons = 0;
        return Outcome::PutDown;
    }

} // namespace

Cell KeepOnTile(Cell topLeft, int width, int height)
{
    return { std::clamp(topLeft.x, 1 - width, kTileSide - 1),
        std::clamp(topLeft.y, 1 - height, kTileSide - 1) };
}

bool FloatPiece(Piece piece)
{
    if (piece.Empty())
        return false;
    Floating floating(std::move(piece));
    Outcome outcome = Outcome::Floating;
    while (outcome == Outcome::Floating) {
        TrackPointer(RegionPointerShape);
        const bool press = pointer.mouseButtons > 0 && pointer.mouseButtons != pointer.lastButtons;
        pointer.lastButtons = pointer.mouseButtons;
        if (press)
            outcome = TakePress(floating);
        else if (KeyPressed())
            outcome = TakeKey(floating);
    }
    if (outcome == Outcome::PutDown)
        return floating.PutDown();
    floating.Drop();
    return false;
}

} // namespace kivrel
