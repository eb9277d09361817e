// kivrel-til board: a set dealt on a board, the picture the editor's board view shows for the
// same deal, for sharing a set with those who have not installed it.
#pragma once

#include "platform/graphics.h"
#include "tileset/board.h"
#include "tileset/tilerecord.h"
#include "tiltool/pixel_shape.h"
#include "tiltool/tiltool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

struct BoardPictureOptions {
    std::string board; // a board's name (as the view lists them) or a board file; "": the first
    uint32_t seed = 0; // the deal, as the view's title numbers it
    PixelShape shape;
    ColourVision vision = ColourVision::Normal;
};

// The set's faces as the editor's grid shows them: its tiles in position order, tile 1's name
// field black, any tile drawn as an empty cell left out.
std::vector<FacePixels> GridFacesOf(const TileSetContents& set);

// The board a --board value names: a file when one is there by that name, else the board of
// that name or file name (without ".board", in any case) among those found (board_files.h).
// Answers "" or one line.
std::string FindBoard(const std::string& wanted, Board& board);

// Writes the 640 x 350 picture, each pixel as a block of the shape, in the view's colours.
TilOutcome WriteBoardPicture(
    const std::string& setPath, const std::string& outPath, const BoardPictureOptions& options);

} // namespace kivrel
