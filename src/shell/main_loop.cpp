#include "shell/main_loop.h"

#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "editor/tool_colour_panels.h"
#include "platform/devices.h"
#include "shell/commands.h"
#include "shell/window_title.h"
#include "ui/pointer.h"

#include <utility>

namespace kivrel {

void MainLoopPass()
{
    MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
    if (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY) {
        const int region = MainRegionAt(pointer.mouseX, pointer.mouseY);
        if (region == RegionNone)
            PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY,
                OpenHandPointer);
        else if (region == RegionCanvas)
            CanvasPointerMove(RegionPointerShape(pointer.mouseX, pointer.mouseY));
        else
            PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY,
                PointingHandPointer);
    }
    pointer.pointerX = pointer.mouseX;
    pointer.pointerY = pointer.mouseY;

    // Freehand keeps plotting on every pass while the left button is held over the canvas.
    if (pointer.mouseButtons == 1
        && MainRegionAt(pointer.pointerX, pointer.pointerY) == RegionCanvas
        && editor.tool == ToolFreehand)
        FreehandPlot();

    if (pointer.mouseButtons != pointer.lastButtons) {
        if (pointer.mouseButtons == 2) {
            std::swap(editor.currentColour, editor.otherColour);
            ShowCurrentColour();
        } else if (pointer.mouseButtons > 0) {
            pointer.lastButtons = pointer.mouseButtons;
            Dispatch(CommandInput::Press(
                MainRegionAt(pointer.pointerX, pointer.pointerY), pointer.mouseButtons));
        }
        // A command that polled the mouse itself left its latest reading here.
        pointer.lastButtons = pointer.mouseButtons;
    }

    if (KeyPressed()) {
        const uint8_t code = ReadKey();
        Dispatch(code != 0 ? CommandInput::PlainKey(code) : CommandInput::ExtendedKey(ReadKey()));
    }
    UpdateWindowTitle();
}

void MainLoop()
{
    for (;;)
        MainLoopPass();
}

} // namespace kivrel
