// The PCX reader against pictures written by netpbm's ppmtopcx, an encoder of its own: small
// generated images go out as 16-colour planar files and every pixel of page 1 is compared.
#include "pcx_fixture.h"

#include "shell/palette.h"

#include <cstdio>
#include <fstream>

namespace kivrel::test {
namespace {

    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels; // colour indices, row by row
        int At(int x, int y) const { return pixels[y * width + x]; }
    };

    enum class Pattern { Noise, Patches, SolidRows };

    // A small linear congruential generator, so that every run sees the same pictures.
    struct Lcg {
        uint32_t state;
        uint32_t Next()
        {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        }
    };

    Picture MakePicture(int width, int height, Pattern pattern)
    {
        Picture picture { width, height, std::vector<uint8_t>(width * height) };
        Lcg random { static_cast<uint32_t>(width * 1000 + height) };
        int runLeft = 0;
        uint8_t colour = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                switch (pattern) {
                case Pattern::Noise:
                    colour = random.Next() % 16;
                    break;
                case Pattern::Patches: // runs of one colour, 1 to 600 pixels long, across rows
                    if (runLeft-- <= 0) {
                        runLeft = random.Next() % 600;
                        colour = random.Next() % 16;
                    }
                    break;
                case Pattern::SolidRows:
                    colour = static_cast<uint8_t>(y % 16);
                    break;
                }
                picture.pixels[y * width + x] = colour;
            }
        }
        return picture;
    }

    void WritePpm(const std::filesystem::path& path, int width, int height,
        const std::vector<uint8_t>& indices)
    {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        for (uint8_t index : indices) {
            const Rgb rgb = EditorColour(index);
            out.put(static_cast<char>(rgb.r))
                .put(static_cast<char>(rgb.g))
                .put(static_cast<char>(rgb.b));
        }
    }

    bool EncoderAvailable() { return std::system("command -v ppmtopcx >/dev/null 2>&1") == 0; }

    // Writes the picture as NAME.pcx in the current directory with the palette in index order.
    bool Encode(const Picture& picture, const std::string& name)
    {
        std::vector<uint8_t> order(16);
        for (int i = 0; i < 16; ++i)
            order[i] = static_cast<uint8_t>(i);
        WritePpm("PAL16.ppm", 16, 1, order);
        WritePpm(name + ".ppm", picture.width, picture.height, picture.pixels);
        const std::string command
            = "ppmtopcx -quiet -palette=PAL16.ppm -planes=4 " + name + ".ppm > " + name + ".pcx";
        return std::system(command.c_str()) == 0;
    }

    // Page 1 as the reader leaves it: line r at byte offset column + 80 * (row + r) shows the first
    // BytesPerLine - 2 bytes of each plane, cut at the end of the page, and the rest keeps the
    // marker.
    Page ExpectedPage(const Picture& picture, int column, int row)
    {
        Page page(kPageBytes, kMarker);
        const int bytesPerLine = (picture.width + 7) / 8;
        for (int r = 0; r < picture.height; ++r) {
            const int dest = column + 80 * (row + r);
            if (dest >= kPcxPageLimit)
                break;
            int len = bytesPerLine - 2;
            if (dest + len > kPcxPageLimit)
                len = kPcxPageLimit - 4 - dest;
            for (int k = 0; k < len; ++k)
                for (int bit = 0; bit < 8; ++bit)
                    page[(dest + k) * 8 + bit] = static_cast<uint8_t>(picture.At(8 * k + bit, r));
        }
        return page;
    }

    struct EncodedCase {
        const char* name;
        int width, height;
        Pattern pattern;
        int column = 0, row = 0;
    };

    TEST_F(PcxTest, PicturesFromAnIndependentEncoder)
    {
        ASSERT_TRUE(EncoderAvailable())
            << "ppmtopcx (netpbm) must be on PATH; scripts/setup.sh installs it";
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        const EncodedCase cases[] = {
            // Lines of 1 or 2 bytes a plane show nothing: refused by the header check.
            { "w1", 1, 3, Pattern::Noise },
            { "w8", 8, 2, Pattern::Noise },
            { "w13", 13, 4, Pattern::Noise },
            { "w17", 17, 5, Pattern::Noise },
            { "w100", 100, 20, Pattern::Patches },
            { "w320", 320, 200, Pattern::Noise },
            { "w640", 640, 350, Pattern::Patches },
            { "w640noise", 640, 150, Pattern::Noise },
            { "tall", 640, 420, Pattern::Patches },
            { "rows", 200, 40, Pattern::SolidRows },
            // Placed at byte column 50, each line wraps onto the next screen row, and the last
            // row is cut short of the page end.
            { "placed", 320, 400, Pattern::Patches, 50, 3 },
        };
        for (const EncodedCase& c : cases) {
            SCOPED_TRACE(c.name);
            const Picture picture = MakePicture(c.width, c.height, c.pattern);
            ASSERT_TRUE(Encode(picture, c.name));
            // The comparison below assumes the reader sees the whole file.
            ASSERT_LE(
                std::filesystem::file_size(std::string(c.name) + ".pcx"), size_t(kPcxMaxFileBytes));
            SetActivePage(1);
            SetFillStyle(SolidFill, kMarker);
            Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
            SetActivePage(0);

            const PcxResult result = ShowPcxPicture(c.column, c.row, c.name);
            EXPECT_EQ(result.dosError, 0);
            if ((c.width + 7) / 8 < 3) {
                EXPECT_EQ(result.status, PcxStatus::NotPlanar16);
                ExpectPage1(MarkerPage());
            } else {
                EXPECT_EQ(result.status, PcxStatus::Ok);
                ExpectPage1(ExpectedPage(picture, c.column, c.row));
            }
        }
    }

} // namespace
} // namespace kivrel::test
