// Feeds arbitrary bytes to the board reader. A board it takes must keep every promise of the
// format: an even number of tiles in at most 16 layers, no two tiles of a layer overlapping,
// places in drawing order and the whole board on the screen once centred; a file it refuses
// leaves the board it was given as it was.
#include "tileset/board.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Before(const BoardPlace& a, const BoardPlace& b)
{
    if (a.layer != b.layer)
        return a.layer < b.layer;
    if (a.row != b.row)
        return a.row < b.row;
    return a.column < b.column;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Board board;
    board.name = "untouched";
    const std::string problem
        = ParseBoard(std::string_view(reinterpret_cast<const char*>(data), size), board);
    if (!problem.empty()) {
        Check(board.name == "untouched" && board.places.empty());
        return 0;
    }
    const std::vector<BoardPlace>& places = board.places;
    Check(places.size() >= 2 && places.size() % 2 == 0);
    for (size_t i = 0; i < places.size(); ++i) {
        Check(places[i].layer >= 0 && places[i].layer < kBoardMaxLayers);
        Check(places[i].column >= 0 && places[i].row >= 0);
        if (i > 0)
            Check(Before(places[i - 1], places[i]));
        for (size_t j = 0; j < i; ++j) {
            const bool apart = places[j].layer != places[i].layer
                || std::abs(places[j].column - places[i].column) >= 2
                || std::abs(places[j].row - places[i].row) >= 2;
            Check(apart);
        }
    }
    for (const BoardOrigin& origin : PlaceBoard(board)) {
        Check(origin.x >= 0 && origin.x + kTileSide <= kScreenWidth);
        Check(origin.y >= 0 && origin.y + kTileSide <= kScreenHeight);
    }
    // Drawn with three faces dealt: every place gets one of them.
    std::vector<FacePixels> faces(3);
    for (size_t f = 0; f < faces.size(); ++f)
        faces[f].fill(uint8_t(f + 1));
    const std::vector<int> dealt = DealFaces(places.size(), int(faces.size()), uint32_t(size));
    Check(dealt.size() == places.size());
    std::vector<uint8_t> screen(static_cast<size_t>(kPageBytes));
    DrawBoard(board, faces, dealt, {}, screen.data());
    return 0;
}
