// Faces players may confuse, on hand-made sets.
#include "tileset/look_alike.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivrel {
namespace {

    constexpr int kFaceLeft = 5, kFaceTop = 1;

    // A blank tile: light grey face, black around it.
    FacePixels Blank()
    {
        FacePixels tile {};
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x)
                tile[size_t((kFaceTop + y) * kTileSide + kFaceLeft + x)] = 7;
        return tile;
    }

    void Paint(FacePixels& tile, int x1, int y1, int x2, int y2, uint8_t colour)
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                tile[size_t((kFaceTop + y) * kTileSide + kFaceLeft + x)] = colour;
    }

    // An L in the face's top-left part: no turn or flip of it is itself.
    FacePixels Ell(uint8_t colour)
    {
        FacePixels tile = Blank();
        Paint(tile, 3, 3, 8, 25, colour);
        Paint(tile, 3, 20, 18, 25, colour);
        return tile;
    }

    // The face turned or flipped by hand, for the twins.
    FacePixels Mirrored(const FacePixels& tile)
    {
        FacePixels out = tile;
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x)
                out[size_t((kFaceTop + y) * kTileSide + kFaceLeft + x)]
                    = tile[size_t((kFaceTop + y) * kTileSide + kFaceLeft + 33 - x)];
        return out;
    }
    FacePixels TurnedClockwise(const FacePixels& tile)
    {
        FacePixels out = tile;
        // The face's top row becomes its right column.
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x)
                out[size_t((kFaceTop + x) * kTileSide + kFaceLeft + 33 - y)]
                    = tile[size_t((kFaceTop + y) * kTileSide + kFaceLeft + x)];
        return out;
    }

    const LookAlikePair* PairOf(const std::vector<LookAlikePair>& pairs, int first, int second)
    {
        for (const LookAlikePair& pair : pairs)
            if (pair.first == first && pair.second == second)
                return &pair;
        return nullptr;
    }

    TEST(FindLookAlikes, HandMadeSets)
    {
        const FacePixels ell = Ell(1); // blue
        FacePixels near = ell;
        Paint(near, 30, 30, 32, 30, 0); // three pixels black
        FacePixels box = Blank();
        Paint(box, 10, 10, 23, 23, 14); // a yellow square: like nothing else here
        FacePixels red = Blank();
        Paint(red, 5, 12, 28, 20, 12); // a bright red bar...
        FacePixels green = Blank();
        Paint(green, 5, 12, 28, 20, 10); // ...and the same in green
        const std::vector<FacePixels> faces { ell, Mirrored(ell), TurnedClockwise(ell), near, box,
            red, green };
        const std::vector<LookAlikePair> pairs = FindLookAlikes(faces);

        const LookAlikePair* flipped = PairOf(pairs, 0, 1);
        ASSERT_NE(flipped, nullptr);
        EXPECT_TRUE(flipped->near);
        EXPECT_EQ(flipped->turn, FaceTurn::FlipLeftRight);
        EXPECT_EQ(flipped->pixelsApart, 0);
        const LookAlikePair* turned = PairOf(pairs, 0, 2);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->pixelsApart, 0);
        // The set's own face turned a quarter clockwise: the other face is it turned back.
        EXPECT_EQ(turned->turn, FaceTurn::QuarterAnticlockwise);
        const LookAlikePair* nearTwin = PairOf(pairs, 0, 3);
        ASSERT_NE(nearTwin, nullptr);
        EXPECT_EQ(nearTwin->turn, FaceTurn::None);
        EXPECT_EQ(nearTwin->pixelsApart, 3);

        const LookAlikePair* redGreen = PairOf(pairs, 5, 6);
        ASSERT_NE(redGreen, nullptr);
        EXPECT_FALSE(redGreen->near);
        ASSERT_EQ(redGreen->merges.size(), 1u);
        EXPECT_EQ(redGreen->merges[0].vision, ColourVision::Deuteranopia);
        EXPECT_EQ(redGreen->merges[0].colours, (std::vector<std::pair<int, int>> { { 10, 12 } }));

        // The yellow square is like nothing, and the bars like none of the L's.
        for (const LookAlikePair& pair : pairs) {
            EXPECT_NE(pair.first, 4);
            EXPECT_NE(pair.second, 4);
            EXPECT_FALSE(pair.first <= 3 && pair.second >= 5);
        }
        // A flip of a flip is the face turned half way: the mirrored and the turned ones are
        // twins too, which makes every pair of the four L's, and the red and green bars.
        EXPECT_EQ(pairs.size(), 7u);
    }

    TEST(FindLookAlikes, ASetOfDistinctFacesHasNone)
    {
        std::vector<FacePixels> faces;
        const uint8_t colours[] = { 1, 2, 4, 14, 13, 15 };
        for (int i = 0; i < 6; ++i) {
            FacePixels tile = Blank();
            Paint(tile, 2 + 4 * i, 2, 5 + 4 * i, 31, colours[i]); // bars in different places
            Paint(tile, 2, 2 + 5 * i, 31, 4 + 5 * i, colours[(i + 3) % 6]);
            faces.push_back(tile);
        }
        EXPECT_TRUE(FindLookAlikes(faces).empty());
    }

    // The classic confusions merge at the default distance, and nothing does with normal
    // vision; a smaller distance leaves them apart.
    TEST(MergingColours, TheClassicConfusions)
    {
        const MergeTable protan = MergingColours(ColourVision::Protanopia, kLookAlikeDistance);
        EXPECT_TRUE(protan[4][2]) << "red and dark green under protanopia";
        const MergeTable deutan = MergingColours(ColourVision::Deuteranopia, kLookAlikeDistance);
        EXPECT_TRUE(deutan[12][10]) << "bright red and green under deuteranopia";
        EXPECT_TRUE(deutan[10][12]);
        const MergeTable normal = MergingColours(ColourVision::Normal, kLookAlikeDistance);
        for (int p = 0; p < 16; ++p)
            for (int q = 0; q < 16; ++q)
                EXPECT_EQ(normal[size_t(p)][size_t(q)], p == q) << p << " " << q;
        EXPECT_FALSE(MergingColours(ColourVision::Deuteranopia, 8.5)[12][10]);
    }

} // namespace
} // namespace kivrel
