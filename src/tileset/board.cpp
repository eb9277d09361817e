#include "tileset/board.h"

#include "platform/colours.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kivrel {

namespace {

    // The furthest a tile's corner can lie and keep the tile on the screen, in half-tile steps;
    // larger boards are refused as soon as a tile reaches past these.
    constexpr int kMaxColumn = (kScreenWidth - kTileSide) / kBoardStep;
    constexpr int kMaxRow = (kScreenHeight - kTileSide) / kBoardStep;

    // Which tile of the layer being read covers each half-tile step: 0 for none, else the
    // tile's number in the layer from 1.
    using Cover = std::array<std::array<int, kMaxRow + 2>, kMaxColumn + 2>;

    struct TileAt {
        int line;
        int column; // the character's, from 1
    };

    std::string Where(int line, int column = 0)
    {
        std::string where = "line " + std::to_string(line);
        return column > 0 ? where + ", column " + std::to_string(column) : where;
    }

    std::string Shown(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127)
            return std::string("'") + c + "'";
        static const char digits[] = "0123456789abcdef";
        return std::string("byte \\x") + digits[byte >> 4] + digits[byte & 15];
    }

    std::string_view TrimEnd(std::string_view text)
    {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
            text.remove_suffix(1);
        return text;
    }

    bool RowCharacter(char c) { return c == 'X' || c == 'x' || c == '.' || c == ' '; }

    bool IsRow(std::string_view line)
    {
        return std::all_of(line.begin(), line.end(), RowCharacter);
    }

    // The state of the reader between lines.
    struct Reader {
        Board board;
        int layer = -1; // none read yet
        int row = 0; // the next row of the layer
        Cover cover {};
        std::vector<TileAt> layerTiles;

        void StartLayer()
        {
            ++layer;
            row = 0;
            for (auto& column : cover)
                column.fill(0);
            layerTiles.clear();
        }

        std::string ReadRow(std::string_view line, int lineNumber)
        {
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] != 'X' && line[i] != 'x')
                    continue;
                const int column = static_cast<int>(i);
                const int at = column + 1;
                if (column > kMaxColumn)
                    return Where(lineNumber, at) + ": this tile reaches past the screen's width";
                if (row > kMaxRow)
                    return Where(lineNumber, at) + ": this tile reaches past the screen's height";
                for (int dx = 0; dx < 2; ++dx) {
                    for (int dy = 0; dy < 2; ++dy) {
                        const int owner = cover[size_t(column + dx)][size_t(row + dy)];
                        if (owner == 0)
                            continue;
                        const TileAt& other = layerTiles[size_t(owner - 1)];
                        return Where(lineNumber, at) + ": this tile overlaps the one at "
                            + Where(other.line, other.column) + " in the same layer";
                    }
                }
                layerTiles.push_back({ lineNumber, at });
                for (int dx = 0; dx < 2; ++dx)
                    for (int dy = 0; dy < 2; ++dy)
                        cover[size_t(column + dx)][size_t(row + dy)] = int(layerTiles.size());
                board.places.push_back({ column, row, layer });
            }
            ++row;
            return "";
        }

        // A line that is neither a comment nor a row.
        std::string ReadWord(std::string_view line, int lineNumber)
        {
            if (line == "layer") {
                if (layer + 1 >= kBoardMaxLayers)
                    return Where(lineNumber) + ": more than " + std::to_string(kBoardMaxLayers)
                        + " layers";
                StartLayer();
                return "";
            }
            if (line.substr(0, 5) == "name " && layer < 0) {
                std::string_view name = line.substr(5);
                while (!name.empty() && name.front() == ' ')
                    name.remove_prefix(1);
                if (name.empty() || name.size() > kBoardNameMaxLength)
                    return Where(lineNumber) + ": a name has 1 to "
                        + std::to_string(kBoardNameMaxLength) + " characters";
                for (size_t i = 0; i < name.size(); ++i)
                    if (name[i] < 32 || name[i] > 126)
                        return Where(lineNumber, int(line.size() - name.size() + i) + 1) + ": "
                            + Shown(name[i]) + " in the name";
                board.name = name;
                return "";
            }
            if (layer < 0)
                return Where(lineNumber) + ": expected \"name\" or \"layer\" before the rows";
            if (line.substr(0, 5) == "name ")
                return Where(lineNumber) + ": the name comes before the first layer";
            // Point at the first character that cannot be part of a row.
            for (size_t i = 0; i < line.size(); ++i) {
                if (!RowCharacter(line[i])) {
                    return Where(lineNumber, int(i) + 1) + ": " + Shown(line[i])
                        + " is not part of a board ('X' marks a tile's top-left corner, '.' "
                          "nothing)";
                }
            }
            return Where(lineNumber) + ": not a row of the board";
        }
    };

    // The board's extent on the screen before it is centred: the corner of each place as if
    // the bottom layer's first step were at (0, 0).
    BoardOrigin Corner(const BoardPlace& place)
    {
        return { place.column * kBoardStep + place.layer * kBoardLift,
            place.row * kBoardStep - place.layer * kBoardLift };
    }

    struct Extent {
        int left = 0, top = 0, right = 0, bottom = 0; // right and bottom: one past
    };

    Extent ExtentOf(const Board& board)
    {
        Extent extent;
        bool first = true;
        for (const BoardPlace& place : board.places) {
            const BoardOrigin corner = Corner(place);
            const Extent tile { corner.x, corner.y, corner.x + kTileSide, corner.y + kTileSide };
            if (first) {
                extent = tile;
                first = false;
                continue;
            }
            extent.left = std::min(extent.left, tile.left);
            extent.top = std::min(extent.top, tile.top);
            extent.right = std::max(extent.right, tile.right);
            extent.bottom = std::max(extent.bottom, tile.bottom);
        }
        return extent;
    }

    // SplitMix64: small, fast and the same on every machine, so a seed names one deal
    // everywhere.
    class DealRandom {
    public:
        explicit DealRandom(uint32_t seed)
            : state(seed)
        {
        }

        uint64_t Next()
        {
            uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }

        // Uniform in 0 .. bound - 1, without the bias of a plain remainder.
        size_t Below(size_t bound)
        {
            const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
            uint64_t value = Next();
            while (value >= limit)
                value = Next();
            return size_t(value % bound);
        }

        template <typename T> void Shuffle(std::vector<T>& items)
        {
            for (size_t i = items.size(); i > 1; --i)
                std::swap(items[i - 1], items[Below(i)]);
        }

    private:
        uint64_t state;
    };

} // namespace

std::string ParseBoard(std::string_view text, Board& board)
{
    if (text.size() > kBoardFileMaxBytes)
        return "larger than " + std::to_string(kBoardFileMaxBytes / 1024)
            + " KiB, which no board file is";
    Reader reader;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = TrimEnd(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.front() == '#')
            continue;
        if (reader.layer < 0 && line.empty())
            continue;
        std::string problem = reader.layer >= 0 && IsRow(line) ? reader.ReadRow(line, lineNumber)
                                                               : reader.ReadWord(line, lineNumber);
        if (!problem.empty())
            return problem;
    }
    const size_t count = reader.board.places.size();
    if (count == 0)
        return "holds no tile";
    if (count % 2 != 0)
        return "holds " + std::to_string(count) + (count == 1 ? " tile" : " tiles")
            + ": a board needs an even number, as tiles are taken in pairs";
    const Extent extent = ExtentOf(reader.board);
    const int width = extent.right - extent.left;
    const int height = extent.bottom - extent.top;
    if (width > kScreenWidth || height > kScreenHeight)
        return "is " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels with its layers, larger than the screen's 640 x 350";
    board = std::move(reader.board);
    return "";
}

std::vector<BoardOrigin> PlaceBoard(const Board& board)
{
    const Extent extent = ExtentOf(board);
    const int dx = (kScreenWidth - (extent.right - extent.left)) / 2 - extent.left;
    const int dy = (kScreenHeight - (extent.bottom - extent.top)) / 2 - extent.top;
    std::vector<BoardOrigin> origins;
    origins.reserve(board.places.size());
    for (const BoardPlace& place : board.places) {
        const BoardOrigin corner = Corner(place);
        origins.push_back({ corner.x + dx, corner.y + dy });
    }
    return origins;
}

std::vector<int> DealFaces(size_t placeCount, int faceCount, uint32_t seed, int keep)
{
    if (faceCount <= 0 || placeCount == 0)
        return {};
    DealRandom random(seed);
    const size_t pairs = placeCount / 2;
    const size_t faces = size_t(faceCount);
    std::vector<int> order(faces);
    std::iota(order.begin(), order.end(), 0);
    random.Shuffle(order);
    if (keep >= 0 && keep < faceCount) {
        const auto kept = std::find(order.begin(), order.end(), keep);
        std::rotate(order.begin(), kept, kept + 1);
    }
    // Every face gets `each` pairs and the first `more` faces of the shuffled order one more;
    // with fewer pairs than faces, `each` is 0 and only those faces are dealt.
    const size_t each = pairs / faces;
    const size_t more = pairs % faces;
    std::vector<int> dealt;
    dealt.reserve(placeCount);
    for (size_t i = 0; i < faces; ++i) {
        const size_t count = 2 * (each + (i < more ? 1 : 0));
        dealt.insert(dealt.end(), count, order[i]);
    }
    random.Shuffle(dealt);
    return dealt;
}

bool LooksLikeEmptyCell(const FacePixels& tile)
{
    constexpr uint8_t kOutline = Brown;
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x) {
            const bool ring = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
            if ((tile[size_t(y * kTileSide + x)] & 15) != (ring ? kOutline : 0))
                return false;
        }
    }
    return true;
}

void DrawBoard(const Board& board, const std::vector<FacePixels>& faces,
    const std::vector<int>& dealt, const PlaceFrames& frames, uint8_t* screen)
{
    std::memset(screen, 0, size_t(kPageBytes));
    const std::vector<BoardOrigin> origins = PlaceBoard(board);
    const size_t count = std::min(origins.size(), dealt.size());
    for (size_t i = 0; i < count; ++i) {
        const FacePixels& face = faces[size_t(dealt[i])];
        const BoardOrigin origin = origins[i];
        const uint8_t frame = i < frames.size() ? frames[i] : 0;
        for (int y = 0; y < kTileSide; ++y) {
            const int screenY = origin.y + y;
            if (screenY < 0 || screenY >= kScreenHeight)
                continue;
            const uint8_t* from = face.data() + y * kTileSide;
            uint8_t* to = screen + screenY * kScreenWidth;
            for (int x = 0; x < kTileSide; ++x) {
                const int screenX = origin.x + x;
                if (screenX < 0 || screenX >= kScreenWidth)
                    continue;
                const bool ring = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
                to[screenX] = frame != 0 && ring ? frame : uint8_t(from[x] & 15);
            }
        }
    }
}

} // namespace kivrel
