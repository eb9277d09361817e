// A set laid out as the game lays it: tiles at their real size on a board of layers, every face
// dealt an even number of times, drawn as one 640 x 350 picture of colour indices. The editor's
// board view and kivrel-til's board pictures are both drawn here, so the two never differ.
//
// A board file is plain text, one character per half-tile step across and one line per
// half-tile step down, so that a tile can sit between two others:
//
//     # A comment: a line starting with '#'.
//     name Pyramid          (optional, before the first layer: the board's name)
//     layer                 (each "layer" line starts the next layer up, the first the bottom)
//     X.X.X.X.
//     ........
//     X.X.X.X.
//
// In a layer's rows, 'X' (or 'x') marks the top-left corner of a tile and '.' or a blank marks
// nothing; a tile covers its own step and the step to its right, on its row and the row below.
// Tiles of one layer may not overlap. A board holds an even number of tiles, at least 2, in at
// most 16 layers, and must fit the 640 x 350 screen once drawn.
#pragma once

#include "platform/graphics.h"
#include "tileset/tilerecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivrel {

// A half-tile step in pixels, and how far each layer lies up and right of the one below: the
// width of the raised edge a tile has on its left and below its face.
constexpr int kBoardStep = kTileSide / 2;
constexpr int kBoardLift = 5;
constexpr int kBoardMaxLayers = 16;
constexpr size_t kBoardFileMaxBytes = 64 * 1024;
constexpr size_t kBoardNameMaxLength = 32;

// Where a tile lies: its top-left corner in half-tile steps, and its layer (0 the bottom).
struct BoardPlace {
    int column = 0;
    int row = 0;
    int layer = 0;
    bool operator==(const BoardPlace&) const = default;
};

struct Board {
    std::string name;
    // Bottom layer first; within a layer by row, then by column. Drawn in this order, so that
    // every tile of a higher layer covers those below it.
    std::vector<BoardPlace> places;
};

// Reads a board file's text into `board`. Answers "" or one line saying what is wrong, with the
// line (and column) it is on: a character that is not part of a board, tiles of one layer
// overlapping, an odd number of tiles, a board too large for the screen.
std::string ParseBoard(std::string_view text, Board& board);

// The top-left screen pixel of a place once the board is centred on the screen.
struct BoardOrigin {
    int x = 0;
    int y = 0;
};
std::vector<BoardOrigin> PlaceBoard(const Board& board);

// Which face lies on each place: face indices 0 .. faceCount - 1, one a place, each face dealt
// an even number of times. With at least as many pairs as faces every face is dealt, the pairs
// shared out as evenly as they go; with fewer, as many faces as there are pairs are chosen, a
// pair each; `keep` (a face index, or -1 for none) is then always among them, so that the tile
// being edited is on the board. The same seed always gives the same deal. Empty when there is
// no face.
std::vector<int> DealFaces(size_t placeCount, int faceCount, uint32_t seed, int keep = -1);

// A tile's 1600 colour indices, rows top first, as the grid shows it.
using FacePixels = std::array<uint8_t, kTileSide * kTileSide>;

// Whether a tile is drawn as the grid draws a position that holds no tile: black inside a
// brown outline. Such a tile has no face to deal.
bool LooksLikeEmptyCell(const FacePixels& tile);

// The colour of a frame drawn on a place's outermost pixels, as part of its tile (a higher
// layer covers it as it covers the tile); 0 for none.
using PlaceFrames = std::vector<uint8_t>;

// The board on a black screen: each place's face (faces[dealt[i]]) at its place, in the board's
// order, with its frame if `frames` (one a place, or empty) gives one.
void DrawBoard(const Board& board, const std::vector<FacePixels>& faces,
    const std::vector<int>& dealt, const PlaceFrames& frames, uint8_t* screen);

} // namespace kivrel
