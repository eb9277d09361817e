// Feeds arbitrary bytes to kivrel-til's tile picture reader as a PNG file. It must answer
// either a tile of colour indices 0..15 or one line naming the file, and never decode a
// picture whose header gives another size than 40 x 40.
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
    return 0;
}
