// The pointer resting over the tile, its undo copies or the grid while a key command runs: what
// the command stores (a saved record, an undo copy, the tile it makes) is the same as with the
// pointer far away, so no pointer pixel is ever taken for a tile's.
#include "shell/tileset_fixture.h"

#include <algorithm>
#include <filesystem>

namespace kivrel::testing {
namespace {

    using PointerOverTile = TileSetCommandTest;

    // Over tile pixels (8..23, 9..24); the open hand's dark grey top row covers (11..15, 9).
    const std::string kOverTile = "move 10 30\n";
    // Over grid cell 1.
    const std::string kOverCell1 = "move 360 25\n";

    struct Stored {
        TileRecord tile;
        std::array<TileRecord, 3> undo;
        std::string saved; // NEW.TIL, when the command made it
    };

    // Where two byte strings first differ, -1 when they are equal.
    long FirstDifference(const std::string& a, const std::string& b)
    {
        if (a == b)
            return -1;
        const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return long(ia - a.begin());
    }

    TEST_F(PointerOverTile, NothingOfThePointerIsStored)
    {
        struct Case {
            const char* name;
            std::string steps; // the pointer is placed before the last key of these
            const std::string& place;
            std::string lastKey;
        };
        // A few pixels drawn first, so that the tile is not uniform.
        const std::string drawn = "key 4\n" + CursorTo(12, 10) + "key Space\nkey Space\n";
        const Case cases[] = {
            { "save into a new set", "", kOverTile, "key S\ntype NEW\nkey Enter\n" },
            { "fill at the cursor under the pointer", CursorTo(13, 9) + "key 2\n", kOverTile,
                "key Z\n" },
            { "flip", "", kOverTile, "key <\n" },
            { "shift up", "", kOverTile, "key ^\n" },
            { "undo", "key >\n", kOverTile, "key U\n" },
            { "lettering at the cursor", CursorTo(8, 12), kOverTile,
                "key L\ntype AB\nkey Enter\n" },
            { "load a tile", ReadSteps("SET"), kOverCell1, "key Alt-L\ntype 1\nkey Enter\n" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::map<std::string, Stored> stored;
            for (const std::string& place : { c.place, kPointerAway }) {
                MakeSet("SET.TIL", 3);
                const KivrelRun run
                    = Run(drawn + c.steps + place + c.lastKey + kPointerAway + "shot s\n");
                Stored& s = stored[place];
                s.tile = TileInShot(run, "s");
                for (int slot = 1; slot <= 3; ++slot)
                    s.undo[size_t(slot - 1)] = TileInShot(run, "s", kTileAreaX, UndoSlotTop(slot));
                if (std::filesystem::exists("NEW.TIL")) {
                    s.saved = Contents("NEW.TIL");
                    std::filesystem::remove("NEW.TIL");
                }
            }
            const Stored& over = stored[c.place];
            const Stored& away = stored[kPointerAway];
            EXPECT_EQ(FirstDifference(AsText(over.tile), AsText(away.tile)), -1) << "the tile";
            for (size_t slot = 0; slot < 3; ++slot)
                EXPECT_EQ(FirstDifference(AsText(over.undo[slot]), AsText(away.undo[slot])), -1)
                    << "undo copy " << slot + 1;
            EXPECT_EQ(FirstDifference(over.saved, away.saved), -1) << "the saved record";
            EXPECT_EQ(away.saved.empty(), c.lastKey.find("key S") == std::string::npos);
        }
    }

    // The colour replacement's old colour picked on the small tile, with the pointer over it,
    // or on the canvas cell of the same pixel: one and the same replacement.
    TEST_F(PointerOverTile, AColourPickedOnTheTileIsTheTilesOwn)
    {
        // Tool 7, a rectangle over the whole canvas, then the old colour and swatch 12.
        const std::string replace = "key 4\n" + CursorTo(12, 10) + "key Space\nclick 171 262\n"
            + "move 53 23\npress\nmove 248 218\nrelease\n";
        std::string tiles[2];
        int i = 0;
        for (const char* pick : { "click 10 30\n", "click 93 68\n" }) {
            const KivrelRun run
                = Run(replace + pick + "click 314 198\n" + kPointerAway + "shot s\n");
            tiles[i++] = AsText(TileInShot(run, "s"));
            EXPECT_EQ(TilePixel(run, "s", 8, 9), 12) << pick << ": the face's grey replaced";
        }
        EXPECT_EQ(FirstDifference(tiles[0], tiles[1]), -1);
    }

    // A click on an undo copy takes it back with the pointer resting on it.
    TEST_F(PointerOverTile, AnUndoCopyClickedIsTakenWithoutThePointer)
    {
        const KivrelRun run = Run("key 4\n" + CursorTo(12, 10) + "key Space\nkey <\n" + kPointerAway
            + "shot before\nclick 10 80\n" + kPointerAway + "shot after\n");
        const std::string slot = AsText(TileInShot(run, "before", kTileAreaX, UndoSlotTop(1)));
        EXPECT_EQ(FirstDifference(AsText(TileInShot(run, "after")), slot), -1);
        EXPECT_NE(FirstDifference(AsText(TileInShot(run, "before")), slot), -1)
            << "the flip changed the tile";
    }

} // namespace
} // namespace kivrel::testing
