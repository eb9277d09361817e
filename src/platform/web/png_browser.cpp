// PNG files in the browser build, which has no libpng: pictures are decoded by the browser's
// own image decoder, with its colour management switched off so the samples arrive as stored.
// Writing PNG files (screenshots, shots of a script run) is not offered in the browser.
#include "platform/present/png.h"

#include <emscripten.h>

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

    bool NoWriting(const std::string& path, std::string& error)
    {
        error = path + ": PNG files cannot be written in the browser";
        return false;
    }

} // namespace

bool WriteIndexedPng(const std::string& path, int, int, const uint8_t*, const Rgb[16],
    std::string& error, NewPngReaders)
{
    return NoWriting(path, error);
}

bool WriteIndexedPng(const std::string& path, int, int, const uint8_t*, const Rgb*, int, int,
    std::string& error, NewPngReaders)
{
    return NoWriting(path, error);
}

bool WriteIndexedPng(const std::string& path, int, int, const uint8_t*, const Rgb*, int, int,
    const std::vector<PngChunk>&, std::string& error, NewPngReaders)
{
    return NoWriting(path, error);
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
