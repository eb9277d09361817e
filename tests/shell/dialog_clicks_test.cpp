// A double click on a name the file dialog offers: its first press takes the file and closes the
// dialog; neither the held button nor the second press may act on the screen below.
#include "shell/tileset_fixture.h"

namespace kivrel::testing {
namespace {

    using DialogClicks = TileSetCommandTest;

    // R offers SET.TIL, its row (the third: ".", "..", SET.TIL) lies over the canvas, and the
    // first click on it takes the set at once.
    const std::string kClickOffered = "click 150 165\n";

    TEST_F(DialogClicks, TheRestOfADoubleClickOnTheOfferedNameGoesNowhere)
    {
        MakeSet("SET.TIL", 12);
        struct Case {
            std::string after; // steps after the first click on the offered name
            bool drawn; // a dot is plotted on the tile
        } cases[] = {
            { "", false }, // the held button plots nothing
            { kClickOffered, false }, // nor does the double click's second press
            { "press\nmove 152 167\nrelease\n", false }, // nor a drag of it
            { "wait 600\n" + kClickOffered, true }, // a click of its own, later, does
            { "click 150 185\n", true }, // and so does one at another place
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run(ReadSteps("SET") + kPointerAway + "shot before\nkey R\n"
                + kClickOffered + c.after + kPointerAway + "shot after\n");
            EXPECT_EQ(
                AsText(TileInShot(run, "after")) != AsText(TileInShot(run, "before")), c.drawn)
                << c.after;
            EXPECT_EQ(editor.tileDirty, c.drawn) << c.after;
            EXPECT_EQ(editor.displayedSetFile.name, "SET.TIL") << c.after;
            EXPECT_EQ(Contents("SET.TIL"), SetBytes(12)) << c.after;
        }
    }

    // The same for a box: the swap's question, whose Yes button lies over the canvas.
    TEST_F(DialogClicks, TheRestOfADoubleClickOnYesGoesNowhere)
    {
        MakeSet("SET.TIL", 12);
        const std::string kClickYes = "click 122 139\n";
        struct Case {
            std::string after; // steps after the first click on Yes
            bool drawn; // a dot is plotted on the tile
        } cases[] = {
            { "", false },
            { kClickYes, false },
            { "wait 600\n" + kClickYes, true },
        };
        for (const Case& c : cases) {
            Run(ReadSteps("SET") + "key Alt-S\ntype 2\nkey Enter\ntype 3\nkey Enter\n" + kClickYes
                + c.after + kPointerAway);
            EXPECT_EQ(editor.tileDirty, c.drawn) << c.after;
            EXPECT_EQ(Contents("SET.TIL").substr(800, 800), SetBytes(3).substr(1600, 800))
                << c.after << ": the swap was made";
            MakeSet("SET.TIL", 12);
        }
    }

} // namespace
} // namespace kivrel::testing
