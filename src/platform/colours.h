// The 16 colours of the editor's palette by name, in colour index order. The palette itself (the
// EGA value each index shows) is set by the editor's SetupPalette; drawing names its colours by
// these values: SetColor(White), SetFillStyle(SolidFill, DarkGrey).
#pragma once

namespace kivrel {

enum Colour : int {
    Black = 0,
    Blue = 1,
    DarkGreen = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    Green = 10,
    BrightCyan = 11,
    BrightRed = 12,
    BrightMagenta = 13,
    Yellow = 14,
    White = 15,
};

} // namespace kivrel
