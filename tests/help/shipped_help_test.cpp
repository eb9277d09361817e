// Kivrel's own help file, read with the viewer's reader: every page has a title and fits the
// viewer's box without being cut.
#include "help/help_file.h"
#include "help/help_viewer.h"

#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    std::vector<std::string> Words(const std::string& text)
    {
        std::istringstream stream(text);
        std::vector<std::string> words;
        for (std::string word; stream >> word;)
            words.push_back(word);
        return words;
    }

    TEST(ShippedHelpFile, EveryPageFitsTheViewer)
    {
        ResetGraphicsState();
        SetTextStyle(DefaultFont, HorizDir, 1);
        TextFile file;
        ASSERT_EQ(OpenHelpText(file, KIVREL_SOURCE_DIR "/data/kivrel.hlp"), kDosOk);
        int pages = 0;
        ASSERT_EQ(ReadHelpPageCount(file, pages), kDosOk);
        EXPECT_GE(pages, 10);
        for (int i = 1; i <= pages; ++i) {
            HelpPage page;
            ASSERT_EQ(ReadHelpPage(file, page), kDosOk) << "page " << i;
            SCOPED_TRACE(page.title);
            EXPECT_FALSE(page.title.empty()) << "page " << i << " has no title";
            EXPECT_LE(TextWidth(page.title) + 1, kHelpTextWidth);
            // The reader cuts a paragraph at its limit; a page must stay below it.
            EXPECT_LT(page.paragraph.size() + 1, size_t(kHelpParagraphLimit));
            const std::vector<std::string> lines = WrapHelpText(page.paragraph, kHelpTextWidth);
            EXPECT_LE(lines.size(), size_t(kHelpMaxLines));
            // Nothing cut off and no word broken: the lines hold the paragraph's words.
            std::string shown;
            for (const std::string& line : lines)
                shown += line + " ";
            EXPECT_EQ(Words(shown), Words(page.paragraph));
        }
        EXPECT_TRUE(file.SeekEof()) << "text after the last counted page";
    }

} // namespace
} // namespace kivrel
