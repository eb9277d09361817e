// The lettering command on the main screen, run under the script runner: the word is typed into
// its panel, refusals and the too-wide report are answered by a key.
#include "editor_fixture.h"

#include "editor/lettering_command.h"
#include "editor/undo.h"
#include "platform/script/runtime.h"
#include "shell/kivrel_run.h"
#include "shell/main_screen.h"
#include "tileset/palette.h"
#include "ui/pointer.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kivrel::testing {
namespace {

    using Pixels = std::set<std::pair<int, int>>;

    // What the body does and what it saw.
    struct Place {
        int cursorX = 10, cursorY = 10;
        int justify = 1, font = 1, border = 1;
        bool atKeyboardCursor = true;
        int pointerX = 290, pointerY = 125;
    } setup;
    bool finished;
    Tile tileBefore, tileAfter, undoBefore, undoAfter;
    std::vector<int> screenBefore, screenAfter;
    bool dirtyAfter;
    std::string canvasMismatch;

    std::vector<int> Screen()
    {
        std::vector<int> pixels;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                pixels.push_back(GetPixel(x, y));
        return pixels;
    }

    void LetteringBody()
    {
        finished = false;
        ResetProgramState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetupPalette();
        DrawMainScreen();
        if (MouseReset() == -1)
            MouseMoveTo(setup.pointerX, setup.pointerY);
        pointer.pointerX = setup.pointerX;
        pointer.pointerY = setup.pointerY;
        AllocatePointerSave();
        NewTile();
        // A face that is not plain, so that letters drawn over it show what they leave alone.
        for (int x = 5; x <= 38; x += 3)
            PutTilePixel(x, 12, 9);
        RenderCanvas();
        editor.cursorX = setup.cursorX;
        editor.cursorY = setup.cursorY;
        editor.textJustify = static_cast<LetteringJustify>(setup.justify);
        editor.textFont = static_cast<TileFont>(setup.font);
        editor.textBorder = setup.border != 0;
        editor.currentColour = 4;
        editor.tool = ToolText;
        tileBefore = ReadTile();
        undoBefore = ReadUndoSlot(1);
        screenBefore = Screen();
        PointerShowForRegion();

        LetteringCommand(setup.atKeyboardCursor);

        PointerHide(pointer.pointerX, pointer.pointerY);
        tileAfter = ReadTile();
        undoAfter = ReadUndoSlot(1);
        screenAfter = Screen();
        dirtyAfter = editor.tileDirty;
        canvasMismatch = CanvasMismatch();
        finished = true;
    }

    ScriptRunReport RunLettering(const std::string& script, bool mouse = true)
    {
        ScriptRunReport report;
        RunScriptText(script, {}, LetteringBody, !mouse, report);
        return report;
    }

    Pixels Changed(const Tile& before, const Tile& after)
    {
        Pixels changed;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (before[y][x] != after[y][x])
                    changed.insert({ x, y });
        return changed;
    }

    // Screen pixels that differ outside the tile, the canvas and undo slot 1.
    int ChangedElsewhere()
    {
        int count = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool tile
                    = x >= 2 && x <= 41 && ((y >= 21 && y <= 60) || (y >= 71 && y <= 110));
                const bool canvas = x >= 51 && x <= 251 && y >= 21 && y <= 221;
                const size_t i = static_cast<size_t>(y) * kScreenWidth + x;
                count += !tile && !canvas && screenBefore[i] != screenAfter[i];
            }
        return count;
    }

    TEST(LetteringCommand, AimAtTheKeyboardCursorAndThePressedCell)
    {
        for (const bool atKeyboardCursor : { true, false }) {
            // The press lies in canvas cell (10, 10); the keyboard cursor elsewhere then.
            setup = {};
            setup.atKeyboardCursor = atKeyboardCursor;
            if (!atKeyboardCursor) {
                setup.cursorX = 30;
                setup.cursorY = 30;
                setup.pointerX = 52 + 5 * 10 + 2;
                setup.pointerY = 22 + 5 * 10 + 1;
            }
            RunLettering("type aim\nkey Enter");
            ASSERT_TRUE(finished);
            // A in columns 10..14, I in 16..18, M in 20..24, rows 10..14, in colour 4; the
            // clear glyph pixels keep the face as it was.
            const char* rows[] = {
                "..#...###.#...#",
                ".#.#...#..##.##",
                ".#.#...#..#.#.#",
                "#####..#..#.#.#",
                "#...#.###.#...#",
            };
            Tile expected = tileBefore;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 15; ++c)
                    if (rows[r][c] == '#')
                        expected[10 + r][10 + c] = 4;
            EXPECT_EQ(tileAfter, expected) << atKeyboardCursor;
            EXPECT_EQ(undoAfter, tileBefore) << "one undo copy of the tile before";
            EXPECT_TRUE(dirtyAfter);
            EXPECT_EQ(canvasMismatch, "");
            EXPECT_EQ(ChangedElsewhere(), 0) << "the panel is gone";
        }
    }

    // Control keys in the word beep and leave no blank letter cells: the word is what was typed
    // without them.
    TEST(LetteringCommand, ControlKeysAreNoLetters)
    {
        setup = {};
        RunLettering("type aim\nkey Enter");
        ASSERT_TRUE(finished);
        const Tile typed = tileAfter;
        const ScriptRunReport report
            = RunLettering("type a\nkey Ctrl-Z\ntype i\nkey Ctrl-Y\nkey Tab\ntype m\nkey Enter");
        ASSERT_TRUE(finished);
        EXPECT_EQ(tileAfter, typed);
        EXPECT_EQ(std::count_if(report.speaker.begin(), report.speaker.end(),
                      [](const SpeakerEvent& e) { return e.kind == SpeakerEvent::Kind::Sound; }),
            3);
    }

    TEST(LetteringCommand, LetteringToolPressOnTheCanvas)
    {
        // Tool 9, then a press that snaps to (103, 73), in canvas cell (10, 10).
        const KivrelRun run = RunKivrel(
            "key 4\nclick 222 262\nmove 106 76\nshot before\npress\nrelease\ntype IT\nkey "
            "Enter\nmove 600 340\nshot after\n");
        std::string rows[2];
        for (int x = 10; x <= 18; ++x) {
            rows[0] += run.Pixel("after", 2 + x, 21 + 10) == 4 ? '#' : '.';
            rows[1] += run.Pixel("after", 2 + x, 21 + 11) == 4 ? '#' : '.';
        }
        EXPECT_EQ(rows[0], "###.#####");
        EXPECT_EQ(rows[1], ".#....#..");
        EXPECT_EQ(run.Pixel("after", CellX(10), CellY(10)), 4) << "the canvas shows it";
        EXPECT_NE(run.Pixel("before", CellX(10), CellY(10)), 4);
    }

    TEST(LetteringCommand, JustificationsFontsAndClipping)
    {
        struct Case {
            const char* name;
            Place setup;
            const char* word;
            std::array<int, 4> bounds; // left, right, top, bottom of the changed pixels
        } cases[] = {
            { "right ends at 30", { 30, 10, 2 }, "AIM", { 16, 30, 10, 14 } },
            { "centred", { 30, 20, 3 }, "AIM", { 15, 29, 20, 24 } },
            { "border off at 5", { 5, 1, 1, 1, 0 }, "AIM", { 5, 19, 1, 5 } },
            { "large font", { 10, 10, 1, 2 }, "A", { 10, 14, 10, 16 } },
            // Rows 40 and below are not drawn: only the first two rows of the large A.
            { "large at row 38", { 10, 38, 1, 2 }, "A", { 10, 14, 38, 39 } },
            { "small at row 37", { 10, 37, 1, 1 }, "M", { 10, 14, 37, 39 } },
            // Squeezed: 35 pixels wide, room 32 from column 6; two of the As go narrow.
            { "squeezed", { 6, 20, 1, 1 }, "MAMAMA", { 6, 36, 20, 24 } },
        };
        for (const Case& c : cases) {
            setup = c.setup;
            RunLettering(std::string("type ") + c.word + "\nkey Enter");
            ASSERT_TRUE(finished) << c.name;
            const Pixels changed = Changed(tileBefore, tileAfter);
            ASSERT_FALSE(changed.empty()) << c.name;
            std::array<int, 4> bounds { 40, -1, 40, -1 };
            for (const auto& [x, y] : changed)
                bounds = { std::min(bounds[0], x), std::max(bounds[1], x), std::min(bounds[2], y),
                    std::max(bounds[3], y) };
            EXPECT_EQ(bounds, c.bounds) << c.name;
            EXPECT_EQ(ChangedElsewhere(), 0) << c.name << ": nothing below the tile";
            EXPECT_EQ(canvasMismatch, "") << c.name;
        }
    }

    TEST(LetteringCommand, RefusalsLeaveEverythingAsItWas)
    {
        struct Case {
            const char* name;
            Place setup;
        } cases[] = {
            { "too far left", { 5, 10 } },
            { "too far left, centred", { 5, 10, 3 } },
            { "too high", { 10, 1 } },
            { "too far left, no border", { 4, 10, 1, 1, 0 } },
            { "too high, no border", { 10, 0, 1, 1, 0 } },
        };
        for (const Case& c : cases) {
            setup = c.setup;
            const ScriptRunReport report = RunLettering("shot box\nkey Enter");
            ASSERT_TRUE(finished) << c.name;
            EXPECT_EQ(tileAfter, tileBefore) << c.name;
            EXPECT_EQ(undoAfter, undoBefore) << c.name << ": no undo copy";
            EXPECT_FALSE(dirtyAfter) << c.name;
            EXPECT_EQ(screenAfter, screenBefore) << c.name;
            // The message box in red lettering at (120, 42).
            ASSERT_EQ(report.shots.size(), 1u) << c.name;
            EXPECT_EQ(report.shots[0].pixels[42 * kScreenWidth + 120], 8) << c.name;
        }
    }

    TEST(LetteringCommand, EscAndTooWideKeepTheTileButPushAnUndoCopy)
    {
        struct Case {
            const char* name;
            Place setup;
            const char* script;
        } cases[] = {
            { "Esc", {}, "type AB\nkey Esc" },
            { "too wide at column 39", { 39, 10 }, "type A\nkey Enter\nkey x" },
            { "too wide, answered by a click", { 20, 10 },
                "type MMMMMMMMMMMMMMMMMMMM\nkey Enter\nclick 500 300" },
        };
        for (const Case& c : cases) {
            setup = c.setup;
            RunLettering(c.script);
            ASSERT_TRUE(finished) << c.name;
            EXPECT_EQ(tileAfter, tileBefore) << c.name;
            EXPECT_EQ(undoAfter, tileBefore) << c.name;
            EXPECT_FALSE(dirtyAfter) << c.name;
            EXPECT_EQ(ChangedElsewhere(), 0) << c.name << ": the panel is gone";
        }
    }

    TEST(LetteringCommand, TooWideReportNamesTheMissingPixels)
    {
        // "A" at column 39: room -1, narrowed to 3 pixels, so 4 pixels too wide.
        setup = { 39, 10 };
        const ScriptRunReport report = RunLettering("type A\nkey Enter\nshot report\nkey x");
        ASSERT_TRUE(finished);
        ASSERT_EQ(report.shots.size(), 1u);
        const std::vector<uint8_t> shot = report.shots[0].pixels;

        // The same lines drawn on a plain light grey panel.
        ResetGraphicsState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetFillStyle(SolidFill, 7);
        Bar(126, 75, 394, 108);
        SetTextJustify(LeftText, BottomText);
        SetColor(1);
        OutTextXY(130, 82, "A");
        SetColor(4);
        OutTextXY(146, 82, "<--");
        OutTextXY(130, 92, "4 pixels too wide");
        SetColor(1);
        OutTextXY(130, 107, "Hit a key to continue");
        for (int y = 75; y <= 108; ++y)
            for (int x = 126; x <= 394; ++x)
                ASSERT_EQ(shot[static_cast<size_t>(y) * kScreenWidth + x], GetPixel(x, y))
                    << x << "," << y;
        CloseGraph();
    }

    TEST(LetteringCommand, EmptyWordChangesNothingButCountsAsAChange)
    {
        setup = {};
        RunLettering("key Enter");
        ASSERT_TRUE(finished);
        EXPECT_EQ(tileAfter, tileBefore);
        EXPECT_EQ(undoAfter, tileBefore);
        EXPECT_TRUE(dirtyAfter);
    }

} // namespace
} // namespace kivrel::testing
