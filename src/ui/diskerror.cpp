#include "ui/diskerror.h"

#include "platform/devices.h"
#include "platform/graphics.h"
#include "ui/panels.h"

#include <string>

namespace kivrel {

namespace {

    constexpr int kLeft = 100, kTop = 100, kRight = 326, kBottom = 143;

} // namespace

void DiskErrorBox(unsigned code)
{
    code &= 0xFFFF;
    const std::string text = DosErrorText(static_cast<int>(code));

    SetTextStyle(DefaultFont, HorizDir, 1);
    SetColor(14);
    OpenBox(kLeft, kTop, kRight, kBottom, 7);
    SetColor(4);
    SetTextJustify(LeftText, BottomText);
    OutTextXY(110, 115, "Error " + IntToText(static_cast<int32_t>(code)) + ".");
    OutTextXY(110, 126, text + ".");
    SetColor(1);
    OutTextXY(110, 137, "Hit any key to continue...");

    // The whole key: an extended key leaves no scan code behind for the caller.
    if (ReadKey() == 0)
        ReadKey();

    CloseBox(kLeft, kTop, kRight, kBottom);
}

} // namespace kivrel
