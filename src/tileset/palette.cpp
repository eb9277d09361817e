#include "tileset/palette.h"

#include <cmath>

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

    double LinearFromSrgb(uint8_t value)
    {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }

    double LabCurve(double t)
    {
        constexpr double delta = 6.0 / 29.0;
        return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
    }

} // namespace

Lab LabOf(Rgb colour)
{
    const double r = LinearFromSrgb(colour.r);
    const double g = LinearFromSrgb(colour.g);
    const double b = LinearFromSrgb(colour.b);
    // sRGB to XYZ, each divided by the D65 white point's own value.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabCurve(x);
    const double fy = LabCurve(y);
    const double fz = LabCurve(z);
    return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
}

double LabDistance(const Lab& first, const Lab& second)
{
    const double dl = first.l - second.l;
    const double da = first.a - second.a;
    const double db = first.b - second.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

int NearestEditorColour(Rgb colour)
{
    static const std::array<Lab, 16> editorLab = [] {
        std::array<Lab, 16> table {};
        for (int i = 0; i < 16; ++i)
            table[size_t(i)] = LabOf(EditorColour(i));
        return table;
    }();
    const Lab lab = LabOf(colour);
    int nearest = 0;
    double best = 0;
    for (int i = 0; i < 16; ++i) {
        const Lab& other = editorLab[size_t(i)];
        const double dl = lab.l - other.l;
        const double da = lab.a - other.a;
        const double db = lab.b - other.b;
        const double distance = dl * dl + da * da + db * db;
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace kivrel
