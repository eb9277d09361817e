// The help and the about box from the main screen: their keys and menu-bar words open them over
// the screen, which comes back as it was; the help shown is Kivrel's own, found beside the
// program as an installed copy is.
#include "shell/kivrel_run.h"

namespace kivrel::testing {
namespace {

    struct OpenCase {
        const char* opener; // steps with the pointer already where they need it
        const char* pointer; // where the pointer stands before and, once more, after
        bool help; // else the about box
    };

    TEST(HelpAndInfo, OpenOverTheMainScreenAndCloseAgain)
    {
        const OpenCase cases[] = {
            { "key F1", "move 600 330", true },
            { "key Alt-H", "move 600 330", true },
            { "click 20 5", "move 20 5", true },
            { "key F2", "move 600 330", false },
            { "key Alt-I", "move 600 330", false },
            { "click 70 5", "move 70 5", false },
        };
        for (const OpenCase& c : cases) {
            const KivrelRun run = RunKivrel(std::string(c.pointer) + "\nshot before\n" + c.opener
                + "\nshot open\nkey Esc\n" + c.pointer + "\nshot after\n");
            EXPECT_EQ(run.exitCode, 0) << c.opener;
            if (c.help) {
                // The first page of the shipped file, not the box of a missing one.
                EXPECT_EQ(run.Pixel("open", 164, 42), 8) << c.opener;
                EXPECT_NE(run.Pixel("open", 172, 145), 12) << c.opener;
                int title = 0;
                for (int x = 174; x < 460; ++x)
                    title += run.Pixel("open", x, 55) == 4;
                EXPECT_GT(title, 5) << c.opener;
            } else {
                EXPECT_EQ(run.Pixel("open", 100, 42), 8) << c.opener;
                EXPECT_EQ(run.Pixel("open", 394, 200), 8) << c.opener;
            }
            EXPECT_TRUE(run.Shot("after").pixels == run.Shot("before").pixels) << c.opener;
        }
    }

    // The key that closes the about box does nothing else: X would ask to clear the tile.
    TEST(HelpAndInfo, TheClosingKeyIsNotPassedOn)
    {
        const KivrelRun run
            = RunKivrel("move 600 330\nshot before\nkey F2\nkey X\nmove 600 330\nshot after\n");
        EXPECT_TRUE(run.Shot("after").pixels == run.Shot("before").pixels);
        EXPECT_EQ(run.Beeps(), 0);
    }

} // namespace
} // namespace kivrel::testing
