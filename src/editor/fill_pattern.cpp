#include "editor/fill_pattern.h"

#include "editor/canvas.h"
#include "editor/screen_layout.h"
#include "editor/tool_colour_panels.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/pointer.h"

namespace kivrel {

bool PatternSet(TilePattern pattern, int x, int y)
{
    switch (pattern) {
    case TilePattern::Solid:
        return true;
    case TilePattern::Checker:
        return (x + y) % 2 == 0;
    case TilePattern::Dots25:
        return x % 2 == 0 && y % 2 == 0;
    case TilePattern::Dots12:
        // Two dots in every 4 x 4 cell, each on the other's diagonal.
        return (x % 4 == 0 && y % 4 == 0) || (x % 4 == 2 && y % 4 == 2);
    case TilePattern::HorizontalLines:
        return y % 2 == 0;
    case TilePattern::DiagonalLines:
        return (x + y) % 4 == 0;
    }
    return true;
}

int PatternColourAt(int x, int y)
{
    return PatternSet(editor.pattern, x, y) ? editor.currentColour : editor.otherColour;
}

const char* PatternName(TilePattern pattern)
{
    constexpr const char* kNames[kTilePatternCount]
        = { "solid", "checker", "25% dots", "12.5% dots", "horizontal lines", "diagonal lines" };
    return kNames[static_cast<int>(pattern)];
}

void CyclePatternCommand()
{
    editor.pattern
        = static_cast<TilePattern>((static_cast<int>(editor.pattern) + 1) % kTilePatternCount);
    ShowCurrentColour();
}

int PatternChanges(const TilePixels& tile, const TileMask& mask)
{
    int changes = 0;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) {
            const size_t at = size_t(y) * kTileSide + size_t(x);
            changes += mask[at] != 0 && tile[at] != PatternColourAt(x, y) ? 1 : 0;
        }
    return changes;
}

int PaintThroughPattern(const TileMask& mask)
{
    int changes = 0;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) {
            if (mask[size_t(y) * kTileSide + size_t(x)] == 0)
                continue;
            const int colour = PatternColourAt(x, y);
            if (GetTilePixel(x, y) != colour) {
                PlotAt(x, y, colour, false);
                ++changes;
            }
        }
    return changes;
}

void ShowPatternSample()
{
    const PointerHidden hidden(PointerShowForRegion);
    // The square's cells are those of tile pixels from (0, 0), as a fill would paint them.
    for (int y = 0; y < kPatternSampleSide; ++y)
        for (int x = 0; x < kPatternSampleSide; ++x)
            PutPixel(kPatternSampleLeft + x, kPatternSampleTop + y,
                editor.pattern == TilePattern::Solid ? Black : PatternColourAt(x, y));
}

} // namespace kivrel
