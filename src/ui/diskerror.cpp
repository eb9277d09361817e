#include "ui/diskerror.h"

#include "platform/colours.h"
#include "platform/devices.h"
#include "ui/box.h"
#include "ui/panels.h"

namespace kivrel {

void DiskErrorBox(unsigned code)
{
    code &= 0xFFFF;
    Box box;
    box.waits = Box::Waits::AnyKey;
    box.inBoxSlot = true;
    box.frameColour = Yellow;
    box.x1 = 100;
    box.y1 = 100;
    box.x2 = 326;
    box.y2 = 143;
    box.texts = {
        { .x = 110, .y = 115, .colour = Red, .text = "Error " + IntToText(int32_t(code)) + "." },
        { .x = 110, .y = 126, .colour = Red, .text = DosErrorText(int(code)) + "." },
        { .x = 110, .y = 137, .colour = Blue, .text = "Hit any key to continue..." },
    };
    RunBox(box);
}

} // namespace kivrel
