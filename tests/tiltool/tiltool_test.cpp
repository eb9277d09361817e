// kivrel-til's own pieces: tile pictures, shown arguments and the export's refusals.
#include "tiltool/sheet_export.h"
#include "tiltool/sheet_import.h"
#include "tiltool/tiltool.h"

#include "platform/hostfs/disk_test_support.h"
#include "platform/hostfs/host_faults.h"

#include "platform/graphics.h"
#include "tileset/palette.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace kivrel {
namespace {

    using Bytes = std::vector<uint8_t>;

    // A PNG in memory through libpng's simplified writer.
    Bytes EncodePng(int width, int height, uint32_t format, const void* samples)
    {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = uint32_t(width);
        image.height = uint32_t(height);
        image.format = format;
        png_alloc_size_t size = 0;
        EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, samples, 0, nullptr), 0);
        Bytes bytes(size);
        EXPECT_NE(png_image_write_to_memory(&image, bytes.data(), &size, 0, samples, 0, nullptr), 0)
            << image.message;
        bytes.resize(size);
        return bytes;
    }

    // Decodes a tile from bytes in memory; answers the problem, "" when the tile was read.
    std::string Decode(Bytes bytes, uint8_t* pixels)
    {
        FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
        const std::string problem = DecodeTilePng(stream, "t.png", pixels);
        std::fclose(stream);
        return problem;
    }

    // 40 x 40 pixels in 16-bit RGB, pixel i showing colour i % 16 exactly.
    std::vector<uint16_t> ExactSixteenBit()
    {
        std::vector<uint16_t> samples;
        for (int i = 0; i < 1600; ++i) {
            const Rgb c = EditorColour(i % 16);
            samples.insert(
                samples.end(), { uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257) });
        }
        return samples;
    }

    TEST(TilePicture, ExactColoursOfEightAndSixteenBitsAreTheirIndices)
    {
        Bytes rgb;
        for (int i = 0; i < 1600; ++i) {
            const Rgb c = EditorColour(15 - i % 16);
            rgb.insert(rgb.end(), { c.r, c.g, c.b });
        }
        uint8_t pixels[1600];
        ASSERT_EQ(Decode(EncodePng(40, 40, PNG_FORMAT_RGB, rgb.data()), pixels), "");
        for (int i = 0; i < 1600; ++i)
            ASSERT_EQ(pixels[i], 15 - i % 16) << i;

        std::vector<uint16_t> wide = ExactSixteenBit();
        ASSERT_EQ(Decode(EncodePng(40, 40, PNG_FORMAT_LINEAR_RGB, wide.data()), pixels), "");
        for (int i = 0; i < 1600; ++i)
            ASSERT_EQ(pixels[i], i % 16) << i;
    }

    TEST(TilePicture, NearColoursAndOtherSizesAreRefused)
    {
        uint8_t pixels[1600];
        // One 16-bit sample one step away from white: its high byte alone would pass.
        std::vector<uint16_t> wide = ExactSixteenBit();
        wide[(2 * 40 + 15) * 3 + 1] = 0xFFFE; // pixel (15, 2), colour 15
        EXPECT_EQ(Decode(EncodePng(40, 40, PNG_FORMAT_LINEAR_RGB, wide.data()), pixels),
            "t.png: pixel (15, 2) has colour rgba16(65535, 65534, 65535, 65535), not one of the "
            "editor's 16 colours");

        const Bytes wider(41 * 40 * 3, 0);
        EXPECT_EQ(Decode(EncodePng(41, 40, PNG_FORMAT_RGB, wider.data()), pixels),
            "t.png: picture is 41 x 40, not 40 x 40");

        // A header that claims 4096 x 4096 over a tile's data: refused from the header, before
        // a pixel (or the 64 MB they would need) is decoded.
        const Bytes black(1600 * 3, 0);
        Bytes huge = EncodePng(40, 40, PNG_FORMAT_RGB, black.data());
        for (const size_t at : { size_t(16), size_t(20) }) {
            huge[at + 2] = 0x10;
            huge[at + 3] = 0x00;
        }
        const uint32_t crc = uint32_t(crc32(0, huge.data() + 12, 17));
        for (int k = 0; k < 4; ++k)
            huge[29 + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
        EXPECT_EQ(Decode(huge, pixels), "t.png: picture is 4096 x 4096, not 40 x 40");
    }

    TEST(ShownArgument, EscapesWhatATerminalWouldNotShowAndCutsLongText)
    {
        const std::pair<std::string, std::string> cases[] = {
            { "SET1.TIL", "SET1.TIL" },
            { "dir/a b.png", "dir/a b.png" },
            { "back\\slash", "back\\\\slash" },
            { std::string("a\0b", 3), "a\\x00b" },
            { "line\nbreak\x1b[2J", "line\\x0abreak\\x1b[2J" },
            { "caf\xc3\xa9.png", "caf\xc3\xa9.png" },
            { "\xc2\x85next", "\\xc2\\x85next" }, // a C1 control
            { "\xc3(", "\\xc3(" },
            { "\xe0\x80\xaf", "\\xe0\\x80\\xaf" }, // overlong
            { "\xff\xfe", "\\xff\\xfe" },
            { std::string(200, 'x'), std::string(200, 'x') },
            { std::string(1 << 20, 'x'), std::string(200, 'x') + "..." },
        };
        for (const auto& [text, shown] : cases)
            EXPECT_EQ(ShownArgument(text), shown) << shown;
        EXPECT_LE(ShownArgument(std::string(1 << 20, '\x01')).size(), 203u);
    }

    ExportOptions Grid()
    {
        ExportOptions options;
        options.grid = true;
        return options;
    }

    ExportOptions Tiles(std::vector<int> tiles)
    {
        ExportOptions options;
        options.tiles = std::move(tiles);
        return options;
    }

    class Export : public ::testing::Test {
    protected:
        void SetUp() override
        {
            dir = fs::temp_directory_path() / ("kivrel-tiltool-" + std::to_string(getpid()));
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::ofstream(dir / "SET.TIL", std::ios::binary) << std::string(1600, '\x12');
        }
        void TearDown() override { fs::remove_all(dir); }
        std::string At(const std::string& name) const { return (dir / name).string(); }
        fs::path dir;
    };

    TEST_F(Export, TheSetItselfAndWhatIsNotAPlainFileAreRefused)
    {
        ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
        fs::create_directory(dir / "adir");
        fs::create_hard_link(dir / "SET.TIL", dir / "SECOND.TIL");
        fs::create_symlink("SET.TIL", dir / "link.png");
        const std::pair<std::string, std::string> cases[] = {
            { "SET.TIL", "is one of the inputs" },
            { "SECOND.TIL", "is one of the inputs" },
            { "link.png", "is one of the inputs" },
            { "fifo", "not a regular file" },
            { "adir", "not a regular file" },
        };
        for (const auto& [output, says] : cases) {
            for (const ExportOptions& options : { Grid(), Tiles({ 2 }) }) {
                const TilOutcome outcome = ExportSet(At("SET.TIL"), At(output), options);
                EXPECT_EQ(outcome.status, 1) << output;
                EXPECT_NE(outcome.message.find(says), std::string::npos) << outcome.message;
            }
        }
        EXPECT_EQ(fs::file_size(dir / "SET.TIL"), 1600u);
        EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
        EXPECT_TRUE(fs::is_symlink(dir / "link.png"));

        const TilOutcome missing = ExportSet(At("SET.TIL"), At("out.png"), Tiles({ 3 }));
        EXPECT_EQ(missing.message, At("SET.TIL") + ": has 2 tiles, no tile 3");
        std::ofstream(dir / "ONE.TIL", std::ios::binary) << std::string(800, '\0');
        EXPECT_EQ(ExportSet(At("ONE.TIL"), At("out.png"), Tiles({ 2 })).message,
            At("ONE.TIL") + ": has 1 tile, no tile 2");
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }

    // A sheet too large to be a PNG is refused before a tile is drawn: not the picture, nor
    // the tileset or data beside it, is written.
    TEST_F(Export, ASheetTooLargeIsRefusedBeforeAnythingIsWritten)
    {
        std::ofstream(dir / "FULL.TIL", std::ios::binary) << std::string(42 * 800, '\x34');
        ExportOptions options;
        options.layout.scale = 16;
        options.layout.columns = 1;
        options.dataPath = At("data.json");
        for (const char* output : { "tall.png", "tall.tsx" }) {
            const TilOutcome outcome = ExportSet(At("FULL.TIL"), At(output), options);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.message.rfind(At(output) + ": a sheet of 640 x 26880 pixels", 0), 0u)
                << outcome.message;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    }

    using Import = Export;

    // Two cells from position 41 end at 42, the last position; from 42 they are refused whole.
    TEST_F(Import, ASheetMayEndAtTheLastPositionAndNoFurther)
    {
        std::vector<uint8_t> pixels(80 * 40, 0x55); // dark grey, colour 8
        const Bytes png = EncodePng(80, 40, PNG_FORMAT_GRAY, pixels.data());
        std::ofstream(dir / "two.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        const auto set = [&] {
            std::ifstream in(dir / "SET.TIL", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        ImportOptions options;
        options.at = 42;
        const TilOutcome refused = ImportSheet(At("two.png"), At("SET.TIL"), options);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.message,
            At("two.png") + ": 2 tiles from position 42 would reach position 43, past 42");
        EXPECT_EQ(set(), std::string(1600, '\x12'));

        options.at = 41;
        ASSERT_EQ(ImportSheet(At("two.png"), At("SET.TIL"), options).status, 0);
        const std::string after = set();
        ASSERT_EQ(after.size(), 42u * 800u);
        EXPECT_EQ(after.substr(0, 1600), std::string(1600, '\x12'));
        EXPECT_EQ(after.substr(2 * 800, 38 * 800), std::string(38 * 800, '\0'));
        EXPECT_EQ(after.substr(40 * 800), std::string(1600, '\x88'));
    }

    TEST_F(Import, ASetAnotherProgramKeepsLockedIsSaidToBeInUse)
    {
        uint8_t pixels[1600] = {};
        const Bytes png = EncodePng(40, 40, PNG_FORMAT_GRAY, pixels);
        std::ofstream(dir / "black.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        const testing::LockHolder holder(dir / "SET.TIL");
        ASSERT_TRUE(holder.Holding());
        LimitLockWait(100);
        ImportOptions options;
        options.at = 2;
        const TilOutcome outcome = ImportSheet(At("black.png"), At("SET.TIL"), options);
        LimitLockWait(-1);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.message,
            At("SET.TIL")
                + ": cannot write the set: in use by another program (it kept the set locked for "
                  "10 seconds)");
        std::ifstream set(dir / "SET.TIL", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(set), {}), std::string(1600, '\x12'));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
            << "no temporary file left";
    }

} // namespace
} // namespace kivrel
