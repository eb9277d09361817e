// A set carried in a PNG chunk: written with the picture, found again, and told apart from a
// picture changed or a chunk damaged since.
#include "tileset/carried_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    CarriedSet Sample()
    {
        CarriedSet carried;
        carried.width = 3;
        carried.height = 2;
        carried.pixelHash = 0x0123456789ABCDEFull;
        carried.columns = 7;
        carried.margin = 2;
        carried.spacing = 1;
        carried.scale = 3;
        carried.positions = { 1, 42, 7 };
        carried.set = { 'A', 'u', 't', 'h', 0, 0, 0x55 };
        return carried;
    }

    TEST(CarriedSetChunk, RoundTripAndRefusals)
    {
        const std::vector<uint8_t> data = EncodeCarriedSet(Sample());
        CarriedSet read;
        ASSERT_TRUE(DecodeCarriedSet(data, read));
        EXPECT_EQ(read.width, 3);
        EXPECT_EQ(read.height, 2);
        EXPECT_EQ(read.pixelHash, 0x0123456789ABCDEFull);
        EXPECT_EQ(read.margin, 2);
        EXPECT_EQ(read.spacing, 1);
        EXPECT_EQ(read.scale, 3);
        EXPECT_EQ(read.positions, (std::vector<int> { 1, 42, 7 }));
        EXPECT_EQ(read.set, Sample().set);

        std::vector<uint8_t> shorter(data.begin(), data.end() - 1);
        std::vector<uint8_t> longer = data;
        longer.push_back(0);
        std::vector<uint8_t> version = data;
        version[0] = 2;
        std::vector<uint8_t> position = data;
        position[1 + 4 + 4 + 8 + 8 + 1 + 1] = 43; // the second position
        for (const auto& bad : { shorter, longer, version, position, std::vector<uint8_t> {} }) {
            CarriedSet refused;
            EXPECT_FALSE(DecodeCarriedSet(bad, refused));
        }
    }

    class CarriedSetFile : public ::testing::Test {
    protected:
        void SetUp() override
        {
            path = std::filesystem::temp_directory_path()
                / ("kivrel-carried-"
                    + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
            for (int i = 0; i < 16; ++i)
                palette[size_t(i)] = EgaValueToRgb(i * 4);
        }
        void TearDown() override { std::filesystem::remove(path); }

        // A 4 x 2 picture of colour indices, carrying `chunks`; answers the file's bytes.
        std::vector<uint8_t> Write(
            const std::vector<uint8_t>& pixels, const std::vector<PngChunk>& chunks)
        {
            std::string error;
            EXPECT_TRUE(
                WriteIndexedPng(path, 4, 2, pixels.data(), palette.data(), 16, 16, chunks, error))
                << error;
            std::ifstream in(path, std::ios::binary);
            return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        }

        CarriedSetFound Find(const std::vector<uint8_t>& file)
        {
            PngRgba picture;
            std::string error;
            EXPECT_TRUE(DecodePngRgba(file.data(), file.size(), "test", picture, error)) << error;
            return FindCarriedSet(file.data(), file.size(), picture);
        }

        // The chunk for a picture of these pixels as the picture's own hash gives it.
        PngChunk ChunkFor(const std::vector<uint8_t>& pixels)
        {
            std::vector<uint8_t> rgba;
            for (const uint8_t index : pixels)
                rgba.insert(
                    rgba.end(), { palette[index].r, palette[index].g, palette[index].b, 255 });
            CarriedSet carried = Sample();
            carried.width = 4;
            carried.height = 2;
            carried.pixelHash = PixelHash(rgba);
            return { kCarriedSetChunk, EncodeCarriedSet(carried) };
        }

        std::filesystem::path path;
        std::array<Rgb, 16> palette {};
    };

    TEST_F(CarriedSetFile, FoundWhole)
    {
        const std::vector<uint8_t> pixels { 1, 2, 3, 4, 5, 6, 7, 8 };
        const CarriedSetFound found = Find(Write(pixels, { ChunkFor(pixels) }));
        EXPECT_EQ(found.state, CarriedSetState::Intact);
        EXPECT_EQ(found.carried.set, Sample().set);
        EXPECT_EQ(Find(Write(pixels, {})).state, CarriedSetState::None);
        // The chunk is not the picture's: another picture with it is a changed one.
        std::vector<uint8_t> other = pixels;
        other[5] = 9;
        EXPECT_EQ(Find(Write(other, { ChunkFor(pixels) })).state, CarriedSetState::Changed);
    }

    TEST_F(CarriedSetFile, DamagedChunks)
    {
        const std::vector<uint8_t> pixels { 1, 2, 3, 4, 5, 6, 7, 8 };
        const PngChunk chunk = ChunkFor(pixels);
        std::vector<uint8_t> file = Write(pixels, { chunk });
        // A byte of the set flipped inside the chunk: its CRC no longer agrees.
        const auto at
            = std::search(file.begin(), file.end(), chunk.data.end() - 7, chunk.data.end());
        ASSERT_NE(at, file.end());
        *at ^= 0x20;
        EXPECT_EQ(Find(file).state, CarriedSetState::Damaged);
        // Two chunks: which one holds the set?
        EXPECT_EQ(Find(Write(pixels, { chunk, chunk })).state, CarriedSetState::Damaged);
        // A chunk whose data is not of the format.
        EXPECT_EQ(Find(Write(pixels, { PngChunk { kCarriedSetChunk, { 1, 2, 3 } } })).state,
            CarriedSetState::Damaged);
        // A file cut inside the chunk.
        const std::vector<uint8_t> whole = Write(pixels, { chunk });
        const auto start = std::search(
            whole.begin(), whole.end(), kCarriedSetChunk.begin(), kCarriedSetChunk.end());
        ASSERT_NE(start, whole.end());
        const std::vector<uint8_t> cut(whole.begin(), start + 20);
        EXPECT_EQ(FindPngChunks(cut.data(), cut.size(), kCarriedSetChunk).damaged, 1);
        EXPECT_TRUE(FindPngChunks(cut.data(), cut.size(), kCarriedSetChunk).found.empty());
    }

} // namespace
} // namespace kivrel
