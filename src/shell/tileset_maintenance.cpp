// Work on whole sets: swapping two tiles, writing the author's name, deleting a set.
#include "shell/tileset_commands.h"

#include "editor/canvas.h"
#include "editor/screen_layout.h"
#include "filedialog/select_file.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tileset/set_update.h"
#include "tileset/tilerecord.h"
#include "ui/boxes.h"
#include "ui/diskerror.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <array>

namespace kivrel {

namespace {

    // The swap box and its prompt line.
    constexpr int kSwapLeft = 50, kSwapTop = 100, kSwapRight = 256, kSwapBottom = 146;
    constexpr int kSwapCancelX = 125, kSwapCancelY = 126;
    constexpr HitRegion kSwapCancelArea = MakeHitRegion(125, 180, 126, 138);
    constexpr int kPromptX = 65, kPromptY = 120;
    constexpr int kDigitTop = 112; // a typed digit's cell: 8 pixels from its x, rows 112..120
    constexpr int kMaxDigits = 2; // the prompt's two underscores

    // The name box.
    constexpr int kNameLeft = 120, kNameTop = 42, kNameRight = 420, kNameBottom = 112;

    // The confirmation and message boxes of Delete.
    constexpr int kAskX = 90, kAskY = 94;
    constexpr std::size_t kQuestionNameChars = 14; // with "?" the line fills the box's width
    constexpr std::size_t kMessageNameChars = 58; // the message box stays on the screen

    constexpr uint8_t kEsc = 27, kEnter = 13, kBackspace = 8;
    constexpr int kNotChosen = 99;

    void PointerBackForRegion()
    {
        PointerHide(pointer.pointerX, pointer.pointerY);
        PointerShowForRegion();
    }

    void Report(int result)
    {
        PointerHide(pointer.pointerX, pointer.pointerY);
        DiskErrorBox(unsigned(result));
        PointerShowForRegion();
    }

    // Whether the set can be written: opened for reading and writing, then closed untouched.
    // A set with no name held was never read (2, file not found).
    int OpenForWriting(const SetFileName& set, long* records = nullptr)
    {
        if (set.empty())
            return 2;
        RecordFile file;
        int result = file.Reset(set.path, kTileRecordBytes);
        if (result == 0 && records)
            result = file.FileSize(*records);
        file.Close();
        return result;
    }

    // The frame one pixel round a grid cell (index 0..41) that marks it chosen.
    void FrameCell(int index, int colour)
    {
        const CellOrigin cell = GridCellOrigin(index + 1);
        SetColor(colour);
        Rectangle(cell.x - 1, cell.y - 1, cell.x + kTileSide, cell.y + kTileSide);
    }

    // The swap box's loop: answers the two chosen positions (indices 0..41), or false when the
    // user gave up.
    bool ChooseTwoTiles(std::array<int, 2>& chosen)
    {
        SetColor(8);
        OpenPanel(kSwapLeft, kSwapTop, kSwapRight, kSwapBottom, 7);
        CancelButton(kSwapCancelX, kSwapCancelY);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, BottomText);
        SetColor(5);
        OutTextXY(kPromptX, kPromptY, "Select First Tile: __");
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);

        chosen = { kNotChosen, kNotChosen };
        int count = 0; // tiles chosen so far
        int number = 0; // the position being typed
        int digits = 0; // digits typed, zeros too: at most two are drawn
        int digitX = kPromptX + 8 * 19; // the first underscore
        bool aborted = false;
        while (!aborted && count < 2) {
            TrackPointer(PointingHandPointer);
            int picked = -1;
            if (pointer.mouseButtons == 1 && pointer.lastButtons == 0) {
                const int x = pointer.pointerX;
                const int y = pointer.pointerY;
                if (HitTest(x, y, 1, &kSwapCancelArea) == 1)
                    aborted = true;
                else if (x > kGridLeft - 1 && y > kGridTop - 1 && y < 326)
                    picked = GridPositionUnder(x, y) - 1;
            }
            if (KeyPressed()) {
                // Keys are read whole: an extended key's scan code is neither a digit nor Esc.
                const uint8_t key = ReadKey();
                if (key == 0) {
                    ReadKey();
                } else if (key == kEsc) {
                    aborted = true;
                } else if (key == kBackspace && digits > 0) {
                    digitX -= 8;
                    --digits;
                    number /= 10;
                    // The whole cell goes, and its underscore comes back.
                    const PointerHidden hidden(PointingHandPointer);
                    SetFillStyle(SolidFill, 7);
                    Bar(digitX, kDigitTop, digitX + 7, kPromptY);
                    SetColor(5);
                    OutTextXY(digitX, kPromptY, "_");
                } else if (key >= '0' && key <= '9' && digits < kMaxDigits) {
                    number = number * 10 + (key - '0');
                    ++digits;
                    const PointerHidden hidden(PointingHandPointer);
                    SetColor(1);
                    OutTextXY(digitX, kPromptY, std::string(1, char(key)));
                    digitX += 8;
                } else if (key == kEnter && number >= 1 && number <= kMaxTiles) {
                    picked = number - 1;
                }
            }
            if (picked >= 0 && !aborted) {
                PointerHide(pointer.pointerX, pointer.pointerY);
                FrameCell(picked, 14);
                chosen[size_t(count++)] = picked;
                if (count == 1) {
                    SetFillStyle(SolidFill, 7);
                    Bar(kPromptX, kDigitTop, 235, 122);
                    SetColor(5);
                    OutTextXY(kPromptX, kPromptY, "Select Second Tile: __");
                    number = 0;
                    digits = 0;
                    digitX = kPromptX + 8 * 20;
                }
                PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
            }
            pointer.lastButtons = pointer.mouseButtons;
        }
        PointerHide(pointer.pointerX, pointer.pointerY);
        ClosePanel(kSwapLeft, kSwapTop, kSwapRight, kSwapBottom);
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
        WaitRelease();
        return !aborted;
    }

    // Exchanges the two records as the set holds them now, which may differ from the grid when
    // another program changed the set since it was shown, then shows what was written.
    void ExchangeTiles(int first, int second)
    {
        const SetFileName set = editor.displayedSetFile;
        std::string hostPath;
        int result = HostPathOf(set.path, hostPath);
        std::array<TileRecord, 2> written {};
        SetWriteOutcome outcome;
        if (result == 0)
            result = SwapSetRecords(hostPath, first + 1, second + 1, written, &outcome);
        if (result != 0) {
            DiskErrorBox(unsigned(result));
            return;
        }
        // The edited tile keeps its place in the set: it moved with its tile.
        if (SameSetFile(editor.tileSetFile, set)) {
            if (editor.currentTileNumber == first + 1)
                editor.currentTileNumber = second + 1;
            else if (editor.currentTileNumber == second + 1)
                editor.currentTileNumber = first + 1;
        }
        editor.tileSetFile = set;
        const std::array<int, 2> positions { first + 1, second + 1 };
        for (size_t i = 0; i < 2; ++i) {
            DrawGridRecord(positions[i], written[i].data());
            if (positions[i] == 1 && !outcome.nameKept)
                ShowAuthorLine(ExtractAuthorName(written[i].data(), size_t(kAuthorNameBytes)));
        }
        ShowImageLabel(editor.chosenSetFile.name, editor.currentTileNumber);
    }

    std::string Clip(const std::string& text, std::size_t count) { return text.substr(0, count); }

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
    }

} // namespace

void SwapTilesCommand()
{
    // Nothing changes on the screen before the set is known to be writable.
    if (int result = OpenForWriting(editor.displayedSetFile)) {
        Report(result);
        return;
    }
    PointerHide(pointer.pointerX, pointer.pointerY);
    ShowImageLabel(editor.chosenSetFile.name, editor.currentTileNumber);

    std::array<int, 2> chosen {};
    const bool bothChosen = ChooseTwoTiles(chosen);
    if (bothChosen && ConfirmBox(90, 94, "Confirm Swap")) {
        // The pointer stays off until the frames are gone, so that no pointer pixel is packed.
        PointerHide(pointer.pointerX, pointer.pointerY);
        ExchangeTiles(chosen[0], chosen[1]);
    }
    PointerHide(pointer.pointerX, pointer.pointerY);
    for (int index : chosen) {
        if (index != kNotChosen)
            FrameCell(index, 0);
    }
    PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
}

void AddNameCommand()
{
    const FileChoice choice = SelectSetFile("Select tile set file name:");
    if (choice.cancelled)
        return;
    SetFileName set;
    int result = HoldSetFile(choice, set);
    // A set that cannot be written, or that is too short to hold a name field, is reported
    // before the name is asked for.
    long records = 0;
    if (result == 0)
        result = OpenForWriting(set, &records);
    if (result == 0 && records < 1)
        result = 100;
    if (result != 0) {
        Report(result);
        return;
    }

    PointerHide(pointer.pointerX, pointer.pointerY);
    SetColor(8);
    OpenPanel(kNameLeft, kNameTop, kNameRight, kNameBottom, 7);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(5);
    OutTextXY(130, 57, "Enter name to be added to tile set.");
    OutTextXY(130, 67, "Maximum 21 characters:");
    SetColor(1);
    MoveTo(130, 82);
    std::string name;
    TextEntry(name, kAuthorNameBytes);
    // Esc ends the command; nothing is written.
    if (name != escapeText) {
        SetColor(4);
        OutTextXY(130, 107, "Save <Y/N>?");
        // One whole key: an extended key is not left waiting for the main loop.
        const uint8_t key = ReadKey();
        if (key == 0)
            ReadKey();
        if (key == 'Y' || key == 'y') {
            std::string hostPath;
            result = HostPathOf(set.path, hostPath);
            if (result == 0)
                result = WriteSetAuthorName(hostPath, name);
            if (result != 0) {
                DiskErrorBox(unsigned(result));
            } else if (SameSetFile(set, editor.displayedSetFile)) {
                // As the name will read back: it ends at the first byte outside 32..126.
                const auto field = EncodeAuthorName(name);
                ShowAuthorLine(ExtractAuthorName(field.data(), field.size()));
            }
        }
    }
    ClosePanel(kNameLeft, kNameTop, kNameRight, kNameBottom);
    PointerShowForRegion();
}

void DeleteTileSetCommand()
{
    const FileChoice choice = SelectFile("*.TIL", "", "Select tile set to delete:");
    if (choice.cancelled)
        return;
    // The question names the file by its real name: another may differ from it only in case.
    SetFileName set;
    if (int result = HoldSetFile(choice, set)) {
        Report(result);
        return;
    }
    const std::string fileName = set.path.substr(set.path.rfind('\\') + 1);
    if (ConfirmBox(kAskX, kAskY, "Delete\r" + Clip(fileName, kQuestionNameChars) + "?")) {
        if (int result = Erase(set.path)) {
            Report(result);
        } else {
            ForgetDeletedSet(set);
            MessageBox(kAskX, kAskY, 4, Clip(fileName, kMessageNameChars) + " deleted");
        }
    }
    PointerBackForRegion();
}

} // namespace kivrel
