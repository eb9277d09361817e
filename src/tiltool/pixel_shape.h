// The game's pixel shape: its 640 x 350 screen filled a 4:3 monitor, so each pixel was 48/35
// (about 1.37) times taller than wide. Pictures written with that shape look in another program
// as they will in the game.
#pragma once

#include "tiltool/tiltool.h"

#include <cstdint>
#include <vector>

namespace kivrel {

// Each picture pixel becomes a block this many pixels wide and tall (nearest neighbour).
struct PixelShape {
    int width = 1;
    int height = 1;
};

// Square pixels K x K: --scale K.
inline PixelShape SquareShape(int scale) { return { scale, scale }; }
// The game's shape at K pixels across: K x (K * 48 / 35, rounded). K is at least 2, where the
// shape can first differ from a square one (2 x 3); 3 x 4 is --aspect's default.
PixelShape AspectShape(int scale);
constexpr int kAspectMinScale = 2;
constexpr int kAspectDefaultScale = 3;

// The picture with every pixel as a block of the shape.
std::vector<uint8_t> ShapePixels(
    const std::vector<uint8_t>& pixels, int width, int height, PixelShape shape);

} // namespace kivrel
