#include "help/about.h"

#include "platform/graphics.h"
#include "ui/boxes.h"
#include "ui/panels.h"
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
    PointerHide(pointer.pointerX, pointer.pointerY);
    SetColor(8);
    OpenPanel(100, 42, 394, 200, 7);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);

    SetColor(5);
    for (size_t i = 0; i + 1 < kParagraph.size(); ++i)
        DrawJustified(kParagraphX, 65 + 10 * int(i), kParagraphWidth, kParagraph[i]);
    OutTextXY(kParagraphX, 95, kParagraph.back());

    SetColor(6);
    OutTextXY(120, 115, "Written by:");

    SetColor(1);
    SetTextJustify(CenterText, BottomText);
    for (size_t i = 0; i < kAuthorLines.size(); ++i)
        OutTextXY(kAuthorCentreX, 135 + 10 * int(i), kAuthorLines[i]);
    SetTextJustify(LeftText, BottomText);

    SetColor(2);
    OutTextXY(111, 175, kLicenceLine);

    OkButton(247, 180);
    pointer.pointerX = 247;
    pointer.pointerY = 186;
    MouseMoveTo(247, 186);
    PointerShow(247, 186, PointingHandPointer);
    WaitInput(PointingHandPointer);
    PointerHide(pointer.pointerX, pointer.pointerY);
    ClosePanel(100, 42, 394, 200);
    PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
}

} // namespace kivrel
