#include "editor/undo.h"

#include "editor/canvas.h"
#include "editor/screen_layout.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/pointer.h"

#include <cstdint>
#include <vector>

namespace kivrel {

namespace {

    std::vector<uint8_t> TileBlock()
    {
        return std::vector<uint8_t>(ImageSize(0, 0, kTileSide - 1, kTileSide - 1));
    }

    void CopyBlock(std::vector<uint8_t>& block, int fromY, int toY)
    {
        GetImage(
            kTileAreaX, fromY, kTileAreaX + kTileSide - 1, fromY + kTileSide - 1, block.data());
        PutImage(kTileAreaX, toY, block.data(), CopyPut);
    }

} // namespace

void PushUndo()
{
    // The copies are read with the pointer off the screen, wherever the caller left it.
    const PointerHidden hidden(PointerShowForRegion);
    // Oldest first, so that nothing is overwritten before it is copied.
    std::vector<uint8_t> block = TileBlock();
    CopyBlock(block, UndoSlotTop(2), UndoSlotTop(3));
    CopyBlock(block, UndoSlotTop(1), UndoSlotTop(2));
    CopyBlock(block, kTileAreaY, UndoSlotTop(1));
}

void RestoreUndo(int slot)
{
    if (slot < 1 || slot > kUndoSlotCount)
        return;
    const PointerHidden hidden(PointerShowForRegion);
    std::vector<uint8_t> block = TileBlock();
    CopyBlock(block, UndoSlotTop(slot), kTileAreaY);
    RenderCanvas();
}

} // namespace kivrel
