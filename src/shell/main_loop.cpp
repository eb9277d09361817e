#include "shell/main_loop.h"

#include "editor/canvas.h"
#include "editor/canvas_click.h"
#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "platform/devices.h"
#include "shell/shell_commands.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <array>
#include <cstdint>
#include <utility>

namespace kivrel {

namespace {

    // Set by the Q key's command when the user confirmed; the loop then ends.
    bool quitByKey = false;

    // --- Commands of the tables ---------------------------------------------------------------

    void QuitFromLoop()
    {
        if (ConfirmQuit())
            Halt(0);
    }

    void QuitByKey() { quitByKey = ConfirmQuit(); }

    void ClearTile()
    {
        if (ConfirmClear())
            NewTile();
    }

    void ToggleSnap() { editor.snapCursor = !editor.snapCursor; }
    void ToggleMirrorLeftRight() { editor.mirrorLeftRight = !editor.mirrorLeftRight; }
    void ToggleMirrorTopBottom() { editor.mirrorTopBottom = !editor.mirrorTopBottom; }

    void PressOnNothing(int) { Delay(1); }
    void PressOnPalette(int) { PickPaletteColour(); }
    void PressOnCanvas(int) { CanvasClick(); }
    void PressOnQuit(int) { QuitFromLoop(); }
    void PressOnToolButton(int region) { SelectTool(region - 8); }

    // --- Regions: a press of any buttons but the right one alone --------------------------------

    struct RegionRow {
        int region;
        void (*command)(int region);
    };

    constexpr std::array<RegionRow, 13> kRegionTable = { {
        { RegionNone, PressOnNothing },
        { RegionPalette, PressOnPalette },
        { RegionCanvas, PressOnCanvas },
        { RegionQuit, PressOnQuit },
        { 9, PressOnToolButton },
        { 10, PressOnToolButton },
        { 11, PressOnToolButton },
        { 12, PressOnToolButton },
        { 13, PressOnToolButton },
        { 14, PressOnToolButton },
        { 15, PressOnToolButton },
        { 16, PressOnToolButton },
        { 17, PressOnToolButton },
    } };

    // --- Plain keys, after upper-casing ----------------------------------------------------------

    struct KeyRow {
        uint8_t key;
        void (*command)();
    };

    // A colour key: "0".."9" and "A".."F" choose colours 0..15.
    int ColourOfKey(uint8_t key) { return key <= '9' ? key - '0' : key - 'A' + 10; }
    bool IsColourKey(uint8_t key)
    {
        return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F');
    }

    uint8_t keyRead = 0; // the plain key being dispatched, for the commands that share a row shape
    void ChooseColourOfKey() { editor.currentColour = ColourOfKey(keyRead); }

    constexpr std::array<KeyRow, 21> kPlainKeyTable = { {
        { '0', ChooseColourOfKey },
        { '1', ChooseColourOfKey },
        { '2', ChooseColourOfKey },
        { '3', ChooseColourOfKey },
        { '4', ChooseColourOfKey },
        { '5', ChooseColourOfKey },
        { '6', ChooseColourOfKey },
        { '7', ChooseColourOfKey },
        { '8', ChooseColourOfKey },
        { '9', ChooseColourOfKey },
        { 'A', ChooseColourOfKey },
        { 'B', ChooseColourOfKey },
        { 'C', ChooseColourOfKey },
        { 'D', ChooseColourOfKey },
        { 'E', ChooseColourOfKey },
        { 'F', ChooseColourOfKey },
        { ' ', PlotAndRepeat },
        { '#', ToggleSnap },
        { 'M', ToggleMirrorLeftRight },
        { 'Q', QuitByKey },
        { 'X', ClearTile },
    } };

    // --- Extended keys, by scan code -------------------------------------------------------------

    void CursorMoveOfLastKey() { MoveCursorByKey(cursor.lastScanCode); }

    constexpr std::array<KeyRow, 18> kExtendedKeyTable = { {
        { 68, QuitFromLoop }, // F10
        { 16, QuitFromLoop }, // Alt-Q
        { 50, ToggleMirrorTopBottom }, // Alt-M
        { 71, CursorMoveOfLastKey }, // Home
        { 72, CursorMoveOfLastKey }, // Up
        { 73, CursorMoveOfLastKey }, // PgUp
        { 75, CursorMoveOfLastKey }, // Left
        { 76, CursorMoveOfLastKey }, // keypad 5
        { 77, CursorMoveOfLastKey }, // Right
        { 79, CursorMoveOfLastKey }, // End
        { 80, CursorMoveOfLastKey }, // Down
        { 81, CursorMoveOfLastKey }, // PgDn
        { 115, CursorMoveOfLastKey }, // Ctrl-Left
        { 116, CursorMoveOfLastKey }, // Ctrl-Right
        { 117, CursorMoveOfLastKey }, // Ctrl-End
        { 118, CursorMoveOfLastKey }, // Ctrl-PgDn
        { 119, CursorMoveOfLastKey }, // Ctrl-Home
        { 132, CursorMoveOfLastKey }, // Ctrl-PgUp
    } };

    template <size_t N> bool RunKey(const std::array<KeyRow, N>& table, uint8_t key)
    {
        for (const auto& row : table) {
            if (row.key == key) {
                row.command();
                return true;
            }
        }
        return false;
    }

    void RunRegionCommand(int region)
    {
        for (const auto& row : kRegionTable) {
            if (row.region == region) {
                row.command(region);
                return;
            }
        }
    }

    // Answers the plain key read, upper-cased, or 0 when none or an extended key was read.
    uint8_t HandleKey()
    {
        const uint8_t code = ReadKey();
        if (code == 0) {
            const uint8_t scanCode = ReadKey();
            cursor.lastScanCode = scanCode;
            if (!RunKey(kExtendedKeyTable, scanCode))
                Beep();
            return 0;
        }
        const auto key = static_cast<uint8_t>(code >= 'a' && code <= 'z' ? code - 32 : code);
        keyRead = key;
        // Choosing a colour by key keeps the old one as the other colour.
        if (IsColourKey(key))
            editor.otherColour = editor.currentColour;
        if (!RunKey(kPlainKeyTable, key))
            Beep();
        if (IsColourKey(key))
            ShowCurrentColour();
        return key;
    }

} // namespace

bool MainLoopPass()
{
    MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
    if (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY) {
        const int region = MainRegionAt(pointer.mouseX, pointer.mouseY);
        if (region == RegionNone)
            PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, 1);
        else if (region == RegionCanvas)
            CanvasPointerMove(RegionPointerShape(pointer.mouseX, pointer.mouseY));
        else
            PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, 2);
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
            RunRegionCommand(MainRegionAt(pointer.pointerX, pointer.pointerY));
        }
        // A command that polled the mouse itself left its latest reading here.
        pointer.lastButtons = pointer.mouseButtons;
    }

    if (KeyPressed()) {
        quitByKey = false;
        const uint8_t key = HandleKey();
        if (key == 'Q' && quitByKey)
            return false;
    }
    return true;
}

void MainLoop()
{
    quitByKey = false;
    while (MainLoopPass()) { }
}

} // namespace kivrel
