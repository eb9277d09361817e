// The machine the picture import tests start from: the main screen drawn, the mouse at a place
// of the test's choosing, and a blank new tile in the editor.
#pragma once

#include "editor/editor_fixture.h"
#include "editor/new_tile.h"
#include "editor/tool_colour_panels.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "shell/main_screen.h"
#include "shell/startup.h"
#include "tileset/palette.h"
#include "ui/pointer.h"

namespace kivrel::testing {

// Answers the blank tile.
inline Tile StartImportScreen(int pointerX, int pointerY)
{
    ResetProgramState();
    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
    SetupPalette();
    DrawMainScreen();
    if (MouseReset() == -1) {
        MouseLimit(0, kPointerMaxX, 0, kPointerMaxY);
        MouseMoveTo(pointerX, pointerY);
    }
    pointer.pointerX = pointerX;
    pointer.pointerY = pointerY;
    AllocatePointerSave();
    NewTile();
    return ReadTile();
}

} // namespace kivrel::testing
