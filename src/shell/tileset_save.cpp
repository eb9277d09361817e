// Saving the edited tile into a set: the file, then the position, then the write.
#include "shell/tileset_commands.h"
#include "shell/tileset_writes.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/screen_layout.h"
#include "filedialog/select_file.h"
#include "platform/colours.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tileset/set_update.h"
#include "tileset/tilerecord.h"
#include "ui/box.h"
#include "ui/diskerror.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <algorithm>

namespace kivrel {

namespace {

    constexpr int kAborted = -1;

    // A press outside the buttons picks the grid cell under it. Truncating: above the grid counts
    // for its first row, below it gives 43 on; left of the grid is no position.
    int GridPositionAt(int x, int y)
    {
        if (x < kGridLeft)
            return 0;
        return GridPositionUnder(x, y);
    }

    // The position box: waits for a key or a click; answers the position chosen, which may be
    // out of range (0 for a typed text that is no position), or kAborted when the command is to
    // stop.
    int AskPositionOnce()
    {
        const PointerHidden hidden(PointerShowForRegion);
        Box box;
        box.x1 = 40;
        box.y1 = 62;
        box.x2 = 352;
        box.y2 = 132;
        const char* firstLine = pointer.mousePresent ? "Click on tile to save over, or"
                                                     : "Hit the Esc key to abort, or";
        const char* lastLine = pointer.mousePresent ? "Click on OK to save over same tile."
                                                    : "Hit Enter key to save over same tile.";
        const std::string number = IntToText(editor.currentTileNumber);
        box.texts = { { .x = 50, .y = 76, .colour = Magenta, .text = firstLine },
            { .x = 50,
                .y = 86,
                .colour = Magenta,
                .text = "Enter number of tile to save over, or" },
            { .x = 50, .y = 96, .colour = Magenta, .text = lastLine },
            { .x = 50, .y = 108, .colour = Blue, .text = "Tile Number: " + number } };
        // A click chooses by the area 4 pixels above a button, then by the grid cell under it.
        BoxButton cancel = CancelButtonAt(50, 114, kAborted);
        cancel.reach = { .left = 0, .right = 2, .top = -4, .bottom = -2 };
        BoxButton ok = OkButtonAt(331, 114, editor.currentTileNumber);
        ok.reach = { .left = 0, .right = 0, .top = -4, .bottom = -2 };
        box.buttons = { cancel, ok };
        box.pointerX = ok.homeX;
        box.pointerY = ok.homeY;
        box.outsidePress = GridPositionAt;
        // The first key starts the entry just after "Tile Number: ": Enter takes the number
        // shown, a digit replaces it.
        box.hasEntry = true;
        box.entry = EntryAt(154, 108, Blue, 2);
        box.entry.offered = true;
        box.entry.onFirstKey = true;
        box.entry.initial = number;

        const BoxAnswer answer = RunBox(box);
        switch (answer.by) {
        case BoxAnswer::By::Escape:
            return kAborted;
        case BoxAnswer::By::Entry:
            // Text that is not a number reads as -32767: no position, and the box comes again.
            return std::max(0, TextToInt(answer.text));
        default:
            return answer.answer;
        }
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

    const char kSaveQuestion[] = "Save without keeping a version?";

    // Writes the tile at its position, the set made when `missing` says so, and shows the set
    // in the grid as the write found it: a tile another program saved meanwhile shows too.
    bool SaveRecord(
        const std::string& hostPath, const TileRecord& record, int position, MissingSet missing)
    {
        const RecordWrite write { position, record };
        const SetWriteStep step = [&](Versioning versioning, SetWriteOutcome& found) {
            return WriteSetRecords(
                hostPath, std::span(&write, 1), NameField::Keep, missing, &found, versioning);
        };
        SetWriteOutcome outcome;
        if (WriteKeepingVersion(editor.chosenSetFile.name, kSaveQuestion, step, outcome) != 0) {
            PointerBackForRegion();
            return false;
        }
        {
            const PointerHidden hidden(PointerShowForRegion);
            ShowSetContents(outcome.now);
        }
        editor.displayedSetFile = editor.chosenSetFile;
        editor.currentTileNumber = position;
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
        ReportDiskError(result);
        return;
    }
    editor.chosenSetFile = chosen;

    // The grid is to show the set saved into, so that the saved cell is drawn among its own.
    if (!SameSetFile(chosen, editor.displayedSetFile) && FileExists(chosen.path)) {
        const bool read = ReadTileSet(chosen);
        PointerBackForRegion();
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
    if (result == kFileNotFound) {
        // The chosen set does not exist: it is made with the tile as its only record, and
        // only then does the grid show it.
        if (!SaveRecord(hostPath, record, 1, MissingSet::Create))
            return;
    } else if (result != 0) {
        ReportDiskError(result);
        return;
    } else {
        position = AskPosition();
        if (position == 0 || !SaveRecord(hostPath, record, position, MissingSet::Refuse))
            return;
    }
    ShowImageLabel(chosen.name, position);
    if (!HostKeepsFiles()) {
        // The set holds the tile only for as long as the program runs.
        editor.tileDirty = true;
        FollowTileContext(false);
        return;
    }
    editor.tileDirty = false;
    MarkTileSaved();
}

} // namespace kivrel
