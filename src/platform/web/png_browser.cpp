// PNG files in the browser build, which has no libpng: pictures are decoded by the browser's
// own image decoder, with its colour management switched off so the samples arrive as stored.
// Palette pictures (a tile kept from a crash) are written here, uncompressed: they are small,
// and the browser build has no compressor.
#include "platform/present/png.h"
#include "platform/present/replace_file.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kivrel {

namespace {

    // Decodes the bytes into RGBA, 8 bits a sample, in a buffer allocated with malloc; answers
    // its address (0 when the browser cannot decode them) and sets the size.
    // clang-format off
    EM_ASYNC_JS(uint8_t*, BrowserDecodePicture, (const uint8_t* data, int size, int* size_out), {
        try {
            const blob = new Blob([HEAPU8.slice(data, data + size)], { type: "image/png" });
            const bitmap = await createImageBitmap(
                blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext("2d");
            context.drawImage(bitmap, 0, 0);
            const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
            const out = _malloc(pixels.length);
            HEAPU8.set(pixels, out);
            HEAP32[size_out >> 2] = bitmap.width;
            HEAP32[(size_out >> 2) + 1] = bitmap.height;
            bitmap.close();
            return out;
        } catch (e) {
            return 0;
        }
    });
    // clang-format on

    bool ReadWholeStream(FILE* stream, std::vector<uint8_t>& bytes)
    {
        uint8_t buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + count);
        return std::ferror(stream) == 0;
    }

    bool Decode(const std::vector<uint8_t>& bytes, const std::string& name, PngRgba& picture,
        std::string& error, int onlyWidth, int onlyHeight)
    {
        if (!HasPngSignature(bytes.data(), bytes.size())) {
            error = name + ": not a PNG file";
            return false;
        }
        int size[2] = { 0, 0 };
        uint8_t* rgba = BrowserDecodePicture(bytes.data(), int(bytes.size()), size);
        if (rgba == nullptr) {
            error = name + ": the browser cannot decode this picture";
            return false;
        }
        const int width = size[0];
        const int height = size[1];
        if ((onlyWidth > 0 && width != onlyWidth) || (onlyHeight > 0 && height != onlyHeight)) {
            std::free(rgba);
            error = name + ": picture is " + std::to_string(width) + " x " + std::to_string(height)
                + ", not " + std::to_string(onlyWidth) + " x " + std::to_string(onlyHeight);
            return false;
        }
        picture.width = width;
        picture.height = height;
        picture.bitDepth = 8;
        const size_t samples = size_t(width) * size_t(height) * 4;
        picture.samples.resize(samples);
        for (size_t i = 0; i < samples; ++i)
            picture.samples[i] = uint16_t(rgba[i] * 257);
        std::free(rgba);
        return true;
    }

    constexpr int kMaxSide = 16384;
    constexpr size_t kStoredBlockBytes = 65535;

    uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
    {
        static const std::array<uint32_t, 256> table = [] {
            std::array<uint32_t, 256> t {};
            for (uint32_t n = 0; n < 256; ++n) {
                uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        crc = ~crc;
        for (size_t i = 0; i < size; ++i)
            crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
        return ~crc;
    }

    void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }

    void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
    {
        PutBigEndian(out, uint32_t(data.size()));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
    }

    // A zlib stream of stored deflate blocks holding `raw`.
    std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
    {
        std::vector<uint8_t> out = { 0x78, 0x01 };
        size_t at = 0;
        do {
            const size_t count = std::min(kStoredBlockBytes, raw.size() - at);
            const bool last = at + count == raw.size();
            out.push_back(last ? 1 : 0);
            out.push_back(uint8_t(count));
            out.push_back(uint8_t(count >> 8));
            out.push_back(uint8_t(~count));
            out.push_back(uint8_t(~count >> 8));
            out.insert(out.end(), raw.begin() + long(at), raw.begin() + long(at + count));
            at += count;
        } while (at < raw.size());
        uint32_t a = 1, b = 0;
        for (const uint8_t byte : raw) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        PutBigEndian(out, (b << 16) | a);
        return out;
    }

    std::vector<uint8_t> EncodeIndexedPng(int width, int height, const uint8_t* pixels,
        const Rgb* palette, int paletteCount, int opaqueCount)
    {
        std::vector<uint8_t> png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
        std::vector<uint8_t> header;
        PutBigEndian(header, uint32_t(width));
        PutBigEndian(header, uint32_t(height));
        header.insert(header.end(), { 8, 3, 0, 0, 0 }); // 8 bits, palette, no interlace
        PutChunk(png, "IHDR", header);
        std::vector<uint8_t> entries;
        for (int i = 0; i < paletteCount; ++i)
            entries.insert(entries.end(), { palette[i].r, palette[i].g, palette[i].b });
        PutChunk(png, "PLTE", entries);
        if (opaqueCount < paletteCount) {
            std::vector<uint8_t> alpha(size_t(paletteCount), 0);
            std::fill(alpha.begin(), alpha.begin() + std::max(opaqueCount, 0), 0xFF);
            PutChunk(png, "tRNS", alpha);
        }
        std::vector<uint8_t> raw;
        raw.reserve(size_t(width + 1) * size_t(height));
        for (int y = 0; y < height; ++y) {
            raw.push_back(0); // no filter
            const uint8_t* row = pixels + size_t(y) * size_t(width);
            raw.insert(raw.end(), row, row + width);
        }
        PutChunk(png, "IDAT", StoredZlib(raw));
        PutChunk(png, "IEND", {});
        return png;
    }

} // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb palette[16], std::string& error, NewPngReaders readers)
{
    return WriteIndexedPng(path, width, height, pixels, palette, 16, 16, error, readers);
}

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb* palette, int paletteCount, int opaqueCount, const std::vector<PngChunk>& chunks,
    std::string& error, NewPngReaders readers)
{
    // Chunks of our own are written only by kivrel-til, which the page does not have.
    if (!chunks.empty()) {
        error = path + ": PNG chunks of our own are not written in the browser";
        return false;
    }
    return WriteIndexedPng(
        path, width, height, pixels, palette, paletteCount, opaqueCount, error, readers);
}

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb* palette, int paletteCount, int opaqueCount, std::string& error,
    NewPngReaders readers)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error
            = path + ": bad picture size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (paletteCount < 1 || paletteCount > 256) {
        error = path + ": bad palette size " + std::to_string(paletteCount);
        return false;
    }
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        if (pixels[i] >= paletteCount) {
            error = path + ": colour index " + std::to_string(pixels[i]) + " outside 0.."
                + std::to_string(paletteCount - 1);
            return false;
        }
    }
    const std::vector<uint8_t> png
        = EncodeIndexedPng(width, height, pixels, palette, paletteCount, opaqueCount);
    ReplacingFile file;
    if (readers == NewPngReaders::OwnerOnly)
        file.MakeNewFilePrivate();
    if (!file.Open(path, error))
        return false;
    if (std::fwrite(png.data(), 1, png.size(), file.Stream()) != png.size()) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return file.Commit(error);
}

bool ReadPngRgba(
    const std::string& path, PngRgba& picture, std::string& error, int onlyWidth, int onlyHeight)
{
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = ReadPngRgba(stream, path, picture, error, onlyWidth, onlyHeight);
    std::fclose(stream);
    return ok;
}

bool ReadPngRgba(FILE* stream, const std::string& name, PngRgba& picture, std::string& error,
    int onlyWidth, int onlyHeight)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeStream(stream, bytes)) {
        error = name + ": " + std::strerror(errno);
        return false;
    }
    return Decode(bytes, name, picture, error, onlyWidth, onlyHeight);
}

bool DecodePngRgba(
    const uint8_t* data, size_t size, const std::string& name, PngRgba& picture, std::string& error)
{
    return Decode(std::vector<uint8_t>(data, data + size), name, picture, error, 0, 0);
}

// The browser decodes a picture whole; its rows are handed on from there.
bool DecodePngRgbaRows(
    const uint8_t* data, size_t size, const std::string& name, PngRowSink& sink, std::string& error)
{
    PngRgba picture;
    if (!DecodePngRgba(data, size, name, picture, error))
        return false;
    sink.Size(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        sink.Row(y, picture.samples.data() + size_t(y) * size_t(picture.width) * 4);
    return true;
}

bool HasPngSignature(const uint8_t* data, size_t size)
{
    static constexpr uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool ReadIndexedPng(const std::string& path, int&, int&, std::vector<uint8_t>&, std::vector<Rgb>&,
    std::string& error)
{
    error = path + ": palette PNG files cannot be read in the browser";
    return false;
}

} // namespace kivrel
