#include "help/help_viewer.h"

#include "help/help_file.h"
#include "help/help_lookup.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <array>
#include <utility>

namespace kivrel {

namespace {

    enum HelpChoice : int { NoChoice = 0, ChoiceNext = 1, ChoiceQuit = 2, ChoicePrev = 3 };

    constexpr int kButtonLeft = 175;
    constexpr int kButtonRight = 459;

    constexpr int kLeftArrow = 75 + 128;
    constexpr int kRightArrow = 77 + 128;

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
        box.frameColour = 12;
        box.x1 = 168;
        box.y1 = 142;
        box.x2 = 463;
        box.y2 = 225;
        box.texts = { { .x = 180, .y = 165, .colour = 4, .text = text.heading } };
        for (size_t i = 0; i < text.lines.size(); ++i)
            box.texts.push_back(
                { .x = 180, .y = 180 + 10 * int(i), .colour = 1, .text = text.lines[i] });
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

    // The three buttons from left to right: their rectangles, as hit regions, and the centres
    // of their labels. Each label is written twice at its centre: the red initial, then the
    // blue rest.
    struct HelpButtonPlaces {
        std::array<HitRegion, 3> regions;
        std::array<int, 3> labelX;
    };

    HelpButtonPlaces PlaceButtons(int left, int right, int top)
    {
        const int mid = (left + right) / 2;
        return { { MakeHitRegion(left, left + 37, top, top + 12),
                     MakeHitRegion(mid - 19, mid + 18, top, top + 12),
                     MakeHitRegion(right - 38, right, top, top + 12) },
            { left + 19, mid, right - 19 } };
    }

    void DrawHelpButtons(const HelpButtonPlaces& buttons, int top)
    {
        constexpr std::array<std::array<const char*, 2>, 3> kLabels { { { "N   ", " EXT" },
            { "Q   ", " UIT" }, { "P   ", " REV" } } };
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(CenterText, BottomText);
        for (size_t i = 0; i < buttons.regions.size(); ++i) {
            const HitRegion& r = buttons.regions[i];
            DrawButton(r.x1, r.y1, r.x2, r.y2);
            SetColor(4);
            OutTextXY(buttons.labelX[i], top + 11, kLabels[i][0]);
            SetColor(1);
            OutTextXY(buttons.labelX[i], top + 11, kLabels[i][1]);
        }
        SetTextJustify(LeftText, BottomText);
    }

    void MovePointerTo(int x, int y)
    {
        pointer.pointerX = x;
        pointer.pointerY = y;
        MouseMoveTo(x, y);
    }

    // Shows the pages from the first; answers the DOS result of a reading that failed, else 0.
    int ShowPages(TextFile& file)
    {
        int pages = 0;
        if (const int result = ReadHelpPageCount(file, pages); result != 0)
            return result;
        int page = 1;
        int focus = ChoiceNext;
        bool done = false;
        do {
            HelpPage content;
            if (const int result = ReadHelpPage(file, content); result != 0)
                return result;
            ShowHelpPage(kHelpBoxX, kHelpBoxY, kHelpTextWidth, content.paragraph, content.title,
                content.titleColour);
            int choice = NoChoice;
            while (choice == NoChoice)
                choice = HelpButtons(kButtonLeft, kButtonRight, help.helpBoxBottom - 20, focus);
            ClosePanel(kHelpBoxX, kHelpBoxY, help.helpBoxRight, help.helpBoxBottom);
            if (choice == ChoiceNext) {
                ++page;
            } else if (choice == ChoiceQuit) {
                done = true;
            } else if (const int result = SkipToPage(file, page); result != 0) {
                return result;
            }
            focus = page <= 1 ? ChoiceNext : choice;
        } while (!done && page <= pages);
        return 0;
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

void ShowHelpPage(
    int x, int y, int width, const std::string& text, const std::string& title, int titleColour)
{
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    const std::vector<std::string> lines = WrapHelpText(text, width);
    const int n = int(lines.size());
    help.helpBoxRight = x + 20 + width;
    help.helpBoxBottom = y + 10 * n + (title.empty() ? 32 : 44);

    SetColor(8);
    OpenPanel(x, y, help.helpBoxRight, help.helpBoxBottom, 7);
    if (!title.empty()) {
        // The shadow lies one pixel further right: it too stays within the text width.
        const size_t fits
            = TextWidth(title) + 1 <= width ? title.size() : FittingLength(title, width - 1);
        ShadowText(x + 10, y + 16, titleColour, 8, title.substr(0, fits));
        y += 12;
    }
    SetColor(1);
    for (int k = 1; k < n; ++k)
        DrawJustified(x + 10, y + 6 + 10 * k, width, lines[size_t(k - 1)]);
    if (n > 0)
        OutTextXY(x + 10, y + 6 + 10 * n, lines.back());
}

int HelpButtons(int left, int right, int top, int focus)
{
    const HelpButtonPlaces buttons = PlaceButtons(left, right, top);
    DrawHelpButtons(buttons, top);
    const std::array<HitRegion, 3>& regions = buttons.regions;
    auto buttonAtPointer = [&regions] {
        return HitTest(pointer.pointerX, pointer.pointerY, int(regions.size()), regions.data());
    };

    ForcedPointer forced;
    if (focus == ChoiceNext)
        MovePointerTo(left + 18, top + 5);
    else
        MovePointerTo(right - 19, top + 5);
    for (;;) {
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
        const int key = PromptKey();
        PointerHide(pointer.pointerX, pointer.pointerY);
        switch (key) {
        case 0:
        case ' ':
        case 13:
            return buttonAtPointer();
        case 'N':
            return ChoiceNext;
        case 27:
        case 'Q':
            return ChoiceQuit;
        case 'P':
            return ChoicePrev;
        case kLeftArrow:
        case kRightArrow: {
            const int button = buttonAtPointer();
            const int target = key == kLeftArrow ? (button >= 2 ? button - 1 : 0)
                                                 : (button < 3 ? button + 1 : 0);
            if (target != 0)
                MovePointerTo(regions[size_t(target - 1)].x1 + 18 + target, top + 7);
            break;
        }
        default:
            break;
        }
    }
}

int SkipToPage(TextFile& file, int& page)
{
    if (page > 1)
        --page;
    // Pages are read as they are shown: going back reads the file again from its start.
    file.Close();
    if (const int result = OpenHelpText(file, help.helpFileName); result != 0)
        return result;
    int pages = 0;
    if (const int result = ReadHelpPageCount(file, pages); result != 0)
        return result;
    for (int skipped = 1; skipped < page; ++skipped)
        if (const int result = SkipHelpPage(file); result != 0)
            return result;
    return 0;
}

void HelpCommand()
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    TextFile file;
    if (const int result = OpenHelpFile(file); result != 0) {
        FileProblemBox(result == kHelpFileDamaged ? kDamagedFile : kMissingFile);
        return;
    }
    const int result = ShowPages(file);
    file.Close();
    if (result != 0)
        FileProblemBox(kDamagedFile);
}

} // namespace kivrel
