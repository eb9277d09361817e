// The work of kivrel-til, tile sets on the command line: what a set holds, a set or one tile
// as a PNG picture, and a PNG picture written back as one tile. The program file only reads
// its command line; each command here answers an outcome, with one line that says why when
// it failed. No command ever leaves a file half written: pictures are written whole through a
// temporary file, and a set changes only through the locked, atomic set update the editor's
// saves use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kivrel {

struct TilOutcome {
    int status = 0; // 0, or 1 when the work failed
    std::string message; // when it failed: one line, without the program's name
};

// The lines "file:", "tiles:", "author:", "size:" and "trailing bytes:", and "unused tiles
// beyond 42:" for a longer set, each ending in a line feed.
TilOutcome DescribeSet(const std::string& setPath, std::string& report);

// Writes the set as one 16-colour indexed PNG laid out like the editor's grid (tile 0), or
// tile 1..42 alone as 40 x 40 pixels exactly as stored. An output that exists and is not a
// regular file, or that is the set itself, is refused.
TilOutcome ExportSet(const std::string& setPath, const std::string& pngPath, int tile);

// Writes a 40 x 40 picture as tile 1..42 of the set, creating the set or extending it with
// black tiles. Tile 1 keeps the set's author name field unless `replaceName`.
TilOutcome ImportTile(
    const std::string& pngPath, const std::string& setPath, int tile, bool replaceName);

// A tile picture from a PNG stream: 40 x 40, every pixel one of the editor's 16 colours
// exactly and fully opaque (a 16-bit sample must be the 8-bit one times 257). Answers "" or
// one line naming `name` (given as shown, see ShownArgument). A picture of another size is
// refused before its pixels are decoded.
std::string DecodeTilePng(FILE* stream, const std::string& name, uint8_t* pixels40x40);

// An argument as a message shows it: printable text as it is, any other byte as \xNN, a
// backslash doubled, and no more than 200 characters, the rest cut with "...".
std::string ShownArgument(const std::string& text);

} // namespace kivrel
