// Feeds arbitrary bytes to the readers of sets carried in pictures: as a PNG file whose chunks
// are walked, and as a chunk's data. What the chunk reader takes must encode back to the very
// bytes it was read from.
#include "tileset/carried_set.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PngChunkScan scan = FindPngChunks(data, size, kCarriedSetChunk);
    size_t found = 0;
    for (const std::vector<uint8_t>& chunk : scan.found)
        found += chunk.size();
    Check(found <= size);
    Check(scan.damaged >= 0);

    std::vector<std::vector<uint8_t>> candidates = scan.found;
    candidates.emplace_back(data, data + size);
    for (const std::vector<uint8_t>& candidate : candidates) {
        CarriedSet carried;
        if (!DecodeCarriedSet(candidate, carried))
            continue;
        Check(carried.set.size() <= kCarriedSetMaxBytes);
        Check(EncodeCarriedSet(carried) == candidate);
    }
    // A picture it does not belong to: the set is never taken as intact.
    PngRgba picture;
    picture.width = 1;
    picture.height = 1;
    picture.samples = { 1, 2, 3, 4 };
    const CarriedSetFound carried = FindCarriedSet(data, size, picture);
    if (carried.state == CarriedSetState::Intact)
        Check(carried.carried.width == 1 && carried.carried.height == 1
            && carried.carried.pixelHash == PixelHash(picture));
    return 0;
}
