// Reading help pages, from well-formed files and from files a user has damaged.
#include "help/help_file.h"

#include "platform/dos/dos_test_support.h"

#include <vector>

namespace kivrel {
namespace {

    using HelpFileTest = DosTempDirTest;

    // Reads every page the count announces; answers the first failure, else kDosOk.
    DosResult ReadAll(const std::string& name, std::vector<HelpPage>& pages)
    {
        pages.clear();
        TextFile file;
        if (const DosResult result = OpenHelpText(file, name); result.Failed())
            return result;
        int count = 0;
        if (const DosResult result = ReadHelpPageCount(file, count); result.Failed())
            return result;
        for (int i = 0; i < count; ++i) {
            HelpPage page;
            if (const DosResult result = ReadHelpPage(file, page); result.Failed())
                return result;
            pages.push_back(page);
        }
        return kDosOk;
    }

    TEST_F(HelpFileTest, PagesFromWellFormedFiles)
    {
        struct Case {
            const char* name;
            std::string file;
            std::vector<HelpPage> pages;
        } cases[] = {
            { "title and paragraph, CR LF",
                "2\r\n3\r\n!DGetting started\r\nPress F1\r\nfor help\r\n1\r\nSecond\r\n",
                { { "Getting started", 4, "Press F1 for help " }, { "", 0, "Second " } } },
            { "LF alone ends lines, a count's line may carry more words",
                "1 page\n3 lines\n!OTitle\nOne\nTwo\n", { { "Title", 15, "One Two " } } },
            { "CR alone, blank lines before counts, a byte 26 ends the file",
                "\r\n 1\r\r\n3\rA \r\rB\x1a\r\n9\r\n", { { "", 0, "A B " } } },
            { "empty lines add nothing, a line's own trailing blank is kept",
                "1\r\n4\r\n\r\nend with blank \r\n\r\nnext\r\n",
                { { "", 0, "end with blank next " } } },
            { "title colour outside @..O is taken modulo 16; ! alone is no title",
                "3\r\n1\r\n!aLower\r\n1\r\n! Blank\r\n2\r\n!\r\nText\r\n",
                { { "Lower", 1, "" }, { "Blank", 0, "" }, { "", 0, "Text " } } },
            { "only the first line can be a title", "1\r\n2\r\nText\r\n!Dnot a title\r\n",
                { { "", 0, "Text !Dnot a title " } } },
            { "lines cut after 255 characters",
                "1\r\n2\r\n" + std::string(300, 'x') + "\r\nafter\r\n",
                { { "", 0, std::string(255, 'x') + " after " } } },
            { "missing last lines read as empty", "1\r\n5\r\nonly\r\n", { { "", 0, "only " } } },
        };
        for (const Case& c : cases) {
            MakeFile("kivrel.hlp", c.file);
            std::vector<HelpPage> pages;
            ASSERT_EQ(ReadAll("kivrel.hlp", pages), kDosOk) << c.name;
            ASSERT_EQ(pages.size(), c.pages.size()) << c.name;
            for (size_t i = 0; i < pages.size(); ++i) {
                EXPECT_EQ(pages[i].title, c.pages[i].title) << c.name;
                EXPECT_EQ(pages[i].titleColour, c.pages[i].titleColour) << c.name;
                EXPECT_EQ(pages[i].paragraph, c.pages[i].paragraph) << c.name;
            }
        }
    }

    TEST_F(HelpFileTest, ParagraphIsCutToItsLimit)
    {
        std::string file = "1\r\n20\r\n";
        for (int i = 0; i < 20; ++i)
            file += std::string(99, char('a' + i)) + "\r\n";
        MakeFile("long.hlp", file);
        std::vector<HelpPage> pages;
        ASSERT_EQ(ReadAll("long.hlp", pages), kDosOk);
        ASSERT_EQ(pages.size(), 1u);
        // With the end marker the paragraph fills exactly the limit.
        EXPECT_EQ(pages[0].paragraph.size(), size_t(kHelpParagraphLimit - 1));
        EXPECT_EQ(pages[0].paragraph.substr(0, 101), std::string(99, 'a') + " b");
    }

    TEST_F(HelpFileTest, DamagedFilesAreReportedNotTrusted)
    {
        struct Case {
            const char* name;
            const char* file;
        } cases[] = {
            { "page count not a number", "two\r\n1\r\nText\r\n" },
            { "line count not a number", "1\r\nx3\r\nText\r\n" },
            { "count out of range", "1\r\n99999\r\nText\r\n" },
            { "no pages", "0\r\n" },
            { "negative line count", "1\r\n-2\r\nText\r\n" },
            { "empty file", "" },
            { "fewer pages than counted", "3\r\n1\r\nOne\r\n1\r\nTwo\r\n" },
        };
        for (const Case& c : cases) {
            MakeFile("bad.hlp", c.file);
            std::vector<HelpPage> pages;
            EXPECT_EQ(ReadAll("bad.hlp", pages), kHelpFileDamaged) << c.name;
        }
    }

    TEST_F(HelpFileTest, SkippingAPageLeavesTheNextToRead)
    {
        MakeFile("k.hlp", "3\n2\n!Afirst\nbody\n1\nsecond\n1\nthird\n");
        TextFile file;
        ASSERT_EQ(OpenHelpText(file, "k.hlp"), kDosOk);
        int count = 0;
        ASSERT_EQ(ReadHelpPageCount(file, count), kDosOk);
        ASSERT_EQ(SkipHelpPage(file), kDosOk);
        HelpPage page;
        ASSERT_EQ(ReadHelpPage(file, page), kDosOk);
        EXPECT_EQ(page.paragraph, "second ");
    }

} // namespace
} // namespace kivrel
