#include "editor/clipboard_commands.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/floating_piece.h"
#include "editor/selection.h"
#include "editor/undo.h"
#include "import/imported_picture.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <optional>

namespace kivrel {

ClipboardState clipboard;

void ResetClipboardState() { clipboard = ClipboardState {}; }

namespace {

    // Another program's picture in the editor's colours, the user told as the import tells
    // when any pixel was matched; nothing when the bytes are no PNG it can read.
    std::optional<Piece> DesktopPicture(const std::vector<uint8_t>& png)
    {
        ImportedPicture picture = DecodeImportPng(png.data(), png.size());
        if (picture.problem != PictureProblem::None) {
            const PointerHidden hidden(PointerShowForRegion);
            MessageBox(120, 42, Red, "Not a readable PNG picture.");
            return std::nullopt;
        }
        if (picture.moved > 0) {
            const PointerHidden hidden(PointerShowForRegion);
            MessageBox(120, 42, Red, "Colours matched to the nearest of the 16.");
        }
        return Piece { picture.width, picture.height, std::move(picture.indices) };
    }

} // namespace

void CopyCommand()
{
    clipboard.piece = CutPiece(ScreenTile(), SelectionOrFace());
    ClipboardOffer(clipboard.piece.width, clipboard.piece.height, clipboard.piece.pixels);
}

void CutCommand()
{
    CopyCommand();
    const TileBox box = SelectionOrFace();
    const PointerHidden hidden(PointerShowForRegion);
    bool changes = false;
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x)
            changes = changes || GetTilePixel(x, y) != editor.otherColour;
    if (!changes)
        return;
    PushUndo();
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x)
            PlotAt(x, y, editor.otherColour, false);
    editor.tileDirty = true;
}

void PasteCommand()
{
    std::vector<uint8_t> png;
    std::optional<Piece> piece;
    if (ClipboardNewerPicture(png))
        piece = DesktopPicture(png);
    else if (!clipboard.piece.Empty())
        piece = clipboard.piece;
    else
        Beep();
    if (piece)
        FloatPiece(std::move(*piece));
}

} // namespace kivrel
