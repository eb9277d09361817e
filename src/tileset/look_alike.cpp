#include "tileset/look_alike.h"

#include "tileset/palette.h"

#include <algorithm>

namespace kivrel {

namespace {

    // The face: tile pixels x 5..38, y 1..34.
    constexpr int kFaceLeft = 5;
    constexpr int kFaceTop = 1;
    constexpr int kFaceSide = 34;
    constexpr int kFacePixels = kFaceSide * kFaceSide;

    using Face = std::array<uint8_t, kFacePixels>;

    // The face turned: the pixel it puts at (x, y) comes from the face's (SourceX, SourceY).
    Face Turned(const FacePixels& tile, FaceTurn turn)
    {
        constexpr int last = kFaceSide - 1;
        Face face {};
        for (int y = 0; y < kFaceSide; ++y) {
            for (int x = 0; x < kFaceSide; ++x) {
                int sx = x, sy = y;
                switch (turn) {
                case FaceTurn::None:
                    break;
                case FaceTurn::FlipLeftRight:
                    sx = last - x;
                    break;
                case FaceTurn::FlipTopBottom:
                    sy = last - y;
                    break;
                case FaceTurn::QuarterClockwise:
                    sx = y;
                    sy = last - x;
                    break;
                case FaceTurn::Half:
                    sx = last - x;
                    sy = last - y;
                    break;
                case FaceTurn::QuarterAnticlockwise:
                    sx = last - y;
                    sy = x;
                    break;
                case FaceTurn::FlipDiagonal:
                    sx = y;
                    sy = x;
                    break;
                case FaceTurn::FlipAntiDiagonal:
                    sx = last - y;
                    sy = last - x;
                    break;
                }
                face[size_t(y * kFaceSide + x)]
                    = uint8_t(tile[size_t((kFaceTop + sy) * kTileSide + kFaceLeft + sx)] & 15);
            }
        }
        return face;
    }

    // Pixels that differ, counting no further than `limit` + 1.
    int PixelsApart(const Face& a, const Face& b, int limit)
    {
        int apart = 0;
        for (size_t i = 0; i < a.size() && apart <= limit; ++i)
            apart += a[i] != b[i] ? 1 : 0;
        return apart;
    }

    // The colour pairs where the faces differ, when every one of them merges in `table`.
    bool AllMerge(const Face& a, const Face& b, const MergeTable& table,
        std::vector<std::pair<int, int>>& colours)
    {
        std::array<std::array<bool, 16>, 16> seen {};
        for (size_t i = 0; i < a.size(); ++i) {
            const int p = a[i], q = b[i];
            if (p == q)
                continue;
            if (!table[size_t(p)][size_t(q)])
                return false;
            seen[size_t(std::min(p, q))][size_t(std::max(p, q))] = true;
        }
        colours.clear();
        for (int p = 0; p < 16; ++p)
            for (int q = p + 1; q < 16; ++q)
                if (seen[size_t(p)][size_t(q)])
                    colours.push_back({ p, q });
        return !colours.empty();
    }

} // namespace

std::string FaceTurnText(FaceTurn turn)
{
    switch (turn) {
    case FaceTurn::None:
        return "as it is";
    case FaceTurn::FlipLeftRight:
        return "flipped left to right";
    case FaceTurn::FlipTopBottom:
        return "flipped top to bottom";
    case FaceTurn::QuarterClockwise:
        return "turned a quarter clockwise";
    case FaceTurn::Half:
        return "turned half way round";
    case FaceTurn::QuarterAnticlockwise:
        return "turned a quarter anticlockwise";
    case FaceTurn::FlipDiagonal:
        return "flipped along the diagonal from the top left";
    case FaceTurn::FlipAntiDiagonal:
        return "flipped along the diagonal from the top right";
    }
    return "";
}

std::string FaceTurnName(FaceTurn turn)
{
    static const char* const names[kFaceTurnCount]
        = { "none", "flip-left-right", "flip-top-bottom", "quarter-clockwise", "half",
              "quarter-anticlockwise", "flip-diagonal", "flip-anti-diagonal" };
    return names[size_t(turn)];
}

MergeTable MergingColours(ColourVision vision, double distance)
{
    std::array<Lab, 16> seen {};
    for (int i = 0; i < 16; ++i)
        seen[size_t(i)] = LabOf(SeenColour(EditorColour(i), vision));
    MergeTable table {};
    for (size_t p = 0; p < 16; ++p)
        for (size_t q = 0; q < 16; ++q)
            table[p][q] = p == q || LabDistance(seen[p], seen[q]) <= distance;
    return table;
}

std::vector<LookAlikePair> FindLookAlikes(const std::vector<FacePixels>& faces, double distance)
{
    // Every face in every turn, made once.
    std::vector<std::array<Face, kFaceTurnCount>> turned(faces.size());
    for (size_t i = 0; i < faces.size(); ++i)
        for (int t = 0; t < kFaceTurnCount; ++t)
            turned[i][size_t(t)] = Turned(faces[i], FaceTurn(t));
    std::vector<MergeTable> tables;
    for (const ColourVision vision : kLookAlikeVisions)
        tables.push_back(MergingColours(vision, distance));

    std::vector<LookAlikePair> pairs;
    for (size_t a = 0; a < faces.size(); ++a) {
        const Face& first = turned[a][0];
        for (size_t b = a + 1; b < faces.size(); ++b) {
            LookAlikePair pair;
            pair.first = int(a);
            pair.second = int(b);
            pair.pixelsApart = kNearTwinPixels + 1;
            for (int t = 0; t < kFaceTurnCount && pair.pixelsApart > 0; ++t) {
                const int apart = PixelsApart(first, turned[b][size_t(t)], pair.pixelsApart - 1);
                if (apart < pair.pixelsApart) {
                    pair.pixelsApart = apart;
                    pair.turn = FaceTurn(t);
                }
            }
            pair.near = pair.pixelsApart <= kNearTwinPixels;
            if (!pair.near) {
                pair.turn = FaceTurn::None;
                pair.pixelsApart = PixelsApart(first, turned[b][0], kFacePixels);
                for (size_t v = 0; v < tables.size(); ++v) {
                    ColourMerge merge { kLookAlikeVisions[v], {} };
                    if (AllMerge(first, turned[b][0], tables[v], merge.colours))
                        pair.merges.push_back(std::move(merge));
                }
            }
            if (pair.near || !pair.merges.empty())
                pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

} // namespace kivrel
