// Work on whole sets: swapping two tiles, writing the author's name, deleting a set.
#include "shell/tileset_commands.h"
#include "shell/tileset_writes.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/screen_layout.h"
#include "filedialog/select_file.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tileset/set_update.h"
#include "tileset/tilerecord.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/diskerror.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <array>

namespace kivrel {

namespace {

    // The swap box's prompt line: a typed digit's cell is 8 pixels from its x, rows 112..120.
    constexpr int kPromptX = 65, kPromptY = 120;

    // The confirmation and message boxes of Delete.
    constexpr int kAskX = 90, kAskY = 94;
    constexpr std::size_t kQuestionNameChars = 14; // with "?" the line fills the box's width
    constexpr std::size_t kMessageChars = 66; // the message box stays on the screen

    constexpr int kNotChosen = 99;
    constexpr int kGaveUp = -1;

    // Whether the set can be written: opened for reading and writing, then closed untouched.
    // A set with no name held was never read (file not found).
    DosResult OpenForWriting(const SetFileName& set, long* records = nullptr)
    {
        if (set.empty())
            return kFileNotFound;
        RecordFile file;
        DosResult result = file.Reset(set.path, kTileRecordBytes);
        if (result.Ok() && records)
            result = file.FileSize(*records);
        // Nothing was written: the close can lose nothing.
        static_cast<void>(file.Close());
        return result;
    }

    // The frame one pixel round a grid cell (index 0..41) that marks it chosen.
    void FrameCell(int index, int colour)
    {
        const CellOrigin cell = GridCellOrigin(index + 1);
        SetColor(colour);
        Rectangle(cell.x - 1, cell.y - 1, cell.x + kTileSide, cell.y + kTileSide);
    }

    // A press on the grid picks its cell (answered as its index + 1, 0 off the grid).
    int GridCellAt(int x, int y)
    {
        if (x > kGridLeft - 1 && y > kGridTop - 1 && y <= kGridRegionBottom)
            return GridPositionUnder(x, y);
        return 0;
    }

    // The swap box: answers the two chosen positions (indices 0..41), or false when the user
    // gave up. Each tile is picked on the grid or by its number typed over the prompt's two
    // underscores; the chosen cells are framed.
    bool ChooseTwoTiles(std::array<int, 2>& chosen)
    {
        Box box;
        box.waits = Box::Waits::Picks;
        box.x1 = 50;
        box.y1 = 100;
        box.x2 = 256;
        box.y2 = 146;
        box.texts = {
            { .x = kPromptX, .y = kPromptY, .colour = Magenta, .text = "Select First Tile: __" }
        };
        box.buttons = { CancelButtonAt(125, 126, kGaveUp) };
        box.escAnswer = kGaveUp;
        box.outsidePress = GridCellAt;
        box.hasEntry = true;
        box.entry = EntryAt(kPromptX + 8 * 19, kPromptY, Blue, 2);
        box.entry.maxValue = kMaxTiles;
        box.entry.promptColour = Magenta;

        ShowBox(box);
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
        chosen = { kNotChosen, kNotChosen };
        bool aborted = false;
        for (size_t count = 0; count < 2 && !aborted; ++count) {
            const BoxAnswer answer = WaitInBox(box);
            aborted = answer.answer == kGaveUp;
            if (aborted)
                break;
            const PointerHidden hidden(PointingHandPointer);
            chosen[count] = answer.answer - 1;
            FrameCell(chosen[count], Yellow);
            if (count == 0) {
                SetFillStyle(SolidFill, LightGrey);
                Bar(kPromptX, kPromptY - 8, 235, 122);
                SetColor(Magenta);
                OutTextXY(kPromptX, kPromptY, "Select Second Tile: __");
                box.entry.x = kPromptX + 8 * 20;
            }
        }
        {
            const PointerHidden hidden(PointingHandPointer);
            TakeBoxAway(box);
        }
        WaitRelease();
        return !aborted;
    }

    // Exchanges the two records as the set holds them now, which may differ from the grid when
    // another program changed the set since it was shown, then shows what was written.
    void ExchangeTiles(int first, int second)
    {
        const SetFileName set = editor.displayedSetFile;
        std::string hostPath;
        if (const DosResult result = HostPathOf(set.path, hostPath); result.Failed()) {
            DiskErrorBox(unsigned(result.Code()));
            return;
        }
        std::array<TileRecord, 2> written {};
        const SetWriteStep step = [&](Versioning versioning, SetWriteOutcome& found) {
            return SwapSetRecords(hostPath, first + 1, second + 1, written, &found, versioning);
        };
        SetWriteOutcome outcome;
        if (WriteKeepingVersion(set.name, "Swap without keeping a version?", step, outcome)
                .Failed())
            return;
        // The edited tile keeps its place in the set: it moved with its tile.
        if (SameSetFile(editor.tileSetFile, set)) {
            if (editor.currentTileNumber == first + 1)
                editor.currentTileNumber = second + 1;
            else if (editor.currentTileNumber == second + 1)
                editor.currentTileNumber = first + 1;
        }
        editor.tileSetFile = set;
        ShowSetContents(outcome.now);
        ShowImageLabel(editor.chosenSetFile.name, editor.currentTileNumber);
        FollowTileContext(true);
    }

    // Add Name's write: whether it was made, with what the set now holds.
    bool WriteName(const SetFileName& set, const std::string& name, SetWriteOutcome& outcome)
    {
        std::string hostPath;
        if (const DosResult result = HostPathOf(set.path, hostPath); result.Failed()) {
            DiskErrorBox(unsigned(result.Code()));
            return false;
        }
        const SetWriteStep step = [&](Versioning versioning, SetWriteOutcome& found) {
            return WriteSetAuthorName(hostPath, name, &found, versioning);
        };
        return WriteKeepingVersion(set.name, "Write without keeping a version?", step, outcome)
            .Ok();
    }

    std::string Clip(const std::string& text, std::size_t count) { return text.substr(0, count); }

    // kFileNotFound or kPathNotFound for a set that is not there (or whose folder is not), else
    // kDosOk.
    DosResult Missing(const SetFileName& set)
    {
        ByteFile probe;
        const DosResult found = probe.Reset(set.path);
        return found == kFileNotFound || found == kPathNotFound ? found : kDosOk;
    }

    // The set is gone: where the grid showed it, the grid shows a set with no tiles, and an
    // edited tile that belonged to it belongs to no set now. Its pixels are the only copy left,
    // so it counts as unsaved.
    void ForgetDeletedSet(const SetFileName& deleted)
    {
        if (SameSetFile(deleted, editor.displayedSetFile)) {
            {
                const PointerHidden hidden(PointerShowForRegion);
                for (int position = 1; position <= kMaxTiles; ++position)
                    DrawEmptyCell(position);
                ShowAuthorLine("");
            }
            editor.displayedSetFile.clear();
        } else if (!SameSetFile(deleted, editor.tileSetFile)) {
            return;
        }
        editor.tileSetFile.clear();
        editor.currentTileNumber = 0;
        editor.tileDirty = true;
        const PointerHidden hidden(PointerShowForRegion);
        ShowImageLabel("<none>", 0);
        FollowTileContext(false);
    }

} // namespace

void SwapTilesCommand()
{
    // Nothing changes on the screen before the set is known to be writable.
    if (const DosResult result = OpenForWriting(editor.displayedSetFile); result.Failed()) {
        ReportDiskError(result);
        return;
    }
    // The swap box opens with the pointer off and leaves it drawn.
    PointerHide(pointer.pointerX, pointer.pointerY);
    ShowImageLabel(editor.chosenSetFile.name, editor.currentTileNumber);

    std::array<int, 2> chosen {};
    const bool swap = ChooseTwoTiles(chosen) && ConfirmBox(90, 94, "Confirm Swap");
    // The pointer stays off until the frames are gone, so that no pointer pixel is packed.
    const PointerHidden hidden(PointingHandPointer);
    if (swap)
        ExchangeTiles(chosen[0], chosen[1]);
    for (int index : chosen) {
        if (index != kNotChosen)
            FrameCell(index, Black);
    }
}

void AddNameCommand()
{
    const FileChoice choice = SelectSetFile("Select tile set file name:");
    if (choice.cancelled)
        return;
    SetFileName set;
    DosResult result = HoldSetFile(choice, set);
    // A set that cannot be written, or that is too short to hold a name field, is reported
    // before the name is asked for.
    long records = 0;
    if (result.Ok())
        result = OpenForWriting(set, &records);
    if (result.Ok() && records < 1)
        result = kDiskReadError;
    if (result.Failed()) {
        ReportDiskError(result);
        return;
    }

    Box box;
    box.x1 = 120;
    box.y1 = 42;
    box.x2 = 420;
    box.y2 = 112;
    box.texts
        = { { .x = 130, .y = 57, .colour = Magenta, .text = "Enter name to be added to tile set." },
              { .x = 130, .y = 67, .colour = Magenta, .text = "Maximum 21 characters:" } };
    box.hasEntry = true;
    box.entry = EntryAt(130, 82, Blue, kAuthorNameBytes);

    const PointerHidden hidden(PointerShowForRegion);
    bool written = false;
    SetWriteOutcome outcome;
    ShowBox(box);
    const BoxAnswer answer = WaitInBox(box);
    const std::string& name = answer.text;
    // Esc ends the command; nothing is written.
    if (answer.by == BoxAnswer::By::Entry) {
        SetColor(Red);
        OutTextXY(130, 107, "Save <Y/N>?");
        // One whole key: an extended key is not left waiting for the main loop.
        const uint8_t key = ReadKey();
        if (key == 0)
            ReadKey();
        if (key == 'Y' || key == 'y')
            written = WriteName(set, name, outcome);
    }
    TakeBoxAway(box);
    // Only once the box is gone: it covers cells of the grid, and what it saved of them is old.
    if (written && SameSetFile(set, editor.displayedSetFile))
        ShowSetContents(outcome.now);
}

void DeleteTileSetCommand()
{
    const FileChoice choice = SelectFile("*.TIL", "", "Select tile set to delete:");
    if (choice.cancelled)
        return;
    // The question names the file by its real name: another may differ from it only in case.
    SetFileName set;
    std::string hostPath;
    DosResult result = HoldSetFile(choice, set);
    // A name that is not there is said at once, not after a question about deleting it.
    if (result.Ok())
        result = Missing(set);
    if (result.Ok())
        result = HostPathOf(set.path, hostPath);
    if (result.Failed()) {
        ReportDiskError(result);
        return;
    }
    const std::string fileName = set.path.substr(set.path.rfind('\\') + 1);
    // The set goes to the desktop's trash; where no trash can take it, the question says that
    // it goes for good.
    TrashPlace trash;
    const bool toTrash = FindTrashFor(hostPath, trash);
    const std::string ask = toTrash
        ? "Move\r" + Clip(fileName, kQuestionNameChars) + "\rto the trash?"
        : "Delete for good\r" + Clip(fileName, kQuestionNameChars) + "?";
    if (ConfirmBox(kAskX, kAskY, ask)) {
        const SetRemoval how = toTrash ? SetRemoval::ToTrash : SetRemoval::ForGood;
        const SetWriteStep step = [&](Versioning versioning, SetWriteOutcome& found) {
            return DeleteSet(hostPath, how, versioning, &found.version);
        };
        SetWriteOutcome outcome;
        if (WriteKeepingVersion(fileName, "Delete without keeping a version?", step, outcome)
                .Ok()) {
            ForgetDeletedSet(set);
            const std::string told = toTrash ? " moved to the trash" : " deleted";
            MessageBox(kAskX, kAskY, Red, Clip(fileName, kMessageChars - told.size()) + told);
        }
    }
    PointerBackForRegion();
}

} // namespace kivrel
