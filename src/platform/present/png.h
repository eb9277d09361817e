// PNG files: indexed screenshots out, any PNG in.
//
// Every operation answers false with a one-line reason in `error` when it fails. A write goes
// through a temporary file beside the target (see platform/hostfs/replace_file.h): a failed one
// leaves whatever file was there as it was, and a target that is not a regular file is refused.
#pragma once

#include "platform/graphics.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kivrel {

// The longest side of a picture written or read here, in pixels.
constexpr int kPngMaxSide = 16384;

// Who may read a picture that a write makes new: whoever the umask lets, or the user alone (the
// program's own state, such as a tile kept after a crash).
enum class NewPngReaders { AsUmaskAllows, OwnerOnly };

// Writes an 8-bit palette PNG whose pixel values are the given colour indices (0..15, one byte a
// pixel, rows top first) with a 16-entry palette.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb palette[16], std::string& error,
    NewPngReaders readers = NewPngReaders::AsUmaskAllows);
// The same with a palette of `paletteCount` entries (1..256); the entries from `opaqueCount` on
// are fully transparent (a tRNS chunk). Every pixel must be below `paletteCount`.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb* palette, int paletteCount, int opaqueCount, std::string& error,
    NewPngReaders readers = NewPngReaders::AsUmaskAllows);

// The same picture as the bytes of a PNG file, in memory (for the clipboard). Only the low four
// bits of each pixel are taken.
bool EncodeIndexedPng(int width, int height, const uint8_t* pixels, const Rgb palette[16],
    std::vector<uint8_t>& png, std::string& error);

// A chunk of a PNG file: its four-letter type and its data.
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};
// The same with chunks of our own written after the picture's data. A chunk's type follows the
// PNG rules for a private ancillary chunk that is unsafe to copy (lower, lower, upper, upper
// case: "kvST"), so that another program that changes the picture drops it.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb* palette, int paletteCount, int opaqueCount, const std::vector<PngChunk>& chunks,
    std::string& error, NewPngReaders readers = NewPngReaders::AsUmaskAllows);

// The chunks of one type in a PNG file's bytes, in file order, from after the signature up to
// IEND or the end of the bytes. A chunk whose CRC does not match its type and data is counted in
// `damaged` and left out, as is one that runs past the end of the bytes.
struct PngChunkScan {
    std::vector<std::vector<uint8_t>> found;
    int damaged = 0;
};
PngChunkScan FindPngChunks(const uint8_t* data, size_t size, const std::string& type);

// A picture as RGBA with 16 bits a sample, four samples a pixel, rows top first.
struct PngRgba {
    int width = 0;
    int height = 0;
    int bitDepth = 8; // the file's: 8 (also for pictures of 1, 2 or 4 bits) or 16
    std::vector<uint16_t> samples;
};

// Reads any PNG (palette, grey, RGB, with or without alpha, any bit depth, interlaced or not).
// Sample values are taken as stored, with no gamma or colour-space conversion: 8-bit samples
// are scaled exactly (v * 257), 16-bit ones kept whole, so a 16-bit colour near an 8-bit one
// is not mistaken for it. A pixel without alpha gets the full value. With `onlyWidth` and
// `onlyHeight` above 0, a picture of another size is refused from its header ("picture is
// W x H, not ..."), before any pixel is decoded.
bool ReadPngRgba(const std::string& path, PngRgba& picture, std::string& error, int onlyWidth = 0,
    int onlyHeight = 0);
// The same from an open stream; `name` stands for it in messages.
bool ReadPngRgba(FILE* stream, const std::string& name, PngRgba& picture, std::string& error,
    int onlyWidth = 0, int onlyHeight = 0);

// The same from a whole file held in memory.
bool DecodePngRgba(const uint8_t* data, size_t size, const std::string& name, PngRgba& picture,
    std::string& error);

// Where DecodePngRgbaRows hands a picture: its size first, then its rows from the top, each as
// RGBA with 16 bits a sample, as ReadPngRgba gives them. A row's samples last until the next
// call.
class PngRowSink {
public:
    virtual ~PngRowSink() = default;
    virtual void Size(int width, int height) = 0;
    virtual void Row(int y, const uint16_t* rgba) = 0;
};

// DecodePngRgba for a picture too big to hold whole at 16 bits a sample: only a row is held
// at a time (all of an interlaced picture, until its last pass is read). A picture that fails
// part way may have handed some rows already.
bool DecodePngRgbaRows(const uint8_t* data, size_t size, const std::string& name, PngRowSink& sink,
    std::string& error);

// Whether bytes begin with the PNG signature (the first 8 bytes of every PNG file).
bool HasPngSignature(const uint8_t* data, size_t size);

// Reads a palette PNG as its indices (one byte a pixel, low bit depths unpacked) and its palette.
// Fails for any other colour type.
bool ReadIndexedPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& indices,
    std::vector<Rgb>& palette, std::string& error);

} // namespace kivrel
