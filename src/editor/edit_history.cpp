#include "editor/edit_history.h"

#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "history/journal_retry.h"
#include "history/journaled_history.h"
#include "platform/colours.h"
#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "tileset/tilerecord.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <memory>
#include <optional>

namespace kivrel {

namespace {

    // Named in every journal's header, so that another version that cannot read it can say
    // whose it is.
    constexpr const char* kJournalWriter = "Kivrel " KIVREL_VERSION;

    JournaledHistory history;
    // The journal this editor holds, made at the first step; none before that, or without a
    // state directory.
    std::unique_ptr<JournalFile> journal;
    // A write into the journal failed: it lacks records, so the next one is written anew, whole,
    // when the retry says it is time.
    JournalRetry retry;
    // A failing journal is reported once; the editor goes on without it until it works again.
    bool journalFailureShown = false;

    std::string& JournalDirectorySetting()
    {
        static std::string dir;
        return dir;
    }

    // Room enough for the journal written anew, with some to spare.
    uint64_t JournalBytesNeeded()
    {
        return uint64_t(history.History().MemoryUsed()) + (uint64_t(64) << 10);
    }

    void ReportJournalFailure(DosResult code)
    {
        retry.Failed(!JournalRoomFor(JournalDirectorySetting(), JournalBytesNeeded()));
        if (journalFailureShown)
            return;
        journalFailureShown = true;
        const PointerHidden hidden(PointerShowForRegion);
        MessageBox(160, 140, Yellow, "Crash journal not kept: " + code.Text());
        // The box leaves its own pointer drawn: taken off, so that the guard draws the main
        // screen's in its place rather than over it.
        PointerHide(pointer.pointerX, pointer.pointerY);
    }

    // A new journal holding the whole history; the old one, if any, is removed only once the new
    // one is on the disk, so a crash in between always leaves one that replays.
    void StartNewJournal()
    {
        auto fresh = std::make_unique<JournalFile>();
        DosResult result = fresh->Create(JournalDirectory());
        history.BeginJournal(kJournalWriter);
        if (result.Ok())
            result = fresh->Append(history.Pending());
        history.ClearPending();
        if (result.Ok() && journal)
            result = fresh->Sync();
        if (result.Failed()) {
            // The journal that could not be written goes; its failure is the one told.
            if (fresh->IsOpen())
                static_cast<void>(fresh->Remove());
            ReportJournalFailure(result);
            return;
        }
        // An old journal that cannot be removed stays behind and is offered as work left at the
        // next start: nothing is lost, and the new journal goes on all the same.
        if (journal)
            static_cast<void>(journal->Remove());
        journal = std::move(fresh);
        journal->SyncSoon();
        retry.Succeeded();
    }

    // Puts what the history recorded since the last call into the journal.
    void WriteJournal()
    {
        const TileHistory& whole = history.History();
        if (JournalDirectorySetting().empty()
            || (!journal && whole.UndoCount() + whole.RedoCount() == 0 && !history.StrokeOpen())) {
            history.ClearPending();
            return;
        }
        if (history.Pending().empty())
            return;
        if (retry.Failing()) {
            // The records are in the history; the journal written anew will hold them.
            history.ClearPending();
            const bool room = retry.WaitsForRoom()
                && JournalRoomFor(JournalDirectorySetting(), JournalBytesNeeded());
            if (retry.Due(room))
                StartNewJournal();
            return;
        }
        if (!journal || history.JournalOutgrown(journal->Length())) {
            StartNewJournal();
            return;
        }
        DosResult result = journal->Append(history.Pending());
        history.ClearPending();
        if (result.Ok())
            result = journal->TakeSyncError();
        if (result.Failed()) {
            ReportJournalFailure(result);
            return;
        }
        journal->SyncSoon();
    }

    TileContext EditorContext()
    {
        return { editor.tileSetFile.name, editor.tileSetFile.path, editor.currentTileNumber };
    }

    // Whether the pointer's picture covers any pixel of the tile area.
    bool PointerOverTile()
    {
        return pointer.pointerDrawn && pointer.pointerX < kTileAreaX + kTileSide
            && pointer.pointerX + kPointerSize > kTileAreaX
            && pointer.pointerY < kTileAreaY + kTileSide
            && pointer.pointerY + kPointerSize > kTileAreaY;
    }

    // The tile area and the canvas made to show `tile`. Callers hide the pointer.
    void PaintTile(const TilePixels& tile)
    {
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                PutTilePixel(x, y, tile[size_t(y) * kTileSide + size_t(x)]);
        RenderCanvas();
    }

    // The screen made to show the history's tile; with `withContext`, the editor takes the
    // history's set and position too (the step crossed a load).
    void ShowHistoryTile(bool withContext)
    {
        {
            const PointerHidden hidden(PointerShowForRegion);
            PaintTile(history.History().Tile());
            if (withContext) {
                const TileContext& context = history.History().Context();
                editor.tileSetFile = { context.setName, context.setPath };
                editor.currentTileNumber = context.position;
                if (context.position > 0)
                    ShowImageLabel(context.setName, context.position);
                else
                    ShowImageLabel("<none>", 0);
            }
        }
        editor.tileDirty = history.History().Unsaved();
    }

    void Step(bool (JournaledHistory::*move)())
    {
        const TileContext before = history.History().Context();
        if (!(history.*move)()) {
            Beep();
            return;
        }
        WriteJournal();
        ShowHistoryTile(!(history.History().Context() == before));
    }

} // namespace

void ResetEditHistory()
{
    // The journal of an earlier run in this process stays where it is, as after a crash.
    journal.reset();
    history = JournaledHistory();
    retry = JournalRetry();
    journalFailureShown = false;
}

void KeepJournalsIn(const std::string& stateDirectory)
{
    JournalDirectorySetting() = stateDirectory.empty() ? "" : stateDirectory + "/journals";
}

const std::string& JournalDirectory() { return JournalDirectorySetting(); }

void StartEditHistory()
{
    history.Reset(ScreenTile(), EditorContext(), editor.tileDirty);
    WriteJournal();
}

void ResumeEditHistory(std::unique_ptr<JournalFile> held, uint64_t goodBytes,
    const std::vector<uint8_t>& carryOn, TileHistory resumed, bool writeAnew)
{
    // One that cannot be removed stays behind and is offered at the next start: nothing lost.
    if (journal)
        static_cast<void>(journal->Remove());
    journal = std::move(held);
    retry = JournalRetry();
    // A journal that cannot be carried on (one that may only be read, say) is written anew too.
    const bool carried = journal && !writeAnew && journal->CutTo(goodBytes).Ok();
    history.ContinueFrom(std::move(resumed), carried ? carryOn : std::vector<uint8_t>());
    if (carried) {
        WriteJournal();
        journal->SyncSoon();
    } else {
        StartNewJournal();
    }
    ShowHistoryTile(true);
}

void ShowOfferedTile(const TilePixels& tile)
{
    const PointerHidden hidden(PointerShowForRegion);
    PaintTile(tile);
}

void ShowEditedTile()
{
    const PointerHidden hidden(PointerShowForRegion);
    PaintTile(history.History().Tile());
}

void RemoveEditJournal()
{
    // One that cannot be removed stays behind and is offered at the next start: nothing lost.
    if (journal)
        static_cast<void>(journal->Remove());
    journal.reset();
}

TilePixels ScreenTile()
{
    // Hiding the pointer only where it covers the tile spares the screen a redraw on every step.
    std::optional<PointerHidden> hidden;
    if (PointerOverTile())
        hidden.emplace(PointerShowForRegion);
    TilePixels tile;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x)
            tile[size_t(y) * kTileSide + size_t(x)] = uint8_t(GetTilePixel(x, y));
    return tile;
}

void RecordStrokeSoFar()
{
    // While the journal fails, the stroke waits for its step like any other change.
    if (JournalDirectorySetting().empty() || retry.Failing())
        return;
    if (history.RecordStroke(ScreenTile()))
        WriteJournal();
}

void RecordTileStep()
{
    history.Record(ScreenTile());
    WriteJournal();
}

void RecordTileLoad()
{
    history.RecordLoad(ScreenTile(), EditorContext(), editor.tileDirty);
    WriteJournal();
}

void MarkTileSaved()
{
    history.MarkSaved(EditorContext());
    WriteJournal();
}

void FollowTileContext(bool saveKept)
{
    history.Relocate(EditorContext(), saveKept);
    WriteJournal();
}

void UndoTileStep() { Step(&JournaledHistory::Undo); }

void RedoTileStep() { Step(&JournaledHistory::Redo); }

const TileHistory& EditHistory() { return history.History(); }

const std::string& EditJournalPath()
{
    static const std::string none;
    return journal ? journal->Path() : none;
}

} // namespace kivrel
