// Work left by an editor that ended without quitting, offered back at the next start: the
// journal each step is written to, the question, a tile taken back with its history, set and
// position, a declined tile kept as a picture, a damaged or torn journal, a journal that cannot
// be written, and a normal quit that leaves nothing behind.
#include "shell/crash_fixture.h"

#include "history/history_journal.h"
#include "platform/colours.h"
#include "platform/dos.h"
#include "platform/present/png.h"

#include <sys/resource.h>

#include <fstream>

namespace kivrel::testing {
namespace {

    TEST_F(CrashRecovery, ATileLeftByACrashComesBackWithItsSetPositionAndHistory)
    {
        MakeSet("SET.TIL", 3);
        const CellOrigin cell = GridCellOrigin(2);
        const std::string gridClick
            = "click " + std::to_string(cell.x + 20) + " " + std::to_string(cell.y + 20) + "\n";
        const KivrelRun crashed = Crash(ReadSteps("SET") + "shot blank\n" + gridClick
            + "shot loaded\n" + kTwoPlots + kPointerAway + "shot crashed\n");
        ASSERT_EQ(StateFiles(".kjl").size(), 1u);

        const KivrelRun run = Run("shot asked\nkey y\n" + kPointerAway
            + "shot back\nkey Ctrl-Z\nshot undone\nkey Ctrl-Z\nkey Ctrl-Z\nshot before-load\n");
        EXPECT_GT(CountColour(run, "asked", 255, 120, 385, 200, Green), 0) << "no question";
        EXPECT_EQ(TileOf(run, "back"), TileOf(crashed, "crashed"));
        EXPECT_EQ(CellCentre(run, "back", 1), SetColour(1)) << "the tile's set is shown";
        EXPECT_EQ(ChangedTilePixels(run, "back", "undone"), (Pixels { { 1, 0 } }));
        EXPECT_EQ(TileOf(run, "before-load"), TileOf(crashed, "blank"));
        // The journal is this editor's now and goes on being written.
        EXPECT_EQ(StateFiles(".kjl").size(), 1u);
    }

    TEST_F(CrashRecovery, TheRecoveredTileKeepsItsPlaceAndMark)
    {
        MakeSet("SET.TIL", 3);
        const CellOrigin cell = GridCellOrigin(3);
        Crash(ReadSteps("SET") + "click " + std::to_string(cell.x + 20) + " "
            + std::to_string(cell.y + 20) + "\n" + kTwoPlots);
        Run("key y\n");
        EXPECT_EQ(editor.currentTileNumber, 3);
        EXPECT_EQ(editor.tileSetFile.name, "SET.TIL");
        EXPECT_TRUE(editor.tileDirty);
    }

    TEST_F(CrashRecovery, DecliningKeepsTheTileAsAPictureAndRemovesTheJournal)
    {
        const KivrelRun crashed = Crash(kTwoPlots + kPointerAway + "shot crashed\n");
        const KivrelRun run = Run("key n\n" + kPointerAway + "shot after\n");
        EXPECT_NE(TileOf(run, "after"), TileOf(crashed, "crashed"));
        EXPECT_TRUE(StateFiles(".kjl").empty());
        const std::vector<fs::path> pictures = StateFiles(".png");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].parent_path(), root_ / "state");
        int width = 0, height = 0;
        std::vector<uint8_t> indices;
        std::vector<Rgb> palette;
        std::string error;
        ASSERT_TRUE(ReadIndexedPng(pictures[0].string(), width, height, indices, palette, error))
            << error;
        ASSERT_EQ(width * height, kTileSide * kTileSide);
        EXPECT_EQ(std::vector<int>(indices.begin(), indices.end()), TileOf(crashed, "crashed"));
    }

    // Declined, but the picture cannot be written (the disk is full): the journal is kept aside
    // rather than lost, and the editor goes on.
    TEST_F(CrashRecovery, ADeclinedTileThatCannotBeKeptLeavesItsJournalAside)
    {
        Crash(kTwoPlots);
        const std::vector<fs::path> journals = StateFiles(".kjl");
        ASSERT_EQ(journals.size(), 1u);
        const auto size = fs::file_size(journals[0]);
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 40; // less than any PNG
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const KivrelRun run = Run("key n\nkey 4\nkey Space\n" + kPointerAway + "shot after\n");
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(StateFiles(".png").empty());
        EXPECT_TRUE(StateFiles(".kjl").empty());
        const fs::path aside = journals[0].string() + ".damaged";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(fs::file_size(aside), size);
        EXPECT_EQ(TilePixel(run, "after", 0, 0), Red) << "the editor went on";
    }

    TEST_F(CrashRecovery, AQuitLeavesNoJournalAndAnUnchangedTileNeedsNone)
    {
        EXPECT_EQ(Run(kTwoPlots + "key F10\nkey y\n").exitCode, 0);
        EXPECT_TRUE(StateFiles(".kjl").empty());
        // Nothing changed, nothing to keep: no journal is made at all.
        Crash("key 4\nkey Right\n");
        EXPECT_TRUE(StateFiles(".kjl").empty());
    }

    TEST_F(CrashRecovery, ATornLastRecordLosesOnlyItsOwnStep)
    {
        const KivrelRun crashed = Crash(kTwoPlots + kPointerAway + "shot crashed\n");
        const std::vector<fs::path> journals = StateFiles(".kjl");
        ASSERT_EQ(journals.size(), 1u);
        fs::resize_file(journals[0], fs::file_size(journals[0]) - 3);
        const KivrelRun run = Run("key y\n" + kPointerAway + "shot back\n");
        Pixels red;
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                if (TilePixel(run, "back", x, y) == Red)
                    red.insert({ x, y });
        EXPECT_EQ(red, (Pixels { { 0, 0 } }));
    }

    TEST_F(CrashRecovery, DamagedJournalsAreSetAsideAndReportedOnce)
    {
        fs::create_directories(root_ / "state/journals");
        std::ofstream(root_ / "state/journals/journal-1-1.kjl", std::ios::binary)
            << std::string(300, '\x5a');
        std::vector<uint8_t> headerOnly;
        AppendJournalHeader(headerOnly, "Kivrel");
        AppendUndoRecord(headerOnly); // an undo with nothing before it: no tile to offer
        std::ofstream(root_ / "state/journals/journal-2-1.kjl", std::ios::binary)
            .write(reinterpret_cast<const char*>(headerOnly.data()),
                std::streamsize(headerOnly.size()));
        std::ofstream(root_ / "state/journals/journal-3-1.kjl", std::ios::binary); // empty

        const KivrelRun run
            = Run("shot report\nkey Enter\nshot after\n" + kTwoPlots + "shot drawn\n");
        EXPECT_GT(MessageInk(run, "report"), 0);
        EXPECT_EQ(MessageInk(run, "after"), 0) << "reported once for both";
        EXPECT_EQ(TilePixel(run, "drawn", 1, 0), Red);
        EXPECT_TRUE(fs::exists(root_ / "state/journals/journal-1-1.kjl.damaged"));
        EXPECT_TRUE(fs::exists(root_ / "state/journals/journal-2-1.kjl.damaged"));
        EXPECT_FALSE(fs::exists(root_ / "state/journals/journal-3-1.kjl"));
        ResetEditHistory();
        // This run's own journal is offered next time; the damaged ones never again.
        const KivrelRun next = Run("shot start\n");
        EXPECT_EQ(MessageInk(next, "start"), 0);
        EXPECT_GT(CountColour(next, "start", 255, 120, 385, 200, Green), 0);
    }

    TEST_F(CrashRecovery, AJournalThatCannotBeWrittenIsReportedOnceAndTheEditorGoesOn)
    {
        // A file-size limit stands for a full state directory: no journal gets past its start.
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 500;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const KivrelRun run = Run("key 4\nkey Space\nshot report\nkey Enter\n"
                                  "key Right\nkey Space\nkey Right\nkey Space\nshot after\n");
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_GT(MessageInk(run, "report"), 0);
        EXPECT_EQ(MessageInk(run, "after"), 0);
        EXPECT_EQ(CountColour(
                      run, "after", kTileAreaX, kTileAreaY, kTileAreaX + 39, kTileAreaY + 39, Red),
            3);
        EXPECT_TRUE(StateFiles(".kjl").empty());
        EXPECT_TRUE(fs::is_empty(root_ / "state/journals"));
    }

    TEST_F(CrashRecovery, TheJournalReportLeavesNoPointerBehindOnTheScreen)
    {
        // The box leaves its pointer drawn where it closed; the main screen's pointer must take
        // its place, not be drawn over it, or the box's stays on the screen once the mouse moves
        // on. The same steps with a journal that works show what the screen must be.
        const std::string steps
            = "key 4\nkey Space\nshot report\nkey Enter\nmove 600 300\nshot moved\n";
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 500;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const KivrelRun failed = Run(steps);
        setrlimit(RLIMIT_FSIZE, &saved);
        ASSERT_GT(MessageInk(failed, "report"), 0);
        ASSERT_TRUE(StateFiles(".kjl").empty());
        const KivrelRun kept = Run(steps);
        EXPECT_TRUE(failed.Shot("moved").pixels == kept.Shot("moved").pixels);
    }

} // namespace
} // namespace kivrel::testing
