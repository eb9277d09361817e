// Image blocks and the direct page writes.
//
// Block format: width - 1 and height - 1 as 16-bit little-endian numbers, then one byte per
// pixel, row by row from the top left.
#include "platform/graphics.h"

#include "platform/graphics/graphics_internal.h"

#include <algorithm>
#include <cstdlib>

namespace kivrel {

using namespace gfx;

namespace {

    constexpr unsigned kBlockHeaderBytes = 4;
    constexpr int kMaxBlockSide = 65536; // what the 16-bit header fields can hold

    void PutLittle16(uint8_t* at, unsigned value)
    {
        at[0] = static_cast<uint8_t>(value & 0xFF);
        at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }

    unsigned GetLittle16(const uint8_t* at) { return at[0] | (at[1] << 8); }

} // namespace

unsigned ImageSize(int x1, int y1, int x2, int y2)
{
    long long width = std::llabs(static_cast<long long>(x2) - x1) + 1;
    long long height = std::llabs(static_cast<long long>(y2) - y1) + 1;
    if (width > kMaxBlockSide || height > kMaxBlockSide)
        return 0; // no block can describe it
    return static_cast<unsigned>(kBlockHeaderBytes + width * height);
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap)
{
    if (bitmap == nullptr || ImageSize(x1, y1, x2, y2) == 0)
        return;
    int left = ScreenX(std::min(x1, x2)), top = ScreenY(std::min(y1, y2));
    int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
    auto* out = static_cast<uint8_t*>(bitmap);
    PutLittle16(out, static_cast<unsigned>(width - 1));
    PutLittle16(out + 2, static_cast<unsigned>(height - 1));
    out += kBlockHeaderBytes;
    const uint8_t* pixels = ActivePixels();
    // Pixels off the page read as 0, as GetPixel does.
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            *out++ = kPageRect.Contains(x, y) ? pixels[y * kScreenWidth + x] : 0;
}

void PutImage(int x, int y, const void* bitmap, int op)
{
    if (bitmap == nullptr)
        return;
    const auto* in = static_cast<const uint8_t*>(bitmap);
    int width = static_cast<int>(GetLittle16(in)) + 1;
    int height = static_cast<int>(GetLittle16(in + 2)) + 1;
    in += kBlockHeaderBytes;
    int left = ScreenX(x), top = ScreenY(y);
    Rect area = Intersect({ left, top, left + width - 1, top + height - 1 }, ClipRect());
    if (area.Empty())
        return;
    uint8_t* pixels = ActivePixels();
    for (int py = area.y1; py <= area.y2; ++py) {
        const uint8_t* source = in + (py - top) * width + (area.x1 - left);
        uint8_t* target = pixels + py * kScreenWidth + area.x1;
        int count = area.x2 - area.x1 + 1;
        if (op == XORPut) {
            for (int i = 0; i < count; ++i)
                target[i] = static_cast<uint8_t>((target[i] ^ source[i]) & 0x0F);
        } else {
            std::copy(source, source + count, target);
        }
    }
    MarkDirty(S().activePage, area);
}

void WritePagePixels(int page, int x, int y, int width, int height, const uint8_t* colours)
{
    if (page < 0 || page >= kPageCount || colours == nullptr || width <= 0 || height <= 0)
        return;
    const Rect area = Intersect({ x, y, x + width - 1, y + height - 1 }, kPageRect);
    if (area.Empty())
        return;
    uint8_t* pixels = S().pages[page].data();
    for (int sy = area.y1; sy <= area.y2; ++sy) {
        const uint8_t* source = colours + (sy - y) * width + (area.x1 - x);
        uint8_t* target = pixels + sy * kScreenWidth + area.x1;
        for (int i = 0; i <= area.x2 - area.x1; ++i)
            target[i] = source[i] & 0x0F;
    }
    MarkDirty(page, area);
}

} // namespace kivrel
