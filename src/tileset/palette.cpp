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

    // std::bit_cast, which the browser build's standard library does not have yet.
    template <typename To, typename From> constexpr To BitCast(const From& from)
    {
        return __builtin_bit_cast(To, from);
    }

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
    // std::cbrt and within kQuickRootError of it: a first guess from a table by the number's
    // exponent and its mantissa's first 8 bits (within 6.6e-4 of the root), then one of
    // Halley's steps, which triples the digits that are right.
    constexpr double kQuickRootError = 1e-9; // far above the 2e-10 the step leaves
    constexpr int kGuessBits = 8;
    constexpr double kLeastGuessed = 0.0078125; // 2^-7, below kDelta cubed; the table goes to 2
    double QuickCubeRoot(double t)
    {
        constexpr uint64_t first = BitCast<uint64_t>(kLeastGuessed) >> (52 - kGuessBits);
        static const std::array<double, (8 << kGuessBits)> guesses = [] {
            std::array<double, (8 << kGuessBits)> table {};
            for (uint64_t i = 0; i < table.size(); ++i) {
                const double from = BitCast<double>((first + i) << (52 - kGuessBits));
                const double to = BitCast<double>((first + i + 1) << (52 - kGuessBits));
                table[i] = std::cbrt((from + to) / 2);
            }
            return table;
        }();
        const double y = guesses[(BitCast<uint64_t>(t) >> (52 - kGuessBits)) - first];
        const double cube = y * y * y;
        return y * (cube + 2 * t) / (2 * cube + t);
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

    constexpr uint16_t kAllEditorColours = 0xFFFF;

    // The nearest among the colours whose bits are set in `candidates`, as the whole palette
    // would decide it: the caller leaves out only colours farther than some candidate.
    int NearestAmong(Rgb colour, uint16_t candidates)
    {
        const std::array<Lab, 16>& editorLab = EditorLab();
        // First with the quick roots. Each of L, a and b then lies within 116, 1000 and 400
        // times kQuickRootError of its value, so every distance within 1084 times of its own:
        // when no other colour comes nearer than twice that (with room to spare) to the
        // nearest, that one is the nearest by the exact values too. Only near-ties are worked
        // out again exactly.
        constexpr double kUncertain = 4 * 1084 * kQuickRootError;
        const Lab quick = LabFromRgb<QuickLabCurve>(colour);
        int nearest = -1;
        double best = std::numeric_limits<double>::infinity();
        double second = best;
        for (uint32_t rest = candidates; rest != 0; rest &= rest - 1) {
            const int i = std::countr_zero(rest);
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
        nearest = -1;
        for (uint32_t rest = candidates; rest != 0; rest &= rest - 1) {
            const int i = std::countr_zero(rest);
            const double distance = SquaredDistance(lab, editorLab[size_t(i)]);
            if (nearest < 0 || distance < best) {
                best = distance;
                nearest = i;
            }
        }
        return nearest;
    }

} // namespace

Lab LabOf(Rgb colour) { return LabFromRgb<LabCurve>(colour); }

double LabDistance(const Lab& first, const Lab& second)
{
    return std::sqrt(SquaredDistance(first, second));
}

int NearestEditorColour(Rgb colour) { return NearestAmong(colour, kAllEditorColours); }

namespace {

    constexpr int kRecentBits = 14; // 64 KiB of slots

    // Distances compared through the bounds of a cell's L, a and b are worked out to about
    // 1e-11 (values up to some 40,000 in doubles); a colour is ruled out only by a margin far
    // above that.
    constexpr double kRuledOutMargin = 1e-6;
    // And the bounds are widened by far more than the 1e-13 by which a computed L, a or b may
    // step outside the values at the corners.
    constexpr double kBoundsMargin = 1e-9;

    // The editor colours that can be nearest to some colour of the cube of `side` values of
    // each channel from (r0, g0, b0).
    uint16_t CellCandidates(int r0, int g0, int b0, int side)
    {
        // Over all sRGB colours, L grows with each of R, G and B; a grows with R and B and falls
        // with G; b grows with R and G and falls with B. So over a cell each of them lies
        // between its values at two of the corners. Why: a channel moves a = 500 (f(X) - f(Y))
        // by 500 (f'(X) wX - f'(Y) wY), its weights in X and Y times the curve's slopes. Y / X
        // lies between the channels' least and greatest wY / wX (0.38 and 1.90), and the
        // slope goes as the power -2/3 (constant in the linear part), so f'(X) / f'(Y) stays
        // within 0.52 and 1.54, never reaching a channel's wY / wX (0.38, 1.90 and 0.49): no
        // sign turns. The same for b = 200 (f(Y) - f(Z)): f'(Z) / f'(Y) within 0.19 and 5.24,
        // the channels' wY / wZ 11.98, 6.53 and 0.083.
        const int r1 = r0 + side - 1;
        const int g1 = g0 + side - 1;
        const int b1 = b0 + side - 1;
        const auto lab = [](int r, int g, int b) {
            return LabFromRgb<LabCurve>({ uint8_t(r), uint8_t(g), uint8_t(b) });
        };
        const Lab low { lab(r0, g0, b0).l - kBoundsMargin, lab(r0, g1, b0).a - kBoundsMargin,
            lab(r0, g0, b1).b - kBoundsMargin };
        const Lab high { lab(r1, g1, b1).l + kBoundsMargin, lab(r1, g0, b1).a + kBoundsMargin,
            lab(r1, g1, b0).b + kBoundsMargin };

        // Colour i is ruled out where some j is nearer to every point of the bounds: the
        // difference of the squared distances to i and to j is linear in the point, so its
        // least value over the bounds is at one of their corners, axis by axis.
        const std::array<Lab, 16>& editorLab = EditorLab();
        const auto lowest = [](double slope, double from, double to) {
            return std::min(slope * from, slope * to);
        };
        uint16_t candidates = 0;
        for (int i = 0; i < 16; ++i) {
            const Lab& p = editorLab[size_t(i)];
            bool ruledOut = false;
            for (int j = 0; j < 16 && !ruledOut; ++j) {
                const Lab& q = editorLab[size_t(j)];
                const double difference = p.l * p.l + p.a * p.a + p.b * p.b
                    - (q.l * q.l + q.a * q.a + q.b * q.b) + lowest(2 * (q.l - p.l), low.l, high.l)
                    + lowest(2 * (q.a - p.a), low.a, high.a)
                    + lowest(2 * (q.b - p.b), low.b, high.b);
                ruledOut = j != i && difference > kRuledOutMargin;
            }
            if (!ruledOut)
                candidates |= uint16_t(1u << i);
        }
        return candidates;
    }

} // namespace

NearestEditorColours::NearestEditorColours()
    : candidates_(size_t(kCellsPerSide) * kCellsPerSide * kCellsPerSide, 0)
    , recent_(size_t(1) << kRecentBits, 0)
{
}

int NearestEditorColours::OfSeveral(Rgb colour)
{
    uint16_t& candidates = candidates_[Cell(colour)];
    if (candidates == 0) {
        constexpr uint8_t kFirst = uint8_t(0xFF << kCellBits);
        candidates = CellCandidates(
            colour.r & kFirst, colour.g & kFirst, colour.b & kFirst, 1 << kCellBits);
        if (OnlyOne(candidates))
            return std::countr_zero(candidates);
    }
    const uint32_t rgb = uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
    uint32_t& slot = recent_[(rgb * 2654435761u) >> (32 - kRecentBits)];
    if (slot != 0 && slot >> 8 == rgb)
        return int(slot & 0xFF) - 1;
    const int nearest = NearestAmong(colour, candidates);
    slot = rgb << 8 | uint32_t(nearest + 1);
    return nearest;
}

} // namespace kivrel
