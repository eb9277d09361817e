// The dialog end to end: SelectFile under the script runner, driven by keys and clicks.
#include "file_dialog_test_support.h"

#include "filedialog/dialog_layout.h"

#include <cctype>

namespace kivrel {
namespace {

    using testing::DialogArgs;
    using testing::DialogRun;
    using testing::RunDialog;

    // Screen places of the dialog's parts, for clicks and for comparing shots.
    constexpr const char* kClickOk = "click 308 139\n";
    constexpr const char* kClickClose = "click 308 191\n";
    constexpr const char* kClickCancel = "click 308 243\n";
    std::string ClickRow(int row) { return "click 150 " + std::to_string(145 + 10 * row) + "\n"; }

    struct Area {
        int x1, y1, x2, y2;
    };
    constexpr Area kNameFieldArea { 164, 260, 340, 272 };
    constexpr Area kPathLineArea { 116, 117, 340, 125 };
    constexpr Area kListArea { 124, 140, 258, 240 }; // list window and track

    std::vector<uint8_t> ShotOf(const DialogRun& run, const Area& a, const std::string& shot = "f")
    {
        return run.ShotArea(shot, a.x1, a.y1, a.x2, a.y2);
    }

    class SelectFileTest : public testing::FileDialogTest {
    protected:
        // Rows at the tree's top: 0 ".", 1 "..", 2 TILES, 3 A.TIL, 4 ZZ.TIL.
        void SetUp() override
        {
            FileDialogTest::SetUp();
            MakeDir("TILES/SUB");
            MakeFile("TILES/SET1.TIL", "");
            MakeFile("A.TIL", "");
            MakeFile("ZZ.TIL", "");
            MakeFile("PIC.PCX", "");
        }

        // GetDir's text for a directory under the tree ("/" for the machine's root).
        std::string DosDir(const std::string& relative) const
        {
            std::string dos = "C:";
            for (char c : std::filesystem::canonical(root_ / relative).string())
                dos += c == '/' ? '\\' : c;
            return dos;
        }
    };

    TEST_F(SelectFileTest, OfferedNameAndTheFirstKeys)
    {
        const std::string longName(30, 'n');
        struct Case {
            std::string defaultName;
            std::string keys; // script steps before the field is looked at
            std::string typedAlike; // typed into an empty field, it shows the same
            std::string result;
            std::string exact; // the file the result stands for
        } cases[] = {
            { "SET1.TIL", "", "SET1.TIL", "SET1.TIL", "set1.til" }, // shown; Enter takes its file
            { "SET1.TIL", "key x\n", "x", "X", "x" }, // the first key replaces it
            { "SET1.TIL", "key Backspace\n", "SET1.TI", "SET1.TI", "SET1.TI" }, // shortens it
            { "SET1.TIL", "key Backspace\nkey x\n", "SET1.TIx", "SET1.TIX", "SET1.TIx" },
            { "SET1.TIL", "key Up\nkey x\n", "x", "X", "x" }, // other keys leave it offered
            // A long name shows its first 22 characters and is kept whole.
            { longName, "", longName.substr(0, 22), std::string(30, 'N'), "set1.til" },
            { longName, "key Backspace\n", longName.substr(0, 22), std::string(29, 'N'),
                std::string(29, 'n') },
            { longName, "key x\n", "x", "X", "x" },
        };
        for (const Case& c : cases) {
            DialogArgs args;
            args.defaultName = c.defaultName;
            args.offeredFile = "set1.til";
            const DialogRun offered = RunDialog(c.keys + "shot f\nkey Enter\n", args);
            ASSERT_TRUE(offered.finished) << c.keys;
            EXPECT_EQ(offered.choice, (FileChoice { false, c.result, c.exact })) << c.keys;
            const DialogRun typed = RunDialog("type " + c.typedAlike + "\nshot f\nkey Esc\n");
            EXPECT_EQ(ShotOf(offered, kNameFieldArea), ShotOf(typed, kNameFieldArea))
                << c.defaultName << " " << c.keys;
        }
    }

    TEST_F(SelectFileTest, TypedMaskListsOtherFiles)
    {
        DialogArgs pictures;
        pictures.mask = "*.PCX";
        const DialogRun opened = RunDialog("shot f\nkey Esc\n", pictures);
        // Enter, and OK too: a wildcard is never taken as a file name.
        for (const std::string& accept : { std::string("key Enter\n"), std::string(kClickOk) }) {
            const DialogRun run = RunDialog("type *.pcx\n" + accept + "shot f\nkey Esc\n");
            ASSERT_TRUE(run.finished) << accept;
            EXPECT_EQ(run.choice, cancelChoice);
            EXPECT_EQ(fileDialog.fileMask, "*.pcx");
            EXPECT_EQ(fileDialog.fileNames, std::vector<std::string> { "PIC.PCX" });
            EXPECT_EQ(ShotOf(run, kListArea), ShotOf(opened, kListArea)) << accept;
            const DialogRun empty = RunDialog("shot f\nkey Esc\n");
            EXPECT_EQ(ShotOf(run, kNameFieldArea), ShotOf(empty, kNameFieldArea)) << accept;
        }
        // The path line shows the new mask; here at the root, where the line has room for it.
        const DialogRun typed = RunDialog("type \\*.pcx\nkey Enter\nshot f\nkey Esc\n");
        ASSERT_EQ(ChDir("C:\\"), kDosOk);
        pictures.mask = "*.pcx";
        const DialogRun openedAtRoot = RunDialog("shot f\nkey Esc\n", pictures);
        EXPECT_EQ(ShotOf(typed, kPathLineArea), ShotOf(openedAtRoot, kPathLineArea));
        EXPECT_NE(
            ShotOf(typed, kPathLineArea), ShotOf(RunDialog("shot f\nkey Esc\n"), kPathLineArea));
    }

    TEST_F(SelectFileTest, EnterRulesOkAndPicks)
    {
        const std::string top = DosDir("");
        const std::string tiles = DosDir("TILES");
        const std::string parent = DosDir("..");
        const FileChoice none = cancelChoice;
        // "~" stands for the home folder, here TILES.
        const std::string savedHome = GetEnv("HOME");
        setenv("HOME", (std::filesystem::canonical(root_) / "TILES/").c_str(), 1);
        // The name shown, and the file it stands for when that is not the same text.
        const auto named = [](const std::string& name, const std::string& exact = "") {
            return FileChoice { false, name, exact.empty() ? name : exact };
        };
        struct Case {
            std::string script;
            FileChoice choice;
            std::string dir; // GetDir() afterwards
            int beeps;
        } cases[] = {
            { "key Enter\n", none, top, 0 }, // an empty field cancels
            { "type a.til\nkey Enter\n", named("A.TIL", "a.til"), top, 0 },
            { "type .\nkey Enter\nkey Enter\n", none, top, 0 }, // "." only empties the field
            { "type ..\nkey Enter\nkey Esc\n", none, parent, 0 },
            { "type TILES\\\nkey Enter\nkey Esc\n", none, tiles, 0 },
            { "type TILES\\SET1.TIL\nkey Enter\n", named("SET1.TIL"), tiles, 0 },
            { "type ~\nkey Enter\nkey Esc\n", none, tiles, 0 },
            { "type ~/SET1.TIL\nkey Enter\n", named("SET1.TIL"), tiles, 0 },
            { "type ~\\SUB\\\nkey Enter\nkey Esc\n", none, DosDir("TILES/SUB"), 0 },
            // The whole name after the last backslash, not its first 13 characters.
            { "type tiles\\abcdefghijklmnop\nkey Enter\n",
                named("ABCDEFGHIJKLMNOP", "abcdefghijklmnop"), tiles, 0 },
            { "type TILES\\*.XYZ\nkey Enter\nkey Esc\n", none, tiles, 0 },
            // A leading backslash is the root of the drive.
            { "type \\SET1.TIL\nkey Enter\n", named("SET1.TIL"), "C:\\", 0 },
            { "type \\\nkey Enter\nkey Esc\n", none, "C:\\", 0 },
            // A file in a directory that is not there is not taken from here instead.
            { "type NOSUCH\\A.TIL\nkey Enter\nkey Esc\n", none, top, 1 },
            { "type A:\nkey Enter\nkey Esc\n", none, "A:\\", 0 },
            { "type Q:\nkey Enter\nkey Esc\n", none, top, 1 }, // no such drive
            // What follows the drive stays in the field for a further Enter.
            { "type c:zz\nkey Enter\nkey Enter\n", named("ZZ", "zz"), "C:\\", 0 },
            { "type c:\\tmp\\\nkey Enter\nkey Esc\n", none, DosDir("/tmp"), 0 },
            { kClickCancel, none, top, 0 },
            { "type TILES\\\nkey Enter\n" + std::string(kClickCancel), none, tiles, 0 },
            { std::string(kClickClose) + "key Esc\n", none, parent, 0 },
            { "key PgUp\nkey Esc\n", none, parent, 0 },
            { "type ZZ.TIL\n" + std::string(kClickOk), named("ZZ.TIL"), top, 0 },
            { std::string(kClickOk), none, top, 0 }, // OK on an empty field
            { "click 20 20\nkey Esc\n", none, top, 0 }, // a press on nothing
            // Picks: twice accepts a file or enters a directory; once, Enter takes the name.
            { ClickRow(3) + ClickRow(3), named("A.TIL"), top, 0 },
            { ClickRow(3) + kClickOk, named("A.TIL"), top, 0 },
            { ClickRow(2) + ClickRow(2) + "key Esc\n", none, tiles, 0 },
            { ClickRow(2) + kClickOk + "key Esc\n", none, tiles, 0 },
            { ClickRow(2) + "key Enter\n", named("TILES"), top, 0 },
            { ClickRow(1) + "key Enter\nkey Esc\n", none, parent, 0 },
            { ClickRow(0) + "key Enter\nkey Enter\n", none, top, 0 },
            // A picked name is edited like a typed one.
            { ClickRow(3) + "key Backspace\nkey x\nkey Enter\n", named("A.TIX", "A.TIx"), top, 0 },
            { ClickRow(3) + "key x\nkey Enter\n", named("X", "x"), top, 0 },
            // The drive list: up from the root, pick drive A twice.
            { "type \\\nkey Enter\nkey PgUp\n" + ClickRow(0) + ClickRow(0) + "key Esc\n", none,
                "A:\\", 0 },
            // Longer than the field shows, and taken whole.
            { "type abcdefghijklmnopqrstuvw\nkey Enter\n",
                named("ABCDEFGHIJKLMNOPQRSTUVW", "abcdefghijklmnopqrstuvw"), top, 0 },
            // Control characters beep and add nothing (Ctrl-Backspace is 127); the space bar
            // does nothing.
            { "type a\nkey Ctrl-Z\nkey Ctrl-Y\nkey Tab\ncode 127\ncode 1\nkey Space\ntype b\n"
              "key Enter\n",
                named("AB", "ab"), top, 5 },
            { "key Up\nkey Down\nkey Esc\n", none, top, 2 }, // nothing to scroll
            // "/" separates as "\\" does, whether Enter or OK takes the name.
            { "type TILES/\nkey Enter\nkey Esc\n", none, tiles, 0 },
            { "type tiles/SET1.TIL\nkey Enter\n", named("SET1.TIL"), tiles, 0 },
            { "type /\nkey Enter\nkey Esc\n", none, "C:\\", 0 },
            { "type c:/\nkey Enter\nkey Esc\n", none, "C:\\", 0 },
            { "type TILES/*.XYZ\nkey Enter\nkey Esc\n", none, tiles, 0 },
            { "type TILES/SET1.TIL\n" + std::string(kClickOk), named("TILES\\SET1.TIL"), top, 0 },
            // A hidden name would make a set the list never shows: refused, nothing changes.
            { "type .x.til\nkey Enter\nkey Esc\n", none, top, 1 },
            { "type ...\nkey Enter\nkey Esc\n", none, top, 1 },
            { "type TILES\\.x\nkey Enter\nkey Esc\n", none, top, 1 },
            { "type TILES/.x\n" + std::string(kClickOk) + "key Esc\n", none, top, 1 },
            { "type .x.til\n" + std::string(kClickOk) + "key Esc\n", none, top, 1 },
        };
        for (const Case& c : cases) {
            std::filesystem::current_path(root_);
            const DialogRun run = RunDialog(c.script);
            ASSERT_TRUE(run.finished) << c.script;
            EXPECT_EQ(run.choice, c.choice) << c.script;
            EXPECT_EQ(run.dirAfter, c.dir) << c.script;
            EXPECT_EQ(run.Beeps(), c.beeps) << c.script;
            EXPECT_EQ(run.screenAfter, run.screenBefore) << c.script;
        }
        setenv("HOME", savedHome.c_str(), 1);
    }

    // The Name field takes a path as long as the host takes one. Its 22 characters on the
    // screen show the end of what was typed, and Backspace scrolls them back; only a key past
    // the host's length beeps.
    TEST_F(SelectFileTest, ALongNameScrollsInTheFieldAndIsTakenWhole)
    {
        const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789.til"; // 40 characters
        const auto fieldOf = [](const std::string& typed) {
            return ShotOf(RunDialog("type " + typed + "\nshot f\nkey Esc\n"), kNameFieldArea);
        };
        const DialogRun run
            = RunDialog("type " + name + "\nshot whole\nkey Backspace\nshot back\nkey Enter\n");
        ASSERT_TRUE(run.finished);
        std::string upper = name.substr(0, 39);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(run.choice, (FileChoice { false, upper, name.substr(0, 39) }));
        EXPECT_EQ(run.Beeps(), 0);
        EXPECT_EQ(ShotOf(run, kNameFieldArea, "whole"), fieldOf(name.substr(18)));
        EXPECT_EQ(ShotOf(run, kNameFieldArea, "back"), fieldOf(name.substr(17, 22)));
        // From 23 characters back to 22, the field shows them from the start again.
        const DialogRun shorter
            = RunDialog("type " + name.substr(0, 23) + "\nkey Backspace\nshot f\nkey Esc\n");
        EXPECT_EQ(ShotOf(shorter, kNameFieldArea), fieldOf(name.substr(0, 22)));

        const std::string longest(static_cast<size_t>(dialog::kMaxNameLength), 'n');
        const DialogRun full = RunDialog("type " + longest + "x\nkey Enter\n");
        ASSERT_TRUE(full.finished);
        EXPECT_EQ(full.Beeps(), 1);
        EXPECT_EQ(full.choice.exactName, longest);
    }

    // Two files whose names differ only in case are two rows, and each row stands for its own
    // file; the offered name stands for the file the caller offers, not for a namesake.
    TEST_F(SelectFileTest, RowsAndTheOfferedNameStandForTheirOwnFile)
    {
        // Rows in TILES: 0 ".", 1 "..", 2 SUB, 3 SET.TIL, 4 set.til, 5 SET1.TIL.
        MakeFile("TILES/SET.TIL", "");
        MakeFile("TILES/set.til", "");
        DialogArgs offered;
        offered.defaultName = "SET.TIL";
        offered.offeredFile = "set.til";
        struct Case {
            std::string script;
            DialogArgs args;
            FileChoice choice;
        } cases[] = {
            { ClickRow(4) + ClickRow(4), {}, { false, "SET.TIL", "set.til" } },
            { ClickRow(3) + ClickRow(3), {}, { false, "SET.TIL", "SET.TIL" } },
            { ClickRow(4) + "key Enter\n", {}, { false, "SET.TIL", "set.til" } },
            { ClickRow(4) + kClickOk, {}, { false, "SET.TIL", "set.til" } },
            { "key Enter\n", offered, { false, "SET.TIL", "set.til" } },
            { kClickOk, offered, { false, "SET.TIL", "set.til" } },
            // The other file's row shows the same text as the offered name: it is that file.
            { ClickRow(3), offered, { false, "SET.TIL", "SET.TIL" } },
            { ClickRow(4) + ClickRow(4), offered, { false, "SET.TIL", "set.til" } },
            // Typed, the name is the file of exactly that name.
            { "type set.til\nkey Enter\n", offered, { false, "SET.TIL", "set.til" } },
            { "type SET.TIL\nkey Enter\n", offered, { false, "SET.TIL", "SET.TIL" } },
            { "key Backspace\nkey L\nkey Enter\n", offered, { false, "SET.TIL", "SET.TIL" } },
        };
        for (const Case& c : cases) {
            std::filesystem::current_path(root_ / "TILES");
            const DialogRun run = RunDialog(c.script, c.args);
            ASSERT_TRUE(run.finished) << c.script;
            EXPECT_EQ(run.choice, c.choice) << c.script;
        }
    }

    TEST_F(SelectFileTest, TitleShowsItsFirst28Characters)
    {
        const Area titleArea { 116, 98, 356, 106 };
        const auto titleShown = [&](const std::string& title) {
            DialogArgs args;
            args.title = title;
            return ShotOf(RunDialog("shot f\nkey Esc\n", args), titleArea);
        };
        const std::string title30 = "Select the tile set to delete:";
        ASSERT_EQ(title30.size(), 30u);
        EXPECT_EQ(titleShown(title30), titleShown(title30.substr(0, 28)));
        EXPECT_NE(titleShown(title30.substr(0, 28)), titleShown(title30.substr(0, 27)));
    }

    TEST_F(SelectFileTest, ThePressThatEndsTheDialogIsWaitedOut)
    {
        // The dialog ends on the press and returns only once it is let go, so that whoever
        // polls next never finds the button held.
        const DialogRun run = RunDialog(ClickRow(3) + ClickRow(3));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.choice, (FileChoice { false, "A.TIL", "A.TIL" }));
        EXPECT_EQ(run.lastButtonsAfter, 0);
        EXPECT_EQ(run.buttonsAfter, 0);
    }

    TEST_F(SelectFileTest, KeyboardAloneWithoutAMouse)
    {
        const DialogRun run = RunDialog("type TILES\\SET1.TIL\nkey Enter\n", {}, false);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.choice, (FileChoice { false, "SET1.TIL", "SET1.TIL" }));
        EXPECT_EQ(run.dirAfter, DosDir("TILES"));
        EXPECT_EQ(run.screenAfter, run.screenBefore);
    }

    // The wheel scrolls the list three rows a notch, stops quietly at either end, and counts
    // notches turned in the dialog only. LOTS lists ".", "..", then F00.TIL to F19.TIL.
    TEST_F(SelectFileTest, TheWheelScrollsTheListThreeRowsANotch)
    {
        MakeDir("LOTS");
        for (int i = 0; i < 20; ++i)
            MakeFile("LOTS/F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TIL", "");
        const std::string open = "type LOTS\\\nkey Enter\n";
        const auto file = [](int n) {
            const std::string name
                = "F" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".TIL";
            return FileChoice { false, name, name };
        };
        struct Case {
            std::string steps;
            FileChoice choice;
        };
        const Case cases[] = {
            { "wheel 1\n" + ClickRow(0) + kClickOk, file(1) },
            { "wheel 1\nwheel 1\n" + ClickRow(0) + kClickOk, file(4) },
            { "wheel 2\n" + ClickRow(1) + kClickOk, file(5) },
            { "wheel 2\nwheel -1\n" + ClickRow(0) + kClickOk, file(1) },
            // Past either end: the last ten rows, or the first, and no beep.
            { "wheel 50\n" + ClickRow(0) + kClickOk, file(10) },
            { "wheel -3\n" + ClickRow(2) + kClickOk, file(0) },
            { "wheel 50\nwheel -50\n" + ClickRow(2) + kClickOk, file(0) },
        };
        for (const Case& c : cases) {
            std::filesystem::current_path(root_);
            const DialogRun run = RunDialog(open + c.steps);
            ASSERT_TRUE(run.finished) << c.steps;
            EXPECT_EQ(run.choice, c.choice) << c.steps;
            EXPECT_EQ(run.Beeps(), 0) << c.steps;
        }
        // The list shows the rows scrolled to.
        std::filesystem::current_path(root_);
        const DialogRun scrolled = RunDialog(open + "wheel 1\nshot f\nkey Esc\n");
        std::filesystem::current_path(root_);
        const DialogRun stepped
            = RunDialog(open + "key Down\nkey Down\nkey Down\nshot f\nkey Esc\n");
        EXPECT_EQ(ShotOf(scrolled, kListArea), ShotOf(stepped, kListArea));
    }

} // namespace
} // namespace kivrel
