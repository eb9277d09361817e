// The board view (V) through the whole editor: the main screen comes back exactly, a click takes
// the tile of the place, the colour-vision views change nothing but the colours shown, and
// kivrel-til's board draws the very picture the view shows.
#include "shell/board_view.h"

#include "shell/tileset_fixture.h"
#include "shell/window_title.h"
#include "tileset/board_files.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kivrel::testing {
namespace {

    const std::string kSet = "SET.TIL";

    class BoardView : public TileSetCommandTest {
    protected:
        void SetUp() override
        {
            TileSetCommandTest::SetUp();
            userBoards = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "kivrel/boards";
            std::filesystem::remove_all(userBoards);
        }
        void TearDown() override
        {
            std::filesystem::remove_all(userBoards);
            TileSetCommandTest::TearDown();
        }

        // A board of the user's own; answers the digit that chooses it in the view.
        std::string UserBoard(const std::string& file, const std::string& text)
        {
            std::filesystem::create_directories(userBoards);
            std::ofstream(userBoards / file) << text;
            const BoardShelf shelf = ReadBoards();
            for (size_t i = 0; i < shelf.boards.size(); ++i)
                if (shelf.boards[i].path.ends_with(file))
                    return std::to_string(i + 1);
            ADD_FAILURE() << file << " is not among the boards";
            return "0";
        }

        static Board BoardOf(const std::string& text)
        {
            Board board;
            EXPECT_EQ(ParseBoard(text, board), "");
            return board;
        }

        std::filesystem::path userBoards;
    };

    // Four tiles in a row: every place wholly in sight.
    const std::string kRow = "layer\nX.X.X.X\n";

    // The frames: the edited tile's places, or with L those of every face that looks like
    // another, drawn as part of each tile.
    TEST(BoardViewPicture, FramesTheEditedTileOrTheLookAlikes)
    {
        Board board;
        ASSERT_EQ(ParseBoard(kRow, board), "");
        std::vector<GridFace> faces(3);
        for (size_t i = 0; i < faces.size(); ++i) {
            faces[i].position = int(i) + 4;
            faces[i].pixels.fill(7);
        }
        faces[2].pixels[size_t(20 * kTileSide + 20)] = 1; // one face unlike the twins...
        for (int k = 0; k < 40; ++k)
            faces[2].pixels[size_t(10 * kTileSide + k)] = 1; // ...by more than a few pixels
        const std::vector<int> dealt { 2, 0, 1, 2 };
        const std::vector<BoardOrigin> places = PlaceBoard(board);
        const auto framed = [&](const std::vector<uint8_t>& picture, size_t place, uint8_t frame) {
            const BoardOrigin at = places[place];
            return picture[size_t(at.y * kScreenWidth + at.x)] == frame
                && picture[size_t((at.y + 39) * kScreenWidth + at.x + 20)] == frame
                && picture[size_t((at.y + 1) * kScreenWidth + at.x + 1)] != frame;
        };
        const std::vector<LookAlikePair> pairs = LookAlikeFaces(faces);
        ASSERT_EQ(pairs.size(), 1u);
        const std::vector<uint8_t> edited = BoardViewPicture(board, faces, dealt, 6);
        const std::vector<uint8_t> alike = BoardViewPicture(board, faces, dealt, 6, &pairs);
        const std::vector<uint8_t> none = BoardViewPicture(board, faces, dealt, 0);
        for (size_t place = 0; place < 4; ++place) {
            EXPECT_EQ(framed(edited, place, kEditedTileFrame), dealt[place] == 2) << place;
            EXPECT_EQ(framed(alike, place, kLookAlikeFrame), dealt[place] != 2) << place;
            EXPECT_FALSE(framed(none, place, kEditedTileFrame)) << place;
        }
    }

    TEST_F(BoardView, EscOrVBringsTheMainScreenBackExactly)
    {
        MakeSet(kSet, 10);
        for (const char* leave : { "key Esc\n", "key V\n", "key v\n" }) {
            for (const bool noMouse : { false, true }) {
                const KivrelRun run
                    = Run(ReadSteps(kSet) + "key Alt-L\ntype 3\nkey Enter\n" + "move 300 120\n"
                            + "shot before\nkey V\nshot board\n" + leave + "shot after\n",
                        {}, noMouse);
                EXPECT_EQ(run.Shot("after").pixels, run.Shot("before").pixels) << leave;
                EXPECT_NE(run.Shot("board").pixels, run.Shot("before").pixels) << leave;
                EXPECT_EQ(shell.windowTitle, "SET.TIL (3) - Kivrel") << leave;
                EXPECT_EQ(run.Beeps(), 0) << leave;
            }
        }
    }

    TEST_F(BoardView, AClickTakesTheTileOfThePlace)
    {
        MakeSet(kSet, 10);
        const std::string digit = UserBoard("row.board", kRow);
        const std::vector<BoardOrigin> places = PlaceBoard(BoardOf(kRow));
        for (size_t place = 0; place < places.size(); ++place) {
            const int x = places[place].x + 20, y = places[place].y + 20;
            const KivrelRun run = Run(ReadSteps(kSet) + "key V\nkey " + digit + "\nshot board\n"
                + "click " + std::to_string(x) + " " + std::to_string(y) + "\nshot framed\n"
                + "key Esc\nshot main\n");
            // The sets made here hold one colour a tile: the colour at the place names it. It is
            // read above and left of where the pointer may stand.
            const int colour = run.Pixel("board", x - 10, y - 10);
            int position = 0;
            for (int p = 1; p <= 10; ++p)
                if (SetColour(p) == colour)
                    position = p;
            ASSERT_GT(position, 0);
            EXPECT_EQ(editor.labelTileNumber, position) << place;
            EXPECT_EQ(TileCentre(run, "main"), colour) << place;
            EXPECT_FALSE(editor.tileDirty);
            // The frames follow the tile taken: on every place of its face, on none other.
            for (const BoardOrigin& other : places) {
                const bool same = run.Pixel("board", other.x + 10, other.y + 10) == colour;
                EXPECT_EQ(run.Pixel("framed", other.x, other.y) == kEditedTileFrame, same);
                EXPECT_EQ(
                    run.Pixel("framed", other.x + 39, other.y + 20) == kEditedTileFrame, same);
            }
        }
    }

    TEST_F(BoardView, AnUnsavedTileIsAskedAboutFirst)
    {
        MakeSet(kSet, 10);
        const std::string digit = UserBoard("row.board", kRow);
        const std::vector<BoardOrigin> places = PlaceBoard(BoardOf(kRow));
        const std::string click = "click " + std::to_string(places[1].x + 20) + " "
            + std::to_string(places[1].y + 20) + "\n";
        // Tile 1 taken and drawn on: the click asks, Esc keeps the tile, Y lets it go.
        const std::string start = ReadSteps(kSet) + "click 370 30\nkey Space\nshot drawn\nkey V\n"
            + "key " + digit + "\n" + click;
        KivrelRun kept = Run(start + "shot asked\nkey Esc\nkey Esc\nshot after\n");
        EXPECT_EQ(editor.labelTileNumber, 1);
        EXPECT_TRUE(editor.tileDirty);
        EXPECT_EQ(TileInShot(kept, "after"), TileInShot(kept, "drawn"));
        EXPECT_NE(kept.Shot("asked").pixels, kept.Shot("drawn").pixels);
        Run(start + "key Y\nkey Esc\n");
        EXPECT_FALSE(editor.tileDirty);
        EXPECT_NE(editor.labelTileNumber, 0);
    }

    // W cycles the views on the main screen and in the view: the colours shown change, the page
    // does not, nor any file; the title says which view is on.
    TEST_F(BoardView, ColourVisionViewsChangeOnlyTheColoursShown)
    {
        MakeSet(kSet, 10);
        const auto files = Files();
        const KivrelRun run = Run(ReadSteps(kSet) + "click 440 30\nshot normal\nkey W\n"
            + "shot protanopia\nkey V\nkey w\nshot board\nkey Esc\nkey W\nkey W\nkey W\n"
            + "shot back\n");
        const ScriptShot& normal = run.Shot("normal");
        for (const char* name : { "protanopia", "back" })
            EXPECT_EQ(run.Shot(name).pixels, normal.pixels) << name;
        const std::array<Rgb, 16> protan = SeenPalette(normal.palette, ColourVision::Protanopia);
        const std::array<Rgb, 16> deutan = SeenPalette(normal.palette, ColourVision::Deuteranopia);
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(run.Shot("protanopia").palette[i].r, protan[i].r) << i;
            EXPECT_EQ(run.Shot("protanopia").palette[i].g, protan[i].g) << i;
            EXPECT_EQ(run.Shot("board").palette[i].g, deutan[i].g) << i;
            EXPECT_EQ(run.Shot("back").palette[i].r, normal.palette[i].r) << i;
            EXPECT_EQ(run.Shot("back").palette[i].b, normal.palette[i].b) << i;
        }
        EXPECT_NE(protan[12].g, normal.palette[12].g);
        EXPECT_EQ(Files(), files);
        EXPECT_FALSE(editor.tileDirty);
        EXPECT_EQ(GetColourVision(), ColourVision::Normal);

        Run(ReadSteps(kSet) + "click 440 30\nkey W\nkey W\n");
        EXPECT_EQ(shell.windowTitle, "SET.TIL (3) - Kivrel [deuteranopia view]");
        // No step of the tile's history either: Ctrl-Z after W takes back the plot before it.
        const KivrelRun undone = Run(ReadSteps(kSet) + "click 440 30\nshot taken\nkey 1\n"
            + "key Space\nkey W\nkey Ctrl-Z\nshot undone\n");
        EXPECT_EQ(TileInShot(undone, "undone"), TileInShot(undone, "taken"));
        Run(ReadSteps(kSet) + "key W\nkey V\nkey W\n");
        EXPECT_TRUE(shell.windowTitle.ends_with(" - SET.TIL - Kivrel [deuteranopia view]"))
            << shell.windowTitle;
        EXPECT_NE(shell.windowTitle.find(" board, deal " + std::to_string(boardView.seed)),
            std::string::npos);
    }

    // kivrel-til's board against the view's shot for the same deal and view.
    TEST_F(BoardView, KivrelTilBoardDrawsWhatTheViewShows)
    {
        MakeSet(kSet, 10, 300);
        const std::string digit = UserBoard("row.board", kRow);
        struct Case {
            std::string keys; // in the view
            std::string options;
        };
        const Case cases[] = {
            { "", "--board " + (userBoards / "row.board").string() },
            { "key 3\nkey W\nkey W\n", "--board citadel --vision deuteranopia" },
            { "key 1\nkey Space\nkey W\nkey W\nkey W\nkey W\n",
                "--board Pyramid --vision greyscale" },
        };
        for (const Case& c : cases) {
            const KivrelRun run = Run(
                ReadSteps(kSet) + "key V\nkey " + digit + "\n" + c.keys + "shot view\n", {}, true);
            const std::string command = "cd " + root_.string()
                + " && " KIVREL_BINARY_DIR "/src/kivrel-til board " + kSet + " out.png --seed "
                + std::to_string(boardView.seed) + " " + c.options;
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
            int width = 0, height = 0;
            std::vector<uint8_t> indices;
            std::vector<Rgb> palette;
            std::string error;
            ASSERT_TRUE(ReadIndexedPng(
                (root_ / "out.png").string(), width, height, indices, palette, error))
                << error;
            ASSERT_EQ(width, kScreenWidth);
            ASSERT_EQ(height, kScreenHeight);
            EXPECT_EQ(indices, run.Shot("view").pixels) << c.options;
            ASSERT_EQ(palette.size(), 16u);
            for (size_t i = 0; i < 16; ++i) {
                EXPECT_EQ(palette[i].r, run.Shot("view").palette[i].r) << c.options;
                EXPECT_EQ(palette[i].g, run.Shot("view").palette[i].g) << c.options;
                EXPECT_EQ(palette[i].b, run.Shot("view").palette[i].b) << c.options;
            }
        }
    }

    // A board file that cannot be read is reported, and the view goes on with the others: the
    // board shows as it does without the damaged file.
    TEST_F(BoardView, ADamagedBoardFileIsReported)
    {
        MakeSet(kSet, 10);
        const std::string steps = ReadSteps(kSet) + "key V\nshot first\nkey Enter\nshot board\n";
        // Without a mouse: the box's OK button would move the pointer.
        const KivrelRun clean = Run(steps, {}, true);
        std::filesystem::create_directories(userBoards);
        std::ofstream(userBoards / "odd.board") << "layer\nX.X.X\n";
        const KivrelRun damaged = Run(steps, {}, true);
        EXPECT_NE(damaged.Shot("first").pixels, clean.Shot("first").pixels);
        EXPECT_EQ(damaged.Shot("board").pixels, clean.Shot("first").pixels);
        EXPECT_EQ(damaged.Beeps(), 0);
    }

    TEST_F(BoardView, NothingToLayOut)
    {
        // No set: no tiles. The message goes, and the main screen is as it was (without a
        // mouse, whose pointer the message's OK button would move).
        const KivrelRun run
            = Run("shot before\nkey V\nshot message\nkey Enter\nshot after\n", {}, true);
        EXPECT_NE(run.Shot("message").pixels, run.Shot("before").pixels);
        EXPECT_EQ(run.Shot("after").pixels, run.Shot("before").pixels);
    }

} // namespace
} // namespace kivrel::testing
