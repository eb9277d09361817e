#include "help/help_viewer.h"

#include "help/help_file.h"
#include "help/help_lookup.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "ui/box.h"
#include "ui/pointer.h"

#include <array>
#include <utility>

namespace kivrel {

namespace {

    enum HelpChoice : int { NoChoice = 0, ChoiceNext = 1, ChoiceQuit = 2, ChoicePrev = 3 };

    constexpr int kButtonLeft = 175;
    constexpr int kButtonRight = 459;

    // The box that ends the help when the file is missing or cannot be read.
    struct FileProblemText {
        const char* heading;
        std::array<const char*, 3> lines;
    };
    constexpr FileProblemText kMissingFile { "ERROR:  HELP FILE MISSING",
        { "You must have the help data file", "(KIVREL.HLP file) in the current",
            "directory to use help" } };
    constexpr FileProblemText kDamagedFile { "ERROR:  HELP FILE DAMAGED",
        { "The help data file could not be", "read (KIVREL.HLP file). Install",
            "a good copy to use help" } };

    void FileProblemBox(const FileProblemText& text)
    {
        Box box;
        box.waits = Box::Waits::AnyInput;
        box.frameColour = BrightRed;
        box.x1 = 168;
        box.y1 = 142;
        box.x2 = 463;
        box.y2 = 225;
        box.texts = { { .x = 180, .y = 165, .colour = Red, .text = text.heading } };
        for (size_t i = 0; i < text.lines.size(); ++i)
            box.texts.push_back(
                { .x = 180, .y = 180 + 10 * int(i), .colour = Blue, .text = text.lines[i] });
        box.buttons = { OkButtonAt(307, 204, 1) };
        box.pointerX = 307;
        box.pointerY = 210;
        RunBox(box);
    }

    // The longest start of `text` no wider than `width`; at least one character, so that the
    // wrap always goes on.
    size_t FittingLength(const std::string& text, int width)
    {
        size_t length = 1;
        while (length < text.size() && TextWidth(text.substr(0, length + 1)) <= width)
            ++length;
        return length;
    }

    // The three buttons along the bottom of a page's box, each label written twice at its
    // centre: the red initial, then the blue rest. The pointer starts on NEXT when focus is
    // ChoiceNext and on PREV otherwise, drawn also without a mouse; the arrows step from button
    // to button. The mouse wheel turns the pages: towards the user NEXT when `wheelNext`, away
    // from the user PREV when `wheelPrev`; otherwise it does nothing.
    void AddHelpButtons(Box& box, int focus, bool wheelNext, bool wheelPrev)
    {
        const int left = kButtonLeft, right = kButtonRight, top = box.y2 - 20;
        const int mid = (left + right) / 2;
        box.buttons = {
            LetteredButtonAt(left, left + 37, top, left + 19, "N   ", " EXT", ChoiceNext, false),
            LetteredButtonAt(mid - 19, mid + 18, top, mid, "Q   ", " UIT", ChoiceQuit, false),
            LetteredButtonAt(right - 38, right, top, right - 19, "P   ", " REV", ChoicePrev, false)
        };
        const char* keys = "NQP";
        for (size_t i = 0; i < box.buttons.size(); ++i) {
            BoxButton& button = box.buttons[i];
            button.keys = std::string(1, keys[i]);
            button.homeX = button.drawn.x1 + 18 + int(i) + 1;
            button.homeY = top + 7;
        }
        box.arrows = Box::Arrows::Step;
        box.escAnswer = ChoiceQuit;
        box.wheelDown = wheelNext ? ChoiceNext : 0;
        box.wheelUp = wheelPrev ? ChoicePrev : 0;
        box.forcePointer = true;
        box.pointerX = focus == ChoiceNext ? left + 18 : right - 19;
        box.pointerY = top + 5;
    }

    // Shows the pages from the first; answers the DOS result of a reading that failed, else 0.
    DosResult ShowPages(TextFile& file)
    {
        int pages = 0;
        if (const DosResult result = ReadHelpPageCount(file, pages); result.Failed())
            return result;
        int page = 1;
        int focus = ChoiceNext;
        bool done = false;
        do {
            HelpPage content;
            if (const DosResult result = ReadHelpPage(file, content); result.Failed())
                return result;
            Box box = HelpPageBox(kHelpBoxX, kHelpBoxY, kHelpTextWidth, content.paragraph,
                content.title, content.titleColour);
            // The wheel turns the pages but never past either end: the last page stays until
            // NEXT or QUIT closes the help.
            const bool wheelNext = page < pages;
            const bool wheelPrev = page > 1;
            AddHelpButtons(box, focus, wheelNext, wheelPrev);
            ShowBox(box);
            int choice = NoChoice;
            while (choice == NoChoice)
                choice = WaitInBox(box).answer;
            TakeBoxAway(box);
            if (choice == ChoiceNext) {
                ++page;
            } else if (choice == ChoiceQuit) {
                done = true;
            } else if (const DosResult result = SkipToPage(file, page); result.Failed()) {
                return result;
            }
            focus = page <= 1 ? ChoiceNext : choice;
        } while (!done && page <= pages);
        return kDosOk;
    }

} // namespace

std::vector<std::string> WrapHelpText(const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size() && int(lines.size()) < kHelpMaxLines) {
        const size_t wordStart = text.find_first_not_of(' ', i);
        if (wordStart == std::string::npos)
            break;
        size_t wordEnd = text.find(' ', wordStart);
        if (wordEnd == std::string::npos)
            wordEnd = text.size();
        // The blanks before the word stay inside a line and go at a break.
        std::string longer = line;
        if (!line.empty())
            longer.append(text, i, wordStart - i);
        longer.append(text, wordStart, wordEnd - wordStart);
        if (TextWidth(longer) <= width) {
            line = std::move(longer);
            i = wordEnd;
        } else if (!line.empty()) {
            lines.push_back(line);
            line.clear();
            i = wordStart;
        } else {
            // A word wider than a whole line: as much of it as fits, the rest on the next.
            const size_t length = FittingLength(text.substr(wordStart, wordEnd - wordStart), width);
            lines.push_back(text.substr(wordStart, length));
            i = wordStart + length;
        }
    }
    if (!line.empty() && int(lines.size()) < kHelpMaxLines)
        lines.push_back(line);
    return lines;
}

Box HelpPageBox(
    int x, int y, int width, const std::string& text, const std::string& title, int titleColour)
{
    // The lines are measured in the font the box writes them in.
    SetTextStyle(DefaultFont, HorizDir, 1);
    const std::vector<std::string> lines = WrapHelpText(text, width);
    const int n = int(lines.size());
    Box box;
    box.x1 = x;
    box.y1 = y;
    box.x2 = x + 20 + width;
    box.y2 = y + 10 * n + (title.empty() ? 32 : 44);
    if (!title.empty()) {
        // The shadow lies one pixel further right: it too stays within the text width.
        const size_t fits
            = TextWidth(title) + 1 <= width ? title.size() : FittingLength(title, width - 1);
        box.texts.push_back({ .x = x + 10,
            .y = y + 16,
            .colour = titleColour,
            .text = title.substr(0, fits),
            .shadow = DarkGrey });
        y += 12;
    }
    for (int k = 1; k < n; ++k)
        box.texts.push_back({ .x = x + 10,
            .y = y + 6 + 10 * k,
            .colour = Blue,
            .text = lines[size_t(k - 1)],
            .spreadWidth = width });
    if (n > 0)
        box.texts.push_back(
            { .x = x + 10, .y = y + 6 + 10 * n, .colour = Blue, .text = lines.back() });
    return box;
}

DosResult SkipToPage(TextFile& file, int& page)
{
    if (page > 1)
        --page;
    // Pages are read as they are shown: going back reads the file again from its start. Only
    // read, the file loses nothing by its close.
    static_cast<void>(file.Close());
    if (const DosResult result = OpenHelpText(file, help.helpFileName); result.Failed())
        return result;
    int pages = 0;
    if (const DosResult result = ReadHelpPageCount(file, pages); result.Failed())
        return result;
    for (int skipped = 1; skipped < page; ++skipped)
        if (const DosResult result = SkipHelpPage(file); result.Failed())
            return result;
    return kDosOk;
}

void HelpCommand()
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    TextFile file;
    if (const DosResult result = OpenHelpFile(file); result.Failed()) {
        FileProblemBox(result == kHelpFileDamaged ? kDamagedFile : kMissingFile);
        return;
    }
    const DosResult result = ShowPages(file);
    // Only read: the close can lose nothing.
    static_cast<void>(file.Close());
    if (result.Failed())
        FileProblemBox(kDamagedFile);
}

} // namespace kivrel
