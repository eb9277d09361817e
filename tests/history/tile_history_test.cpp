// The edited tile's history: steps undone and redone pixel for pixel, the branch a new step
// drops, the unsaved mark, loads with their context, and the memory budget.
#include "history/tile_history.h"

#include "tile_fixtures.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <random>
#include <vector>

namespace kivrel {
namespace {

    using namespace testing;

    const TileContext kSetA { "SET1.TIL", "C:\\tiles\\SET1.TIL", 3 };
    const TileContext kSetB { "OTHER.TIL", "C:\\home\\OTHER.TIL", 42 };

    // What undo and redo must bring back after each step.
    struct State {
        TilePixels tile;
        TileContext context;
        bool unsaved;
    };

    void ExpectState(const TileHistory& history, const State& state, const std::string& where)
    {
        EXPECT_EQ(history.Tile(), state.tile) << where;
        EXPECT_EQ(history.Context(), state.context) << where;
        EXPECT_EQ(history.Unsaved(), state.unsaved) << where;
    }

    TEST(TileHistory, EachKindOfStepIsUndoneAndRedonePixelForPixel)
    {
        struct Case {
            const char* name;
            std::function<TilePixels(const TilePixels&)> change;
            bool load = false;
        };
        const Case cases[] = {
            { "single pixel",
                [](const TilePixels& t) { return WithPixel(t, 39, 39, (t[1599] + 1) % 16); } },
            { "pixel at origin",
                [](const TilePixels& t) { return WithPixel(t, 0, 0, (t[0] + 1) % 16); } },
            { "two far corners",
                [](const TilePixels& t) {
                    return WithPixel(
                        WithPixel(t, 0, 0, (t[0] + 1) % 16), 39, 39, (t[1599] + 1) % 16);
                } },
            { "whole-face fill", [](const TilePixels& t) { return WithRect(t, kFace, 4); } },
            { "line", [](const TilePixels& t) { return WithLine(t, 5, 34, 38, 1, 9); } },
            { "whole tile", [](const TilePixels&) { return PatternTile(99); } },
            { "load", [](const TilePixels&) { return PatternTile(7); }, true },
            { "load of the same pixels", [](const TilePixels& t) { return t; }, true },
        };
        for (const Case& c : cases) {
            const TilePixels before = PatternTile(1);
            TileHistory history;
            history.Reset(before, kSetA, true);
            const TilePixels after = c.change(before);
            if (c.load)
                history.RecordLoad(after, kSetB, false);
            else
                ASSERT_TRUE(history.Record(after)) << c.name;
            const State was { before, kSetA, true };
            const State is { after, c.load ? kSetB : kSetA, !c.load };
            ExpectState(history, is, c.name);
            ASSERT_TRUE(history.Undo()) << c.name;
            ExpectState(history, was, std::string(c.name) + " undone");
            ASSERT_TRUE(history.Redo()) << c.name;
            ExpectState(history, is, std::string(c.name) + " redone");
        }
    }

    TEST(TileHistory, StepsPastEitherEndDoNothing)
    {
        TileHistory history;
        const TilePixels start = PatternTile(2);
        history.Reset(start, kSetA, false);
        EXPECT_FALSE(history.Undo());
        EXPECT_FALSE(history.Redo());
        EXPECT_FALSE(history.Record(start)) << "a change that changes nothing is no step";
        const TilePixels changed = WithPixel(start, 10, 10, (start[410] + 1) % 16);
        ASSERT_TRUE(history.Record(changed));
        EXPECT_FALSE(history.Redo());
        EXPECT_EQ(history.Tile(), changed);
        ASSERT_TRUE(history.Undo());
        EXPECT_FALSE(history.Undo());
        EXPECT_EQ(history.Tile(), start);
        EXPECT_EQ(history.UndoCount(), 0u);
        EXPECT_EQ(history.RedoCount(), 1u);
    }

    TEST(TileHistory, ANewStepAfterAnUndoDropsTheRedoBranch)
    {
        const TilePixels t0 = PatternTile(3);
        const TilePixels t1 = WithRect(t0, { 0, 0, 10, 10 }, 1);
        const TilePixels t2 = WithRect(t1, { 20, 20, 5, 5 }, 2);
        const TilePixels t3 = WithLine(t1, 0, 39, 39, 0, 3);
        TileHistory history;
        history.Reset(t0, {}, false);
        history.Record(t1);
        history.Record(t2);
        history.RecordLoad(PatternTile(4), kSetB, false);
        history.Undo();
        history.Undo();
        ASSERT_TRUE(history.Record(t3));
        EXPECT_EQ(history.RedoCount(), 0u);
        EXPECT_FALSE(history.Redo());
        EXPECT_EQ(history.Context(), TileContext {});
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(history.Tile(), t1);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(history.Tile(), t3);
        EXPECT_EQ(history.UndoCount(), 2u);
    }

    TEST(TileHistory, TheUnsavedMarkFollowsSavesThroughUndoAndRedo)
    {
        const TilePixels t0 = PatternTile(5);
        const TilePixels t1 = WithPixel(t0, 1, 1, (t0[41] + 1) % 16);
        const TilePixels t2 = WithPixel(t1, 2, 2, (t1[82] + 1) % 16);
        TileHistory history;
        history.Reset(t0, kSetA, false);
        EXPECT_FALSE(history.Unsaved());
        history.Record(t1);
        EXPECT_TRUE(history.Unsaved());
        history.MarkSaved();
        EXPECT_FALSE(history.Unsaved());
        history.Record(t2);
        EXPECT_TRUE(history.Unsaved());
        history.Undo();
        EXPECT_FALSE(history.Unsaved()) << "back at the tile the set holds";
        history.Undo();
        EXPECT_TRUE(history.Unsaved()) << "the set no longer holds the first tile";
        history.Redo();
        EXPECT_FALSE(history.Unsaved());

        // A save into another set or position moves the tile there, for every step after.
        history.MarkSaved(kSetB);
        EXPECT_EQ(history.Context(), kSetB);
        history.Redo();
        EXPECT_TRUE(history.Unsaved());
        EXPECT_EQ(history.Context(), kSetB);

        // The saved tile lies on the branch a new step drops: no position is saved any more.
        history.Undo();
        history.Undo();
        ASSERT_TRUE(history.Record(t2));
        EXPECT_TRUE(history.Unsaved());
    }

    // Save, draw, take it back, draw something else: the branch dropped lies after the save, so
    // taking the new drawing back is back at the saved tile.
    TEST(TileHistory, ADroppedBranchAfterTheSaveKeepsTheSave)
    {
        const TilePixels t0 = PatternTile(15);
        const TilePixels t1 = WithPixel(t0, 4, 4, (t0[164] + 1) % 16);
        TileHistory history;
        history.Reset(t0, kSetA, true);
        history.Record(t1);
        history.MarkSaved();
        history.Record(WithRect(t1, { 10, 10, 4, 4 }, 2));
        ASSERT_TRUE(history.Undo());
        EXPECT_FALSE(history.Unsaved());
        ASSERT_TRUE(history.Record(WithLine(t1, 0, 0, 39, 0, 3)));
        EXPECT_TRUE(history.Unsaved());
        ASSERT_TRUE(history.Undo());
        ExpectState(history, { t1, kSetA, false }, "the drawing after the save taken back");
    }

    // After a crash the sets may have changed under the history: a save whose set no longer
    // holds the tile saved is forgotten, in the run now and in earlier runs alike, and a save
    // still borne out stays.
    TEST(TileHistory, SavesTheSetsNoLongerBearOutAreForgotten)
    {
        const TilePixels a0 = PatternTile(16);
        const TilePixels a1 = WithRect(a0, kFace, 9);
        const TilePixels b0 = PatternTile(17);
        const TilePixels b1 = WithPixel(b0, 20, 20, (b0[820] + 1) % 16);
        struct Case {
            const char* name;
            bool aHeld, bHeld;
        };
        for (const Case c : { Case { "both held", true, true }, Case { "A gone", false, true },
                 Case { "B changed", true, false } }) {
            TileHistory history;
            history.Reset(a0, kSetA, true);
            history.Record(a1);
            history.MarkSaved();
            history.RecordLoad(b0, kSetB, false);
            history.Record(b1);
            std::vector<std::string> asked;
            const bool forgotten
                = history.ForgetSaves([&](const TileContext& context, const TilePixels& tile) {
                      asked.push_back(context.setName);
                      if (context == kSetA)
                          return c.aHeld && tile == a1;
                      return c.bHeld && tile == b0;
                  });
            EXPECT_EQ(asked, (std::vector<std::string> { "SET1.TIL", "OTHER.TIL" })) << c.name;
            EXPECT_EQ(forgotten, !c.aHeld || !c.bHeld) << c.name;
            history.Undo();
            EXPECT_EQ(history.Unsaved(), !c.bHeld) << c.name << ": B's load";
            history.Undo();
            EXPECT_EQ(history.Unsaved(), !c.aHeld) << c.name << ": A saved";
            EXPECT_EQ(history.Context(), kSetA) << c.name;
        }
    }

    TEST(TileHistory, UndoingALoadBringsBackTheEarlierTileWithItsSetPositionAndMark)
    {
        const TilePixels a0 = PatternTile(6);
        const TilePixels a1 = WithRect(a0, kFace, 12);
        const TilePixels b0 = PatternTile(8);
        const TilePixels b1 = WithLine(b0, 0, 0, 39, 39, 5);
        for (bool aSaved : { false, true }) {
            TileHistory history;
            history.Reset(a0, kSetA, false);
            history.Record(a1);
            if (aSaved)
                history.MarkSaved();
            history.RecordLoad(b0, kSetB, false);
            ExpectState(history, { b0, kSetB, false }, "loaded");
            history.Record(b1);
            ExpectState(history, { b1, kSetB, true }, "edited after the load");
            history.Undo();
            history.Undo();
            ExpectState(history, { a1, kSetA, !aSaved }, "load undone");
            history.Undo();
            // The set held the first tile until the second was saved.
            ExpectState(history, { a0, kSetA, aSaved }, "first step undone");
            history.Redo();
            history.Redo();
            ExpectState(history, { b0, kSetB, false }, "load redone");

            // A second load, undone, goes back to the first loaded tile's context.
            history.Redo();
            history.RecordLoad(a0, {}, true);
            ExpectState(history, { a0, {}, true }, "second load");
            history.Undo();
            ExpectState(history, { b1, kSetB, true }, "second load undone");
        }
    }

    // A tile that moves without a change of its own keeps its saved position when its set still
    // holds it elsewhere, and has none when the set is gone; undoing a later load brings it back
    // where it moved to.
    TEST(TileHistory, ARelocatedTileKeepsOrLosesItsSave)
    {
        const TilePixels t0 = PatternTile(7);
        const TilePixels t1 = WithPixel(t0, 3, 3, (t0[123] + 1) % 16);
        const TileContext moved { kSetA.setName, kSetA.setPath, 9 };
        for (bool saveKept : { true, false }) {
            TileHistory history;
            history.Reset(t0, kSetA, false);
            history.Record(t1);
            history.Relocate(moved, saveKept);
            ExpectState(history, { t1, moved, true }, "relocated");
            history.Undo();
            ExpectState(history, { t0, moved, !saveKept }, "back at the tile the set held");
            history.Redo();
            history.RecordLoad(t0, kSetB, false);
            history.Undo();
            ExpectState(history, { t1, moved, true }, "load undone");
        }
    }

    // The default budget holds 10,000 of the largest steps there are.
    TEST(TileHistory, TenThousandWholeTileChangesFitTheDefaultBudget)
    {
        TileHistory history;
        history.Reset(PatternTile(0), {}, false);
        TilePixels tile = history.Tile();
        for (int i = 0; i < 10'000; ++i) {
            for (auto& pixel : tile)
                pixel = uint8_t((pixel + 1) % 16);
            history.Record(tile);
        }
        EXPECT_EQ(history.UndoCount(), 10'000u);
        EXPECT_LE(history.MemoryUsed(), kDefaultHistoryBytes);
    }

    // A seeded session of 10,000 steps of every kind, undone to the start and redone to the
    // end, compared with the tile as it was after every single step; the heap the history really
    // took stays within the budget.
    TEST(TileHistory, TenThousandRandomStepsUndoToTheStartAndRedoToTheEnd)
    {
        constexpr size_t kSteps = 10'000;
        const TileContext contexts[] = { kSetA, kSetB, {} };
        // The session as it went: tile, context and mark after each step, reserved up front so
        // that the heap measured below is the history's alone.
        std::vector<TilePixels> tiles;
        std::vector<int> contextOf;
        std::vector<bool> unsaved;
        tiles.reserve(kSteps + 1);
        contextOf.reserve(kSteps + 1);
        unsaved.reserve(kSteps + 1);
        std::mt19937 random(20261213);
        auto below = [&](int n) { return int(random() % unsigned(n)); };
        auto add = [&](const TilePixels& tile, int context, bool mark) {
            tiles.push_back(tile);
            contextOf.push_back(context);
            unsaved.push_back(mark);
        };

        const size_t heapBefore = mallinfo2().uordblks;
        TileHistory history;
        add(PatternTile(10), 0, false);
        history.Reset(tiles[0], contexts[0], false);
        while (tiles.size() <= kSteps) {
            const int kind = below(100);
            if (kind < 3) {
                const int context = below(3);
                add(PatternTile(unsigned(random())), context, false);
                history.RecordLoad(tiles.back(), contexts[context], false);
                continue;
            }
            TilePixels next = tiles.back();
            if (kind < 50)
                next = WithPixel(next, below(40), below(40), below(16));
            else if (kind < 75)
                next = WithLine(next, below(40), below(40), below(40), below(40), below(16));
            else if (kind < 90)
                next = WithRect(
                    next, { below(20), below(20), 1 + below(20), 1 + below(20) }, below(16));
            else
                next = WithRect(next, kFace, below(16));
            if (history.Record(next))
                add(next, contextOf.back(), true);
        }
        const size_t heapTaken = mallinfo2().uordblks - heapBefore;
        EXPECT_EQ(history.UndoCount(), kSteps) << "no step was dropped";
        EXPECT_LT(history.MemoryUsed(), kDefaultHistoryBytes);
        EXPECT_LT(heapTaken, kDefaultHistoryBytes);
        // The budget counts what the heap really holds, give or take the deque's spare room.
        EXPECT_LT(heapTaken, history.MemoryUsed() + 64 * 1024);

        for (size_t i = kSteps; i > 0; --i) {
            ASSERT_TRUE(history.Undo());
            ASSERT_EQ(history.Tile(), tiles[i - 1]) << "after undoing step " << i;
            ASSERT_EQ(history.Context(), contexts[contextOf[i - 1]]) << "after undoing step " << i;
            ASSERT_EQ(history.Unsaved(), unsaved[i - 1]) << "after undoing step " << i;
        }
        EXPECT_FALSE(history.Undo());
        for (size_t i = 1; i <= kSteps; ++i) {
            ASSERT_TRUE(history.Redo());
            ASSERT_EQ(history.Tile(), tiles[i]) << "after redoing step " << i;
            ASSERT_EQ(history.Context(), contexts[contextOf[i]]) << "after redoing step " << i;
            ASSERT_EQ(history.Unsaved(), unsaved[i]) << "after redoing step " << i;
        }
        EXPECT_FALSE(history.Redo());
    }

    TEST(TileHistory, OverTheBudgetTheOldestStepsAreDropped)
    {
        // Room for about three whole-face steps (578 bytes of change each).
        TileHistory history(2000);
        std::vector<TilePixels> tiles { PatternTile(11) };
        history.Reset(tiles[0], kSetA, false);
        for (int colour = 1; colour <= 6; ++colour) {
            tiles.push_back(WithRect(tiles.back(), kFace, colour));
            history.Record(tiles.back());
            EXPECT_LE(history.MemoryUsed(), history.MemoryLimit());
        }
        const size_t kept = history.UndoCount();
        EXPECT_GE(kept, 2u);
        EXPECT_LT(kept, 6u);
        while (history.Undo()) { }
        EXPECT_EQ(history.Tile(), tiles[6 - kept]);
        EXPECT_TRUE(history.Unsaved()) << "the saved start is gone with the dropped steps";
        EXPECT_EQ(history.Context(), kSetA);

        // A dropped load leaves its context as the oldest one.
        history.Reset(tiles[0], kSetA, false);
        history.RecordLoad(tiles[1], kSetB, false);
        for (int colour = 7; colour <= 12; ++colour)
            history.Record(WithRect(history.Tile(), kFace, colour));
        while (history.Undo()) { }
        EXPECT_EQ(history.Context(), kSetB);

        // The newest step stays even when it alone is over the budget.
        TileHistory tiny(10);
        tiny.Record(PatternTile(12));
        tiny.Record(PatternTile(13));
        EXPECT_EQ(tiny.UndoCount(), 1u);
        ASSERT_TRUE(tiny.Undo());
        EXPECT_EQ(tiny.Tile(), PatternTile(12));
    }

    TEST(TileHistory, OnlyTheLowFourBitsOfAPixelCount)
    {
        TileHistory history;
        TilePixels high {};
        high.fill(0x30);
        EXPECT_FALSE(history.Record(high));
        high[5] = 0x37;
        ASSERT_TRUE(history.Record(high));
        EXPECT_EQ(history.Tile()[5], 7);
        EXPECT_EQ(history.Tile()[6], 0);
    }

    // A step keeps the changed pixels, not the tile: what each kind costs, allocator included.
    TEST(TileHistory, AStepKeepsOnlyWhatChanged)
    {
        const TilePixels start = PatternTile(15);
        struct Case {
            const char* name;
            TilePixels after;
            size_t atMost;
        };
        const Case cases[] = {
            { "single pixel", WithPixel(start, 20, 20, (start[820] + 1) % 16), 64 },
            { "diagonal line", WithLine(start, 0, 0, 39, 39, 16 - 1), 160 },
            { "box outline", WithBox(start, kFace, 15), 400 },
            { "whole-face fill", WithRect(start, kFace, 16 - 1), 640 },
        };
        for (const Case& c : cases) {
            TileHistory history;
            history.Reset(start, {}, false);
            ASSERT_TRUE(history.Record(c.after)) << c.name;
            EXPECT_LE(history.MemoryUsed(), c.atMost) << c.name;
        }
    }

    TEST(TileHistory, ChangedRectBoundsEveryChangedPixel)
    {
        const TilePixels t = PatternTile(14);
        EXPECT_TRUE(ChangedRect(t, t).Empty());
        EXPECT_EQ(
            ChangedRect(t, WithPixel(t, 39, 0, (t[39] + 1) % 16)), (TileRect { 39, 0, 1, 1 }));
        TilePixels two = WithPixel(t, 3, 30, (t[1203] + 1) % 16);
        two = WithPixel(two, 20, 4, (t[180] + 1) % 16);
        EXPECT_EQ(ChangedRect(t, two), (TileRect { 3, 4, 18, 27 }));
    }

} // namespace
} // namespace kivrel
