// Faces that players may take for one another on a board: the same face flipped or turned,
// faces that differ in only a few pixels, and faces whose colours become the same under one of
// the colour-vision simulations (platform/present/colour_vision.h).
//
// Only the face (tile pixels x 5..38, y 1..34) is compared: the raised edge around it is the
// same on every tile of a set.
#pragma once

#include "platform/graphics.h"
#include "tileset/board.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kivrel {

// Two of the 16 colours merge under a view when their CIE76 distance there is at most this.
// It takes in the classic confusions: red with dark green under protanopia (8.9), bright red
// with green under deuteranopia (9.0); with normal vision no two of the 16 come closer than 28.
constexpr double kLookAlikeDistance = 10.0;
// Faces that differ in at most this many pixels (of 1156) look the same at a glance.
constexpr int kNearTwinPixels = 12;
// The views whose merged colours are looked for.
constexpr std::array<ColourVision, 3> kLookAlikeVisions { ColourVision::Protanopia,
    ColourVision::Deuteranopia, ColourVision::Tritanopia };

// How a face is turned or flipped; None leaves it as it is.
enum class FaceTurn : uint8_t {
    None,
    FlipLeftRight,
    FlipTopBottom,
    QuarterClockwise,
    Half,
    QuarterAnticlockwise,
    // Mirrored along the diagonal from top left to bottom right, and along the other one.
    FlipDiagonal,
    FlipAntiDiagonal,
};
constexpr int kFaceTurnCount = 8;

// "flipped left to right", "turned a quarter clockwise", ...; "as it is" for None.
std::string FaceTurnText(FaceTurn turn);
// A short name for JSON: "none", "flip-left-right", "quarter-clockwise", ...
std::string FaceTurnName(FaceTurn turn);

// The colours (a < b, editor colour indices) that merge under one view.
struct ColourMerge {
    ColourVision vision;
    std::vector<std::pair<int, int>> colours;
};

struct LookAlikePair {
    int first = 0, second = 0; // indices into the faces compared, first < second
    // The turn of the second face that brings it nearest to the first, and how many face
    // pixels still differ then; only meaningful when `near` holds.
    FaceTurn turn = FaceTurn::None;
    int pixelsApart = 0;
    bool near = false; // pixelsApart <= kNearTwinPixels
    // The views under which every pixel where the two faces differ has colours that merge.
    std::vector<ColourMerge> merges;
};

// The 16 x 16 table of colours that merge under a view at `distance` (each colour with itself).
using MergeTable = std::array<std::array<bool, 16>, 16>;
MergeTable MergingColours(ColourVision vision, double distance);

// Every pair of faces that look alike, by first face then second.
std::vector<LookAlikePair> FindLookAlikes(
    const std::vector<FacePixels>& faces, double distance = kLookAlikeDistance);

} // namespace kivrel
