// Pixels matched to the editor's colours: exactly, to the nearest by look, transparency, and a
// PNG matched row by row as it decodes.
#include "tileset/colour_match.h"

#include "tileset/palette.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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

    // Of the 64 opaque colours whose channels are EGA levels (0, 1/3, 2/3, all), only the 16
    // in the palette are editor colours; a level one step off at 16 bits is none.
    TEST(ExactColourIndex, OnlyThePalettesColoursOfAllLevelColours)
    {
        int editorColours = 0;
        for (int levels = 0; levels < 64; ++levels) {
            Rgba pixel { uint16_t((levels >> 4) * 0x5555), uint16_t((levels >> 2 & 3) * 0x5555),
                uint16_t((levels & 3) * 0x5555), kFull };
            int expected = -1;
            for (int i = 0; i < 16; ++i) {
                const Rgb c = EditorColour(i);
                if (pixel[0] == c.r * 257 && pixel[1] == c.g * 257 && pixel[2] == c.b * 257)
                    expected = i;
            }
            EXPECT_EQ(ExactColourIndex(pixel.data()), expected) << levels;
            editorColours += expected >= 0 ? 1 : 0;
            pixel[levels % 3] ^= 1;
            EXPECT_EQ(ExactColourIndex(pixel.data()), -1) << levels;
        }
        EXPECT_EQ(editorColours, 16);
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

    using Pixel = std::array<uint16_t, 4>;

    Pixel Opaque16(int index)
    {
        const Rgb c = EditorColour(index);
        return { uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257), 0xFFFF };
    }

    // What a pixel should become, worked out on its own: one of the 16 exactly and opaque is
    // itself; any other colour is the nearest to its 8-bit value, a wholly transparent one 0.
    int Expected(const Pixel& p, bool& moved)
    {
        for (int i = 0; i < 16; ++i)
            if (p == Opaque16(i)) {
                moved = false;
                return i;
            }
        moved = true;
        if (p[3] == 0)
            return 0;
        const auto eight = [](uint16_t v) { return uint8_t((v + 128) / 257); };
        return NearestEditorColour({ eight(p[0]), eight(p[1]), eight(p[2]) });
    }

    TEST(ColourMatcher, EachPixelAsItsColourAndItsTransparencySay)
    {
        std::vector<Pixel> pixels;
        for (int i = 0; i < 16; ++i) {
            Pixel p = Opaque16(i);
            pixels.push_back(p); // itself
            p[3] = 0xFFFE;
            pixels.push_back(p); // hardly transparent: no longer exactly it, but nearest to it
            p[3] = 0;
            pixels.push_back(p); // wholly transparent: colour 0
            p = Opaque16(i);
            p[i % 3] = uint16_t(p[i % 3] == 0 ? 1 : p[i % 3] - 1); // a 16-bit step beside it
            pixels.push_back(p);
        }
        // Many colours of every kind, each met twice (once decided, once remembered).
        std::mt19937 random(11);
        for (int n = 0; n < 20000; ++n) {
            Pixel p;
            for (uint16_t& sample : p)
                sample = uint16_t(random());
            if (n % 3 == 0)
                p[3] = 0xFFFF;
            pixels.push_back(p);
        }
        const std::vector<Pixel> once = pixels;
        pixels.insert(pixels.end(), once.begin(), once.end());

        ColourMatcher nearest(ColourMatcher::Mode::Nearest);
        ColourMatcher exact(ColourMatcher::Mode::Exact);
        long movedNearest = 0, movedExact = 0, expectedMoved = 0;
        for (const Pixel& p : pixels) {
            bool moved = false;
            const int expected = Expected(p, moved);
            expectedMoved += moved ? 1 : 0;
            ASSERT_EQ(nearest.Map(p.data(), movedNearest), expected)
                << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
            ASSERT_EQ(exact.Map(p.data(), movedExact), moved ? -1 : expected)
                << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
        }
        EXPECT_EQ(movedNearest, expectedMoved);
        EXPECT_EQ(movedExact, 0) << "the exact mode refuses; it moves nothing";
    }

    // A palette picture of 256 colours, the last 16 transparent, every entry many times.
    class MatchedPng : public ::testing::Test {
    protected:
        void SetUp() override
        {
            path = std::filesystem::temp_directory_path()
                / ("kivrel-match-" + std::to_string(getpid()) + ".png");
            std::mt19937 random(5);
            for (Rgb& entry : palette)
                entry = { uint8_t(random()), uint8_t(random()), uint8_t(random()) };
            for (int i = 0; i < 16; ++i)
                palette[size_t(i)] = EditorColour(i);
            indices.resize(size_t(kWidth) * kHeight);
            for (uint8_t& index : indices)
                index = uint8_t(random());
            std::string error;
            ASSERT_TRUE(WriteIndexedPng(
                path.string(), kWidth, kHeight, indices.data(), palette.data(), 256, 240, error))
                << error;
            std::ifstream in(path, std::ios::binary);
            file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        void TearDown() override { std::filesystem::remove(path); }

        static constexpr int kWidth = 61, kHeight = 47;
        std::filesystem::path path;
        std::array<Rgb, 256> palette {};
        std::vector<uint8_t> indices;
        std::vector<uint8_t> file;
    };

    TEST_F(MatchedPng, RowByRowAsWholeAndFailingCleanly)
    {
        MatchedPicture matched;
        std::string error;
        ASSERT_TRUE(DecodeToEditorColours(file.data(), file.size(), matched, error)) << error;
        ASSERT_EQ(matched.width, kWidth);
        ASSERT_EQ(matched.height, kHeight);
        ASSERT_EQ(matched.indices.size(), indices.size());
        long moved = 0;
        for (size_t i = 0; i < indices.size(); ++i) {
            const Rgb c = palette[indices[i]];
            const Pixel p { uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257),
                uint16_t(indices[i] < 240 ? 0xFFFF : 0) };
            bool pixelMoved = false;
            ASSERT_EQ(matched.indices[i], Expected(p, pixelMoved)) << i;
            moved += pixelMoved ? 1 : 0;
        }
        EXPECT_EQ(matched.moved, moved);

        PngRgba whole;
        ASSERT_TRUE(DecodePngRgba(file.data(), file.size(), "", whole, error));
        const MatchedPicture fromWhole = MatchToEditorColours(whole);
        EXPECT_EQ(fromWhole.indices, matched.indices);
        EXPECT_EQ(fromWhole.moved, matched.moved);

        // A file that breaks off leaves no half picture behind.
        EXPECT_FALSE(DecodeToEditorColours(file.data(), file.size() - 40, matched, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(matched.width, 0);
        EXPECT_TRUE(matched.indices.empty());
    }

} // namespace
} // namespace kivrel
