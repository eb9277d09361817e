// What the game would stumble over in a set, or what looks like a slip.
#pragma once

#include "tiltool/tiltool.h"

#include <string>

namespace kivrel {

struct CheckOptions {
    bool duplicates = false; // also compare every pair of tiles
    int threshold = 0; // pairs differing in at most this many pixels are reported
};

// One line a finding, each starting with the set's name: a length that is not whole records,
// more than 42 records, a name field that is not printable text followed by zero bytes (and
// not all zero), empty tiles, and with `duplicates` pairs of tiles that are identical or differ
// in at most `threshold` pixels (identical ones as groups) (tile 1's name field counts as black
// when it holds a name). Status 0 with nothing found, 1 with findings, 2 when the set cannot be
// read.
TilOutcome CheckSet(const std::string& setPath, const CheckOptions& options);

} // namespace kivrel
