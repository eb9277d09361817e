// The PCX reader on hand-made files: what an encoder would not write, the header checks, the
// page limits and the file side through the import (name completion, DOS errors, read limit).
#include "pcx_fixture.h"

#include <utility>

namespace kivrel::test {
namespace {

    struct RowText {
        int y;
        int x; // first pixel of the text
        std::string pixels; // one hex digit per pixel
    };

    // A page of `base` with the rows' pixels on it.
    Page PageWithRows(const std::vector<RowText>& rows, uint8_t base = kMarker)
    {
        Page page(kPcxPagePixels, base);
        for (const RowText& row : rows)
            for (size_t i = 0; i < row.pixels.size(); ++i)
                page[row.y * kPcxPageWidth + row.x + static_cast<int>(i)]
                    = static_cast<uint8_t>(std::stoi(row.pixels.substr(i, 1), nullptr, 16));
        return page;
    }

    // The page a file decodes to from one of the marker colour.
    Page Decoded(const Bytes& file, int column, int row, PcxStatus expected = PcxStatus::Ok)
    {
        Page page = MarkerPage();
        EXPECT_EQ(DecodePcx(file.data(), file.size(), column, row, page.data()), expected);
        return page;
    }

    // One scan line with 3 bytes a plane: plane 0 F0, plane 1 CC, plane 2 AA, plane 3 FF, the rest
    // of each plane 0. Its 8 shown pixels are FBD9EAC8.
    const Bytes kLineFBD9 = Literal({ 0xF0, 0, 0, 0xCC, 0, 0, 0xAA, 0, 0, 0xFF, 0, 0 });

    struct HandCase {
        const char* name;
        Bytes file;
        int column, row;
        std::vector<RowText> rows; // everything else keeps the marker colour
    };

    TEST_F(PcxTest, HandMadeFilesDrawTheirRows)
    {
        const HandCase cases[] = {
            { "plain line; padding bytes are not shown", PcxFile(3, kLineFBD9), 0, 0,
                { { 0, 0, "FBD9EAC866666666" }, { 1, 0, "66666666" } } },
            { "placed at a byte column and row", PcxFile(3, kLineFBD9), 2, 5,
                { { 5, 0, "6666666666666666FBD9EAC866666666" } } },
            // The run of five FF starts at plane 3 of line 0 and goes on into plane 0 of line 1.
            { "run crossing a line end",
                PcxFile(3,
                    Cat({ Literal({ 0xF0, 0, 0, 0xCC, 0, 0, 0xAA, 0, 0 }), RunOf(5, 0xFF),
                        Literal({ 0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0 }) })),
                0, 0, { { 0, 0, "FBD9EAC8" }, { 1, 0, "11113333" } } },
            // 63 bytes of FF with 12 bytes a line: five whole lines and 3 bytes of plane 0.
            { "run longer than several lines", PcxFile(3, RunOf(63, 0xFF)), 0, 0,
                { { 0, 0, "FFFFFFFF" }, { 1, 0, "FFFFFFFF" }, { 2, 0, "FFFFFFFF" },
                    { 3, 0, "FFFFFFFF" }, { 4, 0, "FFFFFFFF" }, { 5, 0, "77777777" },
                    { 6, 0, "66666666" } } },
            { "padded line: only BytesPerLine - 2 bytes a plane",
                PcxFile(4,
                    Literal({ 0x0F, 0xF0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0,
                        0xFF, 0xFF })),
                0, 0, { { 0, 0, "000011111111000066666666" } } },
            { "runs of zero length append nothing",
                PcxFile(3,
                    Cat({ RunOf(0, 0xFF), Literal({ 0xF0, 0, 0 }), RunOf(0, 0x12),
                        Literal({ 0xCC, 0, 0, 0xAA, 0, 0, 0xFF, 0, 0 }), RunOf(0, 0x34) })),
                0, 0, { { 0, 0, "FBD9EAC8" }, { 1, 0, "66666666" } } },
            // The last line stops after plane 0 and one byte of plane 1: planes 2 and 3 keep the
            // marker's bits (6 = planes 1 and 2).
            { "truncated last line",
                PcxFile(3, Cat({ Literal(Bytes(12, 0)), Literal({ 0xF0, 0, 0, 0x3C }) })), 0, 0,
                { { 0, 0, "00000000" }, { 1, 0, "55776644" } } },
            { "run byte as the very last byte",
                PcxFile(3, Cat({ Literal(Bytes(12, 0)), Literal({ 0xF0, 0, 0, 0x3C }), { 0xC7 } })),
                0, 0, { { 0, 0, "00000000" }, { 1, 0, "55776644" } } },
            { "run byte right after a whole line", PcxFile(3, Cat({ kLineFBD9, { 0xC7 } })), 0, 0,
                { { 0, 0, "FBD9EAC8" }, { 1, 0, "66666666" } } },
            { "a single data byte is drawn", PcxFile(3, { 0xAA }), 0, 0, { { 0, 0, "76767676" } } },
            { "first row above the page", PcxFile(3, Cat({ Literal(Bytes(12, 0)), kLineFBD9 })), 0,
                -1, { { 0, 0, "FBD9EAC8" } } },
            { "last byte of the page", PcxFile(3, Cat({ kLineFBD9, kLineFBD9 })), 79, 349,
                { { 349, 624, "66666666FBD9EAC8" } } },
            // Two bytes would pass offset 28000: the line is cut to 27996 - dest, nothing here.
            { "line passing the page end is cut",
                PcxFile(4, Literal({ 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 })), 79,
                349, { { 349, 632, "66666666" } } },
            { "line passing the page end, cut short of it",
                PcxFile(10, Literal(Cat({ Bytes(8, 0xFF), Bytes(32, 0) }))), 75, 349,
                { { 349, 600, "11111111" }, { 349, 608, "66666666666666666666666666666666" } } },
        };
        for (const HandCase& c : cases) {
            SCOPED_TRACE(c.name);
            ExpectPage(Decoded(c.file, c.column, c.row), PageWithRows(c.rows));
        }
    }

    TEST_F(PcxTest, FilesOfAtMost128BytesDrawNothing)
    {
        for (size_t size : { 0, 1, 67, 127, 128 }) {
            SCOPED_TRACE(size);
            // A header this program would refuse: too short to be looked at at all.
            Bytes file = PcxFile(3, {}, 8);
            file.resize(size, 0xFF);
            ExpectPage(Decoded(file, 0, 0), MarkerPage());
        }
    }

    TEST_F(PcxTest, HeadersOtherThan16ColourPlanarAreRefused)
    {
        struct {
            int bitsPerPixel, planes, bytesPerLine;
            PcxStatus status;
        } cases[] = {
            { 8, 1, 80, PcxStatus::NotPlanar16 },
            { 8, 4, 40, PcxStatus::NotPlanar16 },
            { 2, 4, 40, PcxStatus::NotPlanar16 },
            { 1, 1, 40, PcxStatus::NotPlanar16 },
            { 1, 3, 40, PcxStatus::NotPlanar16 },
            { 1, 4, 0, PcxStatus::NotPlanar16 },
            { 1, 4, 2, PcxStatus::NotPlanar16 },
            { 1, 4, 81, PcxStatus::NotPlanar16 },
            { 1, 4, 0x0128, PcxStatus::NotPlanar16 }, // 40 in the low byte
            { 1, 4, 3, PcxStatus::Ok },
            { 1, 4, 80, PcxStatus::Ok },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits, " << c.planes
                                            << " planes, " << c.bytesPerLine << " bytes a line");
            const Bytes file = PcxFile(c.bytesPerLine, RunOf(63, 0x55), c.bitsPerPixel, c.planes);
            const bool drewSomething = Decoded(file, 0, 0, c.status) != MarkerPage();
            EXPECT_EQ(drewSomething, c.status == PcxStatus::Ok);
        }
    }

    TEST_F(PcxTest, TheScreenAndItsDrawingStateAreLeftAlone)
    {
        // Whatever page the screen shows and whatever state it draws with, the reader draws on
        // its own page only (the fixture checks that both screen pages keep their pixels).
        SetActivePage(1);
        SetVisualPage(1);
        SetViewPort(100, 50, 300, 200, true);
        SetColor(3);
        SetFillStyle(InterleaveFill, 9);
        SetWriteMode(XORPut);
        MoveTo(17, 23);
        SetPalette(2, 40);
        const Bytes file = PcxFile(3, kLineFBD9);
        ExpectPage(Decoded(file, 0, 0), PageWithRows({ { 0, 0, "FBD9EAC8" } }));
        EXPECT_EQ(GetActivePage(), 1);
        EXPECT_EQ(GetVisualPage(), 1);
        const ViewPort view = GetViewSettings();
        EXPECT_EQ(std::make_pair(view.x1, view.y1), std::make_pair(100, 50));
        EXPECT_EQ(std::make_pair(view.x2, view.y2), std::make_pair(300, 200));
        EXPECT_EQ(GetColor(), 3);
        EXPECT_EQ(GetX(), 17);
        EXPECT_EQ(GetY(), 23);
        EXPECT_EQ(GetPaletteValue(2), 40);
        SetActivePage(0);
        SetVisualPage(0);
        SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
        SetWriteMode(CopyPut);
    }

    TEST_F(PcxTest, PlaneBytesSetAndClearOneBitOfEachPixel)
    {
        Page page(kPcxPagePixels, 5); // bits 0 and 2 set
        const auto row = [&page](int x1, int x2, int y) {
            std::string text;
            for (int x = x1; x <= x2; ++x)
                text += "0123456789ABCDEF"[page[y * kPcxPageWidth + x]];
            return text;
        };
        const uint8_t bytes[] = { 0xF0, 0x81 };
        WritePlaneBytes(page.data(), 80, 1, bytes, 2); // row 1, columns 0..15, plane 1 (value 2)
        EXPECT_EQ(row(0, 15, 1), "7777555575555557");
        WritePlaneBytes(page.data(), 80, 0, bytes, 2); // plane 0: clear where the bits are 0
        EXPECT_EQ(row(0, 15, 1), "7777444474444447");
        // A run past a row's end goes on at the next row's start.
        WritePlaneBytes(page.data(), 159, 3, bytes, 2);
        EXPECT_EQ(row(632, 639, 1), "DDDD5555");
        EXPECT_EQ(row(0, 7, 2), "D555555D");
        // Bytes at or past offset 28000 are dropped, the ones before land on the last row.
        const uint8_t last[] = { 0xFF, 0xFF };
        WritePlaneBytes(page.data(), 27999, 3, last, 2);
        EXPECT_EQ(row(631, 639, 349), "5DDDDDDDD");
        // So are bytes before offset 0.
        WritePlaneBytes(page.data(), -1, 1, last, 2);
        EXPECT_EQ(row(0, 8, 0), "777777775");
    }

    TEST(PcxFileNameTest, DotlessNamesGetTheExtension)
    {
        const std::pair<const char*, const char*> cases[] = {
            { "PICTURE", "PICTURE.pcx" },
            { "picture.pcx", "picture.pcx" },
            { "PIC.BMP", "PIC.BMP" },
            { "PIC.", "PIC." },
            { "..\\ART\\PIC", "..\\ART\\PIC" },
            { "C:\\ART\\PIC", "C:\\ART\\PIC.pcx" },
        };
        for (const auto& [name, opened] : cases)
            EXPECT_EQ(PcxFileName(name), opened) << name;
    }

    TEST_F(PcxTest, FileNamesAndDosErrors)
    {
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        WriteFile(dir.Path() / "pic.pcx", PcxFile(3, kLineFBD9));
        WriteFile(dir.Path() / "pic.x", PcxFile(3, Literal(Bytes(12, 0))));
        WriteFile(dir.Path() / "plain", PcxFile(3, Literal(Bytes(12, 0))));
        std::filesystem::create_directory(dir.Path() / "folder.pcx");

        // The picture comes on a page of its own, black around it.
        ImportedPicture picture = ReadImportPicture("pic");
        EXPECT_EQ(picture.problem, PictureProblem::None);
        EXPECT_EQ(picture.dosError, kDosOk);
        EXPECT_EQ(picture.width, kPcxPageWidth);
        EXPECT_EQ(picture.height, kPcxPageHeight);
        ExpectPage(picture.indices, PageWithRows({ { 0, 0, "FBD9EAC8" } }, 0));

        picture = ReadImportPicture("pic.x");
        EXPECT_EQ(picture.problem, PictureProblem::None);
        ExpectPage(picture.indices, Page(kPcxPagePixels, 0));

        // A dotless name is looked for with ".pcx" only, so "plain" itself is not found.
        for (const char* missing : { "plain", "nothing.pcx" }) {
            picture = ReadImportPicture(missing);
            EXPECT_EQ(picture.problem, PictureProblem::DiskError) << missing;
            EXPECT_EQ(picture.dosError, kFileNotFound) << missing;
            EXPECT_TRUE(picture.indices.empty());
        }
        picture = ReadImportPicture("absent\\pic");
        EXPECT_EQ(picture.problem, PictureProblem::DiskError);
        EXPECT_EQ(picture.dosError, kPathNotFound);
        // Opened but unreadable: handed back, not a stop of the program.
        picture = ReadImportPicture("folder.pcx");
        EXPECT_EQ(picture.problem, PictureProblem::DiskError);
        EXPECT_NE(picture.dosError, kDosOk);
    }

    TEST_F(PcxTest, OnlyTheFirst65520BytesOfAFileAreRead)
    {
        // Lines of 80 bytes a plane stored without runs: 65392 data bytes fit, 204 whole lines and
        // then 80 bytes of plane 0 and 32 of plane 1 of line 204. Line 205 onwards lies past the
        // limit although the file holds them.
        constexpr int kLines = 300;
        Bytes data;
        for (int line = 0; line < kLines; ++line)
            for (int plane = 0; plane < 4; ++plane)
                for (int k = 0; k < 80; ++k)
                    data.push_back(static_cast<uint8_t>((line * 7 + plane * 31 + k * 13) % 0xC0));
        const Bytes file = PcxFile(80, data);

        Page expected(kPcxPagePixels, 0);
        const int dataBytes = kPcxMaxFileBytes - kPcxHeaderBytes;
        for (int i = 0; i < dataBytes; ++i) {
            const int line = i / 320;
            const int plane = i % 320 / 80;
            const int k = i % 80;
            if (k >= 78)
                continue;
            for (int bit = 0; bit < 8; ++bit) {
                uint8_t& pixel = expected[line * kPcxPageWidth + 8 * k + bit];
                const bool set = (data[i] >> (7 - bit)) & 1;
                pixel = static_cast<uint8_t>(set ? pixel | (1 << plane) : pixel & ~(1 << plane));
            }
        }
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        WriteFile(dir.Path() / "long.pcx", file);
        const ImportedPicture picture = ReadImportPicture("long");
        EXPECT_EQ(picture.problem, PictureProblem::None);
        ExpectPage(picture.indices, expected);
        // The same bytes given whole to the decoder go on to line 299.
        EXPECT_NE(Decoded(file, 0, 0)[299 * kPcxPageWidth], kMarker);
    }

} // namespace
} // namespace kivrel::test
