// Record files, byte files and erasing.
#include "platform/dos.h"
#include "platform/dos/dos_test_support.h"

#include <array>

namespace kivrel {
namespace {

    using DosFilesTest = DosTempDirTest;

    TEST_F(DosFilesTest, NamesResolveWhateverTheirCase)
    {
        MakeDir("Tiles");
        MakeFile("Tiles/set1.til", "ABCD");
        RecordFile file;
        ASSERT_EQ(file.Reset("TILES\\SET1.TIL", 4), 0);
        std::array<char, 4> record {};
        ASSERT_EQ(file.Read(record.data()), 0);
        EXPECT_EQ(std::string(record.data(), 4), "ABCD");
        ASSERT_EQ(file.Close(), 0);

        // Rewrite of an existing name empties that file rather than making a second one.
        ASSERT_EQ(file.Rewrite('\\' + DosRoot().substr(3) + "\\tiles\\Set1.Til", 4), 0);
        ASSERT_EQ(file.Close(), 0);
        EXPECT_EQ(Contents("Tiles/set1.til"), "");
        // A new file keeps the name as given.
        ASSERT_EQ(file.Rewrite("tiles\\NEW.TIL", 4), 0);
        ASSERT_EQ(file.Close(), 0);
        EXPECT_TRUE(Exists("Tiles/NEW.TIL"));
    }

    TEST_F(DosFilesTest, OpenFailuresGiveDosCodes)
    {
        MakeFile("locked.til", std::string(800, 'x'));
        MakeReadOnly("locked.til");
        MakeDir("folder.til");
        struct Case {
            const char* name;
            int reset;
            int rewrite;
            int erase;
        };
        const Case cases[] = {
            { "missing.til", 2, 0, 0 }, // Rewrite made it, so Erase finds it
            { "nodir\\x.til", 3, 3, 3 },
            { "locked.til\\x.til", 3, 3, 3 },
            { "locked.til", 5, 5, 5 },
            { "folder.til", 5, 5, 5 },
            { "", 2, 2, 2 },
        };
        for (const Case& c : cases) {
            RecordFile file;
            EXPECT_EQ(file.Reset(c.name, 800), c.reset) << c.name;
            EXPECT_EQ(file.Rewrite(c.name, 800), c.rewrite) << c.name;
            EXPECT_EQ(Erase(c.name), c.erase) << c.name;
        }
        EXPECT_FALSE(Exists("missing.til"));
        // What failed was not touched; the read-only file still reads as bytes.
        EXPECT_EQ(Contents("locked.til"), std::string(800, 'x'));
        ByteFile bytes;
        ASSERT_EQ(bytes.Reset("LOCKED.TIL"), 0);
        std::array<char, 10> buffer {};
        int actual = 0;
        EXPECT_EQ(bytes.BlockRead(buffer.data(), 10, actual), 0);
        EXPECT_EQ(actual, 10);
    }

    TEST_F(DosFilesTest, WritingPastTheEndFillsTheGapWithZeros)
    {
        RecordFile file;
        ASSERT_EQ(file.Rewrite("GAP.TIL", 4), 0);
        ASSERT_EQ(file.Write("AAAA"), 0);
        ASSERT_EQ(file.Seek(3), 0);
        ASSERT_EQ(file.Write("DDDD"), 0);
        ASSERT_EQ(file.Write("EEEE"), 0); // the position moved past the record written
        long records = 0;
        ASSERT_EQ(file.FileSize(records), 0);
        EXPECT_EQ(records, 5);
        ASSERT_EQ(file.Seek(1), 0);
        std::array<char, 4> record { 'x', 'x', 'x', 'x' };
        ASSERT_EQ(file.Read(record.data()), 0);
        EXPECT_EQ(record, (std::array<char, 4> { 0, 0, 0, 0 }));
        ASSERT_EQ(file.Close(), 0);
        EXPECT_EQ(Contents("GAP.TIL"), std::string("AAAA") + std::string(8, '\0') + "DDDDEEEE");
    }

    TEST_F(DosFilesTest, SizeCountsWholeRecordsAndReadsStopAtTheEnd)
    {
        MakeFile("piece.til", "0123456789"); // two records of 4 and a piece of 2
        RecordFile file;
        ASSERT_EQ(file.Reset("piece.til", 4), 0);
        long records = 0;
        ASSERT_EQ(file.FileSize(records), 0);
        EXPECT_EQ(records, 2);
        std::array<char, 4> record {};
        ASSERT_EQ(file.Seek(2), 0);
        EXPECT_EQ(file.Read(record.data()), 100); // only the piece is there
        ASSERT_EQ(file.Seek(9), 0);
        EXPECT_EQ(file.Read(record.data()), 100);
        EXPECT_EQ(file.Seek(-1), 156);
        ASSERT_EQ(file.Seek(1), 0);
        ASSERT_EQ(file.Read(record.data()), 0);
        EXPECT_EQ(std::string(record.data(), 4), "4567");
    }

    TEST_F(DosFilesTest, ClosedFilesAnswerFileNotOpen)
    {
        RecordFile records;
        long count = 0;
        char buffer[4];
        int actual = 0;
        EXPECT_EQ(records.FileSize(count), 103);
        EXPECT_EQ(records.Read(buffer), 103);
        EXPECT_EQ(records.Write(buffer), 103);
        EXPECT_EQ(records.Close(), 103);
        EXPECT_EQ(records.Reset("x", 0), 12);
        ByteFile bytes;
        EXPECT_EQ(bytes.BlockRead(buffer, 4, actual), 103);
        EXPECT_EQ(bytes.FileSize(count), 103);
        EXPECT_EQ(bytes.Close(), 103);
    }

    TEST_F(DosFilesTest, ByteFileReadsAShortFileWithoutError)
    {
        MakeFile("short.pcx", "0123456789");
        ByteFile file;
        ASSERT_EQ(file.Reset("SHORT.PCX"), 0);
        long size = 0;
        ASSERT_EQ(file.FileSize(size), 0);
        EXPECT_EQ(size, 10);
        std::array<char, 100> buffer {};
        int actual = -1;
        ASSERT_EQ(file.BlockRead(buffer.data(), 4, actual), 0);
        EXPECT_EQ(actual, 4);
        ASSERT_EQ(file.BlockRead(buffer.data(), 100, actual), 0);
        EXPECT_EQ(actual, 6);
        EXPECT_EQ(std::string(buffer.data(), 6), "456789");
        ASSERT_EQ(file.BlockRead(buffer.data(), 100, actual), 0);
        EXPECT_EQ(actual, 0);
        EXPECT_EQ(file.Close(), 0);
    }

    TEST_F(DosFilesTest, EraseRemovesTheFileWhateverItsCase)
    {
        MakeFile("old.til", "x");
        EXPECT_EQ(Erase("OLD.TIL"), 0);
        EXPECT_FALSE(Exists("old.til"));
        EXPECT_EQ(Erase("OLD.TIL"), 2);
    }

} // namespace
} // namespace kivrel
