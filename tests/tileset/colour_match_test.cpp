// Pixels of other programs' pictures taken to the editor's colours: what transparency means.
#include "tileset/colour_match.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kivrel {
namespace {

    using Rgba = std::array<uint16_t, 4>;

    constexpr uint16_t kFull = 0xFFFF;
    constexpr Rgba kWhite { kFull, kFull, kFull, kFull };

    Rgba WhiteAt(uint16_t alpha) { return { kFull, kFull, kFull, alpha }; }

    // Only a fully opaque pixel is exactly an editor colour; in Nearest, only a wholly
    // transparent one becomes black, whatever its colour, and any other alpha is ignored.
    TEST(ColourMatcher, OnlyAWhollyTransparentPixelIsBlackAndOnlyAnOpaqueOneExact)
    {
        const struct {
            Rgba pixel;
            int exact; // the index in Exact mode, -1 refused
            int nearest; // the index in Nearest mode
            long moved; // counted as moved in Nearest mode
        } cases[] = {
            { kWhite, 15, 15, 0 }, { WhiteAt(0xFFFE), -1, 15, 1 }, { WhiteAt(0x8080), -1, 15, 1 },
            { WhiteAt(1), -1, 15, 1 }, { WhiteAt(0), -1, 0, 1 }, { { 0, 0, 0, 0 }, -1, 0, 1 },
            { { 0xAAAA, 0x5555, 0, 0 }, -1, 0, 1 }, // brown, but see-through
        };
        for (const auto& c : cases) {
            EXPECT_EQ(ExactColourIndex(c.pixel.data()), c.exact) << c.pixel[3];
            long moved = 0;
            ColourMatcher exact(ColourMatcher::Mode::Exact);
            EXPECT_EQ(exact.Map(c.pixel.data(), moved), c.exact) << c.pixel[3];
            moved = 0;
            ColourMatcher nearest(ColourMatcher::Mode::Nearest);
            EXPECT_EQ(nearest.Map(c.pixel.data(), moved), c.nearest) << c.pixel[3];
            EXPECT_EQ(moved, c.moved) << c.pixel[3];
        }
    }

    // The matcher remembers the colour it last decided: the same colour at another alpha is
    // decided anew, in a picture as pixel by pixel.
    TEST(ColourMatcher, ARememberedColourIsNotTakenForItsTransparentTwin)
    {
        PngRgba picture;
        picture.width = 4;
        picture.height = 1;
        for (const Rgba& pixel : { kWhite, WhiteAt(0), kWhite, WhiteAt(0x4000) })
            picture.samples.insert(picture.samples.end(), pixel.begin(), pixel.end());
        const MatchedPicture matched = MatchToEditorColours(picture);
        EXPECT_EQ(matched.indices, (std::vector<uint8_t> { 15, 0, 15, 15 }));
        EXPECT_EQ(matched.moved, 2);
    }

} // namespace
} // namespace kivrel
