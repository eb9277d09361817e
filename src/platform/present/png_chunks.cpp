// Walking a PNG file's chunks by hand: the browser build decodes pictures without libpng, and a
// chunk of our own must be found there too.
#include "platform/present/png.h"

#include <array>
#include <cstring>

namespace kivrel {

namespace {

    constexpr size_t kSignatureBytes = 8;
    // Length, type, then the data and a CRC over the type and the data.
    constexpr size_t kChunkHeadBytes = 8;
    constexpr size_t kChunkCrcBytes = 4;

    // The CRC-32 that PNG chunks carry (that of ISO 3309 and ITU-T V.42).
    uint32_t Crc32(const uint8_t* data, size_t size)
    {
        static const std::array<uint32_t, 256> table = [] {
            std::array<uint32_t, 256> entries {};
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                entries[n] = c;
            }
            return entries;
        }();
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < size; ++i)
            crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
        return crc ^ 0xFFFFFFFFu;
    }

    uint32_t BigEndian32(const uint8_t* bytes)
    {
        return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8)
            | uint32_t(bytes[3]);
    }

} // namespace

PngChunkScan FindPngChunks(const uint8_t* data, size_t size, const std::string& type)
{
    PngChunkScan scan;
    if (type.size() != 4 || !HasPngSignature(data, size))
        return scan;
    size_t at = kSignatureBytes;
    while (size - at >= kChunkHeadBytes) {
        const uint32_t length = BigEndian32(data + at);
        const uint8_t* chunkType = data + at + 4;
        const bool wanted = std::memcmp(chunkType, type.data(), 4) == 0;
        if (length > size - at - kChunkHeadBytes
            || size - at - kChunkHeadBytes - length < kChunkCrcBytes) {
            // Cut short: a chunk of the wanted type is damaged; any other ends the walk.
            if (wanted)
                ++scan.damaged;
            break;
        }
        const uint8_t* chunkData = chunkType + 4;
        if (wanted) {
            if (Crc32(chunkType, 4 + size_t(length)) == BigEndian32(chunkData + length))
                scan.found.emplace_back(chunkData, chunkData + length);
            else
                ++scan.damaged;
        }
        if (std::memcmp(chunkType, "IEND", 4) == 0)
            break;
        at += kChunkHeadBytes + size_t(length) + kChunkCrcBytes;
    }
    return scan;
}

} // namespace kivrel
