// The undo history, called directly on a blank main screen.
#include "editor_fixture.h"

#include "editor/undo.h"

namespace kivrel::testing {
namespace {

    class UndoTest : public EditorTest { };

    Tile Filled(int colour)
    {
        Tile tile {};
        for (auto& row : tile)
            row.fill(static_cast<uint8_t>(colour));
        return tile;
    }

    TEST_F(UndoTest, PushesMoveCopiesDownAndDropTheOldest)
    {
        const Tile a = Filled(1), b = Filled(2), c = Filled(3), d = Filled(4);
        for (const Tile* tile : { &a, &b, &c }) {
            WriteTile(*tile);
            PushUndo();
        }
        EXPECT_EQ(ReadUndoSlot(1), c);
        EXPECT_EQ(ReadUndoSlot(2), b);
        EXPECT_EQ(ReadUndoSlot(3), a);
        WriteTile(d);
        PushUndo();
        EXPECT_EQ(ReadUndoSlot(1), d);
        EXPECT_EQ(ReadUndoSlot(2), c);
        EXPECT_EQ(ReadUndoSlot(3), b);
        EXPECT_EQ(ReadTile(), d) << "the tile itself stays";
    }

    TEST_F(UndoTest, RestoreTakesACopyBackWithoutUsingItUp)
    {
        std::mt19937 random(7);
        const Tile older = RandomTile(random), newer = RandomTile(random);
        WriteTile(older);
        PushUndo();
        WriteTile(newer);
        PushUndo();
        WriteTile(Filled(5));
        editor.tileDirty = false;
        for (int round = 0; round < 2; ++round) {
            RestoreUndo(2);
            EXPECT_EQ(ReadTile(), older) << "round " << round;
            EXPECT_EQ(CanvasMismatch(), "") << "round " << round;
            EXPECT_EQ(ReadUndoSlot(1), newer);
            EXPECT_EQ(ReadUndoSlot(2), older);
        }
        RestoreUndo(1);
        EXPECT_EQ(ReadTile(), newer);
        EXPECT_FALSE(editor.tileDirty) << "taking a copy back leaves the flag alone";
    }

} // namespace
} // namespace kivrel::testing
