#include "tileset/tilerecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace kivrel;

namespace {

using Pixels = std::vector<uint8_t>;

// 40 x 40 pixels from rows written one hex digit a pixel; missing rows and columns are 0.
Pixels PixelsFromRows(std::initializer_list<const char*> rows)
{
    Pixels pixels(kTileSide * kTileSide, 0);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; row[x] != '\0'; ++x) {
            const char c = row[x];
            pixels[size_t(y * kTileSide + x)] = uint8_t(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        ++y;
    }
    return pixels;
}

TileRecord RecordFromBytes(std::initializer_list<uint8_t> start)
{
    TileRecord record {};
    std::copy(start.begin(), start.end(), record.begin());
    return record;
}

TEST(TileRecordPacking, LeftPixelIsHighNibbleAndRowsAreTwentyBytes)
{
    const Pixels pixels = PixelsFromRows({
        "0123456789ABCDEF0123456789ABCDEF01234567",
        "F0000000000000000000000000000000000000E1",
    });
    const TileRecord record = PackPixels(pixels.data());
    const uint8_t row0[20] = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45,
        0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67 };
    EXPECT_TRUE(std::equal(row0, row0 + 20, record.begin()));
    EXPECT_EQ(record[20], 0xF0);
    EXPECT_EQ(record[39], 0xE1);
    EXPECT_TRUE(std::all_of(record.begin() + 40, record.end(), [](uint8_t b) { return b == 0; }));

    Pixels back(kTileSide * kTileSide, 99);
    UnpackRecord(record.data(), back.data());
    EXPECT_EQ(back, pixels);
}

TEST(TileRecordPacking, ByteTwelveInRowZeroGivesColoursOneAndTwo)
{
    const TileRecord record = RecordFromBytes({ 0x12 });
    Pixels pixels(kTileSide * kTileSide, 99);
    UnpackRecord(record.data(), pixels.data());
    EXPECT_EQ(pixels, PixelsFromRows({ "12" }));
    EXPECT_EQ(PackPixels(pixels.data()), record);
}

TEST(TileRecordPacking, EveryByteValueSurvivesUnpackAndPack)
{
    TileRecord record;
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(i * 7 + i / 256);
    Pixels pixels(kTileSide * kTileSide);
    UnpackRecord(record.data(), pixels.data());
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p < 16; }));
    EXPECT_EQ(PackPixels(pixels.data()), record);
}

TEST(AuthorName, ExtractsTheLeadingPrintableRun)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t available;
        std::string name;
    };
    std::vector<uint8_t> ann(21, 0);
    ann[0] = 65, ann[1] = 110, ann[2] = 110;
    const std::vector<uint8_t> printable21(21, 'x');
    std::vector<uint8_t> printable25(25, 'y');
    const Case cases[] = {
        { "Ann then zeros", ann, 21, "Ann" },
        { "21 printable bytes", printable21, 21, std::string(21, 'x') },
        { "stops after byte 20", printable25, 25, std::string(21, 'y') },
        { "first byte 0", { 0, 65, 66 }, 3, "" },
        { "tab ends the name", { 65, 9, 66 }, 3, "A" },
        { "space and tilde are printable, 127 is not", { 32, 126, 127, 65 }, 4, " ~" },
        { "31 and high bytes are not", { 66, 31 }, 2, "B" },
        { "byte above 127", { 67, 200 }, 2, "C" },
        { "file shorter than the field", { 75, 105 }, 2, "Ki" },
        { "empty file", {}, 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractAuthorName(c.bytes.data(), c.available), c.name) << c.what;
}

TEST(AuthorName, EncodesCharactersThenZeros)
{
    const auto ann = EncodeAuthorName("Ann");
    const std::array<uint8_t, 21> expected = { 65, 110, 110 };
    EXPECT_EQ(ann, expected);

    const auto full = EncodeAuthorName(std::string(21, 'z'));
    EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](uint8_t b) { return b == 'z'; }));
    const auto longer = EncodeAuthorName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(ExtractAuthorName(longer.data(), longer.size()), "ABCDEFGHIJKLMNOPQRSTU");
    const auto empty = EncodeAuthorName("");
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](uint8_t b) { return b == 0; }));
    // An Esc from a cancelled entry is written as it is and reads back as no name.
    const auto escape = EncodeAuthorName("\x1b");
    EXPECT_EQ(escape[0], 27);
    EXPECT_EQ(ExtractAuthorName(escape.data(), escape.size()), "");
}

TEST(AuthorName, GreyTopRowReadsAsTwentyLetterW)
{
    Pixels pixels(kTileSide * kTileSide, 3);
    std::fill_n(pixels.begin(), kTileSide, 7);
    pixels[40] = 0;
    pixels[41] = 0;
    const TileRecord record = PackPixels(pixels.data());
    EXPECT_EQ(ExtractAuthorName(record.data(), record.size()), std::string(20, 'w'));
}

TEST(TileSetFile, TileCountUsesWholeRecordsUpTo42)
{
    const std::pair<long, int> cases[] = { { 0, 0 }, { 799, 0 }, { 800, 1 }, { 2000, 2 },
        { 33600, 42 }, { 33600 + 799, 42 }, { 50 * 800, 42 }, { -1, 0 } };
    for (const auto& [bytes, tiles] : cases)
        EXPECT_EQ(TileCount(bytes), tiles) << bytes;
}

TEST(TileSetFile, ParseReadsRecordsNameAndTrailingPiece)
{
    std::vector<uint8_t> file(2000);
    std::iota(file.begin(), file.end(), uint8_t(0));
    const auto name = EncodeAuthorName("Ann");
    std::copy(name.begin(), name.end(), file.begin());

    const TileSetContents set = ParseTileSet(file.data(), file.size());
    EXPECT_EQ(set.tileCount, 2);
    EXPECT_EQ(set.recordsInFile, 2);
    EXPECT_EQ(set.trailingBytes, 400);
    EXPECT_EQ(set.authorName, "Ann");
    ASSERT_EQ(set.records.size(), 2u);
    EXPECT_TRUE(std::equal(set.records[0].begin(), set.records[0].end(), file.begin()));
    EXPECT_TRUE(std::equal(set.records[1].begin(), set.records[1].end(), file.begin() + 800));
}

TEST(TileSetFile, ParseUsesOnlyTheFirst42Records)
{
    std::vector<uint8_t> file(50 * 800);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = uint8_t(i / 800);
    const TileSetContents set = ParseTileSet(file.data(), file.size());
    EXPECT_EQ(set.tileCount, 42);
    EXPECT_EQ(set.recordsInFile, 50);
    EXPECT_EQ(set.trailingBytes, 0);
    ASSERT_EQ(set.records.size(), 42u);
    EXPECT_EQ(set.records[41][0], 41);
    EXPECT_EQ(set.authorName, "");
}

TEST(TileSetFile, ShortFileHasNoTileAndNoName)
{
    const std::vector<uint8_t> file(799, 'A');
    const TileSetContents set = ParseTileSet(file.data(), file.size());
    EXPECT_EQ(set.tileCount, 0);
    EXPECT_EQ(set.authorName, "");
    EXPECT_EQ(set.trailingBytes, 799);
    EXPECT_TRUE(set.records.empty());
    EXPECT_EQ(ParseTileSet(nullptr, 0).tileCount, 0);
}

TEST(TileSetFile, LengthBeyondTheBytesReadCountsOnlyForTheTotals)
{
    // A file whose first 33600 bytes were read: 45 records and 10 bytes long in all.
    const std::vector<uint8_t> start(33600, 0x11);
    const TileSetContents set = ParseTileSet(start.data(), start.size(), 45 * 800 + 10);
    EXPECT_EQ(set.tileCount, 42);
    EXPECT_EQ(set.recordsInFile, 45);
    EXPECT_EQ(set.trailingBytes, 10);
}

} // namespace
