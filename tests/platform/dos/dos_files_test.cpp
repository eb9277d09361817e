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
        ASSERT_EQ(file.Reset("TILES\\SET1.TIL", 4), kDosOk);
        std::array<char, 4> record {};
        ASSERT_EQ(file.Read(record.data()), kDosOk);
        EXPECT_EQ(std::string(record.data(), 4), "ABCD");
        ASSERT_EQ(file.Close(), kDosOk);

        // Rewrite of an existing name empties that file rather than making a second one.
        ASSERT_EQ(file.Rewrite('\\' + DosRoot().substr(3) + "\\tiles\\Set1.Til", 4), kDosOk);
        ASSERT_EQ(file.Close(), kDosOk);
        EXPECT_EQ(Contents("Tiles/set1.til"), "");
        // A new file keeps the name as given.
        ASSERT_EQ(file.Rewrite("tiles\\NEW.TIL", 4), kDosOk);
        ASSERT_EQ(file.Close(), kDosOk);
        EXPECT_TRUE(Exists("Tiles/NEW.TIL"));
    }

    TEST_F(DosFilesTest, OpenFailuresGiveDosCodes)
    {
        MakeFile("locked.til", std::string(800, 'x'));
        MakeReadOnly("locked.til");
        MakeDir("folder.til");
        struct Case {
            const char* name;
            DosCode reset;
            DosCode rewrite;
            DosCode erase;
        };
        const Case cases[] = {
            // Rewrite made it, so Erase finds it.
            { "missing.til", kFileNotFound, kDosOk, kDosOk },
            { "nodir\\x.til", kPathNotFound, kPathNotFound, kPathNotFound },
            { "locked.til\\x.til", kPathNotFound, kPathNotFound, kPathNotFound },
            { "locked.til", kAccessDenied, kAccessDenied, kAccessDenied },
            { "folder.til", kAccessDenied, kAccessDenied, kAccessDenied },
            { "", kFileNotFound, kFileNotFound, kFileNotFound },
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
        ASSERT_EQ(bytes.Reset("LOCKED.TIL"), kDosOk);
        std::array<char, 10> buffer {};
        int actual = 0;
        EXPECT_EQ(bytes.BlockRead(buffer.data(), 10, actual), kDosOk);
        EXPECT_EQ(actual, 10);
    }

    TEST_F(DosFilesTest, WritingPastTheEndFillsTheGapWithZeros)
    {
        RecordFile file;
        ASSERT_EQ(file.Rewrite("GAP.TIL", 4), kDosOk);
        ASSERT_EQ(file.Write("AAAA"), kDosOk);
        ASSERT_EQ(file.Seek(3), kDosOk);
        ASSERT_EQ(file.Write("DDDD"), kDosOk);
        ASSERT_EQ(file.Write("EEEE"), kDosOk); // the position moved past the record written
        long records = 0;
        ASSERT_EQ(file.FileSize(records), kDosOk);
        EXPECT_EQ(records, 5);
        ASSERT_EQ(file.Seek(1), kDosOk);
        std::array<char, 4> record { 'x', 'x', 'x', 'x' };
        ASSERT_EQ(file.Read(record.data()), kDosOk);
        EXPECT_EQ(record, (std::array<char, 4> { 0, 0, 0, 0 }));
        ASSERT_EQ(file.Close(), kDosOk);
        EXPECT_EQ(Contents("GAP.TIL"), std::string("AAAA") + std::string(8, '\0') + "DDDDEEEE");
    }

    TEST_F(DosFilesTest, SizeCountsWholeRecordsAndReadsStopAtTheEnd)
    {
        MakeFile("piece.til", "0123456789"); // two records of 4 and a piece of 2
        RecordFile file;
        ASSERT_EQ(file.Reset("piece.til", 4), kDosOk);
        long records = 0;
        ASSERT_EQ(file.FileSize(records), kDosOk);
        EXPECT_EQ(records, 2);
        std::array<char, 4> record {};
        ASSERT_EQ(file.Seek(2), kDosOk);
        EXPECT_EQ(file.Read(record.data()), kDiskReadError); // only the piece is there
        ASSERT_EQ(file.Seek(9), kDosOk);
        EXPECT_EQ(file.Read(record.data()), kDiskReadError);
        EXPECT_EQ(file.Seek(-1), kDiskSeekError);
        ASSERT_EQ(file.Seek(1), kDosOk);
        ASSERT_EQ(file.Read(record.data()), kDosOk);
        EXPECT_EQ(std::string(record.data(), 4), "4567");
    }

    TEST_F(DosFilesTest, ClosedFilesAnswerFileNotOpen)
    {
        RecordFile records;
        long count = 0;
        char buffer[4];
        int actual = 0;
        EXPECT_EQ(records.FileSize(count), kFileNotOpen);
        EXPECT_EQ(records.Read(buffer), kFileNotOpen);
        EXPECT_EQ(records.Write(buffer), kFileNotOpen);
        EXPECT_EQ(records.Close(), kFileNotOpen);
        EXPECT_EQ(records.Reset("x", 0), kInvalidAccessCode);
        ByteFile bytes;
        EXPECT_EQ(bytes.BlockRead(buffer, 4, actual), kFileNotOpen);
        EXPECT_EQ(bytes.FileSize(count), kFileNotOpen);
        EXPECT_EQ(bytes.Close(), kFileNotOpen);
    }

    TEST_F(DosFilesTest, ByteFileReadsAShortFileWithoutError)
    {
        MakeFile("short.pcx", "0123456789");
        ByteFile file;
        ASSERT_EQ(file.Reset("SHORT.PCX"), kDosOk);
        long size = 0;
        ASSERT_EQ(file.FileSize(size), kDosOk);
        EXPECT_EQ(size, 10);
        std::array<char, 100> buffer {};
        int actual = -1;
        ASSERT_EQ(file.BlockRead(buffer.data(), 4, actual), kDosOk);
        EXPECT_EQ(actual, 4);
        ASSERT_EQ(file.BlockRead(buffer.data(), 100, actual), kDosOk);
        EXPECT_EQ(actual, 6);
        EXPECT_EQ(std::string(buffer.data(), 6), "456789");
        ASSERT_EQ(file.BlockRead(buffer.data(), 100, actual), kDosOk);
        EXPECT_EQ(actual, 0);
        EXPECT_EQ(file.Close(), kDosOk);
    }

    TEST_F(DosFilesTest, EraseRemovesTheFileWhateverItsCase)
    {
        MakeFile("old.til", "x");
        EXPECT_EQ(Erase("OLD.TIL"), kDosOk);
        EXPECT_FALSE(Exists("old.til"));
        EXPECT_EQ(Erase("OLD.TIL"), kFileNotFound);
    }

} // namespace
} // namespace kivrel
