// Pictures written by netpbm's ppmtopcx, an encoder of its own: small generated images in the
// editor's 16 colours go out as 16-colour planar PCX files.
#pragma once

#include "tileset/palette.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kivrel::test {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // colour indices, row by row
    int At(int x, int y) const { return pixels[y * width + x]; }
};

enum class Pattern { Noise, Patches, SolidRows };

// A small linear congruential generator, so that every run sees the same pictures.
struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

inline Picture MakePicture(int width, int height, Pattern pattern)
{
    Picture picture { width, height, std::vector<uint8_t>(width * height) };
    Lcg random { static_cast<uint32_t>(width * 1000 + height) };
    int runLeft = 0;
    uint8_t colour = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            switch (pattern) {
            case Pattern::Noise:
                colour = random.Next() % 16;
                break;
            case Pattern::Patches: // runs of one colour, 1 to 600 pixels long, across rows
                if (runLeft-- <= 0) {
                    runLeft = random.Next() % 600;
                    colour = random.Next() % 16;
                }
                break;
            case Pattern::SolidRows:
                colour = static_cast<uint8_t>(y % 16);
                break;
            }
            picture.pixels[y * width + x] = colour;
        }
    }
    return picture;
}

inline void WritePpm(
    const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& indices)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (uint8_t index : indices) {
        const Rgb rgb = EditorColour(index);
        out.put(static_cast<char>(rgb.r))
            .put(static_cast<char>(rgb.g))
            .put(static_cast<char>(rgb.b));
    }
}

inline bool EncoderAvailable() { return std::system("command -v ppmtopcx >/dev/null 2>&1") == 0; }

// Writes the picture as NAME.pcx in the current directory with the palette in index order.
inline bool Encode(const Picture& picture, const std::string& name)
{
    std::vector<uint8_t> order(16);
    for (int i = 0; i < 16; ++i)
        order[i] = static_cast<uint8_t>(i);
    WritePpm("PAL16.ppm", 16, 1, order);
    WritePpm(name + ".ppm", picture.width, picture.height, picture.pixels);
    const std::string command
        = "ppmtopcx -quiet -palette=PAL16.ppm -planes=4 " + name + ".ppm > " + name + ".pcx";
    return std::system(command.c_str()) == 0;
}

} // namespace kivrel::test
