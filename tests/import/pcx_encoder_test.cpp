// The PCX reader against pictures written by netpbm's ppmtopcx, an encoder of its own: small
// generated images go out as 16-colour planar files and every pixel of the decoded page is
// compared.
#include "pcx_encoder.h"
#include "pcx_fixture.h"

#include <iterator>

namespace kivrel::test {
namespace {

    // The page as the reader leaves it: line r at byte offset column + 80 * (row + r) shows the
    // first BytesPerLine - 2 bytes of each plane, cut at the end of the page, and the rest keeps
    // the marker.
    Page ExpectedPage(const Picture& picture, int column, int row)
    {
        Page page(kPcxPagePixels, kMarker);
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
            std::ifstream in(std::string(c.name) + ".pcx", std::ios::binary);
            const Bytes file { std::istreambuf_iterator<char>(in), {} };
            Page page = MarkerPage();
            const PcxStatus status
                = DecodePcx(file.data(), file.size(), c.column, c.row, page.data());
            if ((c.width + 7) / 8 < 3) {
                EXPECT_EQ(status, PcxStatus::NotPlanar16);
                ExpectPage(page, MarkerPage());
            } else {
                EXPECT_EQ(status, PcxStatus::Ok);
                ExpectPage(page, ExpectedPage(picture, c.column, c.row));
            }
        }
    }

} // namespace
} // namespace kivrel::test
