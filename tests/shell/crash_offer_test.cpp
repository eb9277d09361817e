// What the offer after a crash shows and what it does with journals that are not plain: the
// tile and its time behind the question, sets changed or gone since, a stroke cut off by the
// crash, damage inside a journal, another version's journal, one another editor is offering,
// and a journal that cannot be written for a long while.
#include "shell/crash_fixture.h"

#include "history/history_journal.h"
#include "platform/dos.h"
#include "platform/hostfs.h"
#include "shell/startup.h"
#include "ui/panels.h"

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>

namespace kivrel::testing {
namespace {

    std::string FileBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Whether a shot shows `text` in `colour` as a box draws a line: centred on x, standing on
    // row y, with a shadow. The line is drawn on a page of our own and the two compared pixel
    // for pixel in the rectangle it may cover.
    bool ShowsLine(const KivrelRun& run, const std::string& shot, int x, int y, int colour,
        const std::string& text)
    {
        const int left = x - 8 * 40, right = x + 8 * 40, top = y - 10, bottom = y + 1;
        auto mask = [&](const std::function<int(int, int)>& pixelAt) {
            std::vector<bool> ink;
            for (int row = top; row <= bottom; ++row)
                for (int column = std::max(0, left); column <= std::min(639, right); ++column)
                    ink.push_back(pixelAt(column, row) == colour);
            return ink;
        };
        const std::vector<bool> shown
            = mask([&](int px, int py) { return run.Pixel(shot, px, py); });
        ResetGraphicsState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(CenterText, BottomText);
        ShadowText(x, y, colour, DarkGrey, text);
        const bool same = mask([](int px, int py) { return GetPixel(px, py); }) == shown;
        CloseGraph();
        ResetGraphicsState();
        return same;
    }

    // A line of a message box, which stands centred on the screen.
    bool ShowsMessage(const KivrelRun& run, const std::string& shot, const std::string& text)
    {
        const int width = TextWidth(text) + 20;
        const int x = (kScreenWidth - width) / 2;
        return ShowsLine(run, shot, x + width / 2, 164, Yellow, text);
    }

    // Line `n` (from 1) of the recovery question.
    bool ShowsQuestionLine(
        const KivrelRun& run, const std::string& shot, int n, const std::string& text)
    {
        return ShowsLine(run, shot, 320, 133 + 11 * n, Green, text);
    }

    std::string LocalTime(std::time_t when)
    {
        std::tm local {};
        localtime_r(&when, &local);
        char text[32];
        std::strftime(text, sizeof text, "%d %b %H:%M:%S", &local);
        return text;
    }

    // A journal as the editor writes it: the tile with its context, then steps.
    std::vector<uint8_t> JournalOf(const TilePixels& tile, const TileContext& context,
        const std::vector<TilePixels>& steps = {})
    {
        std::vector<uint8_t> bytes;
        AppendJournalHeader(bytes, "Kivrel test");
        AppendSnapshotRecord(bytes, tile, context, true);
        TilePixels before = tile;
        for (const TilePixels& after : steps) {
            AppendStepRecord(bytes, before, after);
            before = after;
        }
        return bytes;
    }

    TilePixels Filled(int colour)
    {
        TilePixels tile;
        tile.fill(uint8_t(colour));
        return tile;
    }

    std::vector<int> AsInts(const TilePixels& tile) { return { tile.begin(), tile.end() }; }

    // Every file but the state folder's, byte for byte.
    std::map<std::string, std::string> SetFiles(const fs::path& root)
    {
        std::map<std::string, std::string> files = Snapshot(root);
        std::erase_if(files, [](const auto& entry) { return entry.first.starts_with("state"); });
        return files;
    }

    std::string GridClick(int position)
    {
        const CellOrigin cell = GridCellOrigin(position);
        return "click " + std::to_string(cell.x + 20) + " " + std::to_string(cell.y + 20) + "\n";
    }

    // Two journals left, told apart by their tiles, sets and times: each is shown behind its
    // question; after No to both, the screen is just as a start without any.
    TEST_F(CrashRecovery, TheOfferedTileAndItsTimeStandBehindTheQuestion)
    {
        const fs::path journals = root_ / "state/journals";
        TilePixels first = Filled(Cyan);
        first[0] = Red;
        const TilePixels second = Filled(Magenta);
        WriteBytes(journals / "journal-1-1.kjl", JournalOf(first, {}));
        WriteBytes(
            journals / "journal-2-1.kjl", JournalOf(second, { "TWO.TIL", "C:\\TWO.TIL", 7 }));
        const std::time_t firstTime = 1700000000, secondTime = 1700003723;
        fs::last_write_time(journals / "journal-1-1.kjl",
            fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(firstTime)));
        fs::last_write_time(journals / "journal-2-1.kjl",
            fs::file_time_type::clock::from_sys(
                std::chrono::system_clock::from_time_t(secondTime)));

        const KivrelRun run
            = Run("shot first\nkey n\nshot second\nkey n\n" + kPointerAway + "shot after\n");
        EXPECT_EQ(TileOf(run, "first"), AsInts(first));
        EXPECT_EQ(run.Pixel("first", CellX(0), CellY(0)), Red) << "on the canvas too";
        EXPECT_TRUE(ShowsQuestionLine(run, "first", 3, "(no set)"));
        EXPECT_TRUE(ShowsQuestionLine(run, "first", 4, LocalTime(firstTime)));
        EXPECT_EQ(TileOf(run, "second"), AsInts(second));
        EXPECT_TRUE(ShowsQuestionLine(run, "second", 3, "TWO.TIL #7"));
        EXPECT_TRUE(ShowsQuestionLine(run, "second", 4, LocalTime(secondTime)));

        const KivrelRun fresh = Run(kPointerAway + "shot start\n");
        EXPECT_TRUE(run.Shot("after").pixels == fresh.Shot("start").pixels)
            << "the screen after No is not the editor's own";
        EXPECT_EQ(StateFiles(".png").size(), 2u);
    }

    // A tile kept after a No is as private as the journal it came from, in a state folder that
    // others may read.
    TEST_F(CrashRecovery, ADeclinedTileIsReadableByItsOwnerAlone)
    {
        fs::create_directories(root_ / "state");
        fs::permissions(root_ / "state", fs::perms(0755));
        const mode_t mask = umask(022);
        Crash(kTwoPlots);
        Run("key n\n");
        umask(mask);
        const std::vector<fs::path> pictures = StateFiles(".png");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(fs::status(pictures[0]).permissions() & fs::perms::all, fs::perms(0600));
    }

    // The tile was saved into SET.TIL before the crash. The set as it is now decides whether it
    // still counts as saved: gone, or holding another tile there, it does not, and Quit asks.
    TEST_F(CrashRecovery, ARecoveredTileIsSavedOnlyWhereItsSetStillHoldsIt)
    {
        struct Case {
            const char* name;
            std::function<void()> meanwhile;
            bool dirty;
            const char* set;
            int position;
            const char* title;
        };
        const Case cases[] = {
            { "set unchanged", [] {}, false, "SET.TIL", 3, "SET.TIL (3) - Kivrel" },
            { "set gone", [&] { fs::remove(root_ / "SET.TIL"); }, true, "", 0, "*Kivrel" },
            { "tile replaced",
                [&] {
                    std::string set = Contents("SET.TIL");
                    set.replace(2 * kTileRecordBytes, kTileRecordBytes, RecordOf(SetBytes(9), 9));
                    MakeFile("SET.TIL", set);
                },
                true, "SET.TIL", 3, "*SET.TIL (3) - Kivrel" },
        };
        for (const Case& c : cases) {
            fs::remove_all(root_ / "state");
            MakeSet("SET.TIL", 5);
            // Tile 3 drawn on and saved back with S, Enter, Enter.
            Crash(ReadSteps("SET") + GridClick(3) + "key 4\nkey Center\nkey Space\n"
                + "key S\nkey Enter\nkey Enter\n");
            const std::string before = Contents("SET.TIL");
            c.meanwhile();
            const auto files = SetFiles(root_);
            Run("key y\n");
            EXPECT_EQ(SetFiles(root_), files) << c.name << ": no set changed";
            EXPECT_EQ(editor.tileDirty, c.dirty) << c.name;
            EXPECT_EQ(editor.tileSetFile.name, c.set) << c.name;
            EXPECT_EQ(editor.currentTileNumber, c.position) << c.name;
            EXPECT_EQ(shell.windowTitle, c.title) << c.name;
            ResetEditHistory();
            // Written into the journal: after a second crash the tile is still unsaved, even
            // with the set as it was before the first.
            MakeFile("SET.TIL", before);
            Run("key y\n");
            EXPECT_EQ(editor.tileDirty, c.dirty) << c.name << ", after a second crash";
            ResetEditHistory();
        }
    }

    // Killed while the button is still down: the stroke drawn so far comes back, as one step.
    TEST_F(CrashRecovery, AStrokeCutOffByACrashComesBackAsFarAsItWent)
    {
        const KivrelRun crashed = Crash("key 4\nmove " + std::to_string(CellX(4)) + " "
            + std::to_string(CellY(6)) + "\npress\nmove " + std::to_string(CellX(9)) + " "
            + std::to_string(CellY(6)) + "\nmove " + std::to_string(CellX(9)) + " "
            + std::to_string(CellY(10)) + "\nshot drawing\n");
        Pixels drawn;
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                if (TilePixel(crashed, "drawing", x, y) == Red)
                    drawn.insert({ x, y });
        ASSERT_EQ(drawn.size(), 10u) << "the stroke was not drawn as planned";

        const KivrelRun run
            = Run("key y\n" + kPointerAway + "shot back\nkey Ctrl-Z\nshot undone\n");
        EXPECT_EQ(TileOf(run, "back"), TileOf(crashed, "drawing"));
        EXPECT_EQ(ChangedTilePixels(run, "back", "undone"), drawn) << "the stroke is one step";
    }

    // One byte flipped in the middle: the journal is kept whole beside, the person is told after
    // which step it is damaged, and the work up to there is offered and goes on being journaled.
    TEST_F(CrashRecovery, DamageInsideAJournalIsKeptWholeAndNamed)
    {
        Crash("key 4\n" + Repeat("key Space\nkey Right", 6) + kPointerAway + "shot crashed\n");
        const std::vector<fs::path> journals = StateFiles(".kjl");
        ASSERT_EQ(journals.size(), 1u);
        std::string bytes = FileBytes(journals[0]);
        // Past the header, the tile and two steps: the third step's rectangle.
        size_t at = kJournalHeaderBytes + size_t(uint8_t(bytes[10]));
        for (int record = 0; record < 3; ++record)
            at += kJournalFrameBytes + uint32_t(uint8_t(bytes[at])) + 256 * uint8_t(bytes[at + 1]);
        bytes[at + 7] = char(bytes[at + 7] ^ 0x40);
        MakeFile(fs::relative(journals[0], root_).string(), bytes);

        const std::string aside = journals[0].filename().string() + ".damaged";
        const KivrelRun run = Run("shot report\nkey Enter\nkey y\n" + kPointerAway + "shot back\n");
        EXPECT_TRUE(ShowsMessage(
            run, "report", "Crash journal damaged after step 2; kept whole as " + aside));
        EXPECT_EQ(FileBytes(journals[0].string() + ".damaged"), bytes);
        Pixels red;
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                if (TilePixel(run, "back", x, y) == Red)
                    red.insert({ x, y });
        EXPECT_EQ(red, (Pixels { { 0, 0 }, { 1, 0 } }));

        ResetEditHistory();
        const KivrelRun again = Run("key y\n" + kPointerAway + "shot back\n");
        EXPECT_EQ(TileOf(again, "back"), TileOf(run, "back")) << "journaled anew";
        EXPECT_EQ(FileBytes(journals[0].string() + ".damaged"), bytes);
    }

    // A journal written by a later version (met after going back to an older one) is that
    // version's work: left where it is, untouched, with a word naming it, start after start.
    TEST_F(CrashRecovery, AnotherVersionsJournalIsLeftForIt)
    {
        std::vector<uint8_t> later { 'K', 'I', 'V', 'R', 'E', 'L', 'H', 'J',
            uint8_t(kJournalVersion + 1), 0, 10, 0 };
        for (char c : std::string("Kivrel 7.0"))
            later.push_back(uint8_t(c));
        later.insert(later.end(), { 3, 0, 0, 0, 42, 1, 2, 3, 9, 9, 9, 9 });
        const fs::path path = root_ / "state/journals/journal-1-1.kjl";
        WriteBytes(path, later);
        const std::string text = "Crash journal of Kivrel 7.0 (format "
            + std::to_string(kJournalVersion + 1) + ") is left for that version";
        for (int start = 0; start < 2; ++start) {
            const KivrelRun run
                = Run("shot report\nkey Enter\n" + kTwoPlots + kPointerAway + "shot after\n");
            EXPECT_TRUE(ShowsMessage(run, "report", text)) << start;
            EXPECT_EQ(MessageInk(run, "after"), 0) << start;
            EXPECT_EQ(FileBytes(path), std::string(later.begin(), later.end())) << start;
            EXPECT_FALSE(fs::exists(path.string() + ".damaged")) << start;
            ResetEditHistory();
            for (const fs::path& own : StateFiles(".kjl"))
                if (own != path)
                    fs::remove(own);
        }
    }

    // Another editor is asking about the journal: it holds it, and this one neither asks nor
    // touches it.
    TEST_F(CrashRecovery, AJournalOfferedByAnotherEditorIsLeftToIt)
    {
        Crash(kTwoPlots);
        const std::vector<fs::path> journals = StateFiles(".kjl");
        ASSERT_EQ(journals.size(), 1u);
        const std::string bytes = FileBytes(journals[0]);
        JournalFile other;
        ASSERT_EQ(other.Hold(journals[0].string()), kDosOk);
        const KivrelRun run = Run(kPointerAway + "shot start\n");
        ASSERT_EQ(other.Close(), kDosOk);
        EXPECT_EQ(FileBytes(journals[0]), bytes);
        fs::rename(journals[0], root_ / "aside.kjl");
        const KivrelRun fresh = Run(kPointerAway + "shot start\n");
        EXPECT_TRUE(run.Shot("start").pixels == fresh.Shot("start").pixels) << "asked all the same";
    }

    // The title names the set the grid shows while the question is still open.
    TEST_F(CrashRecovery, TheTitleNamesTheGridsSetDuringTheQuestion)
    {
        MakeSet("SET.TIL", 4);
        Crash(kTwoPlots);
        // The script ends with the question open.
        Run("shot asked\n", { "SET" });
        EXPECT_EQ(shell.windowTitle, "SET.TIL - Kivrel");
    }

    // The journal cannot be written for the whole session (a file-size limit stands for a full
    // state folder): it is tried again now and then, not at every change, each try writing the
    // whole history.
    TEST_F(CrashRecovery, AFailingJournalIsNotWrittenAnewAtEveryChange)
    {
        const fs::path journals = root_ / "state/journals";
        fs::create_directories(journals);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // Deletions too: the queue would fold repeated creations of one name into one.
        ASSERT_GE(inotify_add_watch(watch, journals.c_str(), IN_CREATE | IN_DELETE), 0);
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 500;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // 120 changes: the report after the first, then plots in ever other colours.
        std::string steps = "key 4\nkey Space\nkey Enter\n";
        for (int i = 1; i < 120; ++i)
            steps += "key " + std::string(1, "123456789ABCDEF"[i % 15]) + "\nkey Space\n";
        const KivrelRun run = Run(steps + "shot after\n");
        setrlimit(RLIMIT_FSIZE, &saved);

        int tries = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                tries += (event->mask & IN_CREATE) != 0
                        && std::string(event->name).starts_with(".journal-")
                    ? 1
                    : 0;
                p += sizeof(inotify_event) + event->len;
            }
        close(watch);
        // At the first change, then 8, 16 and 32 changes on: four tries, where every change
        // used to be one.
        EXPECT_EQ(tries, 4);
        EXPECT_EQ(MessageInk(run, "after"), 0) << "reported once";
        EXPECT_TRUE(fs::is_empty(journals));
    }

} // namespace
} // namespace kivrel::testing
