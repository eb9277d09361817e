#include "shell/shell_commands.h"

#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "platform/graphics.h"
#include "tileset/palette.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

namespace kivrel {

std::string ColourLabel(int colour)
{
    return std::string(1, static_cast<char>(colour <= 9 ? '0' + colour : 55 + colour));
}

void SelectTool(int tool)
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    for (int i = 1; i <= 9; ++i) {
        const int left = 10 + 25 * (i - 1);
        const int right = left + 23;
        // Raised: white outline, dark grey right and bottom edges; pressed: the other way round.
        const bool pressed = i == tool;
        SetColor(pressed ? 8 : 15);
        Rectangle(left, 250, right, 274);
        SetColor(pressed ? 15 : 8);
        Line(right, 250, right, 274);
        Line(left, 274, right, 274);
    }
    editor.tool = tool;
    PointerShowForRegion();
}

void PickPaletteColour()
{
    editor.otherColour = editor.currentColour;
    editor.currentColour = (pointer.pointerY - 25) / 14;
    ShowCurrentColour();
}

void ShowCurrentColour()
{
    const bool wasDrawn = pointer.pointerDrawn;
    if (wasDrawn)
        PointerHide(pointer.pointerX, pointer.pointerY);
    SetFillStyle(SolidFill, 0);
    Bar(275, 256, 331, 264);
    // A colour that shows as black would not show on the black bar.
    const int colour = editor.currentColour;
    SetColor(PaletteTable[static_cast<size_t>(colour)] == 0 ? 7 : colour);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    OutTextXY(275, 264, "Color=" + ColourLabel(colour));
    if (wasDrawn)
        PointerShowForRegion();
}

namespace {

    bool AskWithForcedPointer(int x, int y, const std::string& question)
    {
        const std::string text = editor.tileDirty ? "Tile not saved!\r" + question : question;
        ForcedPointer bracket;
        return ConfirmBox(x, y, text);
    }

} // namespace

bool ConfirmQuit() { return AskWithForcedPointer(356, 12, "Confirm quit?"); }

bool ConfirmClear() { return AskWithForcedPointer(240, 100, "Confirm clear?"); }

} // namespace kivrel
