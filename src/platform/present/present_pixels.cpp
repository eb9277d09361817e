#include "platform/present/present_pixels.h"

#include <algorithm>
#include <cstring>

namespace kivrel {

PresentPalette CurrentPresentPalette()
{
    PresentPalette palette {};
    const std::array<Rgb, 16> shown = ShownPalette();
    for (size_t i = 0; i < shown.size(); ++i) {
        const Rgb c = shown[i];
        palette[i] = 0xFF000000u | (uint32_t { c.r } << 16) | (uint32_t { c.g } << 8) | c.b;
    }
    return palette;
}

void ConvertPageRect(const uint8_t* page, const DirtyRect& rect, const PresentPalette& palette,
    int preScaleX, int preScaleY, uint32_t* dst, int dstPitchBytes)
{
    if (rect.Empty())
        return;
    const int width = rect.x2 - rect.x1 + 1;
    const size_t rowBytes = static_cast<size_t>(width) * preScaleX * sizeof(uint32_t);
    auto* out = reinterpret_cast<uint8_t*>(dst);
    for (int y = rect.y1; y <= rect.y2; ++y) {
        const uint8_t* in = page + y * kScreenWidth + rect.x1;
        auto* row = reinterpret_cast<uint32_t*>(out);
        if (preScaleX == 1) {
            for (int x = 0; x < width; ++x)
                row[x] = palette[in[x] & 15];
        } else {
            for (int x = 0; x < width; ++x)
                std::fill_n(row + x * preScaleX, preScaleX, palette[in[x] & 15]);
        }
        out += dstPitchBytes;
        for (int k = 1; k < preScaleY; ++k) {
            std::memcpy(out, row, rowBytes);
            out += dstPitchBytes;
        }
    }
}

namespace {

    // (a * (256 - weight) + b * weight) / 256 on each of the four bytes.
    inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight)
    {
        const uint32_t keep = 256 - weight;
        const uint32_t evenBytes
            = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
        const uint32_t oddBytes
            = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
        return evenBytes | oddBytes;
    }

    // Eight 16-bit lanes: two bytes of a pixel row each.
    using Lanes = uint16_t __attribute__((vector_size(16)));

    // Blend over whole rows of pixels, eight bytes at a time: each byte is blended in its own
    // 16-bit lane, where channel * weight (at most 255 * 256) fits.
    void BlendRows(
        const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, size_t count)
    {
        const auto keep = static_cast<uint16_t>(256 - weight);
        const auto take = static_cast<uint16_t>(weight);
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            Lanes va;
            Lanes vb;
            std::memcpy(&va, a + i, sizeof va);
            std::memcpy(&vb, b + i, sizeof vb);
            const Lanes low = (((va & 0xFF) * keep + (vb & 0xFF) * take) >> 8);
            const Lanes high = (((va >> 8) * keep + (vb >> 8) * take) & 0xFF00);
            const Lanes mixed = low | high;
            std::memcpy(out + i, &mixed, sizeof mixed);
        }
        for (; i < count; ++i)
            out[i] = Blend(a[i], b[i], weight);
    }

    // Page row `row` scaled horizontally over the output columns x .. x + width - 1.
    void ScaleRow(const uint8_t* page, int row, const AxisScale& axis, int x, int width,
        const PresentPalette& palette, uint32_t* out)
    {
        const uint8_t* in = page + static_cast<size_t>(row) * kScreenWidth;
        const AxisTap* taps = axis.taps.data() + x;
        if (axis.exact) {
            for (int i = 0; i < width; ++i)
                out[i] = palette[in[taps[i].first] & 15];
            return;
        }
        for (int i = 0; i < width; ++i) {
            const AxisTap tap = taps[i];
            const uint32_t a = palette[in[tap.first] & 15];
            const uint32_t b = palette[in[tap.second] & 15];
            out[i] = a == b ? a : Blend(a, b, tap.weight);
        }
    }

} // namespace

void ScalePageArea(const uint8_t* page, const PresentScale& scale, const PixelRect& area,
    const PresentPalette& palette, uint32_t* dst, int dstPitchBytes, std::vector<uint32_t>& scratch)
{
    if (area.w <= 0 || area.h <= 0)
        return;
    const auto width = static_cast<size_t>(area.w);
    if (scratch.size() < 2 * width)
        scratch.resize(2 * width);
    // Two scaled page rows; output rows mostly share them with their neighbours.
    uint32_t* lines[2] = { scratch.data(), scratch.data() + width };
    int lineRow[2] = { -1, -1 };
    auto lineFor = [&](int row, int keepSlot) {
        for (int s = 0; s < 2; ++s)
            if (lineRow[s] == row)
                return s;
        // Rows come in ascending order: the lower one is done with.
        int s = lineRow[0] <= lineRow[1] ? 0 : 1;
        if (s == keepSlot)
            s = 1 - s;
        ScaleRow(page, row, scale.x, area.x, area.w, palette, lines[s]);
        lineRow[s] = row;
        return s;
    };
    auto* out = reinterpret_cast<uint8_t*>(dst);
    for (int y = area.y; y < area.y + area.h; ++y, out += dstPitchBytes) {
        const AxisTap tap = scale.y.taps[static_cast<size_t>(y)];
        auto* row = reinterpret_cast<uint32_t*>(out);
        const int first = lineFor(tap.first, -1);
        if (tap.weight == 0) {
            std::memcpy(row, lines[first], width * sizeof(uint32_t));
            continue;
        }
        const int second = lineFor(tap.second, first);
        BlendRows(lines[first], lines[second], tap.weight, row, width);
    }
}

namespace {

    // Unchanged rows up to this many between two changed ones keep them in one band: a
    // separate band would save little and cost another update of the window.
    constexpr int kBandGapRows = 8;
    // Beyond this many bands they are joined into one.
    constexpr size_t kMaxBands = 16;

} // namespace

void FindChangedRects(
    const uint8_t* page, uint8_t* shown, const DirtyRect& dirty, std::vector<DirtyRect>& out)
{
    if (dirty.Empty())
        return;
    const int x1 = std::max(dirty.x1, 0);
    const int x2 = std::min(dirty.x2, kScreenWidth - 1);
    const int y1 = std::max(dirty.y1, 0);
    const int y2 = std::min(dirty.y2, kScreenHeight - 1);
    if (x2 < x1 || y2 < y1)
        return;
    const size_t firstOut = out.size();
    const size_t width = static_cast<size_t>(x2 - x1) + 1;
    DirtyRect band;
    for (int y = y1; y <= y2; ++y) {
        const size_t offset = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x1);
        const uint8_t* now = page + offset;
        uint8_t* was = shown + offset;
        if (std::memcmp(now, was, width) == 0)
            continue;
        size_t first = 0;
        while (now[first] == was[first])
            ++first;
        size_t last = width - 1;
        while (now[last] == was[last])
            --last;
        std::memcpy(was + first, now + first, last - first + 1);
        const int from = x1 + static_cast<int>(first);
        const int to = x1 + static_cast<int>(last);
        if (!band.Empty() && y - band.y2 <= kBandGapRows + 1) {
            band = UniteRects(band, DirtyRect { from, y, to, y });
        } else {
            if (!band.Empty())
                out.push_back(band);
            band = DirtyRect { from, y, to, y };
        }
    }
    if (!band.Empty())
        out.push_back(band);
    if (out.size() - firstOut > kMaxBands) {
        DirtyRect all;
        for (size_t i = firstOut; i < out.size(); ++i)
            all = UniteRects(all, out[i]);
        out.resize(firstOut);
        out.push_back(all);
    }
}

DirtyRect UniteRects(const DirtyRect& a, const DirtyRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return DirtyRect { std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2),
        std::max(a.y2, b.y2) };
}

std::vector<DirtyRect> LitBands(const uint8_t* page, const PresentPalette& palette)
{
    std::array<bool, 16> lit {};
    for (size_t i = 0; i < lit.size(); ++i)
        lit[i] = (palette[i] & 0xFFFFFFu) != 0;
    std::vector<DirtyRect> bands;
    bool inBand = false;
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* row = page + static_cast<size_t>(y) * kScreenWidth;
        int first = 0;
        while (first < kScreenWidth && !lit[row[first] & 15])
            ++first;
        if (first == kScreenWidth) {
            inBand = false;
            continue;
        }
        int last = kScreenWidth - 1;
        while (!lit[row[last] & 15])
            --last;
        if (!inBand) {
            bands.push_back(DirtyRect { first, y, last, y });
            inBand = true;
        } else {
            DirtyRect& band = bands.back();
            band.x1 = std::min(band.x1, first);
            band.x2 = std::max(band.x2, last);
            band.y2 = y;
        }
    }
    return bands;
}

} // namespace kivrel
