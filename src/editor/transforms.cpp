#include "editor/transforms.h"

#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "editor/undo.h"
#include "platform/graphics.h"
#include "ui/pointer.h"

namespace kivrel {

namespace {

    // The tile as it was before the transform, read back from undo slot 1.
    int OldPixel(int tileX, int tileY)
    {
        return GetPixel(kTileAreaX + tileX, UndoSlotTop(1) + tileY);
    }

    int TransformSource(FaceTransform kind, int x, int y)
    {
        switch (kind) {
        case FaceTransform::FlipLeftRight:
            return OldPixel(kFaceLeft + kFaceRight - x, y);
        case FaceTransform::FlipTopBottom:
            return OldPixel(x, kFaceTop + kFaceBottom - y);
        case FaceTransform::RotateClockwise:
            // A quarter turn about the face's centre (21.5, 17.5).
            return OldPixel(y + 4, 39 - x);
        }
        return OldPixel(x, y);
    }

    int ShiftSource(ShiftDirection direction, int x, int y)
    {
        switch (direction) {
        case ShiftDirection::Right:
            return OldPixel(x - 1, y);
        case ShiftDirection::Left:
            return OldPixel(x + 1, y);
        case ShiftDirection::Up:
            return OldPixel(x, y + 1);
        case ShiftDirection::Down:
            return OldPixel(x, y - 1);
        }
        return OldPixel(x, y);
    }

    // The face line the shift left empty, filled with the colour of the old corner beside it.
    struct EnteringLine {
        int colourX, colourY; // a tile pixel already written, holding the old corner's colour
        int x1, y1, x2, y2;
    };

    EnteringLine EnteringLineOf(ShiftDirection direction)
    {
        switch (direction) {
        case ShiftDirection::Right:
            return { kFaceLeft + 1, kFaceTop, kFaceLeft, kFaceTop, kFaceLeft, kFaceBottom };
        case ShiftDirection::Left:
            return { kFaceRight - 1, kFaceTop, kFaceRight, kFaceTop, kFaceRight, kFaceBottom };
        case ShiftDirection::Up:
            return { kFaceLeft, kFaceBottom - 1, kFaceLeft, kFaceBottom, kFaceRight, kFaceBottom };
        case ShiftDirection::Down:
            return { kFaceLeft, kFaceTop + 1, kFaceLeft, kFaceTop, kFaceRight, kFaceTop };
        }
        return {};
    }

} // namespace

void FlipRotate(FaceTransform kind)
{
    const PointerHidden hidden(PointerShowForRegion);
    PushUndo();
    for (int x = kFaceLeft; x <= kFaceRight; ++x)
        for (int y = kFaceTop; y <= kFaceBottom; ++y)
            PlotAt(x, y, TransformSource(kind, x, y), false);
    editor.tileDirty = true;
}

void ShiftFace(ShiftDirection direction)
{
    const PointerHidden hidden(PointingHandPointer);
    PushUndo();
    for (int x = kFaceLeft; x <= kFaceRight; ++x)
        for (int y = kFaceTop; y <= kFaceBottom; ++y)
            PutTilePixel(x, y, ShiftSource(direction, x, y));
    const EnteringLine line = EnteringLineOf(direction);
    SetColor(GetTilePixel(line.colourX, line.colourY));
    Line(kTileAreaX + line.x1, kTileAreaY + line.y1, kTileAreaX + line.x2, kTileAreaY + line.y2);
    RenderCanvas();
    editor.tileDirty = true;
}

} // namespace kivrel
