// Feeds arbitrary bytes to the help file reader as a whole file and shows every page it reads:
// reading must end, each paragraph must stay within its limit, and drawing a page must change
// nothing outside its box, which must fit on the screen; closing the box puts the screen back.
// Skipping pages must meet the same damage that reading them meets.
#include "help/help_file.h"
#include "help/help_lookup.h"
#include "help/help_viewer.h"
#include "platform/graphics.h"
#include "ui/box.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kivrel;

namespace {

// The reader takes the file through the DOS layer, so each input is written to a file first.
std::string inputPath;
std::vector<uint8_t> screenBefore;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void SetUp()
{
    inputPath = "/tmp/kivrel-fuzz-help-" + std::to_string(getpid()) + ".hlp";
    int driver = EGA;
    int mode = EGAHi;
    InitGraph(driver, mode, "");
    Check(GraphResult() == grOk);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            PutPixel(x, y, (x * 7 + y * 3) % 16);
    screenBefore.assign(PagePixels(0), PagePixels(0) + kPageBytes);
}

void ShowAndClose(const HelpPage& page)
{
    const Box box = HelpPageBox(
        kHelpBoxX, kHelpBoxY, kHelpTextWidth, page.paragraph, page.title, page.titleColour);
    Check(box.x2 < kScreenWidth && box.y2 < kScreenHeight);
    ShowBox(box);
    const uint8_t* shown = PagePixels(0);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inBox = x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
            if (!inBox)
                Check(shown[y * kScreenWidth + x]
                    == screenBefore[size_t(y) * kScreenWidth + size_t(x)]);
        }
    TakeBoxAway(box);
    Check(std::memcmp(PagePixels(0), screenBefore.data(), screenBefore.size()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUp(), true);
    (void)ready;
    FILE* out = std::fopen(inputPath.c_str(), "wb");
    Check(out != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, out) == size);
    Check(std::fclose(out) == 0);

    // Pages as the viewer reads them; a few are enough to reach every state of the reader.
    constexpr int kMaxPages = 40;
    TextFile file;
    Check(OpenHelpText(file, inputPath).Ok());
    int pages = 0;
    DosResult readResult = ReadHelpPageCount(file, pages);
    int pagesRead = 0;
    for (; readResult.Ok() && pagesRead < std::min(pages, kMaxPages); ++pagesRead) {
        HelpPage page;
        readResult = ReadHelpPage(file, page);
        if (readResult.Failed())
            break;
        Check(page.paragraph.size() < size_t(kHelpParagraphLimit));
        Check(page.titleColour >= 0 && page.titleColour < 16);
        ShowAndClose(page);
    }

    // Skipping the same pages meets the same end.
    TextFile again;
    Check(OpenHelpText(again, inputPath).Ok());
    DosResult skipResult = ReadHelpPageCount(again, pages);
    for (int i = 0; skipResult.Ok() && i < pagesRead; ++i)
        skipResult = SkipHelpPage(again);
    if (readResult.Failed() && pagesRead < kMaxPages) {
        if (skipResult.Ok())
            skipResult = SkipHelpPage(again);
        Check(skipResult == readResult);
    } else if (readResult.Ok()) {
        Check(skipResult.Ok());
    }
    std::remove(inputPath.c_str());
    return 0;
}
