// K takes the colour under the pointer (canvas or small tile) or else at the cursor as the current
// colour, the old one becoming the other colour, as choosing a colour does.
#include "editor/editor_state.h"
#include "shell/kivrel_run.h"

namespace kivrel::testing {
namespace {

    struct EyedropperCase {
        const char* where;
        std::string pointer; // a step that puts the pointer there
        int tileX, tileY; // the tile pixel whose colour is taken
    };

    TEST(Eyedropper, TakesTheColourUnderThePointerOrAtTheCursor)
    {
        // A red pixel at (10, 10) and a blue one at (20, 5); the cursor ends at (20, 5); green is
        // the current colour when K is pressed.
        const std::string drawing = "key 4\n" + CursorTo(10, 10) + "key Space\nkey 1\n"
            + CursorTo(20, 5) + "key F9\nkey Space\nkey 2\n";
        // The two painted pixels really are the colours taken; F9 beeps.
        const KivrelRun baseline = RunKivrel(drawing + "move 600 340\nshot tile\n");
        ASSERT_EQ(TilePixel(baseline, "tile", 10, 10), 4);
        ASSERT_EQ(TilePixel(baseline, "tile", 20, 5), 1);
        const EyedropperCase cases[] = {
            // A point 2 pixels right of and below a cell's snapping point lands in the cell.
            { "canvas cell", "move 107 77\n", 10, 10 },
            { "canvas cell left blank", "move 157 127\n", 20, 20 },
            { "small tile", "move 12 31\n", 10, 10 },
            { "elsewhere: the cursor", "move 600 340\n", 20, 5 },
        };
        for (const auto& c : cases) {
            const KivrelRun run
                = RunKivrel(drawing + "move 600 340\nshot tile\n" + c.pointer + "key K\n");
            const int expected = TilePixel(run, "tile", c.tileX, c.tileY);
            EXPECT_EQ(editor.currentColour, expected) << c.where;
            EXPECT_EQ(editor.otherColour, 2) << c.where;
            EXPECT_EQ(run.Beeps(), baseline.Beeps()) << c.where << ": K beeped";
        }
    }

} // namespace
} // namespace kivrel::testing
