#include "editor/edit_history.h"

#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "tileset/tilerecord.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <optional>

namespace kivrel {

namespace {

    TileHistory history;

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

    // The screen made to show the history's tile; with `withContext`, the editor takes the
    // history's set and position too (the step crossed a load).
    void ShowHistoryTile(bool withContext)
    {
        {
            const PointerHidden hidden(PointerShowForRegion);
            const TilePixels& tile = history.Tile();
            for (int y = 0; y < kTileSide; ++y)
                for (int x = 0; x < kTileSide; ++x)
                    PutTilePixel(x, y, tile[size_t(y) * kTileSide + size_t(x)]);
            RenderCanvas();
            if (withContext) {
                const TileContext& context = history.Context();
                editor.tileSetFile = { context.setName, context.setPath };
                editor.currentTileNumber = context.position;
                if (context.position > 0)
                    ShowImageLabel(context.setName, context.position);
                else
                    ShowImageLabel("<none>", 0);
            }
        }
        editor.tileDirty = history.Unsaved();
    }

    void Step(bool (TileHistory::*move)())
    {
        const TileContext before = history.Context();
        if (!(history.*move)()) {
            Beep();
            return;
        }
        ShowHistoryTile(!(history.Context() == before));
    }

} // namespace

void ResetEditHistory() { history = TileHistory(); }

void StartEditHistory() { history.Reset(ScreenTile(), EditorContext(), editor.tileDirty); }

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

void RecordTileStep() { history.Record(ScreenTile()); }

void RecordTileLoad() { history.RecordLoad(ScreenTile(), EditorContext(), editor.tileDirty); }

void MarkTileSaved() { history.MarkSaved(EditorContext()); }

void FollowTileContext(bool saveKept) { history.Relocate(EditorContext(), saveKept); }

void UndoTileStep() { Step(&TileHistory::Undo); }

void RedoTileStep() { Step(&TileHistory::Redo); }

const TileHistory& EditHistory() { return history; }

} // namespace kivrel
