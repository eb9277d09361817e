// The face transforms, called directly on a blank main screen.
#include "editor_fixture.h"

#include "editor/transforms.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace kivrel::testing {
namespace {

    // Tile pixel (x, y) after each transform, from the pixel of the tile before.
    struct TransformCase {
        const char* name;
        std::function<void()> run;
        std::function<int(const Tile& old, int x, int y)> expected;
    };

    int Old(const Tile& old, int x, int y) { return old[y][x]; }

    const TransformCase kTransforms[] = {
        { "flip left to right", [] { FlipRotate(FaceTransform::FlipLeftRight); },
            [](const Tile& o, int x, int y) { return Old(o, 43 - x, y); } },
        { "flip top to bottom", [] { FlipRotate(FaceTransform::FlipTopBottom); },
            [](const Tile& o, int x, int y) { return Old(o, x, 35 - y); } },
        { "rotate clockwise", [] { FlipRotate(FaceTransform::RotateClockwise); },
            [](const Tile& o, int x, int y) { return Old(o, y + 4, 39 - x); } },
        // The line entering the face takes the old corner's colour on that side.
        { "shift right", [] { ShiftFace(ShiftDirection::Right); },
            [](const Tile& o, int x, int y) { return x == 5 ? Old(o, 5, 1) : Old(o, x - 1, y); } },
        { "shift left", [] { ShiftFace(ShiftDirection::Left); },
            [](const Tile& o, int x, int y) {
                return x == 38 ? Old(o, 38, 1) : Old(o, x + 1, y);
            } },
        { "shift up", [] { ShiftFace(ShiftDirection::Up); },
            [](const Tile& o, int x, int y) {
                return y == 34 ? Old(o, 5, 34) : Old(o, x, y + 1);
            } },
        { "shift down", [] { ShiftFace(ShiftDirection::Down); },
            [](const Tile& o, int x, int y) { return y == 1 ? Old(o, 5, 1) : Old(o, x, y - 1); } },
    };

    class TransformTest : public EditorTest { };

    // A random tile whose four face corners hold four different colours, so that taking a
    // colour from the wrong corner shows.
    Tile TileWithDistinctCorners(std::mt19937& random)
    {
        Tile tile = RandomTile(random);
        std::array<uint8_t, 16> colours {};
        for (int i = 0; i < 16; ++i)
            colours[size_t(i)] = uint8_t(i);
        std::shuffle(colours.begin(), colours.end(), random);
        tile[1][5] = colours[0];
        tile[1][38] = colours[1];
        tile[34][5] = colours[2];
        tile[34][38] = colours[3];
        return tile;
    }

    TEST_F(TransformTest, EachMapsTheFaceAndLeavesTheRest)
    {
        std::mt19937 random(11);
        for (const auto& c : kTransforms) {
            const Tile before = TileWithDistinctCorners(random);
            WriteTile(before);
            editor.cursorX = 7;
            editor.cursorY = 9;
            editor.currentColour = 12;
            editor.tileDirty = false;
            c.run();
            const Tile after = ReadTile();
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(after[y][x], InFace(x, y) ? c.expected(before, x, y) : before[y][x])
                        << c.name << " at " << x << "," << y;
            EXPECT_EQ(ReadUndoSlot(1), before) << c.name << ": one undo copy of the tile before";
            EXPECT_EQ(CanvasMismatch(), "") << c.name;
            EXPECT_TRUE(editor.tileDirty) << c.name;
            EXPECT_EQ(editor.cursorX, 7) << c.name;
            EXPECT_EQ(editor.cursorY, 9) << c.name;
            EXPECT_EQ(editor.currentColour, 12) << c.name;
        }
    }

    TEST_F(TransformTest, FlipsTwiceAndRotationFourTimesRestoreTheFace)
    {
        std::mt19937 random(3);
        const Tile before = RandomTile(random);
        const std::pair<FaceTransform, int> rounds[] = { { FaceTransform::FlipLeftRight, 2 },
            { FaceTransform::FlipTopBottom, 2 }, { FaceTransform::RotateClockwise, 4 } };
        for (const auto& [kind, times] : rounds) {
            WriteTile(before);
            for (int i = 0; i < times; ++i)
                FlipRotate(kind);
            EXPECT_EQ(ReadTile(), before) << static_cast<int>(kind);
        }
    }

    TEST_F(TransformTest, RotatingTheTopRowMakesItTheRightColumn)
    {
        // A white face with a red top row.
        SetFillStyle(SolidFill, 15);
        Bar(2 + 5, 21 + 1, 2 + 38, 21 + 34);
        SetFillStyle(SolidFill, 4);
        Bar(2 + 5, 21 + 1, 2 + 38, 21 + 1);
        FlipRotate(FaceTransform::RotateClockwise);
        for (int y = 1; y <= 34; ++y) {
            EXPECT_EQ(GetTilePixel(38, y), 4) << y;
            EXPECT_EQ(GetTilePixel(37, y), 15) << y;
        }
        EXPECT_EQ(GetTilePixel(5, 1), 15);
    }

    TEST_F(TransformTest, BlankTileEdgeSurvivesEveryTransform)
    {
        const Tile blank = ReadTile();
        for (const auto& c : kTransforms) {
            editor.tileDirty = false;
            c.run();
            EXPECT_EQ(ReadTile(), blank) << c.name << ": the blank face is uniform";
            EXPECT_TRUE(editor.tileDirty) << c.name << ": set even when nothing changed";
        }
    }

} // namespace
} // namespace kivrel::testing
