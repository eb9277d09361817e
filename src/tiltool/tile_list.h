// Tile positions as the command line names them: "1-12,15".
#pragma once

#include <string>
#include <vector>

namespace kivrel {

// Parses comma-separated positions and ascending ranges of positions 1..42, in the order
// given. Answers "" with the positions, or one line saying what is wrong (a position named
// twice included).
std::string ParseTileList(const std::string& text, std::vector<int>& positions);

// The positions as a list reads back: "3-5, 9".
std::string TileListText(const std::vector<int>& positions);

} // namespace kivrel
