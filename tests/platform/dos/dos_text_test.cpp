// Text files read number by number and line by line.
#include "platform/dos.h"
#include "platform/dos/dos_test_support.h"

namespace kivrel {
namespace {

    using DosTextTest = DosTempDirTest;

    TEST_F(DosTextTest, NumbersSkipBlanksTabsAndLineEnds)
    {
        MakeFile("n.txt", "  12\t-7\r\n\r\n\r\n  +3 rest of line\r\nnext\r\n");
        TextFile file;
        ASSERT_EQ(file.Reset("N.TXT"), kDosOk);
        int a = 0, b = 0, c = 0;
        ASSERT_EQ(file.ReadInt(a), kDosOk);
        ASSERT_EQ(file.ReadInt(b), kDosOk);
        ASSERT_EQ(file.ReadInt(c), kDosOk);
        EXPECT_EQ(std::vector<int>({ a, b, c }), std::vector<int>({ 12, -7, 3 }));
        EXPECT_FALSE(file.Eoln());
        ASSERT_EQ(file.NextLine(), kDosOk); // the rest of the count's line is ignored
        std::string line;
        ASSERT_EQ(file.ReadLine(line), kDosOk);
        EXPECT_EQ(line, "next");
        EXPECT_TRUE(file.Eof());
        a = 99;
        EXPECT_EQ(file.ReadInt(a), kDosOk) << "reading past the end is no error";
        EXPECT_EQ(a, 0);
        EXPECT_EQ(file.Close(), kDosOk);
    }

    TEST_F(DosTextTest, WordsThatAreNoNumbersAreRefused)
    {
        for (const char* word : { "abc", "12x", "-", "40000", "-32769", "$10" }) {
            MakeFile("bad.txt", std::string(word) + "\r\n");
            TextFile file;
            ASSERT_EQ(file.Reset("bad.txt"), kDosOk);
            int value = 0;
            EXPECT_EQ(file.ReadInt(value), kInvalidNumericFormat) << word;
        }
        MakeFile("edge.txt", "-32768 32767");
        TextFile file;
        ASSERT_EQ(file.Reset("edge.txt"), kDosOk);
        int low = 0, high = 0;
        EXPECT_EQ(file.ReadInt(low), kDosOk);
        EXPECT_EQ(file.ReadInt(high), kDosOk);
        EXPECT_EQ(low, -32768);
        EXPECT_EQ(high, 32767);
    }

    TEST_F(DosTextTest, LinesEndAtCarriageReturnsAndStopAt255)
    {
        const std::string longLine = std::string(255, 'a') + "SKIPPED";
        MakeFile("l.txt",
            "one\r\ntwo\rthree\nstill three\r\n" + longLine + "\r\n\r\nlast\x1a"
                + "after the end mark");
        TextFile file;
        ASSERT_EQ(file.Reset("l.txt"), kDosOk);
        std::vector<std::string> lines;
        std::string line;
        while (!file.Eof()) {
            ASSERT_EQ(file.ReadLine(line), kDosOk);
            lines.push_back(line);
        }
        EXPECT_EQ(lines,
            (std::vector<std::string> {
                "one", "two", "three\nstill three", std::string(255, 'a'), "", "last" }));
        EXPECT_TRUE(file.Eoln());
        line = "old";
        EXPECT_EQ(file.ReadLine(line), kDosOk) << "an empty line past the end";
        EXPECT_EQ(line, "");
        EXPECT_EQ(file.NextLine(), kDosOk); // nothing left to skip
    }

    TEST_F(DosTextTest, UnixLineEndsWhenAsked)
    {
        // The same bytes read as DOS text keep the lone line feeds inside the lines.
        MakeFile("u.txt", "one\ntwo\r\nthree\rfour\n\nfive");
        TextFile file;
        ASSERT_EQ(file.Reset("u.txt", TextLineEnds::DosOrUnix), kDosOk);
        std::vector<std::string> lines;
        std::string line;
        while (!file.Eof()) {
            ASSERT_EQ(file.ReadLine(line), kDosOk);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, (std::vector<std::string> { "one", "two", "three", "four", "", "five" }));

        MakeFile("n.txt", "3 ignored\nnext\n");
        ASSERT_EQ(file.Reset("n.txt", TextLineEnds::DosOrUnix), kDosOk);
        int value = 0;
        ASSERT_EQ(file.ReadInt(value), kDosOk);
        EXPECT_FALSE(file.Eoln());
        ASSERT_EQ(file.NextLine(), kDosOk);
        ASSERT_EQ(file.ReadLine(line), kDosOk);
        EXPECT_EQ(line, "next");
    }

    TEST_F(DosTextTest, SeekEofSkipsBlanksAndLineEnds)
    {
        MakeFile("s.txt",
            "7 \r\n \t\r\n\x1a"
            "8");
        TextFile file;
        EXPECT_TRUE(file.SeekEof()) << "a file that is not open";
        ASSERT_EQ(file.Reset("s.txt"), kDosOk);
        EXPECT_FALSE(file.SeekEof());
        int value = 0;
        ASSERT_EQ(file.ReadInt(value), kDosOk);
        EXPECT_TRUE(file.SeekEof()) << "only blanks and line ends before the end mark";
    }

    TEST_F(DosTextTest, LinesAcrossTheReadBufferAndClosedFiles)
    {
        std::string content;
        for (int i = 0; i < 2000; ++i)
            content += std::to_string(i) + "\r\n";
        MakeFile("many.txt", content);
        TextFile file;
        ASSERT_EQ(file.Reset("many.txt"), kDosOk);
        for (int i = 0; i < 2000; ++i) {
            int value = -1;
            ASSERT_EQ(file.ReadInt(value), kDosOk);
            ASSERT_EQ(value, i);
        }
        EXPECT_EQ(file.Close(), kDosOk);

        std::string line;
        int value = 0;
        EXPECT_EQ(file.ReadLine(line), kFileNotOpen);
        EXPECT_EQ(file.ReadInt(value), kFileNotOpen);
        EXPECT_EQ(file.NextLine(), kFileNotOpen);
        EXPECT_EQ(file.Close(), kFileNotOpen);
        EXPECT_EQ(file.Reset("missing.txt"), kFileNotFound);
    }

} // namespace
} // namespace kivrel
