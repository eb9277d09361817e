#include "help/about.h"

#include "platform/colours.h"
#include "ui/box.h"
#include "ui/pointer.h"

#include <array>

namespace kivrel {

namespace {

    // Three lines spread to the paragraph's width, and a last one that is not.
    constexpr std::array<const char*, 4> kParagraph { "Kivrel was written in C++ with",
        "SDL2 and runs in a 640 x 350,", "16-colour window. It requires",
        "Vornap or Quondel 3.3 or later." };
    constexpr int kParagraphX = 115;
    constexpr int kParagraphWidth = 264;

    // Centred on x = 247 under "Written by:".
    constexpr std::array<const char*, 3> kAuthorLines { "The Kivrel project", KIVREL_HOMEPAGE,
        "(C) " KIVREL_YEAR ", MIT licence" };
    constexpr int kAuthorCentreX = 247;

    // What the licence gives everyone, in the box's width from x = 111.
    constexpr const char* kLicenceLine = "Free to use, copy, change, share.";

} // namespace

std::vector<std::string> AboutBoxLines()
{
    std::vector<std::string> lines(kParagraph.begin(), kParagraph.end());
    lines.emplace_back("Written by:");
    lines.insert(lines.end(), kAuthorLines.begin(), kAuthorLines.end());
    lines.emplace_back(kLicenceLine);
    return lines;
}

void AboutCommand()
{
    Box box;
    box.waits = Box::Waits::AnyInput;
    box.x1 = 100;
    box.y1 = 42;
    box.x2 = 394;
    box.y2 = 200;
    for (size_t i = 0; i + 1 < kParagraph.size(); ++i)
        box.texts.push_back({ .x = kParagraphX,
            .y = 65 + 10 * int(i),
            .colour = Magenta,
            .text = kParagraph[i],
            .centred = false,
            .shadow = -1,
            .spreadWidth = kParagraphWidth });
    box.texts.push_back(
        { .x = kParagraphX, .y = 95, .colour = Magenta, .text = kParagraph.back() });
    box.texts.push_back({ .x = 120, .y = 115, .colour = Brown, .text = "Written by:" });
    for (size_t i = 0; i < kAuthorLines.size(); ++i)
        box.texts.push_back({ .x = kAuthorCentreX,
            .y = 135 + 10 * int(i),
            .colour = Blue,
            .text = kAuthorLines[i],
            .centred = true });
    box.texts.push_back({ .x = 111, .y = 175, .colour = DarkGreen, .text = kLicenceLine });
    // Any key or press closes it; the button only shows how.
    box.buttons = { OkButtonAt(247, 180, 1) };
    box.pointerX = 247;
    box.pointerY = 186;

    const PointerHidden hidden(PointingHandPointer);
    RunBox(box);
}

} // namespace kivrel
