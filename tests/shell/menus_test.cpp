// The menu bar's pop-up menus: their texts and check marks, and each list running a command in
// the whole editor under the script runner.
#include "shell/menus.h"

#include "editor/editor_state.h"
#include "kivrel_run.h"
#include "ui/popup_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kivrel::testing {
namespace {

    using Texts = std::vector<std::string>;

    std::string Mark(const std::string& item) { return item + ' ' + checkMark; }

    TEST(Menus, TextsAndCheckMarks)
    {
        ResetEditorState();
        EXPECT_EQ(MenuTexts(Menu::File),
            (Texts { "New (X)", "Save Tile (S)", "Read Tile Set (R)", "Load Tile (Alt-L)",
                "Import .PCX Picture (P)", "Add Name To File (N)", "Swap Two Tiles (Alt-S)",
                "Delete Tile Set (Alt-D)", "Abort" }));
        EXPECT_EQ(MenuTexts(Menu::Edit),
            (Texts { "Flip left to right (<)", "Flip top to bottom (>)", "Rotate clock-wise (@)",
                "Shift Right (-)", "Shift Left (+)", "Shift Up (^)", "Shift Down (|)", "Undo (U)",
                "Abort" }));

        // Snap on, both mirrors off; then the other way round.
        editor.snapCursor = true;
        EXPECT_EQ(MenuTexts(Menu::Options),
            (Texts { Mark("Snap Cursor on/off (#)"), "Mirror left/right on/off (M)",
                "Mirror top/bottom on/off (Alt-M)", "Abort" }));
        editor.snapCursor = false;
        editor.mirrorLeftRight = editor.mirrorTopBottom = true;
        EXPECT_EQ(MenuTexts(Menu::Options),
            (Texts { "Snap Cursor on/off (#)", Mark("Mirror left/right on/off (M)"),
                Mark("Mirror top/bottom on/off (Alt-M)"), "Abort" }));

        // The defaults: left, small, border on; then right, large, border off.
        ResetEditorState();
        EXPECT_EQ(MenuTexts(Menu::Text),
            (Texts { Mark("Left Justify"), "Right Justify", "Centered", Mark("Small Font"),
                "Large Font", Mark("Border on text on/off"), "Abort" }));
        editor.textJustify = JustifyRight;
        editor.textFont = LargeFont;
        editor.textBorder = false;
        EXPECT_EQ(MenuTexts(Menu::Text),
            (Texts { "Left Justify", Mark("Right Justify"), "Centered", "Small Font",
                Mark("Large Font"), "Border on text on/off", "Abort" }));
        editor.textJustify = JustifyCentred;
        EXPECT_EQ(MenuTexts(Menu::Text)[2], Mark("Centered"));
        ResetEditorState();
    }

    // A key shown in brackets is the key bound to the same command on the main screen.
    TEST(Menus, BracketedKeysAreTheBindings)
    {
        std::set<std::pair<std::string, CommandId>> bindings;
        for (const Binding& binding : Bindings())
            bindings.insert({ binding.place, binding.command });
        for (const Menu menu : { Menu::File, Menu::Edit, Menu::Options, Menu::Text }) {
            for (const MenuItem& item : MenuItems(menu)) {
                const Command& command = CommandOf(item.command);
                if (!item.key)
                    continue;
                EXPECT_TRUE(bindings.contains({ MenuItemKeyName(item), item.command }))
                    << command.name << " shows " << MenuItemKeyName(item);
            }
        }
    }

    // --- In the editor
    // ----------------------------------------------------------------------------

    TEST(Menus, OptionsThreeTurnsOnTheTopBottomMirror)
    {
        const KivrelRun run = RunKivrel(
            "key 4\nkey F5\nkey 3\n" + CursorTo(10, 5) + "shot before\nkey Space\nshot after\n");
        EXPECT_EQ(ChangedTilePixels(run, "before", "after"), (Pixels { { 10, 5 }, { 10, 30 } }));
    }

    TEST(Menus, FileThreeOpensTheFileDialog)
    {
        // The dialog's window (100, 90)-(356, 280) comes up; Esc takes it away again.
        const KivrelRun run
            = RunKivrel("shot before\nkey F3\nkey 3\nshot dialog\nkey Esc\nshot after\n", true);
        int changed = 0;
        for (int y = 90; y <= 280; ++y)
            for (int x = 100; x <= 356; ++x)
                changed += run.Pixel("before", x, y) != run.Pixel("dialog", x, y);
        EXPECT_GT(changed, 10000);
        EXPECT_EQ(run.Pixel("dialog", 100, 90), run.Pixel("dialog", 356, 280)) << "its frame";
        EXPECT_TRUE(run.Shot("before").pixels == run.Shot("after").pixels);
    }

    TEST(Menus, EditOneFlipsTheFace)
    {
        // Flipped left to right, face column x goes to 43 - x.
        const KivrelRun run = RunKivrel(
            "key 4\n" + CursorTo(10, 5) + "key Space\nshot before\nkey F4\nkey 1\nshot after\n");
        EXPECT_EQ(ChangedTilePixels(run, "before", "after"), (Pixels { { 10, 5 }, { 33, 5 } }));
        EXPECT_EQ(run.Pixel("after", 2 + 33, 21 + 5), 4);
    }

    TEST(Menus, TextFiveTakesTheLargeFontForTheLKey)
    {
        // The large A is 7 rows high, the small one 5.
        for (const bool large : { true, false }) {
            const KivrelRun run
                = RunKivrel(std::string("key 4\n") + (large ? "key F6\nkey 5\n" : "")
                    + CursorTo(10, 10) + "shot before\nkey L\ntype A\nkey Enter\nshot after\n");
            int bottom = -1;
            for (const auto& [x, y] : ChangedTilePixels(run, "before", "after"))
                bottom = std::max(bottom, y);
            EXPECT_EQ(bottom, large ? 16 : 14) << large;
        }
    }

    TEST(Menus, TKeyAndTextSixSwitchTheBorder)
    {
        // At column 5 the border refuses the word; switched off, the word is written.
        struct Case {
            const char* switchOff;
            bool written;
        } cases[] = { { "", false }, { "key T\n", true }, { "key t\n", true },
            { "key T\nkey T\n", false }, { "key Alt-T\nkey 6\n", true },
            { "click 320 5\nmove 400 148\npress\nrelease\n", true } }; // item 6 with the mouse
        for (const Case& c : cases) {
            const KivrelRun run = RunKivrel(std::string(c.switchOff) + "key 4\n" + CursorTo(5, 10)
                + "shot before\nkey L\ntype I\nkey Enter\nkey Esc\nshot after\n");
            EXPECT_EQ(!ChangedTilePixels(run, "before", "after").empty(), c.written) << c.switchOff;
        }
    }

    TEST(Menus, FileOneClearsTheTileAfterAsking)
    {
        // Opened with a click on File, item 1 chosen with the arrows and Enter, then Yes.
        const KivrelRun run = RunKivrel("key 4\nkey Space\nshot drawn\nclick 130 5\n"
            + Repeat("key Up", 8) + "key Enter\nkey y\nshot cleared\n");
        EXPECT_EQ(run.Pixel("drawn", 2, 21), 4);
        EXPECT_EQ(run.Pixel("cleared", 2, 21), 0);
    }

    TEST(Menus, APressBesideTheListClosesItAndActsWhereItLands)
    {
        // The press on swatch 12 closes the File list and picks colour 12.
        const KivrelRun run = RunKivrel(
            "click 130 5\nclick 314 199\nmove 600 340\nshot before\nkey Space\nshot after\n");
        EXPECT_EQ(run.Pixel("after", 2, 21), 12);
    }

    TEST(Menus, WithoutAMouseTheListShowsAPointerAndTakesItAway)
    {
        const KivrelRun run
            = RunKivrel("shot before\nkey F3\nshot open\nkey Esc\nshot after\n", true);
        EXPECT_EQ(run.Shot("before").pixels, run.Shot("after").pixels);
        // The pointing hand on the last item, at (125, 208).
        EXPECT_EQ(run.Pixel("open", 125, 208), 8);
        EXPECT_EQ(run.Pixel("open", 126, 209), 15);
        // The Text list has no such bracket: nothing but the list is drawn.
        const KivrelRun text
            = RunKivrel("shot before\nkey F6\nshot open\nkey Esc\nshot after\n", true);
        EXPECT_EQ(text.Shot("before").pixels, text.Shot("after").pixels);
        EXPECT_NE(text.Pixel("open", 318, 148), 15) << "no pointer on the Text list";
    }

} // namespace
} // namespace kivrel::testing
