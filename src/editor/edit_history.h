// The edited tile's history put to work in the editor: the tile on the screen is recorded after
// every change, and undoing or redoing a step puts the tile, its canvas, its set, its position
// and its unsaved mark back as they were after that step.
//
// The history keeps its own copy of the tile and is never read back from a screen that holds a
// pointer picture. The three undo slots below the tile are not touched: they keep their rules.
#pragma once

#include "history/tile_history.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kivrel {

class JournalFile;

// A history with no steps (the program's defaults). A journal held by an earlier run in this
// process is let go and left behind, as a crash would leave it.
void ResetEditHistory();

// The history is kept in a journal in "<stateDirectory>/journals", made at the first step and
// written after every change, so that a crash loses nothing older than a moment; an empty
// directory keeps no journal. Set before the program runs; it outlasts ResetEditHistory.
void KeepJournalsIn(const std::string& stateDirectory);
const std::string& JournalDirectory();
// The journal this editor holds; empty when none.
const std::string& EditJournalPath();
// Carries on with a history replayed from a journal left behind, which `held` holds (empty when
// the journal was set aside): cut to its first `goodBytes` and followed by the replay's
// `carryOn`, it becomes this editor's journal. With `writeAnew` (the history was corrected after
// the replay), or when it cannot be carried on, a new journal takes the whole history and the
// held one goes once that is written. The screen shows the history's tile with its set,
// position and unsaved mark; a journal that cannot be written is reported as at any change.
void ResumeEditHistory(std::unique_ptr<JournalFile> held, uint64_t goodBytes,
    const std::vector<uint8_t>& carryOn, TileHistory resumed, bool writeAnew);
// A tile offered after a crash, shown on the small tile and the canvas behind the question
// without becoming the edited tile; ShowEditedTile puts the edited tile back there.
void ShowOfferedTile(const TilePixels& tile);
void ShowEditedTile();
// A normal quit: the journal goes, as nothing in it is needed any more.
void RemoveEditJournal();
// The history starts at the tile on the screen, with the editor's set, position and mark.
void StartEditHistory();

// The tile on the screen as colour indices, read with the pointer off it.
TilePixels ScreenTile();

// One step when the tile on the screen differs from the history's tile; nothing otherwise. It
// also ends a freehand stroke: the stroke is this step.
void RecordTileStep();
// A freehand stroke is being drawn: what it changed since the last call goes to the journal
// now, so that a crash loses at most what was drawn since, yet it becomes no step before
// RecordTileStep.
void RecordStrokeSoFar();
// Another tile was taken for editing (a load, New, an import): one step with the editor's set,
// position and unsaved mark, so that undoing it brings the tile before back with its own.
void RecordTileLoad();
// The tile as it is now was saved into the editor's set at its position.
void MarkTileSaved();
// The tile now belongs to the editor's set and position with no change of its own: its place was
// swapped in the set (`saveKept`), or its set was deleted (not).
void FollowTileContext(bool saveKept);

// Ctrl-Z and Ctrl-Y: take back the newest step or do again the last one taken back; a beep past
// either end.
void UndoTileStep();
void RedoTileStep();

const TileHistory& EditHistory();

} // namespace kivrel
