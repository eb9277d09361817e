#include "ui/diskerror.h"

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
    box.frameColour = 14;
    box.x1 = 100;
    box.y1 = 100;
    box.x2 = 326;
    box.y2 = 143;
    box.texts = {
        { .x = 110, .y = 115, .colour = 4, .text = "Error " + IntToText(int32_t(code)) + "." },
        { .x = 110, .y = 126, .colour = 4, .text = DosErrorText(int(code)) + "." },
        { .x = 110, .y = 137, .colour = 1, .text = "Hit any key to continue..." },
    };
    RunBox(box);
}

} // namespace kivrel
