// The picture the import hands the editor, whatever the file: a PNG's colour indices with the
// pixels it matched, a PCX's page, and the problem that keeps each kind of bad file out.
#include "pcx_fixture.h"

#include "import/picture_file.h"
#include "platform/present/png.h"
#include "tileset/palette.h"

#include <unistd.h>

#include <cstdio>
#include <iterator>

namespace kivrel::test {
namespace {

    // A 3 x 2 palette picture: editor colours 1, 2 and 14 on top, a blue of none of the 16
    // (nearest: 1) and 15 below.
    Bytes SmallPng(const std::string& path)
    {
        Rgb palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = EditorColour(i);
        palette[3] = Rgb { 0x00, 0x00, 0xA0 };
        const uint8_t pixels[] = { 1, 2, 14, 3, 3, 15 };
        std::string error;
        EXPECT_TRUE(WriteIndexedPng(path, 3, 2, pixels, palette, error)) << error;
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    TEST(ImportedPictureTest, APngComesInTheEditorsColours)
    {
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        const Bytes png = SmallPng("small");
        // A PNG by its signature, whatever its name: ".pcx" is added as for any dotless name.
        ASSERT_EQ(rename("small", "small.pcx"), 0);
        for (const ImportedPicture& picture :
            { ReadImportPicture("small"), DecodeImportPng(png.data(), png.size()) }) {
            EXPECT_EQ(picture.problem, PictureProblem::None);
            EXPECT_EQ(picture.width, 3);
            EXPECT_EQ(picture.height, 2);
            EXPECT_EQ(picture.indices, (Bytes { 1, 2, 14, 1, 1, 15 }));
            EXPECT_EQ(picture.moved, 2);
        }
    }

    TEST(ImportedPictureTest, WhatKeepsAFileOutIsNamed)
    {
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        Bytes png = SmallPng("whole.png");
        png.resize(png.size() - 20);
        WriteFile("cut.png", png);
        WriteFile("eight.pcx", PcxFile(80, RunOf(63, 0x55), 8, 1));
        WriteFile("header.pcx", PcxFile(80, {}));
        // A PNG beyond the size the import reads is refused unread: here a hole after the
        // signature, which takes no room on the disk.
        WriteFile("huge.png", Bytes(png.begin(), png.begin() + 8));
        ASSERT_EQ(truncate("huge.png", off_t(kPictureMaxPngBytes) + 1), 0);
        struct Case {
            const char* name;
            PictureProblem problem;
            DosCode dosError;
        };
        const Case cases[] = {
            { "cut.png", PictureProblem::UnreadablePng, kDosOk },
            { "huge.png", PictureProblem::UnreadablePng, kDosOk },
            { "eight.pcx", PictureProblem::NotPlanar16Pcx, kDosOk },
            { "header.pcx", PictureProblem::NoPicture, kDosOk },
            { "missing.png", PictureProblem::DiskError, kFileNotFound },
        };
        for (const Case& c : cases) {
            const ImportedPicture picture = ReadImportPicture(c.name);
            EXPECT_EQ(picture.problem, c.problem) << c.name;
            EXPECT_EQ(picture.dosError, c.dosError) << c.name;
            EXPECT_TRUE(picture.indices.empty()) << c.name;
        }
        const ImportedPicture cut = DecodeImportPng(png.data(), png.size());
        EXPECT_EQ(cut.problem, PictureProblem::UnreadablePng);
    }

    TEST(ImportedPictureTest, PictureFilesAreToldByTheirFirstBytes)
    {
        const Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        struct Case {
            Bytes head;
            bool picture;
        };
        const Case cases[] = {
            { png, true },
            { Bytes(png.begin(), png.end() - 1), false }, // cut short
            { { 0x0a, 0x05, 0x01, 0x01 }, true },
            { { 0x0a, 0x00, 0x01, 0x04 }, true }, // the oldest version, 4 bits
            { { 0x0a, 0x05, 0x02, 0x01 }, false }, // no such encoding
            { { 0x0a, 0x05, 0x01, 0x03 }, false }, // no such depth
            { { 0x0a, 0x01, 0x01, 0x01 }, false }, // version 1
            { { 0x0a, 0x05, 0x01 }, false },
            { {}, false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(IsPictureHead(c.head.data(), c.head.size()), c.picture) << c.head.size();
    }

} // namespace
} // namespace kivrel::test
