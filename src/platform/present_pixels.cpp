#include "platform/present_pixels.h"

#include <algorithm>
#include <cstring>

namespace kivrel {

PresentPalette CurrentPresentPalette()
{
    PresentPalette palette {};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = EgaValueToRgb(GetPaletteValue(i));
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

DirtyRect UniteRects(const DirtyRect& a, const DirtyRect& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return DirtyRect { std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2),
        std::max(a.y2, b.y2) };
}

} // namespace kivrel
