// The tile set commands: reading a set into the grid, taking a tile from the grid into the
// editor, saving the edited tile into a set, swapping two tiles, writing the author's name and
// deleting a set.
//
// A set is someone's work and the companion game reads it byte for byte, so: every write goes
// through the set update of tileset/set_update.h (a complete temporary copy renamed over the
// set); every file problem the user can cause shows the disk error box and abandons the
// command with no file changed and the edited tile and tileDirty as they were; sets are opened
// by the full name they had when chosen, never by a bare name the dialogs' moves could make
// point elsewhere.
#pragma once

#include "editor/editor_state.h"
#include "filedialog/select_file.h"
#include "platform/dos_codes.h"

#include <string>

namespace kivrel {

// The main screen's pointer put back: taken off, then drawn in the shape of the region it is in.
void PointerBackForRegion();
// A file problem the user can cause: the disk error box, with the main screen's pointer off while
// it shows and put back after.
void ReportDiskError(DosResult result);

// A chosen name completed the way every tile set command does it: ".TIL" appended when it holds
// no full stop.
std::string CompleteSetName(const std::string& name);
// The held form of a name as chosen now: `name` completed, its last component as the name
// shown, its TrueName as the path. 0, or the DOS code of a directory on the way that is missing.
DosResult HoldSetFile(const std::string& name, SetFileName& file);
// The same for a name chosen in the file dialog: shown as the dialog shows it, held as the very
// file chosen (kAmbiguousName when the name typed fits several files only case-insensitively).
DosResult HoldSetFile(const FileChoice& choice, SetFileName& file);
// The file dialog for a set, offering the edited tile's set by its bare name. The dialog starts
// in that set's folder, so the name offered names that set, not a namesake in whatever folder
// the start or an earlier dialog left current; when the folder is gone it starts where it is.
FileChoice SelectSetFile(const std::string& title);

// Shows the set in the grid: its first 42 tiles, empty cells after them, its author under the
// grid; it becomes tileSetFile and displayedSetFile. The file is only read, so read-only sets
// can be shown. On a failure the disk error box reports it and nothing changes; answers
// whether the set was read. The pointer is the wristwatch while it reads; callers then put the
// pointer back for the region (PointerHide, PointerShowForRegion).
bool ReadTileSet(const SetFileName& file);
// R: asks for a set and reads it. The edited tile is not touched.
void ReadTileSetCommand();
// At start-up: the one command-line argument, completed, becomes chosenSetFile and is read. A
// set that does not exist yet is a new one: no error, the grid shows it with no tiles, and the
// first save creates it.
void ReadCommandLineSet();

// Copies grid position index + 1 (index 0..41) into the editor, after asking when the edited
// tile has unsaved changes; the tile then belongs to the displayed set at that position.
void LoadTileFromGrid(int index);
// The same without the question, for a caller that asked it already: the grid's cell becomes
// the edited tile. The caller takes the pointer off the screen.
void TakeTileFromGrid(int index);
// A press on the grid: the cell under the pointer, the gaps right of and below a cell counting
// for it.
void LoadTileFromGridAtPointer();
// Alt-L: asks for a position number and loads that grid cell.
void LoadTileCommand();

// Whether a plain file of that name exists (a DOS find with attribute 0: no directories,
// hidden or system entries).
bool FileExists(const std::string& fileName);

// S: saves the edited tile into a chosen set at a chosen position, or as the first tile of a
// new set.
void SaveTileCommand();

// Alt-S: exchanges two positions of the displayed set, on the screen and in its file.
void SwapTilesCommand();
// N: writes an author name into a chosen set's name field.
void AddNameCommand();
// Alt-D: deletes a chosen set after asking. When it is the set the grid shows, the grid shows
// empty cells and no author; when the edited tile belonged to it, the tile keeps its pixels,
// belongs to no set and counts as unsaved.
void DeleteTileSetCommand();

} // namespace kivrel
