// kivrel-til check --look-alike: faces of a set that players may take for one another
// (tileset/look_alike.h), named pair by pair with the reason.
#pragma once

#include "tiltool/tiltool.h"

#include <string>

namespace kivrel {

// One line a pair, starting with the set's name: "tiles 3 and 7: the same face flipped left to
// right", "... differ in 4 pixels", "... the same under deuteranopia (bright red and green
// merge)". With `json`, one object: {"file", "lookAlikes": [{"tiles", "turn", "pixelsApart",
// "near", "visions": [{"vision", "colours": [[a, b], ...]}]}]}. Colours merge at `distance`
// (CIE76). Status 0 with none found, 1 with some, 2 when the set cannot be read.
TilOutcome CheckLookAlikes(const std::string& setPath, double distance, bool json);

} // namespace kivrel
