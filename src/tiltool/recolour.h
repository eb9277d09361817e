// Colours changed across a set's tiles: several pairs at once, so that 4:12 and 12:4 swap the
// two colours. One locked update of the set, keeping a version first, as every writing command.
#pragma once

#include "tileset/set_update.h"
#include "tiltool/tiltool.h"

#include <string>
#include <vector>

namespace kivrel {

struct ColourPair {
    int from = 0;
    int to = 0;
};

// Reads the colour arguments: "FROM TO" (two numbers 0..15), or any number of "FROM:TO". Answers
// "" with the pairs, or one line saying what is wrong (a colour named twice as FROM included).
std::string ParseColourPairs(const std::vector<std::string>& words, std::vector<ColourPair>& pairs);

// Every pixel of a FROM colour takes its TO colour in the listed tiles (every tile of the set
// when `tiles` is empty), all pairs applied at once to the pixels as they were. The author name
// in the first 21 bytes of a named set stays as it is. The output counts the pixels changed in
// each listed tile; a set in which nothing would change is not written at all.
TilOutcome RecolourSet(const std::string& setPath, const std::vector<ColourPair>& pairs,
    const std::vector<int>& tiles, Versioning versioning = Versioning::Keep);

} // namespace kivrel
