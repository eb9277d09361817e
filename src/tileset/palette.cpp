#include "tileset/palette.h"

namespace kivrel {

std::array<int, 16> PaletteTable {};

void SetupPalette()
{
    for (int i = 0; i < 16; ++i) {
        SetPalette(i, EditorPalette[static_cast<size_t>(i)]);
        PaletteTable[static_cast<size_t>(i)] = EditorPalette[static_cast<size_t>(i)];
    }
}

void ResetPaletteTable() { PaletteTable.fill(0); }

Rgb EditorColour(int index)
{
    return EgaValueToRgb(EditorPalette[static_cast<size_t>(index & 15)]);
}

} // namespace kivrel
