// File problems a user can cause: each is reported in the disk error box with its DOS code,
// every file stays byte for byte as it was, no temporary file is left, and the editor goes on
// with the edited tile still unsaved.
#include "shell/tileset_fixture.h"

#include "platform/hostfs/host_faults.h"

#include <sys/resource.h>

namespace kivrel::testing {
namespace {

    using TileSetFaults = TileSetCommandTest;

    // An edit that leaves the tile unsaved.
    const std::string kDraw = "key 4\nkey Center\nkey Space\n";
    // After the box: a key dismisses it, and the editor takes further commands.
    const std::string kGoOn = "key Enter\nkey 9\nkey Space\nshot end\n";

    struct Fault {
        const char* name;
        std::string steps; // up to the moment the box shows
        int code;
    };

    // Runs each case from the current directory and checks the box, every file under `dir`
    // and that the editor went on.
    void CheckFaults(const std::filesystem::path& dir, const std::vector<Fault>& faults)
    {
        const auto files = Snapshot(dir);
        for (const Fault& fault : faults) {
            const KivrelRun run = RunKivrel(fault.steps + "shot box\n" + kGoOn);
            EXPECT_EQ(ErrorBoxCode(run, "box"), fault.code) << fault.name;
            EXPECT_EQ(Snapshot(dir), files) << fault.name;
            EXPECT_EQ(run.exitCode, 0) << fault.name;
            EXPECT_EQ(TileCentre(run, "end"), 9) << fault.name;
        }
    }

    TEST_F(TileSetFaults, AReadOnlySetCanBeViewedButNotWritten)
    {
        MakeSet("SET.TIL", 12);
        MakeReadOnly("SET.TIL");
        const std::string read = ReadSteps("SET") + "click 360 25\n" + kDraw;
        const std::vector<Fault> faults = {
            { "save", read + "key S\nkey Enter\n", 5 },
            { "swap", read + "key Alt-S\n", 5 },
            { "name", read + "key N\nkey Enter\n", 5 },
            { "delete", read + "key Alt-D\ntype SET\nkey Enter\nkey y\n", 5 },
        };
        CheckFaults(root_, faults);
        // It was shown all the same, and the tile taken from it is still unsaved.
        const KivrelRun run
            = Run(read + "key S\nkey Enter\nkey Enter\n" + kPointerAway + "shot s\n");
        EXPECT_EQ(CellCentre(run, "s", 12), SetColour(12));
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_EQ(editor.currentTileNumber, 1);
    }

    TEST_F(TileSetFaults, AReadOnlyFolderKeepsEverySet)
    {
        MakeDir("shut");
        MakeSet("shut/SET.TIL", 12);
        chmod((root_ / "shut").c_str(), 0555);
        const std::string read = ReadSteps("SHUT\\SET") + kDraw;
        const std::vector<Fault> faults = {
            { "save", read + "key S\nkey Enter\ntype 2\nkey Enter\n", 5 },
            { "new set", read + "key S\ntype NEW\nkey Enter\n", 5 },
            { "swap", read + "key Alt-S\ntype 1\nkey Enter\ntype 2\nkey Enter\nkey y\n", 5 },
            { "name", read + "key N\nkey Enter\ntype Ann\nkey Enter\nkey y\n", 5 },
        };
        CheckFaults(root_, faults);
        chmod((root_ / "shut").c_str(), 0755);
    }

    TEST_F(TileSetFaults, ADirectoryNamedLikeASetIsRefused)
    {
        MakeDir("X.TIL");
        MakeSet("SET.TIL", 3);
        const std::string start = ReadSteps("SET") + kDraw;
        const std::vector<Fault> faults = {
            { "read", start + ReadSteps("X"), 5 },
            { "save", start + "key S\ntype X\nkey Enter\n", 5 },
            { "name", start + "key N\ntype X\nkey Enter\n", 5 },
            { "delete", start + "key Alt-D\ntype X\nkey Enter\nkey y\n", 5 },
        };
        CheckFaults(root_, faults);
        EXPECT_EQ(editor.displayedSetFile.name, "SET.TIL");
    }

    TEST_F(TileSetFaults, MissingAndShortSets)
    {
        MakeFile("SHORT.TIL", std::string(799, 'x'));
        MakeSet("SET.TIL", 3);
        const std::vector<Fault> faults = {
            { "name into a set shorter than a tile", kDraw + "key N\ntype SHORT\nkey Enter\n",
                100 },
            { "swap with no set shown", kDraw + "key Alt-S\n", 2 },
            { "swap after the set shown was deleted",
                kDraw + ReadSteps("SET") + "key Alt-D\ntype SET\nkey Enter\nkey y\nkey Enter\n"
                    + "key Alt-S\n",
                2 },
            // Said at once, before any question about deleting it.
            { "delete a set that is not there", kDraw + "key Alt-D\ntype GONE\nkey Enter\n", 2 },
            // Typed and taken with OK, a name keeps its folder.
            { "read a set in a folder that is not there",
                kDraw + "key R\ntype NODIR\\SET\nclick 308 138\n", 3 },
        };
        for (const Fault& fault : faults) {
            MakeSet("SET.TIL", 3);
            const auto files = Files();
            const KivrelRun run = Run(fault.steps + "shot box\n" + kGoOn);
            EXPECT_EQ(ErrorBoxCode(run, "box"), fault.code) << fault.name;
            if (std::string(fault.name).find("deleted") == std::string::npos) {
                EXPECT_EQ(Files(), files) << fault.name;
            }
            EXPECT_EQ(run.exitCode, 0) << fault.name;
            EXPECT_EQ(TileCentre(run, "end"), 9) << fault.name;
        }
    }

    TEST_F(TileSetFaults, AFullDiskLeavesEverySetAsItWas)
    {
        FullDisk disk;
        std::filesystem::current_path(disk.Dir());
        {
            std::ofstream out(disk.Dir() / "SET.TIL", std::ios::binary);
            out << SetBytes(12);
        }
        disk.Fill();
        RecordProperty("disk", disk.Real() ? "tmpfs" : "simulated");
        const std::string read = ReadSteps("SET") + kDraw;
        const std::vector<Fault> faults = {
            { "save", read + "key S\nkey Enter\ntype 2\nkey Enter\n", 101 },
            { "new set", read + "key S\ntype NEW\nkey Enter\n", 101 },
            { "swap", read + "key Alt-S\ntype 1\nkey Enter\ntype 2\nkey Enter\nkey y\n", 101 },
            { "name", read + "key N\nkey Enter\ntype Ann\nkey Enter\nkey y\n", 101 },
        };
        CheckFaults(disk.Dir(), faults);
        EXPECT_EQ(CellCentre(Run(read + kPointerAway + "shot s\n"), "s", 2), SetColour(2));
    }

    TEST_F(TileSetFaults, ASetAnotherProgramKeepsLockedIsInUse)
    {
        MakeSet("SET.TIL", 12);
        const LockHolder holder(root_ / "SET.TIL");
        ASSERT_TRUE(holder.Holding());
        LimitLockWait(100);
        const std::string read = ReadSteps("SET") + kDraw;
        const std::vector<Fault> faults = {
            { "save", read + "key S\nkey Enter\ntype 2\nkey Enter\n", 32 },
            { "swap", read + "key Alt-S\ntype 1\nkey Enter\ntype 2\nkey Enter\nkey y\n", 32 },
            { "name", read + "key N\nkey Enter\ntype Ann\nkey Enter\nkey y\n", 32 },
        };
        CheckFaults(root_, faults);
        LimitLockWait(-1);
    }

    TEST_F(TileSetFaults, AnotherUsersSetIsNotWrittenThoughTheFolderIsOpen)
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as another user needs root";
        chmod(root_.c_str(), 0777);
        MakeSet("SET.TIL", 12);
        ASSERT_EQ(chown((root_ / "SET.TIL").c_str(), kOtherUser, kOtherGroup), 0);
        const auto files = Files();
        const std::string read = ReadSteps("SET") + kDraw;
        const std::vector<Fault> faults = {
            { "save", read + "key S\nkey Enter\n", 5 },
            { "swap", read + "key Alt-S\n", 5 },
            { "name", read + "key N\nkey Enter\n", 5 },
        };
        for (const Fault& fault : faults) {
            // The editor runs as the other user in a child process, which answers the code the
            // box showed, or 99 when the editor did not go on.
            const int code = AsUser(kSomeUser, kSomeGroup, [&] {
                const KivrelRun run = RunKivrel(fault.steps + "shot box\n" + kGoOn);
                return run.exitCode == 0 && TileCentre(run, "end") == 9
                    ? std::max(ErrorBoxCode(run, "box"), 0)
                    : 99;
            });
            EXPECT_EQ(code, fault.code) << fault.name;
            EXPECT_EQ(Files(), files) << fault.name;
        }
        struct stat st { };
        ASSERT_EQ(stat((root_ / "SET.TIL").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherUser);
    }

    TEST_F(TileSetFaults, AFileSizeLimitIsADiskWriteError)
    {
        MakeSet("SET.TIL", 12);
        const auto files = Files();
        // The editor runs in a child process whose files may not grow past 2000 bytes; it answers
        // 0 when the box showed 101 and the editor went on.
        const int result = InChild(
            [] {
                const rlimit limit { 2000, RLIM_INFINITY };
                setrlimit(RLIMIT_FSIZE, &limit);
            },
            [] {
                const KivrelRun run = RunKivrel(ReadSteps("SET") + kDraw
                    + "key S\nkey Enter\ntype 2\nkey Enter\nshot box\n" + kGoOn);
                return ErrorBoxCode(run, "box") == 101 && TileCentre(run, "end") == 9
                        && run.exitCode == 0
                    ? 0
                    : 1;
            });
        EXPECT_EQ(result, kDosOk) << "1025: the file-size signal ended the editor";
        EXPECT_EQ(Files(), files);
    }

    TEST_F(TileSetFaults, ASwapWritesTheSetShownWhereverTheDialogWent)
    {
        MakeDir("A");
        MakeDir("B");
        MakeSet("A/SET.TIL", 4);
        MakeSet("B/SET.TIL", 4);
        // Read A's set, then wander into B in the dialog and cancel there. The swap writes A's
        // set, and so does a name given to the name the next dialog offers: it opens in A.
        const KivrelRun run = Run(ReadSteps("A\\SET") + "key R\ntype ..\\B\\\nkey Enter\nkey Esc\n"
            + "key Alt-S\ntype 1\nkey Enter\ntype 2\nkey Enter\nkey y\n"
            + "key N\nkey Enter\ntype Zed\nkey Enter\nkey y\n");
        // The set has no name, so the two records change places whole; then it takes the name.
        std::string swapped = RecordOf(SetBytes(4), 2) + RecordOf(SetBytes(4), 1)
            + SetBytes(4).substr(2 * kTileRecordBytes);
        swapped.replace(0, 21, "Zed" + std::string(18, '\0'));
        EXPECT_EQ(Contents("A/SET.TIL"), swapped);
        EXPECT_EQ(Contents("B/SET.TIL"), SetBytes(4));
        EXPECT_EQ(run.exitCode, 0);
    }

} // namespace
} // namespace kivrel::testing
