// The colour-vision views: the editor's 16 colours as each view shows them, computed here from
// the published matrices, and the view as a setting of the presentation alone.
#include "platform/graphics.h"
#include "platform/present/present_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kivrel {
namespace {

    // Machado, Oliveira and Fernandes (2009), Table 1 at severity 1.0, as published.
    using Matrix = std::array<std::array<double, 3>, 3>;
    constexpr Matrix kPublishedProtanopia { { { 0.152286, 1.052583, -0.204868 },
        { 0.114503, 0.786281, 0.099216 }, { -0.003882, -0.048116, 1.051998 } } };
    constexpr Matrix kPublishedDeuteranopia { { { 0.367322, 0.860646, -0.227968 },
        { 0.280085, 0.672501, 0.047413 }, { -0.011820, 0.042940, 0.968881 } } };
    constexpr Matrix kPublishedTritanopia { { { 1.255528, -0.076749, -0.178779 },
        { -0.078411, 0.930809, 0.147602 }, { 0.004733, 0.691367, 0.303900 } } };

    // The sRGB transfer functions of IEC 61966-2-1.
    double ToLinear(int sample)
    {
        const double c = sample / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    int ToSample(double linear)
    {
        const double c = std::min(1.0, std::max(0.0, linear));
        const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        return int(std::floor(s * 255 + 0.5));
    }

    Rgb Expected(Rgb colour, const Matrix* matrix)
    {
        const double r = ToLinear(colour.r), g = ToLinear(colour.g), b = ToLinear(colour.b);
        if (matrix == nullptr) {
            const auto grey = uint8_t(ToSample(0.2126 * r + 0.7152 * g + 0.0722 * b));
            return { grey, grey, grey };
        }
        const Matrix& m = *matrix;
        return { uint8_t(ToSample(m[0][0] * r + m[0][1] * g + m[0][2] * b)),
            uint8_t(ToSample(m[1][0] * r + m[1][1] * g + m[1][2] * b)),
            uint8_t(ToSample(m[2][0] * r + m[2][1] * g + m[2][2] * b)) };
    }

    // The editor's colours, by their EGA values.
    std::array<Rgb, 16> EditorColours()
    {
        constexpr std::array<int, 16> ega { 0, 1, 16, 3, 4, 5, 20, 7, 56, 57, 2, 27, 36, 45, 54,
            63 };
        std::array<Rgb, 16> colours {};
        for (size_t i = 0; i < 16; ++i)
            colours[i] = EgaValueToRgb(ega[i]);
        return colours;
    }

    TEST(ColourVision, PalettesFollowThePublishedMatricesInLinearLight)
    {
        const struct {
            ColourVision vision;
            const Matrix* matrix; // none: greyscale
        } cases[] = {
            { ColourVision::Protanopia, &kPublishedProtanopia },
            { ColourVision::Deuteranopia, &kPublishedDeuteranopia },
            { ColourVision::Tritanopia, &kPublishedTritanopia },
            { ColourVision::Greyscale, nullptr },
        };
        const std::array<Rgb, 16> colours = EditorColours();
        for (const auto& c : cases) {
            const std::array<Rgb, 16> seen = SeenPalette(colours, c.vision);
            for (size_t i = 0; i < 16; ++i) {
                const Rgb want = Expected(colours[i], c.matrix);
                EXPECT_EQ(seen[i].r, want.r) << ColourVisionName(c.vision) << " colour " << i;
                EXPECT_EQ(seen[i].g, want.g) << ColourVisionName(c.vision) << " colour " << i;
                EXPECT_EQ(seen[i].b, want.b) << ColourVisionName(c.vision) << " colour " << i;
            }
        }
        EXPECT_FALSE(ColourVisionMatrix(ColourVision::Normal).has_value());
    }

    // Values worked out by hand: a matrix applied to the sRGB samples themselves, or no
    // clamping, would miss them.
    TEST(ColourVision, KnownColours)
    {
        const struct {
            ColourVision vision;
            Rgb in, out;
        } cases[] = {
            { ColourVision::Greyscale, { 255, 0, 0 }, { 127, 127, 127 } },
            { ColourVision::Greyscale, { 0, 255, 0 }, { 220, 220, 220 } },
            { ColourVision::Greyscale, { 0, 0, 255 }, { 76, 76, 76 } },
            // Red loses its red channel's share under protanopia; the blue channel clamps at 0.
            { ColourVision::Protanopia, { 255, 0, 0 }, { 109, 95, 0 } },
            { ColourVision::Normal, { 170, 85, 0 }, { 170, 85, 0 } },
        };
        for (const auto& c : cases) {
            const Rgb seen = SeenColour(c.in, c.vision);
            EXPECT_EQ(seen.r, c.out.r) << ColourVisionName(c.vision);
            EXPECT_EQ(seen.g, c.out.g) << ColourVisionName(c.vision);
            EXPECT_EQ(seen.b, c.out.b) << ColourVisionName(c.vision);
        }
        // Black and white stay themselves in every view: each matrix's rows add up to 1.
        for (int v = 0; v < kColourVisionCount; ++v) {
            const auto vision = ColourVision(v);
            const Rgb white = SeenColour({ 255, 255, 255 }, vision);
            const Rgb black = SeenColour({ 0, 0, 0 }, vision);
            EXPECT_EQ(white.r + white.g + white.b, 3 * 255) << v;
            EXPECT_EQ(black.r + black.g + black.b, 0) << v;
        }
    }

    TEST(ColourVision, NamesAndTheCycle)
    {
        ColourVision vision = ColourVision::Normal;
        const char* const names[]
            = { "normal", "protanopia", "deuteranopia", "tritanopia", "greyscale" };
        for (const char* name : names) {
            EXPECT_EQ(ColourVisionName(vision), name);
            EXPECT_EQ(ColourVisionNamed(name), vision);
            vision = NextColourVision(vision);
        }
        EXPECT_EQ(vision, ColourVision::Normal);
        EXPECT_EQ(ColourVisionNamed("DeuterAnopia"), ColourVision::Deuteranopia);
        EXPECT_FALSE(ColourVisionNamed("deutan").has_value());
        EXPECT_FALSE(ColourVisionNamed("").has_value());
    }

    // The view changes what is shown of the page, never the page; ResetGraphicsState puts the
    // normal view back.
    TEST(ColourVision, AViewOfThePageOnly)
    {
        ResetGraphicsState();
        const std::array<int, 16> ega { 0, 1, 16, 3, 4, 5, 20, 7, 56, 57, 2, 27, 36, 45, 54, 63 };
        for (int i = 0; i < 16; ++i)
            SetPalette(i, ega[size_t(i)]);
        WritePagePixels(0, 0, 0, 1, 1, std::array<uint8_t, 1> { 12 }.data());
        TakeVisualDirty();

        SetColourVision(ColourVision::Deuteranopia);
        const DirtyRect dirty = TakeVisualDirty();
        EXPECT_EQ(dirty.x1, 0);
        EXPECT_EQ(dirty.x2, kScreenWidth - 1);
        EXPECT_EQ(dirty.y2, kScreenHeight - 1);
        EXPECT_EQ(PagePixels(0)[0], 12);
        const Rgb shown = ShownPalette()[12];
        const Rgb want = SeenColour(EgaValueToRgb(ega[12]), ColourVision::Deuteranopia);
        EXPECT_EQ(shown.r, want.r);
        EXPECT_EQ(shown.g, want.g);
        EXPECT_EQ(shown.b, want.b);
        EXPECT_EQ(CurrentPresentPalette()[12],
            0xFF000000u | uint32_t(want.r) << 16 | uint32_t(want.g) << 8 | want.b);

        ResetGraphicsState();
        EXPECT_EQ(GetColourVision(), ColourVision::Normal);
    }

} // namespace
} // namespace kivrel
