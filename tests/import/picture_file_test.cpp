// A picture file as the import reads it: a PNG whole and byte for byte up to its limit, a PCX
// only as far as the PCX reader looks, and a missing file as its DOS error.
#include "import/picture_file.h"

#include "pcx_fixture.h"

#include <algorithm>
#include <random>

namespace kivrel::test {
namespace {

    const Bytes kPngSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

    Bytes RandomBytes(size_t count, unsigned seed)
    {
        std::mt19937 random(seed);
        Bytes bytes(count);
        for (uint8_t& byte : bytes)
            byte = uint8_t(random());
        return bytes;
    }

    // A file of `size` bytes that starts with `start`, the rest a hole: cheap however long.
    void WriteSparseFile(const std::filesystem::path& path, const Bytes& start, size_t size)
    {
        WriteFile(path, start);
        std::filesystem::resize_file(path, size);
    }

    class PictureFileTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ResetDosState();
            ASSERT_TRUE(dir.Ok());
        }
        ScratchDir dir;
    };

    TEST_F(PictureFileTest, APngIsReadWholeUpToItsLimit)
    {
        // Past the PCX reader's share, and not a whole number of the reader's chunks.
        const Bytes png = Cat({ kPngSignature, RandomBytes((3 << 20) + 5, 1) });
        WriteFile(dir.Path() / "big.png", png);
        PictureFile file = ReadPictureFile("big.png");
        EXPECT_EQ(file.dosError, kDosOk);
        EXPECT_TRUE(file.png);
        EXPECT_FALSE(file.tooLong);
        EXPECT_TRUE(file.bytes == png) << file.bytes.size() << " bytes read of " << png.size();

        const Bytes start = Cat({ kPngSignature, RandomBytes(100, 2) });
        WriteSparseFile(dir.Path() / "limit.png", start, kPictureMaxPngBytes);
        file = ReadPictureFile("limit.png");
        EXPECT_TRUE(file.png);
        EXPECT_FALSE(file.tooLong);
        ASSERT_EQ(file.bytes.size(), size_t(kPictureMaxPngBytes));
        EXPECT_TRUE(std::equal(start.begin(), start.end(), file.bytes.begin()));

        WriteSparseFile(dir.Path() / "over.png", start, size_t(kPictureMaxPngBytes) + 1);
        file = ReadPictureFile("over.png");
        EXPECT_EQ(file.dosError, kDosOk);
        EXPECT_TRUE(file.png);
        EXPECT_TRUE(file.tooLong);
    }

    TEST_F(PictureFileTest, APcxOnlyAsFarAsItsReaderLooksAndAMissingFileAsItsError)
    {
        const Bytes pcx = PcxFile(80, RandomBytes(size_t(kPcxMaxFileBytes) * 2, 3));
        WriteFile(dir.Path() / "long.pcx", pcx);
        PictureFile file = ReadPictureFile("long");
        EXPECT_EQ(file.dosError, kDosOk);
        EXPECT_FALSE(file.png);
        ASSERT_EQ(file.bytes.size(), size_t(kPcxMaxFileBytes));
        EXPECT_TRUE(std::equal(file.bytes.begin(), file.bytes.end(), pcx.begin()));

        file = ReadPictureFile("nothing.png");
        EXPECT_EQ(file.dosError, kFileNotFound);
        EXPECT_TRUE(file.bytes.empty());
    }

} // namespace
} // namespace kivrel::test
