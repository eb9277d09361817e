// Build-time generator of the installed icons: the scalable SVG and one PNG for each size of
// the hicolor theme, all from the program's own icon drawing.
//
//   kivrel_icongen OUTDIR    writes OUTDIR/kivrel.svg and OUTDIR/<N>x<N>/kivrel.png
#include "platform/present/icon.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kSizes[] = { 16, 32, 48, 64, 128, 256 };

bool WritePng(const std::filesystem::path& path, int size)
{
    const std::vector<uint8_t> rgba = kivrel::DrawIconRgba(size);
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "kivrel_icongen: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivrel_icongen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    for (const int size : kSizes) {
        const auto dir = out / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(dir, error);
        if (error || !WritePng(dir / "kivrel.png", size)) {
            std::fprintf(stderr, "kivrel_icongen: cannot write into %s\n", dir.c_str());
            return 1;
        }
    }
    std::ofstream svg(out / "kivrel.svg", std::ios::binary);
    svg << kivrel::IconSvg();
    if (!svg.flush()) {
        std::fprintf(stderr, "kivrel_icongen: cannot write %s\n", (out / "kivrel.svg").c_str());
        return 1;
    }
    return 0;
}
