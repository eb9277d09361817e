// Pieces of a tile (cut, flipped, turned, laid down past the edges), areas and their outlines,
// the fill patterns and the corner rule of pixel-perfect strokes, each against a plain model
// written here.
#include "editor_fixture.h"

#include "editor/cursor.h"
#include "editor/fill.h"
#include "editor/fill_pattern.h"
#include "editor/floating_piece.h"
#include "editor/outline.h"
#include "editor/piece.h"
#include "editor/tile_area.h"
#include "editor/undo.h"

#include <set>
#include <utility>

namespace kivrel::testing {
namespace {

    TilePixels Flat(const Tile& tile)
    {
        TilePixels flat {};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                flat[size_t(y) * 40 + size_t(x)] = tile[y][x];
        return flat;
    }

    Piece RandomPiece(std::mt19937& random, int width, int height)
    {
        std::uniform_int_distribution<int> colour(0, 15);
        Piece piece { width, height, {} };
        for (int i = 0; i < width * height; ++i)
            piece.pixels.push_back(static_cast<uint8_t>(colour(random)));
        return piece;
    }

    TEST(Piece, CornersInAnyOrderMakeOneRectangle)
    {
        const TileBox want { 3, 7, 12, 20 };
        const Cell corners[][2] = { { { 3, 7 }, { 12, 20 } }, { { 12, 20 }, { 3, 7 } },
            { { 12, 7 }, { 3, 20 } }, { { 3, 20 }, { 12, 7 } } };
        for (const auto& pair : corners)
            EXPECT_EQ(RectFromCorners(pair[0], pair[1]), want)
                << pair[0].x << "," << pair[0].y << " " << pair[1].x << "," << pair[1].y;
        EXPECT_EQ(RectFromCorners({ 5, 5 }, { 5, 5 }).Width(), 1);
    }

    TEST(Piece, FlipsAndTurnsMoveEachPixelWhereAModelSays)
    {
        std::mt19937 random(7);
        const Piece piece = RandomPiece(random, 5, 3);
        const Piece mirrored = FlipPieceLeftRight(piece);
        const Piece upsideDown = FlipPieceTopBottom(piece);
        const Piece turned = RotatePieceClockwise(piece);
        ASSERT_EQ(turned.width, 3);
        ASSERT_EQ(turned.height, 5);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(mirrored.At(4 - x, y), piece.At(x, y));
                EXPECT_EQ(upsideDown.At(x, 2 - y), piece.At(x, y));
                // A quarter turn clockwise: row y becomes column (height - 1 - y).
                EXPECT_EQ(turned.At(2 - y, x), piece.At(x, y));
            }
        Piece round = piece;
        for (int i = 0; i < 4; ++i)
            round = RotatePieceClockwise(round);
        EXPECT_EQ(round.pixels, piece.pixels);
    }

    // Laid past every edge and corner, with and without transparent colour 0: the tile gets
    // exactly the pixels of the piece that fall on it.
    TEST(Piece, LaidPastTheEdgesIsClippedToTheTile)
    {
        std::mt19937 random(11);
        const Piece piece = RandomPiece(random, 9, 6);
        const Cell places[] = { { -8, 10 }, { 37, 10 }, { 10, -5 }, { 10, 38 }, { -3, -2 },
            { 36, 36 }, { -8, -5 }, { 39, 39 }, { 15, 15 } };
        for (const Cell at : places) {
            for (const bool transparent : { false, true }) {
                TilePixels tile = Flat(RandomTile(random));
                const TilePixels before = tile;
                int expectChanges = 0;
                TilePixels model = before;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const int px = x - at.x, py = y - at.y;
                        if (px < 0 || py < 0 || px >= 9 || py >= 6)
                            continue;
                        const uint8_t colour = piece.At(px, py);
                        if (transparent && colour == 0)
                            continue;
                        expectChanges += model[size_t(y) * 40 + size_t(x)] != colour ? 1 : 0;
                        model[size_t(y) * 40 + size_t(x)] = colour;
                    }
                EXPECT_EQ(LayPiece(tile, piece, at.x, at.y, transparent), expectChanges);
                EXPECT_EQ(tile, model) << at.x << "," << at.y << " transparent " << transparent;
            }
        }
        // A piece keeps at least one pixel on the tile however far it is moved.
        EXPECT_EQ(KeepOnTile({ -50, 60 }, 9, 6).x, -8);
        EXPECT_EQ(KeepOnTile({ -50, 60 }, 9, 6).y, 39);
    }

    // The face pixels beside (outside) or along (inside) the area of a seed, by brute force.
    std::set<std::pair<int, int>> ModelOutline(const Tile& tile, int seedX, int seedY, bool inside)
    {
        std::set<std::pair<int, int>> area { { seedX, seedY } };
        std::vector<std::pair<int, int>> stack { { seedX, seedY } };
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            for (const auto& [dx, dy] : { std::pair { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } })
                if (InFace(x + dx, y + dy) && tile[y + dy][x + dx] == tile[seedY][seedX]
                    && area.insert({ x + dx, y + dy }).second)
                    stack.push_back({ x + dx, y + dy });
        }
        std::set<std::pair<int, int>> outline;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                if (!InFace(x, y) || area.contains({ x, y }) != inside)
                    continue;
                for (const auto& [dx, dy] : { std::pair { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } })
                    if (area.contains({ x + dx, y + dy }) != inside)
                        outline.insert({ x, y });
            }
        return outline;
    }

    using PieceAndAreaTest = EditorTest;

    // A blob touching the face's left and top edges, with a hole: both outlines against the
    // model, drawn in the current colour and nowhere else, each keeping an undo copy.
    TEST_F(PieceAndAreaTest, OutlinesOfAShapeTouchingTheFaceEdge)
    {
        Tile tile = ReadTile();
        for (int y = 1; y <= 12; ++y)
            for (int x = 5; x <= 5 + (y % 5) + 8; ++x)
                tile[y][x] = Red;
        tile[6][8] = LightGrey; // a hole
        for (const bool inside : { false, true }) {
            WriteTile(tile);
            editor.cursorX = 6;
            editor.cursorY = 3;
            editor.currentColour = Yellow;
            OutlineCommand(inside ? OutlineSide::Inside : OutlineSide::Outside);
            const auto outline = ModelOutline(tile, 6, 3, inside);
            ASSERT_FALSE(outline.empty());
            const Tile after = ReadTile();
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    EXPECT_EQ(int(after[y][x]),
                        outline.contains({ x, y }) ? int(Yellow) : int(tile[y][x]))
                        << x << "," << y << (inside ? " inside" : " outside");
            EXPECT_EQ(ReadUndoSlot(1), tile);
            EXPECT_EQ(CanvasMismatch(), "");
        }
        // Outside the face, or with the outline there already: nothing, not even an undo copy.
        WriteTile(tile);
        PushUndo();
        const Tile slot = ReadUndoSlot(1);
        editor.cursorX = 2;
        OutlineCommand(OutlineSide::Outside);
        EXPECT_EQ(ReadTile(), tile);
        editor.cursorX = 6;
        OutlineCommand(OutlineSide::Outside);
        const Tile outlined = ReadTile();
        OutlineCommand(OutlineSide::Outside);
        EXPECT_EQ(ReadTile(), outlined);
        EXPECT_EQ(ReadUndoSlot(2), slot) << "the second outline kept no copy";
    }

    // Each pattern filling the whole face through Z: the current colour where the pattern is
    // set, the other colour elsewhere, from tile coordinates.
    TEST_F(PieceAndAreaTest, PatternFillOfTheFacePaintsEachPatternsPixels)
    {
        struct Case {
            TilePattern pattern;
            bool (*set)(int x, int y);
        };
        const Case cases[] = {
            { TilePattern::Checker, [](int x, int y) { return (x + y) % 2 == 0; } },
            { TilePattern::Dots25, [](int x, int y) { return x % 2 == 0 && y % 2 == 0; } },
            { TilePattern::Dots12,
                [](int x, int y) {
                    return (x % 4 == 0 && y % 4 == 0) || (x % 4 == 2 && y % 4 == 2);
                } },
            { TilePattern::HorizontalLines, [](int, int y) { return y % 2 == 0; } },
            { TilePattern::DiagonalLines, [](int x, int y) { return (x + y) % 4 == 0; } },
        };
        for (const Case& c : cases) {
            NewTile();
            const Tile before = ReadTile();
            editor.pattern = c.pattern;
            editor.currentColour = Blue;
            editor.otherColour = LightGrey; // the face's own colour: the fill must not loop
            editor.cursorX = 20;
            editor.cursorY = 20;
            FloodFillFace(true);
            const Tile after = ReadTile();
            int set = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const int want
                        = InFace(x, y) ? int(c.set(x, y) ? Blue : LightGrey) : int(before[y][x]);
                    EXPECT_EQ(after[y][x], want) << PatternName(c.pattern) << " " << x << "," << y;
                    set += InFace(x, y) && c.set(x, y) ? 1 : 0;
                }
            EXPECT_GT(set, 0);
            EXPECT_EQ(CanvasMismatch(), "");
            // Filling the patterned area again changes nothing and keeps no undo copy.
            const Tile slot = ReadUndoSlot(1);
            editor.cursorX = 6;
            editor.cursorY = 2;
            FloodFillFace(true);
            EXPECT_EQ(ReadTile(), after);
            EXPECT_EQ(ReadUndoSlot(1), slot);
        }
    }

    // Four cells of a stroke where the middle one turns an L; the corner goes in every turn.
    TEST(PixelPerfect, TheCornerOfEveryLShapedStepIsFound)
    {
        // Across then along, in each of the eight ways an L can be walked.
        const Cell steps[][3] = {
            { { 5, 5 }, { 6, 5 }, { 6, 6 } },
            { { 5, 5 }, { 6, 5 }, { 6, 4 } },
            { { 5, 5 }, { 4, 5 }, { 4, 6 } },
            { { 5, 5 }, { 4, 5 }, { 4, 4 } },
            { { 5, 5 }, { 5, 6 }, { 6, 6 } },
            { { 5, 5 }, { 5, 6 }, { 4, 6 } },
            { { 5, 5 }, { 5, 4 }, { 6, 4 } },
            { { 5, 5 }, { 5, 4 }, { 4, 4 } },
        };
        for (const auto& s : steps)
            EXPECT_TRUE(IsStepCorner(s[0], s[1], s[2])) << s[1].x << "," << s[1].y;
        // Straight on, back again, a diagonal step, or a gap: no corner.
        EXPECT_FALSE(IsStepCorner({ 5, 5 }, { 6, 5 }, { 7, 5 }));
        EXPECT_FALSE(IsStepCorner({ 5, 5 }, { 6, 5 }, { 5, 5 }));
        EXPECT_FALSE(IsStepCorner({ 5, 5 }, { 6, 6 }, { 7, 6 }));
        EXPECT_FALSE(IsStepCorner({ 5, 5 }, { 6, 5 }, { 6, 7 }));
    }

} // namespace
} // namespace kivrel::testing
