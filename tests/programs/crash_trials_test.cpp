// The editor killed with SIGKILL at random moments of a scripted drawing session, then started
// again: it offers back a tile the session really had, at least as far on as the journal was
// before the kill, and undoing from there walks back through the session's own tiles. Two
// editors running at once keep a journal each.
//
// The session plots pixel after pixel of the tile, nine times over in the colours 1..9, one
// click a step, so the tile itself tells how many steps were made; another session draws the same
// pixels in the same order with freehand strokes, one a row, killed in the middle of strokes.
// KIVREL_CRASH_TRIALS sets the number of trials (default 25); KIVREL_CRASH_SEED the first seed.
#include "history/history_journal.h"
#include "platform/dos.h"
#include "platform/present/png.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kivrel;

const std::string kKivrel = KIVREL_BINARY_DIR "/src/kivrel";
constexpr int kSide = 40;
constexpr int kPixels = kSide * kSide;
// The canvas cells the clicks reach: a click 2 pixels right of and below a cell's snapping
// point lands in that cell, which the last column and row have no room for.
constexpr int kPainted = kSide - 1;
constexpr long kCells = kPainted * kPainted;
constexpr int kPasses = 9;

// The tile after `steps` steps from `base`: pass p (from 0) paints cell after cell in colour
// p + 1 over the colour of the pass before.
std::vector<int> TileAfter(const std::vector<int>& base, long steps)
{
    const long pass = steps / kCells, done = steps % kCells;
    std::vector<int> tile = base;
    for (long i = 0; i < kCells; ++i) {
        int& pixel = tile[size_t((i / kPainted) * kSide + i % kPainted)];
        if (i < done)
            pixel = int(pass + 1);
        else if (pass > 0)
            pixel = int(pass);
    }
    return tile;
}

// The number of steps after which the session shows `tile`; nothing when no step does.
std::optional<long> StepsShowing(const std::vector<int>& base, const std::vector<int>& tile)
{
    for (long steps = 0; steps <= kPasses * kCells; ++steps)
        if (TileAfter(base, steps) == tile)
            return steps;
    return std::nullopt;
}

class CrashTrials : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path()
            / ("kivrel-crash-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream session(dir_ / "session.txt");
        std::ofstream strokes(dir_ / "strokes.txt");
        session << "key Enter\n";
        strokes << "key Enter\n";
        for (int pass = 1; pass <= kPasses; ++pass) {
            session << "key " << pass << "\n";
            strokes << "key " << pass << "\n";
            for (int i = 0; i < kCells; ++i) {
                const std::string at = std::to_string(57 + 5 * (i % kPainted)) + " "
                    + std::to_string(27 + 5 * (i / kPainted));
                session << "click " << at << "\n";
                // Each row is one stroke, its cells taken one mouse move at a time.
                strokes << "move " << at << "\n" << (i % kPainted == 0 ? "press\n" : "");
                if (i % kPainted == kPainted - 1)
                    strokes << "release\n";
            }
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    pid_t Start(const std::string& script, const fs::path& state)
    {
        const std::string scriptPath = (dir_ / script).string(), statePath = state.string();
        const char* argv[] = { kKivrel.c_str(), "--script", scriptPath.c_str(), "--state",
            statePath.c_str(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(
            &pid, kKivrel.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        return pid;
    }
    static int Wait(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // Steps held by the journals in `state` now, however far each was written.
    static long StepsInJournals(const fs::path& state)
    {
        long most = 0;
        if (!fs::exists(state / "journals"))
            return 0;
        for (const auto& entry : fs::directory_iterator(state / "journals")) {
            std::vector<uint8_t> bytes;
            if (ReadJournalFile(entry.path().string(), bytes) != 0)
                continue;
            const JournalReplay replay = ReplayJournal(bytes.data(), bytes.size());
            most = std::max(most, long(replay.history.UndoCount()));
        }
        return most;
    }
    // Pixels painted as far as the journals in `state` go now (a stroke being drawn included).
    static long PaintedInJournals(const fs::path& state, const std::vector<int>& base)
    {
        long most = 0;
        if (!fs::exists(state / "journals"))
            return 0;
        for (const auto& entry : fs::directory_iterator(state / "journals")) {
            std::vector<uint8_t> bytes;
            if (ReadJournalFile(entry.path().string(), bytes) != 0)
                continue;
            const JournalReplay replay = ReplayJournal(bytes.data(), bytes.size());
            const TilePixels& tile = replay.history.Tile();
            if (const auto painted = StepsShowing(base, std::vector<int>(tile.begin(), tile.end())))
                most = std::max(most, *painted);
        }
        return most;
    }
    // Waits until the editor's journal exists, so that a kill after a random time lands in the
    // drawing and not in a start that a loaded machine or a sanitized build made slow.
    static void WaitForFirstStep(const fs::path& state)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (JournalCount(state) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static size_t JournalCount(const fs::path& state)
    {
        size_t count = 0;
        if (fs::exists(state / "journals"))
            for (const auto& entry : fs::directory_iterator(state / "journals"))
                count += entry.path().extension() == ".kjl" ? 1 : 0;
        return count;
    }

    std::vector<int> TileInShot(const std::string& name)
    {
        int width = 0, height = 0;
        std::vector<uint8_t> indices;
        std::vector<Rgb> palette;
        std::string error;
        EXPECT_TRUE(ReadIndexedPng((dir_ / name).string(), width, height, indices, palette, error))
            << error;
        std::vector<int> tile(kPixels);
        if (indices.size() == 640u * 350u)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    tile[size_t(y * kSide + x)] = indices[size_t((21 + y) * 640 + 2 + x)];
        return tile;
    }

    fs::path dir_;
};

TEST_F(CrashTrials, AKilledEditorsWorkComesBackAsFarAsItsJournalWent)
{
    const char* trialsText = std::getenv("KIVREL_CRASH_TRIALS");
    const char* seedText = std::getenv("KIVREL_CRASH_SEED");
    const int trials = trialsText ? std::atoi(trialsText) : 25;
    const unsigned firstSeed = seedText ? unsigned(std::atoi(seedText)) : 1;
    // The recovery answers the question only when there is one to answer.
    const std::string shots = dir_.string() + "/";
    std::ofstream(dir_ / "recover.txt")
        << "key Enter\nkey y\nmove 600 340\nshot " << shots << "r0.png\nkey Ctrl-Z\nshot " << shots
        << "r1.png\nkey Ctrl-Z\nshot " << shots << "r2.png\n";
    std::ofstream(dir_ / "fresh.txt") << "key Enter\nmove 600 340\nshot " << shots << "r0.png\n";
    // The tile every session starts from.
    ASSERT_EQ(Wait(Start("fresh.txt", dir_ / "state-base")), 0);
    const std::vector<int> base = TileInShot("r0.png");
    int recovered = 0, killed = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const unsigned seed = firstSeed + unsigned(trial);
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const fs::path state = dir_ / ("state-" + std::to_string(trial));
        const pid_t editor = Start("session.txt", state);
        WaitForFirstStep(state);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
        const long before = StepsInJournals(state);
        kill(editor, SIGKILL);
        const int status = Wait(editor);
        if (WIFEXITED(status))
            continue; // the session ended before the kill: nothing was left to recover
        ASSERT_TRUE(WIFSIGNALED(status));
        ++killed;

        const bool offered = JournalCount(state) > 0;
        const int exit = Wait(Start(offered ? "recover.txt" : "fresh.txt", state));
        ASSERT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0)
            << "the start after a kill failed: " << exit;
        const std::optional<long> steps = StepsShowing(base, TileInShot("r0.png"));
        ASSERT_TRUE(steps.has_value()) << "the offered tile is none the session had";
        EXPECT_GE(*steps, before) << "steps in the journal before the kill were lost";
        if (!offered)
            continue;
        ++recovered;
        EXPECT_EQ(TileInShot("r1.png"), TileAfter(base, std::max(0L, *steps - 1)));
        EXPECT_EQ(TileInShot("r2.png"), TileAfter(base, std::max(0L, *steps - 2)));
    }
    std::printf("%d trials: %d killed while drawing, %d offered back\n", trials, killed, recovered);
    EXPECT_GT(recovered, 0) << "no trial killed the editor after its first step";
}

// Killed while a stroke is being drawn, the editor brings it back as far as its journal went,
// the stroke so far as one step: Ctrl-Z goes back to the row's start.
TEST_F(CrashTrials, AStrokeCutOffByAKillComesBackAsFarAsItsJournalWent)
{
    const char* trialsText = std::getenv("KIVREL_CRASH_TRIALS");
    const int trials = trialsText ? std::max(1, std::atoi(trialsText) / 2) : 12;
    const std::string shots = dir_.string() + "/";
    std::ofstream(dir_ / "recover.txt") << "key Enter\nkey y\nmove 600 340\nshot " << shots
                                        << "r0.png\nkey Ctrl-Z\nshot " << shots << "r1.png\n";
    std::ofstream(dir_ / "fresh.txt") << "key Enter\nmove 600 340\nshot " << shots << "r0.png\n";
    ASSERT_EQ(Wait(Start("fresh.txt", dir_ / "state-base")), 0);
    const std::vector<int> base = TileInShot("r0.png");
    int cutOff = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::mt19937 random(unsigned(100 + trial));
        const fs::path state = dir_ / ("strokes-" + std::to_string(trial));
        const pid_t editor = Start("strokes.txt", state);
        WaitForFirstStep(state);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
        const long before = PaintedInJournals(state, base);
        kill(editor, SIGKILL);
        if (WIFEXITED(Wait(editor)) || JournalCount(state) == 0)
            continue;
        ASSERT_EQ(Wait(Start("recover.txt", state)), 0);
        const std::optional<long> painted = StepsShowing(base, TileInShot("r0.png"));
        ASSERT_TRUE(painted.has_value()) << "the tile offered is none the session had";
        EXPECT_GE(*painted, before) << "cells in the journal before the kill were lost";
        cutOff += *painted % kPainted != 0 ? 1 : 0;
        const long rowStart = *painted == 0 ? 0 : (*painted - 1) / kPainted * kPainted;
        EXPECT_EQ(TileInShot("r1.png"), TileAfter(base, rowStart));
    }
    std::printf("%d trials: %d strokes cut off in the middle came back\n", trials, cutOff);
    EXPECT_GT(cutOff, 0) << "no stroke cut off by a kill came back";
}

TEST_F(CrashTrials, TwoEditorsRunningAtOnceKeepAJournalEach)
{
    const fs::path state = dir_ / "state";
    const pid_t first = Start("session.txt", state);
    const pid_t second = Start("session.txt", state);
    // Both are drawing as soon as each has a journal of its own; neither may be taken for one
    // left behind while they run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (JournalCount(state) < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::vector<std::string> leftWhileRunning
        = FindLeftJournals((state / "journals").string());
    kill(first, SIGKILL);
    kill(second, SIGKILL);
    const int firstStatus = Wait(first), secondStatus = Wait(second);
    if (WIFEXITED(firstStatus) || WIFEXITED(secondStatus))
        GTEST_SKIP() << "a session ended before both were seen running";
    EXPECT_EQ(JournalCount(state), 2u);
    EXPECT_TRUE(leftWhileRunning.empty());
    EXPECT_EQ(FindLeftJournals((state / "journals").string()).size(), 2u);
}

} // namespace
