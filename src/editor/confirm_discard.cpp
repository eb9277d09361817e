#include "editor/confirm_discard.h"

#include "editor/editor_state.h"
#include "platform/colours.h"
#include "ui/box.h"

namespace kivrel {

namespace {

    enum Answer : int { GoOn = 1, Stop = 2 };

} // namespace

bool ConfirmDiscard()
{
    if (!editor.tileDirty)
        return false;
    Box box;
    box.x1 = 40;
    box.y1 = 82;
    box.x2 = 242;
    box.y2 = 132;
    box.texts = { { .x = 50, .y = 97, .colour = Red, .text = "Current tile not saved." },
        { .x = 50, .y = 107, .colour = Red, .text = "Continue anyway?" } };
    // A click, Enter or Space goes on only inside a rectangle 4 pixels above OK.
    BoxButton cancel = CancelButtonAt(50, 114, Stop);
    cancel.reach = { .left = 0, .right = 2, .top = -4, .bottom = -2 };
    BoxButton ok = OkButtonAt(221, 114, GoOn);
    ok.reach = { .left = 0, .right = 0, .top = -4, .bottom = -2 };
    ok.keys = "OY";
    box.buttons = { cancel, ok };
    box.pointerX = ok.homeX;
    box.pointerY = ok.homeY;
    // Without a mouse the pointer is the marker the arrows move.
    box.forcePointer = true;
    box.escAnswer = Stop;
    return RunBox(box).answer != GoOn;
}

} // namespace kivrel
