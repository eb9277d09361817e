// Which tiles two sets hold differently.
#pragma once

#include "tiltool/tiltool.h"

#include <string>

namespace kivrel {

// One line a difference: the author names, and each position whose tile differs ("tile 5: 12
// pixels differ") or that only one set holds. Tile 1 is compared as shown, its name field
// black where it holds a name. With `pngPath`, and when some tile differs, a picture of the
// differing tiles, a row each: the first set's tile, the second's, and the pixels that differ
// in white on black. Status 0 when the sets hold the same, 1 when they differ, 2 when one
// cannot be read or the picture cannot be written.
TilOutcome DiffSets(
    const std::string& first, const std::string& second, const std::string& pngPath);

} // namespace kivrel
