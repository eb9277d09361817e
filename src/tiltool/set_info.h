// What a set holds, as lines for people or as JSON for programs.
#pragma once

#include "tiltool/tiltool.h"

#include <string>

namespace kivrel {

// The lines "file:", "tiles:", "author:", "size:", "trailing bytes:", "empty tiles:", and
// "unused tiles beyond 42:" for a longer set, each ending in a line feed. A tile is empty when
// all its pixels are one colour; tile 1's name field counts as black when it holds a name.
TilOutcome DescribeSet(const std::string& setPath);

// The same as one JSON object, its keys always present and in this order: "file", "tiles",
// "author" (null when none), "size", "trailingBytes", "recordsBeyond42", "emptyTiles" (the
// positions), and "tileInfo": for each tile its "position", "empty" and "colours" (the colour
// indices it uses, ascending). No line feed at the end.
TilOutcome DescribeSetJson(const std::string& setPath);

} // namespace kivrel
