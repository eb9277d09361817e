// Boards: reading board files, the deal, and the picture drawn against a model of the layers of
// its own.
#include "tileset/board.h"
#include "tileset/board_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    TEST(ParseBoard, ReadsLayersOfHalfTileSteps)
    {
        // Comments, a name, CR LF line ends, blanks and dots as nothing, a blank line inside a
        // layer as an empty row, and a tile of the second layer between four of the first.
        const std::string text = "# a test board\r\n"
                                 "name Little One\r\n"
                                 "\r\n"
                                 "layer\r\n"
                                 "X.X.\r\n"
                                 "\r\n"
                                 "x X \r\n"
                                 "layer\r\n"
                                 "# between them\r\n"
                                 ".\r\n"
                                 ".X.X\r\n";
        Board board;
        ASSERT_EQ(ParseBoard(text, board), "");
        EXPECT_EQ(board.name, "Little One");
        const std::vector<BoardPlace> places { { 0, 0, 0 }, { 2, 0, 0 }, { 0, 2, 0 }, { 2, 2, 0 },
            { 1, 1, 1 }, { 3, 1, 1 } };
        ASSERT_EQ(board.places.size(), places.size());
        for (size_t i = 0; i < board.places.size(); ++i)
            EXPECT_EQ(board.places[i], places[i]) << i;
    }

    TEST(ParseBoard, DamagedFilesSayWhatAndWhere)
    {
        const struct {
            std::string text;
            std::string says;
        } cases[] = {
            { "layer\nX.X\nX?X\n", "line 3, column 2: '?' is not part of a board" },
            { "layer\nX.X.\n.X\n",
                "line 3, column 2: this tile overlaps the one at line 2, "
                "column 1" },
            { "layer\nXX\n", "line 2, column 2: this tile overlaps the one at line 2, column 1" },
            { "layer\nX.X.X\n", "holds 3 tiles: a board needs an even number" },
            { "layer\n....\n", "holds no tile" },
            { "", "holds no tile" },
            { "X.X\n", "line 1: expected \"name\" or \"layer\" before the rows" },
            { "layer\nX.X\nname Late\n", "line 3: the name comes before the first layer" },
            { "name " + std::string(33, 'n') + "\nlayer\nX.X\n", "a name has 1 to 32 characters" },
            { "name Tab\there\nlayer\nX.X\n", "line 1, column 9: byte \\x09 in the name" },
            { "layer\n" + std::string(31, '.') + "X.X\n",
                "line 2, column 32: this tile reaches "
                "past the screen's width" },
            { "layer\nX.X\n" + std::string(15, '\n') + "X.X\n",
                "line 18, column 1: this tile reaches past the screen's height" },
            // 16 tiles across fill the screen; one layer more lifts its tiles past the edge.
            { "layer\nX.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X\nlayer\n" + std::string(30, '.') + "X\n"
                    + "layer\n" + std::string(30, '.') + "X\n",
                "is 650 x 50 pixels with its layers, larger than the screen's 640 x 350" },
            { std::string(kBoardFileMaxBytes + 1, '#'), "larger than 64 KiB" },
        };
        for (const auto& c : cases) {
            Board board;
            board.name = "kept";
            const std::string problem = ParseBoard(c.text, board);
            EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
            EXPECT_EQ(board.name, "kept") << "a failed read changes nothing";
        }
        std::string layers;
        for (int i = 0; i <= kBoardMaxLayers; ++i)
            layers += "layer\n";
        Board board;
        EXPECT_EQ(ParseBoard(layers + "X.X\n", board), "line 17: more than 16 layers");
    }

    // The pixel of a face, made so that any tile shifted or swapped shows: every face and
    // every pixel of it differ.
    uint8_t FacePixel(int face, int x, int y) { return uint8_t(1 + (face * 7 + x + 3 * y) % 15); }

    std::vector<FacePixels> PatternedFaces(int count)
    {
        std::vector<FacePixels> faces(static_cast<size_t>(count));
        for (int f = 0; f < count; ++f)
            for (int y = 0; y < kTileSide; ++y)
                for (int x = 0; x < kTileSide; ++x)
                    faces[size_t(f)][size_t(y * kTileSide + x)] = FacePixel(f, x, y);
        return faces;
    }

    // Which tile covers which, pixel for pixel, from the layout's own rules: a tile is 40 x 40
    // at 20 pixels a step, each layer 5 pixels further right and up, the whole board centred on
    // the screen, and a pixel shows the tile of the highest layer there (tiles of one layer
    // never overlap).
    TEST(DrawBoard, LayersCoverAsAModelOfTheBoardSays)
    {
        const std::string text = "layer\n"
                                 "X.X.X.\n"
                                 "......\n"
                                 "X...X.\n"
                                 "layer\n"
                                 ".\n"
                                 ".X.X\n"
                                 "layer\n"
                                 "..X\n"
                                 "......\n"
                                 "...\n";
        Board board;
        ASSERT_EQ(ParseBoard(text, board), "");
        ASSERT_EQ(board.places.size(), 8u);
        const std::vector<FacePixels> faces = PatternedFaces(4);
        const std::vector<int> dealt { 0, 1, 2, 3, 3, 2, 1, 0 };
        PlaceFrames frames(8, 0);
        frames[3] = 14;
        std::vector<uint8_t> screen(size_t(kPageBytes), 0xEE);
        DrawBoard(board, faces, dealt, frames, screen.data());

        struct Tile {
            int x, y, layer;
        };
        const std::vector<Tile> model { { 0, 0, 0 }, { 40, 0, 0 }, { 80, 0, 0 }, { 0, 40, 0 },
            { 80, 40, 0 }, { 25, 15, 1 }, { 65, 15, 1 }, { 50, -10, 2 } };
        // The board spans x 0..119 and y -10..79: 120 x 90, centred.
        const int left = (kScreenWidth - 120) / 2, top = (kScreenHeight - 90) / 2 + 10;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                int shown = -1;
                for (size_t i = 0; i < model.size(); ++i) {
                    const int tx = x - left - model[i].x, ty = y - top - model[i].y;
                    const bool inside = tx >= 0 && tx < 40 && ty >= 0 && ty < 40;
                    if (inside && (shown < 0 || model[i].layer > model[size_t(shown)].layer))
                        shown = int(i);
                }
                int want = 0;
                if (shown >= 0) {
                    const int tx = x - left - model[size_t(shown)].x;
                    const int ty = y - top - model[size_t(shown)].y;
                    const bool ring = tx == 0 || ty == 0 || tx == 39 || ty == 39;
                    want = shown == 3 && ring ? 14 : FacePixel(dealt[size_t(shown)], tx, ty);
                }
                ASSERT_EQ(screen[size_t(y * kScreenWidth + x)], want) << x << "," << y;
            }
        }
    }

    TEST(DealFaces, EveryFaceInPairsSharedEvenly)
    {
        for (const int faces : { 1, 5, 42 }) {
            for (const size_t places : { size_t(2), size_t(20), size_t(66), size_t(242) }) {
                const std::vector<int> dealt = DealFaces(places, faces, 4711);
                ASSERT_EQ(dealt.size(), places);
                std::map<int, int> counts;
                for (const int face : dealt) {
                    ASSERT_GE(face, 0);
                    ASSERT_LT(face, faces);
                    ++counts[face];
                }
                const int pairs = int(places / 2);
                // As many faces as can each have a pair, all of them when there are enough.
                EXPECT_EQ(int(counts.size()), std::min(faces, pairs)) << faces << " " << places;
                int least = int(places), most = 0;
                for (const auto& [face, count] : counts) {
                    EXPECT_EQ(count % 2, 0) << "face " << face << " of " << faces;
                    least = std::min(least, count);
                    most = std::max(most, count);
                }
                EXPECT_LE(most - least, 2) << faces << " faces on " << places << " places";
            }
        }
    }

    TEST(DealFaces, ASeedNamesOneDeal)
    {
        EXPECT_EQ(DealFaces(242, 42, 7), DealFaces(242, 42, 7));
        EXPECT_NE(DealFaces(242, 42, 7), DealFaces(242, 42, 8));
        // Not merely the faces in order: a shuffle.
        std::vector<int> sorted = DealFaces(242, 42, 7);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_NE(DealFaces(242, 42, 7), sorted);
        EXPECT_TRUE(DealFaces(20, 0, 7).empty());
    }

    // The tile being edited is on the board whatever the seed, even where most faces are not.
    TEST(DealFaces, TheKeptFaceIsAlwaysDealtInPairs)
    {
        for (uint32_t seed = 0; seed < 200; ++seed) {
            for (const int keep : { 0, 17, 41 }) {
                const std::vector<int> dealt = DealFaces(20, 42, seed, keep);
                ASSERT_EQ(dealt.size(), 20U);
                const auto count = std::count(dealt.begin(), dealt.end(), keep);
                ASSERT_EQ(count, 2) << "seed " << seed << ", face " << keep;
            }
        }
    }

    TEST(LooksLikeEmptyCell, OnlyTheGridsPictureOfNoTile)
    {
        FacePixels empty {};
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                empty[size_t(y * kTileSide + x)] = (x == 0 || y == 0 || x == 39 || y == 39) ? 6 : 0;
        EXPECT_TRUE(LooksLikeEmptyCell(empty));
        FacePixels dotted = empty;
        dotted[size_t(20 * kTileSide + 20)] = 1;
        EXPECT_FALSE(LooksLikeEmptyCell(dotted));
        EXPECT_FALSE(LooksLikeEmptyCell(FacePixels {}));
    }

    // The boards that ship: each reads, holds an even number of tiles, each of a different
    // size, and the largest fills the screen.
    TEST(ShippedBoards, ThreeSizesTheLargestFillingTheScreen)
    {
        std::vector<size_t> counts;
        int widest = 0, tallest = 0;
        for (const auto& entry :
            std::filesystem::directory_iterator(KIVREL_SOURCE_DIR "/data/boards")) {
            Board board;
            ASSERT_EQ(ReadBoardFile(entry.path().string(), board), "") << entry.path();
            EXPECT_EQ(board.places.size() % 2, 0u);
            counts.push_back(board.places.size());
            int right = 0, bottom = 0, left = kScreenWidth, top = kScreenHeight;
            for (const BoardOrigin& origin : PlaceBoard(board)) {
                left = std::min(left, origin.x);
                top = std::min(top, origin.y);
                right = std::max(right, origin.x + kTileSide);
                bottom = std::max(bottom, origin.y + kTileSide);
            }
            if (board.places.size() == *std::max_element(counts.begin(), counts.end())) {
                widest = right - left;
                tallest = bottom - top;
            }
        }
        ASSERT_EQ(counts.size(), 3u);
        std::sort(counts.begin(), counts.end());
        EXPECT_LT(counts[0], counts[1]);
        EXPECT_LT(counts[1], counts[2]);
        EXPECT_EQ(widest, kScreenWidth);
        EXPECT_GE(tallest, kScreenHeight - 30);
    }

    // A board file read through the DOS layer: its name from the file when it has none, and a
    // file that cannot be read named with the reason.
    TEST(ReadBoardFile, NamesAndProblems)
    {
        const auto folder = std::filesystem::temp_directory_path()
            / ("kivrel-boards-"
                + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Small-One.board") << "layer\nX.X\n";
        std::ofstream(folder / "odd.board") << "layer\nX\n";
        Board board;
        EXPECT_EQ(ReadBoardFile((folder / "Small-One.board").string(), board), "");
        EXPECT_EQ(board.name, "Small-One");
        EXPECT_EQ(ReadBoardFile((folder / "odd.board").string(), board),
            "odd.board: holds 1 tile: a board needs an even number, as tiles are taken in pairs");
        EXPECT_EQ(ReadBoardFile((folder / "gone.board").string(), board),
            "gone.board: cannot be read (File not found)");
        EXPECT_EQ(board.name, "Small-One");
        std::filesystem::remove_all(folder);
    }

} // namespace
} // namespace kivrel
