#include "tileset/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

using namespace kivrel;

namespace {

TEST(NearestEditorColour, EachEditorColourIsItself)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(NearestEditorColour(EditorColour(i)), i) << i;
}

// Colours off the palette, and where a plain RGB distance would choose otherwise: a bright
// mid blue looks like light blue (9), though its RGB values lie nearer the dark blue (1), and
// a dark teal looks like dark grey (8) rather than the dark green (2) RGB would give.
TEST(NearestEditorColour, ChoosesByLookNotByRgbDistance)
{
    const struct {
        Rgb colour;
        int nearest;
    } cases[] = {
        { { 250, 250, 250 }, 15 },
        { { 40, 40, 40 }, 0 },
        { { 120, 120, 120 }, 8 },
        { { 128, 128, 128 }, 7 },
        { { 255, 128, 0 }, 6 },
        { { 0, 128, 0 }, 10 },
        { { 0, 64, 224 }, 9 },
        { { 0, 64, 64 }, 8 },
        { { 0, 32, 96 }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestEditorColour(c.colour), c.nearest)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
}

// The CIE76 distance worked out plainly, each step as written in the textbook, to the
// full precision of the library's cube root: the nearest colour must be this one's for every
// colour however it is found, ties going to the lower index.
struct PlainLab {
    double l, a, b;
};

PlainLab PlainLabOf(Rgb colour)
{
    const auto linear = [](uint8_t value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto curve = [](double t) {
        constexpr double delta = 6.0 / 29.0;
        return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
    };
    const double r = linear(colour.r), g = linear(colour.g), b = linear(colour.b);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    return { 116 * curve(y) - 16, 500 * (curve(x) - curve(y)), 200 * (curve(y) - curve(z)) };
}

int PlainNearest(Rgb colour)
{
    static const std::array<PlainLab, 16> editor = [] {
        std::array<PlainLab, 16> labs {};
        for (int i = 0; i < 16; ++i)
            labs[size_t(i)] = PlainLabOf(EditorColour(i));
        return labs;
    }();
    const PlainLab lab = PlainLabOf(colour);
    int nearest = 0;
    double best = 0;
    for (int i = 0; i < 16; ++i) {
        const PlainLab& other = editor[size_t(i)];
        const double dl = lab.l - other.l, da = lab.a - other.a, db = lab.b - other.b;
        const double distance = dl * dl + da * da + db * db;
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

TEST(NearestEditorColour, AsTheDistanceWorkedOutPlainly)
{
    // Every third value of each channel: over 600,000 colours across the whole cube.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3) {
                const Rgb colour { uint8_t(r), uint8_t(g), uint8_t(b) };
                ASSERT_EQ(NearestEditorColour(colour), PlainNearest(colour))
                    << r << "," << g << "," << b;
            }
}

// The cells' finder against the plain distance: at the eight corners of every cell (where a
// cell's bounds would first leave out a colour that is nearest somewhere inside it), and at
// random colours, by a finder that meets its cells first through them.
TEST(NearestEditorColours, AsTheDistanceWorkedOutPlainly)
{
    NearestEditorColours finder;
    for (int r = 0; r < 256; r += 8)
        for (int g = 0; g < 256; g += 8)
            for (int b = 0; b < 256; b += 8)
                for (int corner = 0; corner < 8; ++corner) {
                    const Rgb colour { uint8_t(r + (corner & 1) * 7),
                        uint8_t(g + (corner >> 1 & 1) * 7), uint8_t(b + (corner >> 2) * 7) };
                    ASSERT_EQ(finder.Of(colour), PlainNearest(colour))
                        << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
                }
    NearestEditorColours fresh;
    std::mt19937 random(3);
    for (int n = 0; n < 200000; ++n) {
        const uint32_t bits = random();
        const Rgb colour { uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16) };
        ASSERT_EQ(fresh.Of(colour), PlainNearest(colour))
            << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
    }
}

} // namespace
