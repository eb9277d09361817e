// Tile pictures in, and arguments as messages show them.
#include "tiltool/tiltool.h"

#include "platform/present/png.h"
#include "tileset/tilerecord.h"
#include "tiltool/sheet.h"

namespace kivrel {

namespace {

    constexpr size_t kShownLimit = 200;

    // The length of the valid UTF-8 character at `at` that is printable (not a C1 control),
    // or 0.
    size_t PrintableUtf8Length(const std::string& text, size_t at)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = 0;
        uint32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return 0;
        }
        if (at + length > text.size())
            return 0;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0) != 0x80)
                return 0;
            codePoint = codePoint << 6 | (next & 0x3Fu);
        }
        const bool overlong
            = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const bool invalid = codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (overlong || invalid || codePoint <= 0x9F)
            return 0;
        return length;
    }

} // namespace

std::string DecodeTilePng(FILE* stream, const std::string& name, uint8_t* pixels40x40)
{
    PngRgba picture;
    std::string error;
    if (!ReadPngRgba(stream, name, picture, error, kTileSide, kTileSide))
        return error;
    for (int i = 0; i < kTileSide * kTileSide; ++i) {
        const uint16_t* rgba = &picture.samples[size_t(i) * 4];
        const int index = ExactColourIndex(rgba);
        if (index < 0) {
            return name + ": pixel (" + std::to_string(i % kTileSide) + ", "
                + std::to_string(i / kTileSide) + ") " + ColourRefusal(rgba, picture.bitDepth);
        }
        pixels40x40[i] = uint8_t(index);
    }
    return "";
}

std::string ShownArgument(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    size_t at = 0;
    while (at < text.size() && shown.size() < kShownLimit) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\\') {
            shown += "\\\\";
            ++at;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += char(byte);
            ++at;
        } else if (const size_t length = PrintableUtf8Length(text, at); length > 0) {
            shown.append(text, at, length);
            at += length;
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xF];
            ++at;
        }
    }
    if (at < text.size())
        shown += "...";
    return shown;
}

} // namespace kivrel
