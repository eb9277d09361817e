#include "tiltool/pixel_shape.h"

#include <algorithm>

namespace kivrel {

PixelShape AspectShape(int scale)
{
    // 640 x 350 on a 4:3 screen: a pixel is (3 / 350) / (4 / 640) = 48/35 as tall as wide.
    return { scale, (scale * 48 + 17) / 35 };
}

std::vector<uint8_t> ShapePixels(
    const std::vector<uint8_t>& pixels, int width, int height, PixelShape shape)
{
    if (shape.width == 1 && shape.height == 1)
        return pixels;
    const size_t outWidth = size_t(width) * size_t(shape.width);
    std::vector<uint8_t> out(outWidth * size_t(height) * size_t(shape.height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out.data() + size_t(y) * size_t(shape.height) * outWidth;
        for (int x = 0; x < width; ++x)
            std::fill_n(row + size_t(x) * size_t(shape.width), shape.width,
                pixels[size_t(y) * size_t(width) + size_t(x)]);
        for (int k = 1; k < shape.height; ++k)
            std::copy_n(row, outWidth, row + size_t(k) * outWidth);
    }
    return out;
}

} // namespace kivrel
