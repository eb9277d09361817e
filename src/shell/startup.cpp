#include "shell/startup.h"

#include "editor/canvas.h"
#include "editor/clipboard_commands.h"
#include "editor/cursor.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/new_tile.h"
#include "editor/selection.h"
#include "editor/tool_colour_panels.h"
#include "filedialog/file_list.h"
#include "help/help_lookup.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "shell/board_view.h"
#include "shell/crash_recovery.h"
#include "shell/main_loop.h"
#include "shell/main_screen.h"
#include "shell/tileset_commands.h"
#include "shell/user_keys.h"
#include "shell/window_title.h"
#include "tileset/palette.h"
#include "ui/boxes.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <cstdio>

namespace kivrel {

ShellState shell;

void ResetShellState() { shell = ShellState {}; }

namespace {

    ExitProc previousExitProc = nullptr;

    void StartGraphics()
    {
        previousExitProc = GetExitProc();
        SetExitProc(ExitProcedure);
        int driver = EGA;
        int mode = EGAHi;
        InitGraph(driver, mode, "");
        const int result = GraphResult();
        if (result != grOk) {
            std::printf("Cannot initialize graphics, error #%2d\n%s\n", result,
                GraphErrorMsg(result).c_str());
            std::fflush(stdout);
            Halt(1);
        }
    }

} // namespace

void TitleScreen()
{
    SetTextStyle(TriplexFont, HorizDir, 8);
    SetTextJustify(CenterText, CenterText);
    // Drawn from the back to the front so the title looks extruded down and to the left.
    SetColor(DarkGrey);
    OutTextXY(314, 106, "Kivrel");
    OutTextXY(315, 105, "Kivrel");
    SetColor(LightGrey);
    OutTextXY(316, 104, "Kivrel");
    OutTextXY(317, 103, "Kivrel");
    SetColor(White);
    for (int y = 102; y >= 100; --y)
        for (int x = 318; x <= 320; ++x)
            OutTextXY(x, y, "Kivrel");

    SetTextStyle(TriplexFont, HorizDir, 2);
    SetColor(Blue);
    OutTextXY(319, 159, "Tile Editor for Quondel or Vornap");
    SetColor(Cyan);
    OutTextXY(320, 158, "Tile Editor for Quondel or Vornap");

    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(Yellow);
    OutTextXY(360, 193, "Made by the Kivrel team, 2026");
}

void ExitProcedure()
{
    // Let the rest of the chain run after this one.
    SetExitProc(previousExitProc);
    CloseGraph();
    Guard(ChDir(StartDirectory()));
}

void ResetProgramState()
{
    ResetEditorState();
    ResetEditHistory();
    ResetCursorState();
    ResetSelectionState();
    ResetClipboardState();
    ResetPointerState();
    ResetSaveSlots();
    ResetShellState();
    ResetPaletteTable();
    ResetHelpState();
    ResetFileDialogState();
    ResetBoardViewState();
    previousExitProc = nullptr;
}

void KivrelMain()
{
    // A run in the same process as an earlier one (the tests) starts from the defaults too.
    ResetProgramState();
    SetStartDirectory(GetDir());
    editor.otherColour = White;
    editor.snapCursor = true;

    StartGraphics();
    SetupPalette();
    TitleScreen();

    if (MouseReset() == -1) {
        MouseLimit(0, kPointerMaxX, 0, kPointerMaxY);
        MouseMoveTo(0, 0);
    }
    pointer.pointerX = 0;
    pointer.pointerY = 0;
    pointer.lastButtons = 0;
    WaitInput(0);
    // Closing the window on the title screen ends the title like any key, and then asks the
    // quit question of the main screen.
    if (TakeCloseRequest() && KeyboardBufferEmpty())
        KeyboardCloseRequest();

    ClearDevice();
    editor.cursorX = 0;
    editor.cursorY = 0;
    DrawMainScreen();

    pointer.pointerX = kPointerStartX;
    pointer.pointerY = kPointerStartY;
    pointer.lastButtons = 0;
    MouseMoveTo(kPointerStartX, kPointerStartY);
    AllocatePointerSave();
    PointerShow(kPointerStartX, kPointerStartY, OpenHandPointer);

    NewTile();
    SelectTool(ToolFreehand);
    editor.currentColour = Black;
    ShowCurrentColour();

    ReadCommandLineSet();
    StartEditHistory();
    // The title names the set in the grid before any question about a crashed tile is asked.
    UpdateWindowTitle();
    OfferLeftJournals();
    ReportUserKeyProblems();

    MainLoop();
}

} // namespace kivrel
