#include "tileset/palette.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kivrel {

std::array<int, 16> PaletteTable {};

void SetupPalette()
{
    for (int i = 0; i < 16; ++i) {
        SetPalette(i, EditorPalette[static_cast<size_t>(i)]);
        PaletteTable[static_cast<size_t>(i)] = EditorPalette[static_cast<size_t>(i)];
    }
}

void ResetPaletteTable() { PaletteTable.fill(0); }

Rgb EditorColour(int index)
{
    return EgaValueToRgb(EditorPalette[static_cast<size_t>(index & 15)]);
}

namespace {

    constexpr double kDelta = 6.0 / 29.0;

    double LinearFromSrgb(uint8_t value)
    {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }

    double LabCurve(double t)
    {
        return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
    }

    // A cube root for t from kDelta cubed to a little over 1, several times quicker than
    // std::cbrt and within kQuickRootError of it: a first guess from the number's bits (a few
    // per cent off), then two of Halley's steps, each of which triples the digits that are right.
    constexpr double kQuickRootError = 1e-9; // far above the 1e-14 the steps leave
    double QuickCubeRoot(double t)
    {
        double y = std::bit_cast<double>(std::bit_cast<uint64_t>(t) / 3 + 0x2A9F7893782DA1CEull);
        for (int step = 0; step < 2; ++step) {
            const double cube = y * y * y;
            y *= (cube + 2 * t) / (2 * cube + t);
        }
        return y;
    }

    double QuickLabCurve(double t)
    {
        return t > kDelta * kDelta * kDelta ? QuickCubeRoot(t)
                                            : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
    }

    // CIELAB of an sRGB colour, with `curve` for the cube roots.
    template <double (*curve)(double)> Lab LabFromRgb(Rgb colour)
    {
        // Each of the 256 values is taken apart once: a picture may ask for millions of colours.
        static const std::array<double, 256> linear = [] {
            std::array<double, 256> table {};
            for (int v = 0; v < 256; ++v)
                table[size_t(v)] = LinearFromSrgb(uint8_t(v));
            return table;
        }();
        const double r = linear[colour.r];
        const double g = linear[colour.g];
        const double b = linear[colour.b];
        // sRGB to XYZ, each divided by the D65 white point's own value.
        const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
        const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
        const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
        const double fx = curve(x);
        const double fy = curve(y);
        const double fz = curve(z);
        return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
    }

    const std::array<Lab, 16>& EditorLab()
    {
        static const std::array<Lab, 16> table = [] {
            std::array<Lab, 16> lab {};
            for (int i = 0; i < 16; ++i)
                lab[size_t(i)] = LabFromRgb<LabCurve>(EditorColour(i));
            return lab;
        }();
        return table;
    }

    double SquaredDistance(const Lab& p, const Lab& q)
    {
        const double dl = p.l - q.l;
        const double da = p.a - q.a;
        const double db = p.b - q.b;
        return dl * dl + da * da + db * db;
    }

} // namespace

Lab LabOf(Rgb colour) { return LabFromRgb<LabCurve>(colour); }

double LabDistance(const Lab& first, const Lab& second)
{
    return std::sqrt(SquaredDistance(first, second));
}

int NearestEditorColour(Rgb colour)
{
    const std::array<Lab, 16>& editorLab = EditorLab();
    // First with the quick roots. Each of L, a and b then lies within 116, 1000 and 400 times
    // kQuickRootError of its value, so every distance within 1084 times of its own: when no
    // other colour comes nearer than twice that (with room to spare) to the nearest, that one
    // is the nearest by the exact values too. Only near-ties are worked out again exactly.
    constexpr double kUncertain = 4 * 1084 * kQuickRootError;
    const Lab quick = LabFromRgb<QuickLabCurve>(colour);
    int nearest = 0;
    double best = SquaredDistance(quick, editorLab[0]);
    double second = std::numeric_limits<double>::infinity();
    for (int i = 1; i < 16; ++i) {
        const double distance = SquaredDistance(quick, editorLab[size_t(i)]);
        if (distance < best) {
            second = best;
            best = distance;
            nearest = i;
        } else {
            second = std::min(second, distance);
        }
    }
    if (std::sqrt(second) - std::sqrt(best) > kUncertain)
        return nearest;

    const Lab lab = LabFromRgb<LabCurve>(colour);
    nearest = 0;
    best = 0;
    for (int i = 0; i < 16; ++i) {
        const double distance = SquaredDistance(lab, editorLab[size_t(i)]);
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace kivrel
