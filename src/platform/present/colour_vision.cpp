#include "platform/present/colour_vision.h"

#include "platform/graphics/graphics_internal.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kivrel {

namespace {

    constexpr std::array<std::string_view, kColourVisionCount> kNames { "normal", "protanopia",
        "deuteranopia", "tritanopia", "greyscale" };

    // Machado, Oliveira and Fernandes (2009), severity 1.0.
    constexpr VisionMatrix kProtanopia { { { 0.152286, 1.052583, -0.204868 },
        { 0.114503, 0.786281, 0.099216 }, { -0.003882, -0.048116, 1.051998 } } };
    constexpr VisionMatrix kDeuteranopia { { { 0.367322, 0.860646, -0.227968 },
        { 0.280085, 0.672501, 0.047413 }, { -0.011820, 0.042940, 0.968881 } } };
    constexpr VisionMatrix kTritanopia { { { 1.255528, -0.076749, -0.178779 },
        { -0.078411, 0.930809, 0.147602 }, { 0.004733, 0.691367, 0.303900 } } };

    // Relative luminance of linear sRGB (ITU-R BT.709 primaries).
    constexpr std::array<double, 3> kLuminance { 0.2126, 0.7152, 0.0722 };

    double Decode(uint8_t sample)
    {
        const double v = sample / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }

    uint8_t Encode(double linear)
    {
        const double v = std::clamp(linear, 0.0, 1.0);
        const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return static_cast<uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
    }

} // namespace

std::string_view ColourVisionName(ColourVision vision)
{
    return kNames[static_cast<size_t>(vision)];
}

std::optional<ColourVision> ColourVisionNamed(std::string_view name)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        const bool same = std::equal(name.begin(), name.end(), kNames[i].begin(), kNames[i].end(),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
        if (same)
            return static_cast<ColourVision>(i);
    }
    return std::nullopt;
}

ColourVision NextColourVision(ColourVision vision)
{
    return static_cast<ColourVision>((static_cast<int>(vision) + 1) % kColourVisionCount);
}

std::optional<VisionMatrix> ColourVisionMatrix(ColourVision vision)
{
    switch (vision) {
    case ColourVision::Protanopia:
        return kProtanopia;
    case ColourVision::Deuteranopia:
        return kDeuteranopia;
    case ColourVision::Tritanopia:
        return kTritanopia;
    default:
        return std::nullopt;
    }
}

Rgb SeenColour(Rgb colour, ColourVision vision)
{
    if (vision == ColourVision::Normal)
        return colour;
    const std::array<double, 3> linear { Decode(colour.r), Decode(colour.g), Decode(colour.b) };
    if (vision == ColourVision::Greyscale) {
        double y = 0;
        for (size_t i = 0; i < 3; ++i)
            y += kLuminance[i] * linear[i];
        const uint8_t grey = Encode(y);
        return { grey, grey, grey };
    }
    const VisionMatrix m = *ColourVisionMatrix(vision);
    std::array<uint8_t, 3> out {};
    for (size_t row = 0; row < 3; ++row)
        out[row] = Encode(m[row][0] * linear[0] + m[row][1] * linear[1] + m[row][2] * linear[2]);
    return { out[0], out[1], out[2] };
}

std::array<Rgb, 16> SeenPalette(const std::array<Rgb, 16>& palette, ColourVision vision)
{
    std::array<Rgb, 16> seen {};
    for (size_t i = 0; i < seen.size(); ++i)
        seen[i] = SeenColour(palette[i], vision);
    return seen;
}

void SetColourVision(ColourVision vision)
{
    if (gfx::S().vision == vision)
        return;
    gfx::S().vision = vision;
    ++gfx::S().shownColours;
    gfx::MarkDirty(gfx::S().visualPage, gfx::kPageRect); // every colour may look different now
}

ColourVision GetColourVision() { return gfx::S().vision; }

uint32_t ShownColoursChanges() { return gfx::S().shownColours; }

std::array<Rgb, 16> ShownPalette()
{
    std::array<Rgb, 16> palette {};
    for (int i = 0; i < 16; ++i)
        palette[static_cast<size_t>(i)] = EgaValueToRgb(GetPaletteValue(i));
    return SeenPalette(palette, GetColourVision());
}

} // namespace kivrel
