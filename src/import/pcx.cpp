#include "import/pcx.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kivrel {

namespace {

    constexpr int kPlanes = 4;
    constexpr int kPageRowBytes = 80;
    constexpr int kMaxRunLength = 63;

    // Header fields this program insists on. The reader draws BytesPerLine - 2 bytes of each plane,
    // so a line must have at least 3 bytes a plane to show anything and at most one screen row
    // (80).
    constexpr int kBitsPerPixelOffset = 3;
    constexpr int kPlanesOffset = 65;
    constexpr int kBytesPerLineOffset = 66;
    constexpr int kMinBytesPerLine = 3;
    constexpr int kMaxBytesPerLine = 80;

    bool IsPlanar16Header(const uint8_t* header)
    {
        const int bytesPerLine
            = header[kBytesPerLineOffset] | (header[kBytesPerLineOffset + 1] << 8);
        return header[kBitsPerPixelOffset] == 1 && header[kPlanesOffset] == kPlanes
            && bytesPerLine >= kMinBytesPerLine && bytesPerLine <= kMaxBytesPerLine;
    }

    // Writes one scan line at page byte offset `dest`. Only the first `filled` bytes of `line` were
    // decoded (fewer than a whole line only for the picture's last line); bytes past them are not
    // written, so the page keeps what it held there.
    void DrawLine(uint8_t* page, const uint8_t* line, int filled, int bytesPerLine, int dest)
    {
        if (dest >= kPcxPageLimit)
            return;
        int len = bytesPerLine - 2;
        // The last row of the page loses its final four bytes when the line would pass the end.
        if (dest + len > kPcxPageLimit)
            len = kPcxPageLimit - 2 - dest - 2;
        // A picture placed above the page shows only its bytes that land on the page.
        const int skip = dest < 0 ? -dest : 0;
        for (int plane = 0; plane < kPlanes; ++plane) {
            const int start = plane * bytesPerLine;
            const int count = std::min(len, filled - start);
            if (count > skip)
                WritePlaneBytes(page, dest + skip, plane, line + start + skip, count - skip);
        }
    }

} // namespace

void WritePlaneBytes(uint8_t* page, int offset, int plane, const uint8_t* bytes, int count)
{
    if (plane < 0 || plane >= kPlanes || bytes == nullptr)
        return;
    const uint8_t mask = static_cast<uint8_t>(1 << plane);
    // The pixels there now, with the plane's bit changed.
    int k = 0;
    if (offset < 0)
        k = static_cast<int>(std::min<long long>(count, -static_cast<long long>(offset)));
    while (k < count) {
        const long long at = static_cast<long long>(offset) + k;
        if (at >= kPcxPageLimit)
            break;
        const int y = static_cast<int>(at / kPageRowBytes);
        const int firstByte = static_cast<int>(at % kPageRowBytes);
        const int bytesHere = std::min(count - k, kPageRowBytes - firstByte);
        uint8_t* row = page + size_t(y) * kPcxPageWidth + 8 * size_t(firstByte);
        for (int b = 0; b < bytesHere; ++b) {
            for (int bit = 0; bit < 8; ++bit) {
                uint8_t& pixel = row[8 * size_t(b) + size_t(bit)];
                pixel = (bytes[k + b] & (0x80 >> bit)) ? static_cast<uint8_t>(pixel | mask)
                                                       : static_cast<uint8_t>(pixel & ~mask);
            }
        }
        k += bytesHere;
    }
}

PcxStatus DecodePcx(const uint8_t* data, size_t size, int column, int row, uint8_t* page)
{
    if (size <= static_cast<size_t>(kPcxHeaderBytes))
        return PcxStatus::Ok;
    if (!IsPlanar16Header(data))
        return PcxStatus::NotPlanar16;

    const int bytesPerLine = data[kBytesPerLineOffset] | (data[kBytesPerLineOffset + 1] << 8);
    const int lineBytes = kPlanes * bytesPerLine;
    // A run may begin in the last byte of a line and carry up to 62 bytes into the next one;
    // with short lines it can complete several lines, and every complete line is drawn at once,
    // so the buffer never holds more than one line and one run.
    std::array<uint8_t, kPlanes * kMaxBytesPerLine + kMaxRunLength> line {};
    int filled = 0;
    long dest = column + static_cast<long>(kPageRowBytes) * row;
    auto drawLine = [&](int count) {
        if (dest + bytesPerLine > 0)
            DrawLine(page, line.data(), count, bytesPerLine, static_cast<int>(dest));
        dest += kPageRowBytes;
    };

    size_t pos = kPcxHeaderBytes;
    // Rows below the page would only be decoded and dropped.
    while (pos < size && dest < kPcxPageLimit) {
        const uint8_t b = data[pos++];
        if (b >= 0xC0) {
            // A run byte with no value byte after it: the picture ends here.
            if (pos >= size)
                break;
            const int count = b - 0xC0; // a count of 0 appends nothing
            std::memset(line.data() + filled, data[pos++], count);
            filled += count;
        } else {
            line[filled++] = b;
        }
        while (filled >= lineBytes && dest < kPcxPageLimit) {
            drawLine(lineBytes);
            filled -= lineBytes;
            std::memmove(line.data(), line.data() + lineBytes, filled);
        }
    }
    // The last line, when the data end inside it, is drawn as far as it was decoded.
    if (filled > 0 && dest < kPcxPageLimit)
        drawLine(filled);
    return PcxStatus::Ok;
}

std::string PcxFileName(const std::string& fileName)
{
    if (fileName.find('.') == std::string::npos)
        return fileName + ".pcx";
    return fileName;
}

bool LooksLikePcx(const uint8_t* head, size_t length)
{
    if (length < 4 || head[0] != 0x0a)
        return false;
    const bool version = head[1] == 0 || (head[1] >= 2 && head[1] <= 5);
    const bool encoding = head[2] <= 1;
    const bool depth = head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8;
    return version && encoding && depth;
}

} // namespace kivrel
