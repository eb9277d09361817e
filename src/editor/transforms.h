// Flips, the quarter turn and one-pixel shifts of the tile's face. Each pushes an undo copy and
// reads the face as it was from undo slot 1; pixels outside the face are never touched.
#pragma once

namespace kivrel {

enum class FaceTransform : int {
    FlipLeftRight = 1,
    FlipTopBottom = 2,
    RotateClockwise = 3,
};

enum class ShiftDirection : int {
    Right = 1,
    Left = 2,
    Up = 3,
    Down = 4,
};

// Writes every face pixel through PlotAt, so tile and canvas change together.
void FlipRotate(FaceTransform kind);

// Moves the face content one pixel. The line leaving the face is lost; the line entering it
// takes the colour of the old face's corner pixel on that side. The pointer comes back as the
// pointing hand until it next moves.
void ShiftFace(ShiftDirection direction);

} // namespace kivrel
