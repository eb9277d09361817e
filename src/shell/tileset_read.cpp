// Reading a set into the grid and taking a tile from the grid into the editor.
#include "shell/tileset_commands.h"
#include "shell/tileset_writes.h"

#include "editor/canvas.h"
#include "editor/confirm_discard.h"
#include "editor/edit_history.h"
#include "editor/screen_layout.h"
#include "filedialog/select_file.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/diskerror.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <vector>

namespace kivrel {

namespace {

    // The file name at the end of a DOS path.
    std::string LastComponent(const std::string& path)
    {
        const std::size_t cut = path.find_last_of("\\/:");
        return cut == std::string::npos ? path : path.substr(cut + 1);
    }

} // namespace

void PointerBackForRegion()
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    PointerShowForRegion();
}

void ReportDiskError(DosResult result)
{
    const PointerHidden hidden(PointerShowForRegion);
    DiskErrorBox(unsigned(result.Code()));
}

std::string CompleteSetName(const std::string& name)
{
    return name.find('.') == std::string::npos ? name + ".TIL" : name;
}

DosResult HoldSetFile(const std::string& name, SetFileName& file)
{
    const std::string completed = CompleteSetName(name);
    std::string full;
    if (const DosResult result = TrueName(completed, full); result.Failed())
        return result;
    file.name = LastComponent(completed);
    file.path = full;
    return kDosOk;
}

DosResult HoldSetFile(const FileChoice& choice, SetFileName& file)
{
    SetFileName exact;
    if (const DosResult result = HoldSetFile(choice.exactName, exact); result.Failed())
        return result;
    file.name = LastComponent(CompleteSetName(choice.name));
    file.path = exact.path;
    // A name that no file has yet makes the set as the dialog shows it, in capitals.
    if (!FileExists(exact.path))
        file.path = exact.path.substr(0, exact.path.rfind('\\') + 1) + file.name;
    return kDosOk;
}

FileChoice SelectSetFile(const std::string& title)
{
    const std::string& path = editor.tileSetFile.path;
    const std::size_t cut = path.find_last_of('\\');
    if (cut != std::string::npos) {
        std::string folder = path.substr(0, cut);
        if (!folder.empty() && folder.back() == ':')
            folder += '\\';
        // A folder that is gone leaves the current one as it was, where the dialog opens.
        static_cast<void>(ChDir(folder));
    }
    // The offered name stands for the held file itself, whatever others differ from it in case.
    return SelectFile("*.TIL", editor.tileSetFile.name, title,
        cut == std::string::npos ? "" : path.substr(cut + 1));
}

bool ReadTileSet(const SetFileName& file)
{
    ByteFile set;
    if (const DosResult result = set.Reset(file.path); result.Failed()) {
        DiskErrorBox(unsigned(result.Code()));
        return false;
    }
    ShowWatch();
    std::vector<uint8_t> bytes(kMaxSetBytes);
    int actual = 0;
    DosResult result = set.BlockRead(bytes.data(), int(kMaxSetBytes), actual);
    const DosResult closed = set.Close();
    if (result.Ok())
        result = closed;
    if (result.Failed()) {
        DiskErrorBox(unsigned(result.Code()));
        return false;
    }

    editor.tileSetFile = file;
    editor.displayedSetFile = file;
    // Nothing of the pointer may end up in or under the cells.
    const PointerHidden hidden(WatchPointer);
    ShowSetContents(ParseTileSet(bytes.data(), size_t(actual)));
    return true;
}

void ReadTileSetCommand()
{
    const FileChoice choice = SelectSetFile("Select tile set file name:");
    if (choice.cancelled)
        return;
    SetFileName chosen;
    if (const DosResult result = HoldSetFile(choice, chosen); result.Failed()) {
        DiskErrorBox(unsigned(result.Code()));
        PointerBackForRegion();
        return;
    }
    editor.chosenSetFile = chosen;
    ReadTileSet(chosen);
    PointerBackForRegion();
}

void ReadCommandLineSet()
{
    if (ParamCount() != 1)
        return;
    SetFileName chosen;
    if (const DosResult result = HoldSetFile(ParamStr(1), chosen); result.Failed()) {
        DiskErrorBox(unsigned(result.Code()));
        return;
    }
    editor.chosenSetFile = chosen;
    // A set that is not there yet is one to be made: the grid's empty cells show it as a set
    // with no tiles, the dialogs offer its name and the first save creates it.
    const bool missing = [&] {
        ByteFile probe;
        return probe.Reset(chosen.path) == kFileNotFound;
    }();
    if (missing) {
        editor.tileSetFile = chosen;
        editor.displayedSetFile = chosen;
        return;
    }
    ReadTileSet(chosen);
    PointerBackForRegion();
}

void LoadTileFromGrid(int index)
{
    const PointerHidden hidden(PointerShowForRegion);
    if (!(editor.tileDirty && ConfirmDiscard()))
        TakeTileFromGrid(index);
}

void TakeTileFromGrid(int index)
{
    // The tile is taken as the grid shows it, not from the file.
    const CellOrigin cell = GridCellOrigin(index + 1);
    const int right = cell.x + kTileSide - 1;
    const int bottom = cell.y + kTileSide - 1;
    std::vector<uint8_t> block(ImageSize(cell.x, cell.y, right, bottom));
    GetImage(cell.x, cell.y, right, bottom, block.data());
    PutImage(kTileAreaX, kTileAreaY, block.data(), CopyPut);
    RenderCanvas();
    editor.tileSetFile = editor.displayedSetFile;
    ShowImageLabel(editor.tileSetFile.name, index + 1);
    editor.currentTileNumber = index + 1;
    editor.tileDirty = false;
    RecordTileLoad();
}

void LoadTileFromGridAtPointer()
{
    const int position = GridPositionUnder(pointer.pointerX, pointer.pointerY);
    if (position >= 1 && position <= kMaxTiles)
        LoadTileFromGrid(position - 1);
}

void LoadTileCommand()
{
    const bool wasDirty = editor.tileDirty;
    const PointerHidden hidden(PointerShowForRegion);
    if (editor.tileDirty && ConfirmDiscard())
        return;
    // Already answered: loading must not ask again.
    editor.tileDirty = false;

    Box box;
    box.x1 = 30;
    box.y1 = 66;
    box.x2 = 345;
    box.y2 = 139;
    box.texts = { { .x = 40, .y = 82, .colour = Red, .text = "Edit A Tile" },
        { .x = 40, .y = 101, .colour = Magenta, .text = "Enter number of tile you want to move" },
        { .x = 40, .y = 111, .colour = Magenta, .text = "into the editor." },
        { .x = 40, .y = 131, .colour = Blue, .text = "Tile Number: " } };
    box.hasEntry = true;
    box.entry = EntryAt(144, 131, Blue, 2);
    const BoxAnswer answer = RunBox(box);

    const int number = TextToInt(answer.text);
    if (answer.by == BoxAnswer::By::Entry && number >= 1 && number <= kMaxTiles)
        LoadTileFromGrid(number - 1);
    else
        editor.tileDirty = wasDirty;
}

bool FileExists(const std::string& fileName)
{
    SearchRec found;
    return FindFirst(fileName, 0, found).Ok();
}

} // namespace kivrel
