// libpng leaves a failing call through longjmp. The functions that call libpng therefore hold
// no object with a destructor and keep everything that must survive the jump in a plain PngJob;
// the C++ wrappers at the bottom own the strings and vectors.
#include "platform/present/png.h"

#include "platform/hostfs.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kivrel {

namespace {

    // Bigger pictures are refused before any pixel memory is taken.
    constexpr uint32_t kMaxSide = kPngMaxSide;
    constexpr uint64_t kMaxPixels = uint64_t(1) << 24;
    constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
    constexpr png_uint_32 kMaxAncillaryChunks = 128;

    enum class ReadAs { Indices, Rgba };

    struct PngJob {
        FILE* file = nullptr;
        char message[256] = {};
        ReadAs readAs = ReadAs::Rgba;
        uint32_t onlyWidth = 0; // with onlyHeight: the one size accepted, 0 for any
        uint32_t onlyHeight = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        int channels = 0;
        int bitDepth = 8; // of the samples read: 8 or 16
        uint8_t* pixels = nullptr; // malloc'd by the reader, freed by the wrapper
        png_color palette[256] = {};
        int paletteCount = 0;
        // With a sink, RGBA rows go there as they are read: `pixels` holds one row (the whole
        // picture when interlaced) and `wide` the row in 16-bit samples.
        PngRowSink* sink = nullptr;
        uint16_t* wide = nullptr;
        // Chunks of our own to write after the picture's data.
        png_unknown_chunk* chunks = nullptr;
        int chunkCount = 0;
    };

    // A row's samples as stored (16-bit ones most significant byte first) to 16 bits each;
    // 8-bit samples are scaled exactly (v * 257).
    void WidenSamples(const uint8_t* bytes, size_t count, int bitDepth, uint16_t* samples)
    {
        for (size_t i = 0; i < count; ++i)
            samples[i] = bitDepth == 16 ? uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1])
                                        : uint16_t(bytes[i] * 257);
    }

    void FreeRows(PngJob* job)
    {
        std::free(job->pixels);
        job->pixels = nullptr;
        std::free(job->wide);
        job->wide = nullptr;
    }

    // Reads the rows into job->pixels, or with a sink hands them on one at a time.
    void ReadRows(png_structp png, PngJob* job, size_t rowBytes, int passes)
    {
        const bool whole = job->sink == nullptr || passes > 1;
        job->pixels = static_cast<uint8_t*>(std::malloc(rowBytes * (whole ? job->height : 1)));
        if (!job->pixels)
            png_error(png, "out of memory");
        const size_t samples = size_t(job->width) * 4;
        if (job->sink != nullptr) {
            job->wide = static_cast<uint16_t*>(std::malloc(samples * sizeof(uint16_t)));
            if (!job->wide)
                png_error(png, "out of memory");
            job->sink->Size(int(job->width), int(job->height));
        }
        for (int pass = 0; pass < passes; ++pass) {
            for (uint32_t y = 0; y < job->height; ++y) {
                uint8_t* row = job->pixels + (whole ? y * rowBytes : 0);
                png_read_row(png, row, nullptr);
                if (!whole) {
                    WidenSamples(row, samples, job->bitDepth, job->wide);
                    job->sink->Row(int(y), job->wide);
                }
            }
        }
        if (job->sink != nullptr && whole) {
            for (uint32_t y = 0; y < job->height; ++y) {
                WidenSamples(job->pixels + y * rowBytes, samples, job->bitDepth, job->wide);
                job->sink->Row(int(y), job->wide);
            }
        }
    }

    void OnPngError(png_structp png, png_const_charp message)
    {
        auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
        std::snprintf(job->message, sizeof job->message, "bad PNG: %s", message);
        png_longjmp(png, 1);
    }

    void OnPngWarning(png_structp, png_const_charp) { }

    // libpng's own memory, one block at a time. It only warns about an ancillary chunk longer
    // than the chunk limit and then allocates it whole all the same (a 100-byte file can ask
    // for gigabytes); no block it needs for a picture we read comes near this size. The
    // picture's pixels are allocated apart, by the reader.
    constexpr png_alloc_size_t kMaxLibpngBlock = png_alloc_size_t(4) << 20;

    png_voidp LimitedMalloc(png_structp, png_alloc_size_t size)
    {
        return size <= kMaxLibpngBlock ? std::malloc(size) : nullptr;
    }

    void LimitedFree(png_structp, png_voidp block) { std::free(block); }

    bool WritePngStream(PngJob* job, int width, int height, const uint8_t* pixels,
        const png_color* palette, int paletteCount, int opaqueCount)
    {
        png_structp png
            = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            std::snprintf(job->message, sizeof job->message, "out of memory");
            return false;
        }
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, job->file);
        png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8, PNG_COLOR_TYPE_PALETTE,
            PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette, paletteCount);
        png_byte alpha[256];
        for (int i = 0; i < paletteCount; ++i)
            alpha[i] = i < opaqueCount ? 255 : 0;
        if (opaqueCount < paletteCount)
            png_set_tRNS(png, info, alpha, paletteCount, nullptr);
        for (int i = 0; i < job->chunkCount; ++i) {
            // An unsafe-to-copy chunk is written only when asked for by name.
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, job->chunks[i].name, 1);
        }
        if (job->chunkCount > 0) {
            png_set_unknown_chunks(png, info, job->chunks, job->chunkCount);
            for (int i = 0; i < job->chunkCount; ++i)
                png_set_unknown_chunk_location(png, info, i, PNG_AFTER_IDAT);
        }
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, pixels + size_t(y) * size_t(width));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return true;
    }

    // The reader's limits, set before the header is read.
    void LimitReader(png_structp png, PngJob* job)
    {
        png_init_io(png, job->file);
        png_set_sig_bytes(png, 8);
        png_set_user_limits(png, kMaxSide, kMaxSide);
        // Nothing read here needs a large ancillary chunk (text, colour profiles, ...).
        png_set_chunk_malloc_max(png, kMaxChunkBytes);
        png_set_chunk_cache_max(png, kMaxAncillaryChunks);
    }

    // A picture of the wrong size is refused from its header, before any pixel is decoded.
    void CheckSize(png_structp png, png_infop info, PngJob* job)
    {
        const uint32_t fileWidth = png_get_image_width(png, info);
        const uint32_t fileHeight = png_get_image_height(png, info);
        if (job->onlyWidth > 0 && (fileWidth != job->onlyWidth || fileHeight != job->onlyHeight)) {
            std::snprintf(job->message, sizeof job->message, "picture is %u x %u, not %u x %u",
                fileWidth, fileHeight, job->onlyWidth, job->onlyHeight);
            png_longjmp(png, 1);
        }
    }

    // Palette indices, a byte each, with the palette kept.
    void ReadAsIndices(png_structp png, png_infop info, PngJob* job, int colourType, int bitDepth)
    {
        if (colourType != PNG_COLOR_TYPE_PALETTE)
            png_error(png, "not a palette image");
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) == 0)
            png_error(png, "palette missing");
        std::memcpy(job->palette, entries, size_t(count) * sizeof(png_color));
        job->paletteCount = count;
        if (bitDepth < 8)
            png_set_packing(png);
        job->channels = 1;
        job->bitDepth = 8;
    }

    // RGBA samples of 8 bits, or of 16 where the picture has them.
    void ReadAsRgba(png_structp png, png_infop info, PngJob* job, int colourType, int bitDepth)
    {
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        job->bitDepth = bitDepth == 16 ? 16 : 8;
        png_set_add_alpha(png, job->bitDepth == 16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
        job->channels = 4;
    }

    // The rows in the layout chosen, once the picture's size and layout are found sound.
    void ReadPixels(png_structp png, png_infop info, PngJob* job)
    {
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);

        job->width = png_get_image_width(png, info);
        job->height = png_get_image_height(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        if (uint64_t(job->width) * job->height > kMaxPixels)
            png_error(png, "picture too large");
        if (rowBytes != size_t(job->width) * size_t(job->channels) * size_t(job->bitDepth / 8))
            png_error(png, "unexpected row layout");
        ReadRows(png, job, rowBytes, passes);
    }

    // Reads the whole picture into job->pixels: palette indices, or RGBA samples of 8 or 16
    // bits (16-bit ones as stored, most significant byte first); with a sink, the RGBA rows go
    // there instead.
    bool ReadPngStream(PngJob* job)
    {
        png_byte signature[8];
        if (std::fread(signature, 1, 8, job->file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
            std::snprintf(job->message, sizeof job->message, "not a PNG file");
            return false;
        }
        png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, job, OnPngError,
            OnPngWarning, nullptr, LimitedMalloc, LimitedFree);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            std::snprintf(job->message, sizeof job->message, "out of memory");
            return false;
        }
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            FreeRows(job);
            return false;
        }
        LimitReader(png, job);
        png_read_info(png, info);
        CheckSize(png, info, job);

        const int colourType = png_get_color_type(png, info);
        const int bitDepth = png_get_bit_depth(png, info);
        if (job->readAs == ReadAs::Indices)
            ReadAsIndices(png, info, job, colourType, bitDepth);
        else
            ReadAsRgba(png, info, job, colourType, bitDepth);
        ReadPixels(png, info, job);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        if (job->sink != nullptr)
            FreeRows(job);
        return true;
    }

    bool ReadPicture(const std::string& path, PngJob& job, std::string& error)
    {
        job.file = std::fopen(path.c_str(), "rb");
        if (!job.file) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        const bool ok = ReadPngStream(&job);
        std::fclose(job.file);
        job.file = nullptr;
        if (!ok) {
            error = path + ": " + job.message;
            return false;
        }
        return true;
    }

    void TakeRgba(PngJob& job, PngRgba& picture)
    {
        picture.width = int(job.width);
        picture.height = int(job.height);
        picture.bitDepth = job.bitDepth;
        const size_t count = size_t(job.width) * job.height * 4;
        picture.samples.resize(count);
        WidenSamples(job.pixels, count, job.bitDepth, picture.samples.data());
        FreeRows(&job);
    }

} // namespace

bool EncodeIndexedPng(int width, int height, const uint8_t* pixels, const Rgb palette[16],
    std::vector<uint8_t>& png, std::string& error)
{
    png.clear();
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxSide || uint32_t(height) > kMaxSide) {
        error = "bad picture size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    png_color entries[16];
    for (int i = 0; i < 16; ++i)
        entries[i] = { palette[i].r, palette[i].g, palette[i].b };
    std::vector<uint8_t> indices(pixels, pixels + size_t(width) * size_t(height));
    for (uint8_t& index : indices)
        index &= 15;
    // The stream grows a buffer of its own, handed over once it is closed.
    char* buffer = nullptr;
    size_t size = 0;
    PngJob job;
    job.file = open_memstream(&buffer, &size);
    if (job.file == nullptr) {
        error = "out of memory";
        return false;
    }
    const bool written = WritePngStream(&job, width, height, indices.data(), entries, 16, 16);
    const bool closed = std::fclose(job.file) == 0;
    if (written && closed)
        png.assign(buffer, buffer + size);
    std::free(buffer);
    if (!written || !closed) {
        error = job.message[0] != '\0' ? job.message : "cannot encode the picture";
        return false;
    }
    return true;
}

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb palette[16], std::string& error, NewPngReaders readers)
{
    return WriteIndexedPng(path, width, height, pixels, palette, 16, 16, error, readers);
}

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb* palette, int paletteCount, int opaqueCount, std::string& error,
    NewPngReaders readers)
{
    return WriteIndexedPng(
        path, width, height, pixels, palette, paletteCount, opaqueCount, {}, error, readers);
}

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb* palette, int paletteCount, int opaqueCount, const std::vector<PngChunk>& chunks,
    std::string& error, NewPngReaders readers)
{
    std::vector<png_unknown_chunk> ownChunks(chunks.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type.size() != 4) {
            error = path + ": bad chunk type";
            return false;
        }
        std::memcpy(ownChunks[i].name, chunks[i].type.c_str(), 5);
        // libpng only reads the data, whatever its declaration says.
        ownChunks[i].data = const_cast<png_byte*>(chunks[i].data.data());
        ownChunks[i].size = chunks[i].data.size();
        ownChunks[i].location = PNG_AFTER_IDAT;
    }
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxSide || uint32_t(height) > kMaxSide) {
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
    png_color entries[256];
    for (int i = 0; i < paletteCount; ++i)
        entries[i] = { palette[i].r, palette[i].g, palette[i].b };

    ReplacingFile file;
    if (readers == NewPngReaders::OwnerOnly)
        file.MakeNewFilePrivate();
    if (!file.Open(path, error))
        return false;
    PngJob job;
    job.file = file.Stream();
    job.chunks = ownChunks.data();
    job.chunkCount = int(ownChunks.size());
    errno = 0;
    if (!WritePngStream(&job, width, height, pixels, entries, paletteCount, opaqueCount)) {
        // libpng reports a failed fwrite only as "Write Error"; errno says why.
        const bool streamFailed = std::ferror(job.file) != 0 && errno != 0;
        error = path + ": " + (streamFailed ? std::strerror(errno) : job.message);
        return false;
    }
    return file.Commit(error);
}

bool ReadPngRgba(
    const std::string& path, PngRgba& picture, std::string& error, int onlyWidth, int onlyHeight)
{
    PngJob job;
    job.onlyWidth = uint32_t(std::max(onlyWidth, 0));
    job.onlyHeight = uint32_t(std::max(onlyHeight, 0));
    if (!ReadPicture(path, job, error))
        return false;
    TakeRgba(job, picture);
    return true;
}

bool ReadPngRgba(FILE* stream, const std::string& name, PngRgba& picture, std::string& error,
    int onlyWidth, int onlyHeight)
{
    PngJob job;
    job.file = stream;
    job.onlyWidth = uint32_t(std::max(onlyWidth, 0));
    job.onlyHeight = uint32_t(std::max(onlyHeight, 0));
    if (!ReadPngStream(&job)) {
        error = name + ": " + job.message;
        return false;
    }
    TakeRgba(job, picture);
    return true;
}

namespace {
    // A PNG held in memory as a stream to read, or null with the error said.
    FILE* OpenPngInMemory(
        const uint8_t* data, size_t size, const std::string& name, std::string& error)
    {
        if (!HasPngSignature(data, size)) {
            error = name + ": not a PNG file";
            return nullptr;
        }
        // fmemopen only reads; the cast does not let anything write to the bytes.
        FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (stream == nullptr)
            error = name + ": " + std::strerror(errno);
        return stream;
    }
} // namespace

bool DecodePngRgba(
    const uint8_t* data, size_t size, const std::string& name, PngRgba& picture, std::string& error)
{
    FILE* stream = OpenPngInMemory(data, size, name, error);
    if (stream == nullptr)
        return false;
    const bool ok = ReadPngRgba(stream, name, picture, error);
    std::fclose(stream);
    return ok;
}

bool DecodePngRgbaRows(
    const uint8_t* data, size_t size, const std::string& name, PngRowSink& sink, std::string& error)
{
    FILE* stream = OpenPngInMemory(data, size, name, error);
    if (stream == nullptr)
        return false;
    PngJob job;
    job.file = stream;
    job.sink = &sink;
    const bool ok = ReadPngStream(&job);
    std::fclose(stream);
    if (!ok)
        error = name + ": " + job.message;
    return ok;
}

bool HasPngSignature(const uint8_t* data, size_t size)
{
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool ReadIndexedPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& indices,
    std::vector<Rgb>& palette, std::string& error)
{
    PngJob job;
    job.readAs = ReadAs::Indices;
    if (!ReadPicture(path, job, error))
        return false;
    width = int(job.width);
    height = int(job.height);
    indices.assign(job.pixels, job.pixels + size_t(job.width) * job.height);
    std::free(job.pixels);
    palette.clear();
    for (int i = 0; i < job.paletteCount; ++i)
        palette.push_back({ job.palette[i].red, job.palette[i].green, job.palette[i].blue });
    return true;
}

} // namespace kivrel
