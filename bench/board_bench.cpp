// Seeing a set as players will: drawing the largest board as the board view does (deal,
// frames, the picture, onto its page), the look-alike check of a full 42-tile set under every
// simulation, and kivrel-til's board written as a PNG (a whole command: read the set and the
// boards, deal, draw, write and flush).
#include "platform/graphics.h"
#include "shell/board_view.h"
#include "tileset/board_files.h"
#include "tileset/look_alike.h"
#include "tiltool/board_picture.h"
#include "tiltool/look_alike_check.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace kivrel;

// The board with the most places among those the editor offers.
Board LargestBoard()
{
    const BoardShelf shelf = ReadBoards();
    if (shelf.boards.empty())
        std::abort();
    const Board* largest = &shelf.boards.front().board;
    for (const BoardChoice& choice : shelf.boards)
        if (choice.board.places.size() > largest->places.size())
            largest = &choice.board;
    return *largest;
}

// 42 faces on a light grey ground, each with a motif of its own.
std::vector<GridFace> DistinctFaces()
{
    std::vector<GridFace> faces;
    for (int p = 1; p <= 42; ++p) {
        GridFace face;
        face.position = p;
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x)
                face.pixels[size_t(y) * kTileSide + size_t(x)]
                    = uint8_t((x > 4 && y > 0 && x < 39 && y < 35)
                            ? ((x * p / 7 + y * (p % 5)) % 3 ? 7 : p % 16)
                            : 0);
        faces.push_back(face);
    }
    return faces;
}

// 42 faces alike but for a few more pixels than a near twin has, in colours that merge under
// some views: the check has to look at every pixel of every pair.
std::vector<FacePixels> HardFaces()
{
    std::vector<FacePixels> faces(42);
    for (size_t f = 0; f < faces.size(); ++f) {
        faces[f].fill(7);
        for (int k = 0; k < 20; ++k) {
            const size_t row = size_t(5 + (k * 7 + int(f) * 3) % 30);
            const size_t at = row * kTileSide + 6 + size_t(k);
            faces[f][at] = (f + size_t(k)) % 2 ? 12 : 10;
        }
    }
    return faces;
}

void BM_DrawLargestBoard(benchmark::State& state)
{
    ResetGraphicsState();
    const Board board = LargestBoard();
    const std::vector<GridFace> faces = DistinctFaces();
    const bool lookAlikes = state.range(0) != 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        const std::vector<int> dealt = DealFaces(board.places.size(), int(faces.size()), ++seed);
        const std::vector<LookAlikePair> pairs
            = lookAlikes ? LookAlikeFaces(faces) : std::vector<LookAlikePair> {};
        const std::vector<uint8_t> picture
            = BoardViewPicture(board, faces, dealt, 5, lookAlikes ? &pairs : nullptr);
        WritePagePixels(1, 0, 0, kScreenWidth, kScreenHeight, picture.data());
        benchmark::DoNotOptimize(PagePixels(1)[0]);
    }
    state.SetLabel(std::to_string(board.places.size()) + " places"
        + (lookAlikes ? ", look-alikes framed" : ""));
}
BENCHMARK(BM_DrawLargestBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LookAlikeFaces(benchmark::State& state)
{
    std::vector<FacePixels> faces;
    if (state.range(0) == 0) {
        for (const GridFace& face : DistinctFaces())
            faces.push_back(face.pixels);
    } else {
        faces = HardFaces();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FindLookAlikes(faces));
    state.SetLabel(state.range(0) == 0 ? "42 distinct faces" : "42 faces nearly alike");
}
BENCHMARK(BM_LookAlikeFaces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A set file of the hard faces beside the build, removed at the end.
class SetFile {
public:
    SetFile()
    {
        char pattern[] = "kivrel-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        dir = pattern;
        std::string bytes;
        for (const FacePixels& face : HardFaces()) {
            const TileRecord record = PackPixels(face.data());
            bytes.append(record.begin(), record.end());
        }
        FILE* file = std::fopen(Path().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    SetFile(const SetFile&) = delete;
    SetFile& operator=(const SetFile&) = delete;
    ~SetFile()
    {
        std::remove(Beside("board.png").c_str());
        std::remove(Path().c_str());
        rmdir(dir.c_str());
    }
    std::string Path() const { return dir + "/SET.TIL"; }
    std::string Beside(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

void BM_CheckLookAlikeCommand(benchmark::State& state)
{
    const SetFile set;
    for (auto _ : state) {
        const TilOutcome outcome = CheckLookAlikes(set.Path(), kLookAlikeDistance, false);
        if (outcome.status == 2)
            std::abort();
        benchmark::DoNotOptimize(outcome.output);
    }
}
BENCHMARK(BM_CheckLookAlikeCommand)->Unit(benchmark::kMillisecond);

void BM_BoardToPng(benchmark::State& state)
{
    const SetFile set;
    BoardPictureOptions options;
    options.board = LargestBoard().name;
    for (auto _ : state) {
        options.seed = (options.seed + 1) % 1000000;
        if (WriteBoardPicture(set.Path(), set.Beside("board.png"), options).status != 0)
            std::abort();
    }
    state.SetLabel(options.board);
}
BENCHMARK(BM_BoardToPng)->Unit(benchmark::kMillisecond);

} // namespace
