// Feeds arbitrary bytes to kivrel-til's tile picture reader as a PNG file. It must answer
// either a tile of colour indices 0..15 or one line naming the file, and never decode a
// picture whose header gives another size than 40 x 40. A picture that decodes is also cut as
// a sheet, in a layout and remapping chosen by the input's last byte: tiles of indices 0..15
// or one line.
#include "tiltool/sheet.h"
#include "tiltool/tiltool.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0; // fmemopen refuses an empty buffer
    std::vector<uint8_t> bytes(data, data + size);
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    Check(stream != nullptr);
    uint8_t pixels[40 * 40];
    for (uint8_t& pixel : pixels)
        pixel = 0xAA;
    const std::string problem = kivrel::DecodeTilePng(stream, "in.png", pixels);
    std::fclose(stream);
    if (problem.empty()) {
        for (const uint8_t pixel : pixels)
            Check(pixel < 16);
    } else {
        Check(problem.rfind("in.png: ", 0) == 0);
        Check(problem.find('\n') == std::string::npos);
    }

    FILE* again = fmemopen(bytes.data(), bytes.size(), "rb");
    Check(again != nullptr);
    kivrel::PngRgba picture;
    std::string error;
    const bool read = kivrel::ReadPngRgba(again, "in.png", picture, error);
    std::fclose(again);
    if (!read)
        return 0;
    const uint8_t choice = data[size - 1];
    kivrel::SheetLayout layout;
    layout.margin = choice & 3;
    layout.spacing = choice >> 2 & 3;
    layout.scale = 1 + (choice >> 4 & 1);
    const auto remap = choice & 0x20 ? kivrel::Remap::Nearest : kivrel::Remap::Exact;
    kivrel::SheetCells cells;
    const std::string cut = kivrel::CutSheet(picture, "in.png", layout, std::nullopt, remap, cells);
    if (cut.empty()) {
        Check(cells.tiles.size() == cells.empty.size());
        for (const kivrel::TilePixels& tile : cells.tiles) {
            for (const uint8_t pixel : tile)
                Check(pixel < 16);
        }
    } else {
        Check(cut.rfind("in.png: ", 0) == 0);
        Check(cut.find('\n') == std::string::npos);
    }
    return 0;
}
