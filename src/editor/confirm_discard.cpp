#include "editor/confirm_discard.h"

#include "editor/editor_state.h"
#include "platform/graphics.h"
#include "ui/boxes.h"
#include "ui/panels.h"
#include "ui/pointer.h"

namespace kivrel {

namespace {

    constexpr int kLeft = 40, kTop = 82, kRight = 242, kBottom = 132;
    constexpr int kButtonsY = 114;
    constexpr int kCancelX = 50; // Cancel covers x 50 to 105
    constexpr int kOkCentreX = 221; // OK covers x 210 to 232
    // Where the pointer stands over each button.
    constexpr int kOverOkX = 221, kOverCancelX = 77, kOverY = 120;
    // A click, Enter or Space goes on only inside this rectangle round OK.
    constexpr HitRegion kOkArea = MakeHitRegion(210, 232, 110, 124);

    constexpr int kLeftArrow = 75 + 128;
    constexpr int kRightArrow = 77 + 128;

    void PutPointer(int x)
    {
        PointerHide(pointer.pointerX, pointer.pointerY);
        pointer.pointerX = x;
        pointer.pointerY = kOverY;
        MouseMoveTo(x, kOverY);
        PointerShow(x, kOverY, PointingHandPointer);
    }

    bool PointerOnOk() { return HitTest(pointer.pointerX, pointer.pointerY, 1, &kOkArea) == 1; }

} // namespace

bool ConfirmDiscard()
{
    if (!editor.tileDirty)
        return false;
    SetColor(8);
    OpenPanel(kLeft, kTop, kRight, kBottom, 7);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(4);
    OutTextXY(50, 97, "Current tile not saved.");
    OutTextXY(50, 107, "Continue anyway?");
    CancelButton(kCancelX, kButtonsY);
    OkButton(kOkCentreX, kButtonsY);

    int k;
    {
        // Without a mouse the pointer is the marker the arrows move.
        const ForcedPointer forced;
        pointer.pointerX = kOverOkX;
        pointer.pointerY = kOverY;
        MouseMoveTo(kOverOkX, kOverY);
        PointerShow(kOverOkX, kOverY, PointingHandPointer);
        for (;;) {
            k = PromptKey();
            if (k == kRightArrow)
                PutPointer(kOverOkX);
            else if (k == kLeftArrow)
                PutPointer(kOverCancelX);
            if (k == 0 || k == 13 || k == 27 || k == ' ' || k == 'O' || k == 'Y')
                break;
        }
        PointerHide(pointer.pointerX, pointer.pointerY);
    }
    ClosePanel(kLeft, kTop, kRight, kBottom);
    if (k == 0)
        WaitClosingPress();

    const bool goOn = k == 'O' || k == 'Y' || ((k == 0 || k == 13 || k == ' ') && PointerOnOk());
    return !goOn;
}

} // namespace kivrel
