// Select, copy, cut and paste with the floating piece, the desktop's clipboard through the
// script runner's stand-in, pattern fills of the filled box, outlines and pixel-perfect strokes,
// all run in the whole editor and checked against a plain model, each change one step that
// Ctrl-Z takes back and Ctrl-Y does again.
#include "editor/cursor.h"
#include "editor/floating_piece.h"
#include "editor/piece.h"
#include "platform/present/png.h"
#include "shell/png_writer.h"
#include "shell/tileset_fixture.h"
#include "shell/window_title.h"
#include "tileset/palette.h"

#include <random>

namespace kivrel::testing {
namespace {

    using TileShot = std::array<std::array<int, 40>, 40>;

    // The raw mouse position over canvas cell (x, y) that every way of tracking it, snapped or
    // not, takes for that cell.
    std::string At(int x, int y)
    {
        return std::to_string(55 + 5 * x) + " " + std::to_string(25 + 5 * y);
    }

    TileShot TileIn(const KivrelRun& run, const std::string& shot)
    {
        TileShot tile {};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                tile[y][x] = TilePixel(run, shot, x, y);
        return tile;
    }

    TileShot FromRecord(const TileRecord& record)
    {
        std::array<uint8_t, 1600> pixels {};
        UnpackRecord(record.data(), pixels.data());
        TileShot tile {};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                tile[y][x] = pixels[size_t(y) * 40 + size_t(x)];
        return tile;
    }

    class EditingPower : public TileSetCommandTest {
    protected:
        // A set whose tile 2 is random in all 16 colours (tile 1 holds the set's name field),
        // loaded into the editor by the steps `load`.
        void SetUp() override
        {
            TileSetCommandTest::SetUp();
            std::mt19937 random(29);
            std::uniform_int_distribution<int> colour(0, 15);
            std::array<uint8_t, 1600> pixels {};
            for (uint8_t& pixel : pixels)
                pixel = static_cast<uint8_t>(colour(random));
            const TileRecord record = PackPixels(pixels.data());
            MakeFile("ART.TIL",
                std::string(kTileRecordBytes, '\0') + std::string(record.begin(), record.end()));
            art = FromRecord(record);
        }
        const std::string load = "key Alt-L\ntype 2\nkey Enter\n" + kPointerAway;
        const std::vector<std::string> set = { "ART.TIL" };
        TileShot art {};
    };

    // The rectangle's pixels of a tile, rows top first.
    std::vector<uint8_t> Cut(const TileShot& tile, const TileBox& box)
    {
        std::vector<uint8_t> pixels;
        for (int y = box.y1; y <= box.y2; ++y)
            for (int x = box.x1; x <= box.x2; ++x)
                pixels.push_back(static_cast<uint8_t>(tile[y][x]));
        return pixels;
    }

    TEST_F(EditingPower, SelectionCornersInEveryOrderCopyTheSameRectangle)
    {
        const TileBox box { 7, 4, 19, 13 };
        const Cell starts[] = { { 7, 4 }, { 19, 13 }, { 19, 4 }, { 7, 13 } };
        for (const Cell start : starts) {
            const Cell end { start.x == 7 ? 19 : 7, start.y == 4 ? 13 : 4 };
            std::string steps = load + CursorTo(start.x, start.y) + "key g\n";
            steps += "key Ctrl-Home\n" + Repeat("key Right", end.x) + Repeat("key Down", end.y);
            steps += "key G\nshot selected\nkey Ctrl-C\n";
            const KivrelRun run = Run(steps, set);
            EXPECT_EQ(run.report.clipboard.width, 13);
            EXPECT_EQ(run.report.clipboard.height, 10);
            EXPECT_EQ(run.report.clipboard.indices, Cut(art, box)) << start.x << "," << start.y;
            EXPECT_EQ(TileIn(run, "selected"), art) << "a selection changes no pixel";
            EXPECT_EQ(run.Beeps(), 0);
        }
        // A drag on the canvas selects too; without a selection Copy takes the whole face.
        const KivrelRun dragged = Run(load + "key G\nmove " + At(30, 2) + "\npress\nmove "
                + At(25, 8) + "\nrelease\nkey Ctrl-C\n",
            set);
        EXPECT_EQ(dragged.report.clipboard.indices, Cut(art, { 25, 2, 30, 8 }));
        const KivrelRun face = Run(load + "key Ctrl-C\n", set);
        EXPECT_EQ(face.report.clipboard.indices, Cut(art, { 5, 1, 38, 34 }));
        // Esc gives the selection up; Esc with none beeps as before.
        const KivrelRun esc
            = Run(load + "key G\nkey Right\nkey G\nkey Esc\nkey Ctrl-C\nkey Esc\n", set);
        EXPECT_EQ(esc.report.clipboard.width, 34);
        EXPECT_EQ(esc.Beeps(), 1);
    }

    // A piece moved by the arrows past each edge and corner, put down with Enter: the tile
    // takes the part on it, and Ctrl-Z and Ctrl-Y take the paste back and do it again.
    TEST_F(EditingPower, APasteMovedPastEveryEdgeIsClippedToTheTile)
    {
        const TileBox box { 10, 10, 17, 14 }; // 8 x 5
        struct Case {
            const char* name;
            std::string moves;
        };
        const Case cases[] = {
            { "left", Repeat("key Left", 60) },
            { "right", Repeat("key Right", 60) },
            { "top", Repeat("key Up", 60) },
            { "bottom", Repeat("key Down", 60) },
            { "top left", Repeat("key Left", 45) + Repeat("key Up", 45) },
            { "bottom right", Repeat("key Right", 45) + Repeat("key Down", 45) },
            { "inside", "key Right\nkey Down\n" },
        };
        for (const Case& c : cases) {
            std::string steps = load + CursorTo(box.x1, box.y1) + "key G\n"
                + CursorTo(box.x2, box.y2) + "key G\nkey Ctrl-C\n" + CursorTo(20, 20)
                + "key Ctrl-V\n" + c.moves + "shot floating\nkey Enter\nshot down\n"
                + "key Ctrl-Z\nshot undone\nkey Ctrl-Y\nshot redone\n";
            const KivrelRun run = Run(steps, set);
            // Where the piece ends: moved from the cursor, kept with one pixel on the tile.
            int x = 20, y = 20;
            for (size_t at = c.moves.find("key "); at != std::string::npos;
                 at = c.moves.find("key ", at + 1)) {
                const std::string move = c.moves.substr(at + 4, c.moves.find('\n', at) - at - 4);
                x += move == "Left" ? -1 : move == "Right" ? 1 : 0;
                y += move == "Up" ? -1 : move == "Down" ? 1 : 0;
                const Cell kept = KeepOnTile({ x, y }, 8, 5);
                x = kept.x;
                y = kept.y;
            }
            TileShot want = art;
            for (int py = 0; py < 5; ++py)
                for (int px = 0; px < 8; ++px)
                    if (x + px >= 0 && x + px < 40 && y + py >= 0 && y + py < 40)
                        want[y + py][x + px] = art[box.y1 + py][box.x1 + px];
            EXPECT_EQ(TileIn(run, "floating"), art) << c.name << ": the tile waits";
            EXPECT_EQ(TileIn(run, "down"), want) << c.name;
            EXPECT_EQ(TileIn(run, "undone"), art) << c.name;
            EXPECT_EQ(TileIn(run, "redone"), want) << c.name;
        }
    }

    // Flips and a turn while floating, colour 0 see-through or not, and Esc leaving the tile
    // exactly as it was.
    TEST_F(EditingPower, AFloatingPieceFlipsTurnsAndLetsColourZeroThrough)
    {
        const TileBox box { 6, 3, 12, 6 }; // 7 x 4
        const std::string copy = load + CursorTo(box.x1, box.y1) + "key G\n"
            + CursorTo(box.x2, box.y2) + "key G\nkey Ctrl-C\n" + CursorTo(22, 18) + "key Ctrl-V\n";
        struct Case {
            const char* keys;
            bool mirror, upsideDown, turn, transparent;
        };
        const Case cases[] = {
            { "", false, false, false, false },
            { "key <\n", true, false, false, false },
            { "key >\n", false, true, false, false },
            { "key @\n", false, false, true, false },
            { "key t\n", false, false, false, true },
            { "key T\nkey T\nkey <\nkey >\n", true, true, false, false },
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run(copy + c.keys + "key Enter\nshot down\n", set);
            const int w = c.turn ? 4 : 7, h = c.turn ? 7 : 4;
            TileShot want = art;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int sx = x, sy = y;
                    if (c.turn) {
                        sx = y;
                        sy = 3 - x;
                    }
                    if (c.mirror)
                        sx = 6 - sx;
                    if (c.upsideDown)
                        sy = 3 - sy;
                    const int colour = art[box.y1 + sy][box.x1 + sx];
                    if (!(c.transparent && colour == 0))
                        want[18 + y][22 + x] = colour;
                }
            EXPECT_EQ(TileIn(run, "down"), want) << c.keys;
        }
        const KivrelRun dropped = Run(copy + "key <\nkey Right\nkey Esc\nshot after\n", set);
        EXPECT_EQ(TileIn(dropped, "after"), art);
        EXPECT_EQ(dropped.Pixel("after", CellX(22) + 1, CellY(18) + 1), art[18][22])
            << "the canvas shows the tile again";
    }

    // A drag on the piece moves it; a click beside it puts it down there.
    TEST_F(EditingPower, APieceDraggedWithTheMouseThenClickedAway)
    {
        const std::string steps = load + CursorTo(5, 1) + "key G\n" + CursorTo(8, 3)
            + "key G\nkey Ctrl-C\n" + CursorTo(10, 10) + "key Ctrl-V\n" + "move " + At(11, 11)
            + "\npress\nmove " + At(21, 16) + "\nrelease\nclick 600 300\n" + kPointerAway
            + "shot down\n";
        const KivrelRun run = Run(steps, set);
        TileShot want = art;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                want[15 + y][20 + x] = art[1 + y][5 + x];
        EXPECT_EQ(TileIn(run, "down"), want);
    }

    // Cut fills the selection with the other colour; a piece stays across loads and New.
    TEST_F(EditingPower, CutFillsWithTheOtherColourAndThePieceOutlivesNew)
    {
        const std::string steps = load + "key 9\nkey 3\n" + CursorTo(8, 8) + "key G\n"
            + CursorTo(11, 9) + "key G\nkey Ctrl-X\nshot cut\nkey Ctrl-Z\nshot undone\n"
            + "key X\nkey Y\n" + CursorTo(0, 0) + "key Ctrl-V\nkey Enter\nshot pasted\n";
        const KivrelRun run = Run(steps, set);
        TileShot want = art;
        for (int y = 8; y <= 9; ++y)
            for (int x = 8; x <= 11; ++x)
                want[y][x] = 9; // "9" then "3": the other colour is 9
        EXPECT_EQ(TileIn(run, "cut"), want);
        EXPECT_EQ(TileIn(run, "undone"), art);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(TilePixel(run, "pasted", x, y), art[8 + y][8 + x]) << x << "," << y;
    }

    // Another program's picture on the clipboard is taken when it is newer than our piece,
    // matched to the 16 colours with the import's box; our own copy after it wins again.
    TEST_F(EditingPower, PasteTakesTheNewestPictureOursOrAnotherProgramsMatched)
    {
        test::PngPicture picture;
        picture.width = 3;
        picture.height = 2;
        // Exactly light blue and yellow, three colours near red, green and white, exactly black.
        picture.samples = { 0x55, 0x55, 0xFF, 0xFF, 0xFF, 0x00, 0xF0, 0x10, 0x08, 0x08, 0xB0, 0x00,
            0xFE, 0xFE, 0xF8, 0x00, 0x00, 0x00 };
        ASSERT_TRUE(test::WritePng("other.png", picture));
        const std::string pasteAt0 = CursorTo(0, 0) + "key Ctrl-V\n";
        const KivrelRun run = Run(load + "key Ctrl-C\nclip other.png\n" + pasteAt0
                + "shot box\nkey Enter\nkey Enter\nshot theirs\n" + "key Ctrl-C\n" + pasteAt0
                + "key Enter\nshot ours\n",
            set);
        EXPECT_EQ(run.Pixel("box", 150, 55), 7) << "the box of matched colours is up";
        const int want[2][3] = { { 9, 14, 12 }, { 10, 15, 0 } };
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(TilePixel(run, "theirs", x, y), want[y][x]) << x << "," << y;
        // The second copy took the face of the tile that now holds their picture.
        EXPECT_EQ(TilePixel(run, "ours", 0, 0), TilePixel(run, "theirs", 5, 1));
        EXPECT_EQ(run.Beeps(), 0);
        // Nothing copied by anyone: a beep; bytes that are no picture count for nothing.
        EXPECT_EQ(Run("key Ctrl-V\n").Beeps(), 1);
        MakeFile("text.png", "just words");
        const KivrelRun text = Run(load + "clip text.png\nkey Ctrl-V\n", set);
        EXPECT_EQ(text.Beeps(), 1) << "text on the clipboard is no picture";
    }

    // The filled box through the checker pattern, and Z with the solid pattern unchanged.
    TEST_F(EditingPower, TheFilledBoxPaintsThroughThePattern)
    {
        const std::string steps = "key 2\nkey 4\nkey H\n" + kPointerAway + "click 146 262\nmove "
            + At(8, 6) + "\npress\nmove " + At(14, 9) + "\nrelease\n" + kPointerAway
            + "shot box\nkey Ctrl-Z\nshot undone\n";
        const KivrelRun run = Run(steps);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in = x >= 8 && x <= 14 && y >= 6 && y <= 9;
                const int want = in ? ((x + y) % 2 == 0 ? 4 : 2) : TilePixel(run, "undone", x, y);
                EXPECT_EQ(TilePixel(run, "box", x, y), want) << x << "," << y;
            }
        // The colour display shows the pattern beside "Color=4".
        EXPECT_EQ(run.Pixel("box", kPatternSampleLeft, kPatternSampleTop), 4);
        EXPECT_EQ(run.Pixel("box", kPatternSampleLeft + 1, kPatternSampleTop), 2);
        const KivrelRun solid = Run("key 4\n" + Repeat("key H", 6) + "shot s\n");
        EXPECT_EQ(solid.Pixel("s", kPatternSampleLeft, kPatternSampleTop), 0)
            << "back to solid, the display is as it always was";
    }

    // The filled circle through a pattern covers exactly the pixels the solid one paints.
    TEST_F(EditingPower, TheFilledCircleThroughAPatternCoversTheSolidOnesPixels)
    {
        const std::string circle = "click 121 262\nmove " + At(20, 17) + "\npress\nmove "
            + At(27, 19) + "\nrelease\n" + kPointerAway + "shot after\n";
        const KivrelRun solid = Run("key 2\nkey 4\n" + kPointerAway + "shot before\n" + circle);
        const KivrelRun dotted = Run("key 2\nkey 4\nkey H\nkey H\n" + circle);
        const Pixels painted = ChangedTilePixels(solid, "before", "after");
        ASSERT_GT(painted.size(), 100U);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in = painted.contains({ x, y });
                const int dots = x % 2 == 0 && y % 2 == 0 ? 4 : 2;
                EXPECT_EQ(
                    TilePixel(dotted, "after", x, y), in ? dots : TilePixel(solid, "before", x, y))
                    << x << "," << y;
            }
    }

    // The outlines by their keys, each one step that Ctrl-Z takes back and Ctrl-Y does again.
    TEST_F(EditingPower, OutlinesAreStepsOfTheHistory)
    {
        const std::string steps = "key E\n" + CursorTo(20, 17) + "key O\nshot outside\nkey 1\n"
            + "key I\nshot inside\nkey Ctrl-Z\nshot back1\nkey Ctrl-Z\nshot back2\n"
            + "key Ctrl-Y\nshot again1\nkey Ctrl-Y\nshot again2\n";
        const KivrelRun run = Run(load + steps, set);
        // Every pixel the outside outline changed is in the current colour.
        const Pixels outside = ChangedTilePixels(run, "back2", "outside");
        EXPECT_FALSE(outside.empty());
        for (const auto& [x, y] : outside)
            EXPECT_EQ(TilePixel(run, "outside", x, y), 14);
        EXPECT_EQ(TileIn(run, "back1"), TileIn(run, "outside"));
        EXPECT_EQ(TileIn(run, "back2"), art);
        EXPECT_EQ(TileIn(run, "again1"), TileIn(run, "outside"));
        EXPECT_EQ(TileIn(run, "again2"), TileIn(run, "inside"));
        EXPECT_NE(TileIn(run, "inside"), TileIn(run, "outside"));
    }

    // A staircase stroke drawn with the mouse: pixel-perfect drops every corner, off keeps them.
    TEST_F(EditingPower, PixelPerfectStrokesDropTheCornersOfTheirSteps)
    {
        std::string stroke = "key C\nmove " + At(10, 10) + "\npress\n";
        for (int i = 1; i <= 6; ++i) {
            stroke += "move " + At(10 + i, 9 + i) + "\n";
            stroke += "move " + At(10 + i, 10 + i) + "\n";
        }
        stroke += "release\n" + kPointerAway + "shot s\n";
        const KivrelRun plain = Run(stroke);
        const KivrelRun clean = Run("key Alt-P\n" + stroke + "key Ctrl-Z\nshot undone\n");
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(TilePixel(plain, "s", 10 + i, 9 + i), 12) << "corner " << i;
            EXPECT_NE(TilePixel(clean, "s", 10 + i, 9 + i), 12) << "corner " << i;
        }
        for (int i = 0; i <= 6; ++i)
            EXPECT_EQ(TilePixel(clean, "s", 10 + i, 10 + i), 12) << "diagonal " << i;
        EXPECT_EQ(TilePixel(clean, "undone", 13, 13), 7) << "the stroke is one step";
        EXPECT_EQ(WindowTitle(editor), "Kivrel [pixel-perfect]") << "the title tells it is on";
    }

} // namespace
} // namespace kivrel::testing
