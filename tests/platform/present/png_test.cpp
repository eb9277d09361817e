#include "platform/present/png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;
using namespace kivrel;

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<uint16_t>;

class PngFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path()
            / ("kivrel-png-test-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (int i = 0; i < 16; ++i)
            editorColours[i] = { uint8_t(i * 16 + 1), uint8_t(255 - i), uint8_t(i * 3) };
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string At(const std::string& name) const { return (dir / name).string(); }

    // Writes a picture through libpng's simplified interface, for colour types and depths
    // the indexed writer does not make.
    void WriteSimple(const std::string& name, int width, int height, uint32_t format,
        const void* samples, const void* colourMap = nullptr, int colourCount = 0) const
    {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = uint32_t(width);
        image.height = uint32_t(height);
        image.format = format;
        image.colormap_entries = uint32_t(colourCount);
        ASSERT_NE(png_image_write_to_file(&image, At(name).c_str(), 0, samples, 0, colourMap), 0)
            << image.message;
    }

    fs::path dir;
    Rgb editorColours[16] {};
};

TEST_F(PngFiles, IndexedPictureReadsBackAsIndicesAndAsColours)
{
    const int width = 5;
    const int height = 4;
    Bytes pixels(width * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 7) % 16);
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(At("shot.png"), width, height, pixels.data(), editorColours, error))
        << error;

    int w = 0;
    int h = 0;
    Bytes indices;
    std::vector<Rgb> palette;
    ASSERT_TRUE(ReadIndexedPng(At("shot.png"), w, h, indices, palette, error)) << error;
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(indices, pixels);
    ASSERT_EQ(palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(palette[size_t(i)].r, editorColours[i].r);
        EXPECT_EQ(palette[size_t(i)].g, editorColours[i].g);
        EXPECT_EQ(palette[size_t(i)].b, editorColours[i].b);
    }

    PngRgba rgba;
    ASSERT_TRUE(ReadPngRgba(At("shot.png"), rgba, error)) << error;
    EXPECT_EQ(rgba.width, width);
    EXPECT_EQ(rgba.bitDepth, 8);
    ASSERT_EQ(rgba.samples.size(), pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgb colour = editorColours[pixels[i]];
        const Samples expected { uint16_t(colour.r * 257), uint16_t(colour.g * 257),
            uint16_t(colour.b * 257), 0xFFFF };
        EXPECT_EQ(
            Samples(rgba.samples.begin() + long(i * 4), rgba.samples.begin() + long(i * 4 + 4)),
            expected)
            << i;
    }
}

TEST_F(PngFiles, OtherColourTypesBecomeRgba)
{
    std::string error;
    int w = 0;
    int h = 0;
    PngRgba rgba;

    // 16-bit grey keeps every sample whole, with no gamma applied.
    const uint16_t grey16[3] = { 0x0000, 0xABCD, 0xFFFF };
    WriteSimple("grey16.png", 3, 1, PNG_FORMAT_LINEAR_Y, grey16);
    ASSERT_TRUE(ReadPngRgba(At("grey16.png"), rgba, error)) << error;
    EXPECT_EQ(rgba.bitDepth, 16);
    EXPECT_EQ(rgba.samples,
        (Samples {
            0, 0, 0, 0xFFFF, 0xABCD, 0xABCD, 0xABCD, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF }));

    // Grey with alpha.
    const uint8_t greyAlpha[4] = { 10, 20, 30, 255 };
    WriteSimple("ga.png", 2, 1, PNG_FORMAT_GA, greyAlpha);
    ASSERT_TRUE(ReadPngRgba(At("ga.png"), rgba, error)) << error;
    EXPECT_EQ(rgba.samples, (Samples { 2570, 2570, 2570, 5140, 7710, 7710, 7710, 0xFFFF }));

    // A two-colour map is written one bit a pixel; its transparency becomes alpha.
    const uint8_t map[8] = { 255, 0, 0, 0, 0, 0, 255, 255 };
    const uint8_t bits[9] = { 0, 1, 1, 0, 1, 0, 0, 0, 1 };
    WriteSimple("bits.png", 9, 1, PNG_FORMAT_RGBA_COLORMAP, bits, map, 2);
    ASSERT_TRUE(ReadPngRgba(At("bits.png"), rgba, error)) << error;
    ASSERT_EQ(rgba.samples.size(), 36u);
    EXPECT_EQ(Samples(rgba.samples.begin(), rgba.samples.begin() + 8),
        (Samples { 0xFFFF, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF }));
    EXPECT_EQ(
        Samples(rgba.samples.end() - 4, rgba.samples.end()), (Samples { 0, 0, 0xFFFF, 0xFFFF }));

    // Only a picture of the size asked for is decoded.
    EXPECT_FALSE(ReadPngRgba(At("bits.png"), rgba, error, 40, 40));
    EXPECT_NE(error.find("picture is 9 x 1, not 40 x 40"), std::string::npos) << error;
    EXPECT_TRUE(ReadPngRgba(At("bits.png"), rgba, error, 9, 1)) << error;

    // The same file read as indices is unpacked to one byte a pixel.
    Bytes indices;
    std::vector<Rgb> palette;
    ASSERT_TRUE(ReadIndexedPng(At("bits.png"), w, h, indices, palette, error)) << error;
    EXPECT_EQ(indices, Bytes(bits, bits + 9));
    EXPECT_EQ(palette.size(), 2u);
    // A colour picture has no indices.
    EXPECT_FALSE(ReadIndexedPng(At("ga.png"), w, h, indices, palette, error));
    EXPECT_NE(error.find("not a palette image"), std::string::npos) << error;
}

TEST_F(PngFiles, FailuresAreReportedAndLeaveNoFile)
{
    std::string error;
    PngRgba rgba;

    EXPECT_FALSE(ReadPngRgba(At("none.png"), rgba, error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;

    std::ofstream(At("text.png")) << "not a picture at all";
    EXPECT_FALSE(ReadPngRgba(At("text.png"), rgba, error));
    EXPECT_NE(error.find("not a PNG file"), std::string::npos) << error;

    // A picture cut off in its pixel data.
    const Bytes pixels(64 * 64, 3);
    ASSERT_TRUE(WriteIndexedPng(At("whole.png"), 64, 64, pixels.data(), editorColours, error));
    {
        std::ifstream in(At("whole.png"), std::ios::binary);
        const Bytes whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(At("cut.png"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size() - 20));
    }
    EXPECT_FALSE(ReadPngRgba(At("cut.png"), rgba, error));
    EXPECT_NE(error.find("cut.png"), std::string::npos) << error;

    Bytes bad(4, 0);
    bad[2] = 16;
    EXPECT_FALSE(WriteIndexedPng(At("bad.png"), 2, 2, bad.data(), editorColours, error));
    EXPECT_FALSE(fs::exists(At("bad.png")));
    EXPECT_FALSE(WriteIndexedPng(At("zero.png"), 0, 2, bad.data(), editorColours, error));
    EXPECT_FALSE(WriteIndexedPng(At("no/dir/x.png"), 2, 2, pixels.data(), editorColours, error));
    EXPECT_NE(error.find("no/dir/x.png"), std::string::npos) << error;
}

// An RGBA picture of `bitDepth` bits a sample (8 or 16), interlaced or not, as file bytes.
// No object with a destructor lives between setjmp and a libpng error.
bool EncodeRgba(
    int width, int height, int bitDepth, bool interlaced, const Samples& samples, Bytes& file)
{
    const size_t rowBytes = size_t(width) * 4 * size_t(bitDepth / 8);
    std::vector<Bytes> rows(static_cast<size_t>(height), Bytes(rowBytes));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < size_t(width) * 4; ++i) {
            const uint16_t v = samples[size_t(y) * size_t(width) * 4 + i];
            if (bitDepth == 16) {
                rows[size_t(y)][2 * i] = uint8_t(v >> 8);
                rows[size_t(y)][2 * i + 1] = uint8_t(v);
            } else {
                rows[size_t(y)][i] = uint8_t(v);
            }
        }
        rowPointers.push_back(rows[size_t(y)].data());
    }
    char* buffer = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&buffer, &length);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(stream);
        std::free(buffer);
        return false;
    }
    png_init_io(png, stream);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth,
        PNG_COLOR_TYPE_RGB_ALPHA, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(stream);
    file.assign(buffer, buffer + length);
    std::free(buffer);
    return true;
}

// Keeps the size it is told and every row handed to it, with the order they came in.
class KeptRows final : public PngRowSink {
public:
    void Size(int w, int h) override
    {
        width = w;
        height = h;
    }
    void Row(int y, const uint16_t* rgba) override
    {
        order.push_back(y);
        samples.insert(samples.end(), rgba, rgba + size_t(width) * 4);
    }
    int width = -1, height = -1;
    std::vector<int> order;
    Samples samples;
};

// A picture decoded a row at a time is the picture decoded whole, row by row from the top:
// both sample depths, interlaced or not. One that breaks off says so.
TEST(PngRows, HandedOnOneAtATimeAsTheWholePictureHasThem)
{
    constexpr int kWidth = 37, kHeight = 23;
    for (const int bitDepth : { 8, 16 }) {
        for (const bool interlaced : { false, true }) {
            Samples samples(size_t(kWidth) * kHeight * 4);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = uint16_t((i * 7919 + i / 4 * 131) % (bitDepth == 16 ? 65536 : 256));
            Bytes file;
            ASSERT_TRUE(EncodeRgba(kWidth, kHeight, bitDepth, interlaced, samples, file));
            const std::string what = std::to_string(bitDepth) + (interlaced ? " interlaced" : "");
            std::string error;
            PngRgba whole;
            ASSERT_TRUE(DecodePngRgba(file.data(), file.size(), "p", whole, error)) << error;
            KeptRows rows;
            ASSERT_TRUE(DecodePngRgbaRows(file.data(), file.size(), "p", rows, error)) << error;
            EXPECT_EQ(rows.width, kWidth) << what;
            EXPECT_EQ(rows.height, kHeight) << what;
            std::vector<int> topDown(kHeight);
            for (int y = 0; y < kHeight; ++y)
                topDown[size_t(y)] = y;
            EXPECT_EQ(rows.order, topDown) << what;
            EXPECT_EQ(rows.samples, whole.samples) << what;
            // As stored: 16-bit samples whole, 8-bit ones times 257.
            EXPECT_EQ(rows.samples[5], bitDepth == 16 ? samples[5] : uint16_t(samples[5] * 257))
                << what;

            KeptRows cut;
            EXPECT_FALSE(DecodePngRgbaRows(file.data(), file.size() - 30, "cut.png", cut, error))
                << what;
            EXPECT_NE(error.find("cut.png"), std::string::npos) << error;
        }
    }
}

} // namespace
