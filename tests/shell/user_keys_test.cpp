// The user's keys file: good lines add keys, every kind of bad line is refused with its line
// number, the added keys run their commands and are listed, and the file is read only when it
// is a regular file, without waiting on a FIFO.
#include "shell/user_keys.h"

#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "platform/dos/dos_test_support.h"
#include "shell/kivrel_run.h"

#include <sys/stat.h>

namespace kivrel::testing {
namespace {

    using enum CommandId;

    TEST(UserKeys, GoodLinesAddKeysAndBadOnesAreSkippedWithTheirNumbers)
    {
        const UserKeys keys = ParseUserKeys("# my keys\n"
                                            "Ctrl-S = Save Tile\n"
                                            "\n"
                                            "  f7   =   fill PATTERN  \r\n"
                                            "y = Copy\n"
                                            "= = Paste\n"
                                            "Q = Save Tile\n"
                                            "Ctrl-S = Copy\n"
                                            "Hyper-X = Copy\n"
                                            "F8 = Sav Tile\n"
                                            "F9 = Choose colour\n"
                                            "F9 Copy\n"
                                            "Y = Cut");
        ASSERT_EQ(keys.keys.size(), 4U);
        EXPECT_EQ(keys.keys[0].key, PlainKey(CtrlLetterKey('S')));
        EXPECT_EQ(keys.keys[0].command, SaveTile);
        EXPECT_EQ(keys.keys[1].key, ExtendedKey(kScanF7));
        EXPECT_EQ(keys.keys[1].command, CyclePattern);
        EXPECT_EQ(keys.keys[2].key, PlainKey('Y')) << "a letter stands for its capital";
        EXPECT_EQ(keys.keys[3].key, PlainKey('='));
        EXPECT_EQ(keys.keys[3].line, 6);
        const std::vector<std::string> problems = {
            "line 7: Q is taken by \"Quit\"",
            "line 8: Ctrl-S is taken by line 2",
            "line 9: unknown key \"Hyper-X\"",
            "line 10: unknown command \"Sav Tile\"",
            "line 11: \"Choose colour\" keeps its own keys",
            "line 12: no \"=\" between a key and a command",
            "line 13: Y is taken by line 5",
        };
        EXPECT_EQ(keys.problems, problems);
    }

    TEST(UserKeys, AddedKeysRunTheirCommandsAndAreListed)
    {
        SetUserKeys(ParseUserKeys("F7 = Fill pattern\nCtrl-K = Pixel-perfect on/off\n"));
        const KivrelRun run = RunKivrel("key 4\nkey F7\nkey Ctrl-K\nshot s\nkey F8\n");
        EXPECT_EQ(run.Pixel("s", kPatternSampleLeft, kPatternSampleTop), 4) << "F7 cycled";
        EXPECT_TRUE(editor.pixelPerfect) << "Ctrl-K toggled";
        EXPECT_EQ(run.Beeps(), 1) << "F8, bound by no one, still beeps";
        const std::string listing = BindingsListing();
        EXPECT_NE(listing.find("F7                              Fill pattern  (keys file)\n"),
            std::string::npos);
        EXPECT_NE(listing.find("Ctrl-K"), std::string::npos);
        SetUserKeys({});
        EXPECT_EQ(BindingsListing().find("keys file"), std::string::npos);
    }

    using UserKeysFile = DosTempDirTest;

    TEST_F(UserKeysFile, OnlyARegularFileIsReadAndAFifoIsNotWaitedOn)
    {
        EXPECT_TRUE(ReadUserKeys("missing").problems.empty());
        EXPECT_TRUE(ReadUserKeys("missing").keys.empty());
        MakeFile("keys", "F7 = Copy\n");
        EXPECT_EQ(ReadUserKeys("keys").keys.size(), 1U);
        ASSERT_EQ(mkfifo("fifo", 0600), 0);
        const UserKeys fifo = ReadUserKeys("fifo");
        ASSERT_EQ(fifo.problems.size(), 1U);
        EXPECT_EQ(fifo.problems[0], "cannot be read: not a regular file");
        MakeDir("folder");
        EXPECT_EQ(ReadUserKeys("folder").problems.size(), 1U);
        MakeFile("huge", std::string(70 * 1024, '#'));
        EXPECT_EQ(ReadUserKeys("huge").problems[0], "cannot be read: larger than 65536 bytes");
    }

    // The problems are shown once on the main screen, in a box that any key closes.
    TEST(UserKeys, ProblemsAreShownOnceAtStart)
    {
        SetUserKeys(ParseUserKeys("Q = Copy\n"));
        const KivrelRun run = RunKivrel("shot box\nkey Enter\nshot after\nkey Esc\n");
        SetUserKeys({});
        EXPECT_EQ(run.Pixel("box", 520, 125), 7) << "the box is up";
        EXPECT_NE(run.Pixel("after", 520, 125), 7) << "and gone after a key";
        EXPECT_EQ(run.Beeps(), 1) << "Esc with no selection beeps: the box took only Enter";
    }

} // namespace
} // namespace kivrel::testing
