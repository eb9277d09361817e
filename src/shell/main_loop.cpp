#include "shell/main_loop.h"

#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "editor/selection.h"
#include "editor/tool_colour_panels.h"
#include "platform/devices.h"
#include "shell/commands.h"
#include "shell/dropped_file.h"
#include "shell/window_title.h"
#include "ui/pointer.h"

#include <utility>

namespace kivrel {

namespace {

    // A freehand stroke is one step of the history from its press to its release.
    bool strokeOpen = false;

    bool FreehandHeld() { return pointer.mouseButtons == 1 && editor.tool == ToolFreehand; }

} // namespace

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
        && editor.tool == ToolFreehand) {
        HideSelectionBand();
        FreehandPlot();
        strokeOpen = true;
    } else {
        EndFreehandStroke();
    }

    if (pointer.mouseButtons != pointer.lastButtons) {
        if (pointer.mouseButtons == 2) {
            std::swap(editor.currentColour, editor.otherColour);
            ShowCurrentColour();
        } else if (pointer.mouseButtons > 0) {
            pointer.lastButtons = pointer.mouseButtons;
            HideSelectionBand();
            Dispatch(CommandInput::Press(
                MainRegionAt(pointer.pointerX, pointer.pointerY), pointer.mouseButtons));
            // Every command's change is a step of its own; a press that begins a freehand
            // stroke is recorded with the stroke, at its release.
            if (FreehandHeld())
                strokeOpen = true;
            else
                RecordTileStep();
        }
        // A command that polled the mouse itself left its latest reading here.
        pointer.lastButtons = pointer.mouseButtons;
    }

    if (KeyPressed()) {
        const uint8_t code = ReadKey();
        // A key during a stroke ends the stroke's step so far: its own change is a step apart.
        if (strokeOpen)
            RecordTileStep();
        HideSelectionBand();
        Dispatch(code != 0 ? CommandInput::PlainKey(code) : CommandInput::ExtendedKey(ReadKey()));
        RecordTileStep();
    }
    if (strokeOpen && !FreehandHeld()) {
        RecordTileStep();
        strokeOpen = false;
    } else if (strokeOpen) {
        // Journaled as it goes, so that a crash while drawing loses at most this pass's plots.
        RecordStrokeSoFar();
    }
    // A file dropped on the window is taken here only, between commands and strokes: a drop
    // while a box or dialog is open waits for the main screen.
    if (!strokeOpen && DroppedFilesWaiting() > 0)
        HideSelectionBand();
    if (!strokeOpen && OpenDroppedFile())
        RecordTileStep();
    // The selection's band is back once nothing draws any more; a changed tile has ended it.
    if (!strokeOpen)
        ShowSelectionBand();
    UpdateWindowTitle();
}

void MainLoop()
{
    strokeOpen = false;
    for (;;)
        MainLoopPass();
}

} // namespace kivrel
