// Writes PNG files of any colour type and bit depth with libpng, for the import tests.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kivrel::test {

struct PngPicture {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    // Samples as the file holds them, channel after channel and pixel after pixel, rows top
    // first: grey, grey and alpha, RGB, RGBA, or one palette index a pixel.
    std::vector<uint16_t> samples;
    std::vector<png_color> palette; // palette pictures
    std::vector<uint8_t> paletteAlpha; // a tRNS chunk for the first entries, when not empty
};

inline int Channels(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// One row packed as the file stores it: samples below 8 bits packed leftmost first, 16-bit
// ones most significant byte first.
inline std::vector<uint8_t> PackRow(const PngPicture& picture, int y)
{
    const size_t count = size_t(picture.width) * size_t(Channels(picture.colourType));
    const uint16_t* row = picture.samples.data() + size_t(y) * count;
    std::vector<uint8_t> bytes((count * size_t(picture.bitDepth) + 7) / 8, 0);
    for (size_t i = 0; i < count; ++i) {
        if (picture.bitDepth == 16) {
            bytes[2 * i] = uint8_t(row[i] >> 8);
            bytes[2 * i + 1] = uint8_t(row[i]);
        } else if (picture.bitDepth == 8) {
            bytes[i] = uint8_t(row[i]);
        } else {
            const size_t bit = i * size_t(picture.bitDepth);
            bytes[bit / 8] |= uint8_t(row[i] << (8 - picture.bitDepth - bit % 8));
        }
    }
    return bytes;
}

// No object with a destructor lives between setjmp and a libpng error.
inline bool WritePngRows(FILE* file, const PngPicture& picture, std::vector<uint8_t>* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height),
        picture.bitDepth, picture.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    if (!picture.paletteAlpha.empty()) {
        png_set_tRNS(
            png, info, picture.paletteAlpha.data(), int(picture.paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, rows[y].data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

inline bool WritePng(const std::string& path, const PngPicture& picture)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < picture.height; ++y)
        rows.push_back(PackRow(picture, y));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = WritePngRows(file, picture, rows.data());
    return std::fclose(file) == 0 && written;
}

} // namespace kivrel::test
