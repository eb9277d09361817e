// The editor's 16 colours for other drawing programs.
#pragma once

#include "tiltool/tiltool.h"

#include <string>

namespace kivrel {

// Writes the palette in the format its name ends in: .gpl (GIMP palette), .hex (one RRGGBB a
// line), .pal (JASC palette), .act (Adobe colour table, 772 bytes) or .png (16 x 1 swatch,
// colour i at x = i). Any other ending is refused.
TilOutcome WritePaletteFile(const std::string& path);

// Whether WritePaletteFile knows the path's ending.
bool KnownPaletteFormat(const std::string& path);

} // namespace kivrel
