// The flood fill of the face, checked against a plain breadth-first fill on many faces, and the
// colour replacement in a rectangle, checked against a plain loop on many rectangles.
#include "editor_fixture.h"

#include "editor/fill.h"
#include "editor/undo.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace kivrel::testing {
namespace {

    // Every pixel of the seed's colour 4-connected to it inside the face takes `colour`.
    Tile BreadthFirstFill(Tile tile, int seedX, int seedY, int colour)
    {
        if (!InFace(seedX, seedY) || tile[seedY][seedX] == colour)
            return tile;
        const int old = tile[seedY][seedX];
        std::deque<std::pair<int, int>> queue { { seedX, seedY } };
        tile[seedY][seedX] = static_cast<uint8_t>(colour);
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            for (const auto& [dx, dy] : { std::pair { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } }) {
                const int nx = x + dx, ny = y + dy;
                if (InFace(nx, ny) && tile[ny][nx] == old) {
                    tile[ny][nx] = static_cast<uint8_t>(colour);
                    queue.emplace_back(nx, ny);
                }
            }
        }
        return tile;
    }

    // A maze of one-pixel corridors in `path` colour between walls, carved by a random
    // depth-first walk over the face; its many branches keep many segments waiting.
    Tile Maze(std::mt19937& random, int wall, int path)
    {
        Tile tile {};
        for (auto& row : tile)
            row.fill(static_cast<uint8_t>(wall));
        auto carve = [&](int x, int y) { tile[y][x] = static_cast<uint8_t>(path); };
        // Rooms at face pixels (5 + 2i, 1 + 2j), i, j = 0..16, joined through the pixel between.
        std::vector<std::pair<int, int>> stack { { 0, 0 } };
        std::array<std::array<bool, 17>, 17> seen {};
        seen[0][0] = true;
        carve(5, 1);
        while (!stack.empty()) {
            const auto [i, j] = stack.back();
            std::vector<std::pair<int, int>> next;
            for (const auto& [di, dj] : { std::pair { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } }) {
                const int ni = i + di, nj = j + dj;
                if (ni >= 0 && ni < 17 && nj >= 0 && nj < 17 && !seen[ni][nj])
                    next.emplace_back(ni, nj);
            }
            if (next.empty()) {
                stack.pop_back();
                continue;
            }
            const auto [ni, nj] = next[random() % next.size()];
            seen[ni][nj] = true;
            carve(5 + i + ni, 1 + j + nj);
            carve(5 + 2 * ni, 1 + 2 * nj);
            stack.emplace_back(ni, nj);
        }
        return tile;
    }

    // Bars across the face every third row, joined by the teeth of a comb below each: all
    // teeth but one end in a wall, so the segments of the others wait on the stack while the
    // fill goes down through that one. Filled from the top, it needs more than 100 segments.
    Tile Combs(std::mt19937& random, int wall, int path, bool rightmostGoesOn)
    {
        Tile tile {};
        for (auto& row : tile)
            row.fill(static_cast<uint8_t>(wall));
        for (int y = kFaceTop; y <= kFaceBottom; y += 3) {
            for (int x = kFaceLeft; x <= kFaceRight; ++x) {
                tile[y][x] = static_cast<uint8_t>(path);
                if (y + 1 <= kFaceBottom && (x - kFaceLeft) % 2 == 0)
                    tile[y + 1][x] = static_cast<uint8_t>(path);
            }
            const int through = rightmostGoesOn ? kFaceRight - 1
                                                : kFaceLeft + 2 * static_cast<int>(random() % 17);
            if (y + 2 <= kFaceBottom)
                tile[y + 2][through] = static_cast<uint8_t>(path);
        }
        return tile;
    }

    // The face that a few colours in patches make: runs of equal pixels along the rows.
    Tile Patches(std::mt19937& random, int colours)
    {
        Tile tile = RandomTile(random, colours);
        std::uniform_int_distribution<int> keep(0, 3);
        for (int y = 0; y < 40; ++y)
            for (int x = 1; x < 40; ++x)
                if (keep(random) != 0)
                    tile[y][x] = tile[y][x - 1];
        return tile;
    }

    bool StackOverflowShown()
    {
        // The end of "STACK OVERFLOW" lies right of the canvas frame, where nothing repaints it.
        for (int y = 23; y <= 30; ++y)
            for (int x = 253; x <= 261; ++x)
                if (GetPixel(x, y) == 4)
                    return true;
        return false;
    }

    class FillTest : public EditorTest {
    protected:
        // Fills from (x, y) and compares with the breadth-first fill; true when it overflowed.
        bool CheckFill(const Tile& tile, int x, int y, int colour, const std::string& name)
        {
            SetFillStyle(SolidFill, 0);
            Bar(253, 23, 261, 30);
            WriteTile(tile);
            PushUndo();
            const Tile slotBefore = ReadUndoSlot(1);
            editor.tileDirty = false;
            editor.currentColour = colour;
            editor.cursorX = x;
            editor.cursorY = y;
            FloodFillFace(true);
            const Tile expected = BreadthFirstFill(tile, x, y, colour);
            EXPECT_EQ(ReadTile(), expected) << name << " from " << x << "," << y;
            EXPECT_EQ(CanvasMismatch(), "") << name;
            const bool filled = expected != tile;
            EXPECT_EQ(editor.tileDirty, filled) << name;
            EXPECT_EQ(ReadUndoSlot(1), filled ? tile : slotBefore) << name;
            return StackOverflowShown();
        }
    };

    TEST_F(FillTest, SameAsBreadthFirstOnRandomFaces)
    {
        std::mt19937 random(2024);
        std::uniform_int_distribution<int> anywhere(0, 39);
        std::uniform_int_distribution<int> faceX(kFaceLeft, kFaceRight);
        std::uniform_int_distribution<int> faceY(kFaceTop, kFaceBottom);
        int overflows = 0;
        for (int round = 0; round < 300; ++round) {
            const int kind = round % 4;
            const int colours = 2 + round % 3;
            const Tile tile = kind == 0 ? Maze(random, 0, 1)
                : kind == 1             ? Patches(random, colours)
                : kind == 2             ? RandomTile(random, colours)
                                        : Combs(random, 0, 1, round % 8 == 3);
            const bool inside = round % 5 != 0;
            const int x = inside ? faceX(random) : anywhere(random);
            const int y = inside ? faceY(random) : anywhere(random);
            const int colour = static_cast<int>(random() % (colours + 1));
            overflows += CheckFill(tile, x, y, colour, "round " + std::to_string(round)) ? 1 : 0;
            if (HasFailure())
                return;
        }
        EXPECT_GT(overflows, 0) << "no face needed more than 100 segments";
    }

    TEST_F(FillTest, HandMadeFaces)
    {
        const Tile blank = ReadTile();
        Tile divided = blank;
        for (int y = 1; y <= 34; ++y)
            divided[y][20] = 4;
        Tile checkerboard = blank;
        for (int y = 1; y <= 34; ++y)
            for (int x = 5; x <= 38; ++x)
                checkerboard[y][x] = (x + y) % 2 == 0 ? 1 : 14;
        Tile grey = blank; // rows 0 and 35 in the face's colour too
        for (int x = 0; x < 40; ++x)
            grey[0][x] = grey[35][x] = 7;
        const struct {
            const char* name;
            const Tile& tile;
            int x, y;
        } cases[] = {
            { "blank from the top-left face pixel", blank, 5, 1 },
            { "blank from the bottom-right face pixel", blank, 38, 34 },
            { "outside the face", blank, 2, 10 },
            { "divided, seeded left", divided, 10, 10 },
            { "divided, seeded right", divided, 30, 30 },
            { "checkerboard", checkerboard, 12, 12 },
            { "row 34 beside row 35", grey, 20, 34 },
            { "row 1 beside row 0", grey, 20, 1 },
        };
        for (const auto& c : cases)
            CheckFill(c.tile, c.x, c.y, 2, c.name);
        // The whole face of the blank tile, and nothing else.
        CheckFill(blank, 5, 1, 2, "blank");
        int painted = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                painted += GetTilePixel(x, y) == 2 ? 1 : 0;
        EXPECT_EQ(painted, 34 * 34);
    }

    // Every pixel of `old` inside the rectangle, clipped to the tile, takes `colour`.
    Tile ReplacedInRectangle(Tile tile, Cell from, Cell to, int old, int colour)
    {
        for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y)
            for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x)
                if (x < 40 && y < 40 && tile[y][x] == old)
                    tile[y][x] = static_cast<uint8_t>(colour);
        return tile;
    }

    TEST_F(FillTest, ReplacementSameAsAPlainLoopOnRandomRectangles)
    {
        std::mt19937 random(77);
        // Corners reach column and row 40, which lie outside the tile.
        std::uniform_int_distribution<int> corner(0, 40);
        for (int round = 0; round < 200; ++round) {
            Tile tile = RandomTile(random, 2 + round % 4);
            const Cell from { corner(random), corner(random) };
            const Cell to { corner(random), corner(random) };
            const int old = static_cast<int>(random() % 16);
            const int colour = static_cast<int>(random() % 16);
            // The old colour on each of the four edges that lies inside the tile.
            const int left = std::min(from.x, to.x), right = std::min(std::max(from.x, to.x), 39);
            const int top = std::min(from.y, to.y), bottom = std::min(std::max(from.y, to.y), 39);
            if (left <= 39 && top <= 39) {
                std::uniform_int_distribution<int> alongX(left, right), alongY(top, bottom);
                tile[top][alongX(random)] = static_cast<uint8_t>(old);
                tile[bottom][alongX(random)] = static_cast<uint8_t>(old);
                tile[alongY(random)][left] = static_cast<uint8_t>(old);
                tile[alongY(random)][right] = static_cast<uint8_t>(old);
            }
            WriteTile(tile);
            ReplaceColourInTile(from, to, old, colour);
            ASSERT_EQ(ReadTile(), ReplacedInRectangle(tile, from, to, old, colour))
                << "round " << round << ": " << from.x << "," << from.y << " to " << to.x << ","
                << to.y;
        }
    }

    TEST_F(FillTest, SeedInTheFillColourDoesNothing)
    {
        CheckFill(ReadTile(), 10, 10, 7, "light grey on light grey");
    }

} // namespace
} // namespace kivrel::testing
