// Saving the edited tile into a set: the file, then the position, then the write.
#include "shell/tileset_commands.h"

#include "editor/canvas.h"
#include "editor/screen_layout.h"
#include "filedialog/select_file.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tileset/set_update.h"
#include "tileset/tilerecord.h"
#include "ui/boxes.h"
#include "ui/diskerror.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <algorithm>

namespace kivrel {

namespace {

    // The position box.
    constexpr int kBoxLeft = 40, kBoxTop = 62, kBoxRight = 352, kBoxBottom = 132;
    constexpr int kButtonsY = 114;
    constexpr int kCancelX = 50;
    constexpr int kOkCentreX = 331, kOverOkY = 120;
    constexpr int kNumberLineY = 108;
    constexpr int kEntryX = 154; // just after "Tile Number: "
    // A click chooses by the first of these that holds it, then by the grid cell under it.
    constexpr HitRegion kOkArea = MakeHitRegion(320, 342, 110, 124);
    constexpr HitRegion kCancelArea = MakeHitRegion(50, 107, 110, 124);

    void Report(int result)
    {
        DiskErrorBox(unsigned(result));
        PointerHide(pointer.pointerX, pointer.pointerY);
        PointerShowForRegion();
    }

    constexpr int kAborted = -1;

    // Draws the box and waits for a key or a click; answers the position chosen, which may be
    // out of range (0 for a typed text that is no position), or kAborted when the command is to
    // stop.
    int AskPositionOnce()
    {
        PointerHide(pointer.pointerX, pointer.pointerY);
        SetColor(8);
        OpenPanel(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 7);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, BottomText);
        SetColor(5);
        if (pointer.mousePresent) {
            OutTextXY(50, 76, "Click on tile to save over, or");
            OutTextXY(50, 86, "Enter number of tile to save over, or");
            OutTextXY(50, 96, "Click on OK to save over same tile.");
        } else {
            OutTextXY(50, 76, "Hit the Esc key to abort, or");
            OutTextXY(50, 86, "Enter number of tile to save over, or");
            OutTextXY(50, 96, "Hit Enter key to save over same tile.");
        }
        SetColor(1);
        OutTextXY(50, kNumberLineY, "Tile Number: " + IntToText(editor.currentTileNumber));
        CancelButton(kCancelX, kButtonsY);
        pointer.pointerX = kOkCentreX;
        pointer.pointerY = kOverOkY;
        OkButton(kOkCentreX, kButtonsY);
        MouseMoveTo(kOkCentreX, kOverOkY);
        PointerShow(kOkCentreX, kOverOkY, PointingHandPointer);

        const int answer = PromptAny();
        PointerHide(pointer.pointerX, pointer.pointerY);
        int position = 0;
        if (answer == 1) {
            // The waiting key is the entry's first: Enter takes the shown number, a digit
            // replaces it.
            SetColor(1);
            MoveTo(kEntryX, kNumberLineY);
            std::string text;
            TextEntryDefault(text, IntToText(editor.currentTileNumber), 2);
            // Text that is not a number reads as -32767: no position, and the box comes again.
            position = text == escapeText ? kAborted : std::max(0, TextToInt(text));
        } else {
            const int x = pointer.pointerX;
            const int y = pointer.pointerY;
            if (HitTest(x, y, 1, &kOkArea) == 1)
                position = editor.currentTileNumber;
            else if (HitTest(x, y, 1, &kCancelArea) == 1)
                position = kAborted;
            else if (x >= kGridLeft)
                // Truncating: above the grid counts for its first row, below it gives 43 on.
                position = GridPositionUnder(x, y);
        }
        ClosePanel(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
        if (answer == 0)
            WaitClosingPress();
        PointerShowForRegion();
        return position;
    }

    // 1..42, or 0 when the user aborted.
    int AskPosition()
    {
        for (;;) {
            const int position = AskPositionOnce();
            if (position == kAborted)
                return 0;
            if (position >= 1 && position <= kMaxTiles)
                return position;
        }
    }

    // The chosen set does not exist: it is made with the tile as its only record, and only
    // then does the grid show it.
    bool SaveAsNewSet(const std::string& hostPath, const TileRecord& record)
    {
        const RecordWrite write { 1, record };
        SetWriteOutcome outcome;
        if (int result = WriteSetRecords(
                hostPath, std::span(&write, 1), NameField::Keep, MissingSet::Create, &outcome)) {
            Report(result);
            return false;
        }
        if (outcome.created) {
            {
                const PointerHidden hidden(PointerShowForRegion);
                for (int position = 1; position <= kMaxTiles; ++position)
                    DrawEmptyCell(position);
                DrawGridRecord(1, record.data());
            }
            editor.displayedSetFile = editor.chosenSetFile;
            ShowAuthorLine(ExtractAuthorName(record.data(), size_t(kAuthorNameBytes)));
        } else {
            // Another program made the set meanwhile and the tile went into it: show it whole.
            ReadTileSet(editor.chosenSetFile);
            PointerHide(pointer.pointerX, pointer.pointerY);
            PointerShowForRegion();
        }
        editor.currentTileNumber = 1;
        return true;
    }

    bool SaveIntoPosition(const std::string& hostPath, const TileRecord& record, int position)
    {
        const RecordWrite write { position, record };
        SetWriteOutcome outcome;
        if (int result = WriteSetRecords(
                hostPath, std::span(&write, 1), NameField::Keep, MissingSet::Refuse, &outcome)) {
            Report(result);
            return false;
        }
        editor.currentTileNumber = position;
        const PointerHidden hidden(PointerShowForRegion);
        DrawGridRecord(position, record.data());
        // The author line shows the name as the file holds it now.
        if (position == 1 && !outcome.nameKept)
            ShowAuthorLine(ExtractAuthorName(record.data(), size_t(kAuthorNameBytes)));
        return true;
    }

} // namespace

void SaveTileCommand()
{
    // Packed with the pointer off the screen: it may rest over the tile.
    const TileRecord record = [] {
        const PointerHidden hidden(PointerShowForRegion);
        return PackTile(kTileAreaX, kTileAreaY);
    }();
    const FileChoice choice = SelectSetFile("Save tile into file:");
    if (choice.cancelled)
        return;
    SetFileName chosen;
    if (int result = HoldSetFile(choice, chosen)) {
        Report(result);
        return;
    }
    editor.chosenSetFile = chosen;

    // The grid is to show the set saved into, so that the saved cell is drawn among its own.
    if (!SameSetFile(chosen, editor.displayedSetFile) && FileExists(chosen.path)) {
        const bool read = ReadTileSet(chosen);
        PointerHide(pointer.pointerX, pointer.pointerY);
        PointerShowForRegion();
        if (!read)
            return;
    }
    editor.tileSetFile = chosen;

    // Only a missing file makes a new set; a set that is there but cannot be written (read-only,
    // a directory, a bad path) is reported before anything is asked.
    std::string hostPath;
    int result = HostPathOf(chosen.path, hostPath);
    RecordFile probe;
    if (result == 0)
        result = probe.Reset(chosen.path, kTileRecordBytes);
    probe.Close();
    int position = 1;
    if (result == 2) {
        if (!SaveAsNewSet(hostPath, record))
            return;
    } else if (result != 0) {
        Report(result);
        return;
    } else {
        position = AskPosition();
        if (position == 0 || !SaveIntoPosition(hostPath, record, position))
            return;
    }
    ShowImageLabel(chosen.name, position);
    editor.tileDirty = false;
}

} // namespace kivrel
