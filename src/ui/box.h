// A box described as data, and the one loop that runs every box.
//
// How to add a box:
//   1. Describe it: a `Box` with its rectangle, its `texts` (place, colour, text), its
//      `buttons` (made by OkButtonAt, CancelButtonAt or LetteredButtonAt, so that each hit
//      region is where the button is drawn), the keys that answer it, what Esc answers, and an
//      `entry` when the box asks for digits or a text.
//   2. Choose what ends it (`waits`: its buttons, any key, any key or press, or picks), say
//      where the pointer stands when it opens (`pointerX`, `pointerY`) and, when a press
//      outside every button means something (a pick on the grid), give `outsidePress`.
//   3. Take the pointer off (a PointerHidden guard) and call RunBox(box). It draws the box
//      over a saved copy of the screen, waits, puts the screen back and answers which button,
//      key, press or text ended it. A box that draws more after its entry (a second question,
//      a warning) calls ShowBox, WaitInBox and TakeBoxAway itself; one that waits in a way of
//      its own (a colour picked anywhere on the screen) puts that wait between ShowBox and
//      TakeBoxAway.
// Nothing here knows a command: the answers are the box's own numbers.
#pragma once

#include "platform/colours.h"
#include "ui/pointer.h"

#include <string>
#include <vector>

namespace kivrel {

// One line of a box: left/bottom justified at (x, y) unless centred; spread to `spreadWidth`
// pixels when that is not 0; with a one-pixel shadow in `shadow` when that is not -1.
struct BoxText {
    int x = 0, y = 0;
    int colour = 0;
    std::string text;
    bool centred = false;
    int shadow = -1;
    int spreadWidth = 0;
};

// A button. `drawn` is the rectangle it is drawn in; a press or Enter on it answers `answer`.
// `reach` moves the edges of the area that answers a press from the drawn ones (a few boxes
// answer from a rectangle a little above their buttons). `home` is where the arrow keys put the
// pointer on it; `keys` are the upper-case letters that answer it at once.
struct BoxButton {
    enum class Look { Ok, OkBevel, Cancel, LetteredBevel, Lettered };
    Look look = Look::Ok;
    HitRegion drawn {};
    int answer = 0;
    struct Reach {
        int left = 0, right = 0, top = 0, bottom = 0;
    } reach;
    int homeX = 0, homeY = 0;
    std::string keys;
    // Lettered buttons: the label's centre, its initial in red and the rest in blue, each
    // written whole at that centre (the blanks keep them apart).
    int labelX = 0;
    std::string initial, rest;

    HitRegion Area() const
    {
        return MakeHitRegion(drawn.x1 + reach.left, drawn.x2 + reach.right, drawn.y1 + reach.top,
            drawn.y2 + reach.bottom);
    }
};

// "OK" on a 23 x 13 button centred on cx (with `bevel` the frame keeps its top-right and
// bottom-left corners); "Cancel" on a 56 x 13 button from x.
BoxButton OkButtonAt(int cx, int y, int answer, bool bevel = false);
BoxButton CancelButtonAt(int x, int y, int answer);
// A labelled button over the rectangle (x1, y) to (x2, y + 12); with `bevel` the frame keeps
// its top-right and bottom-left corners.
BoxButton LetteredButtonAt(int x1, int x2, int y, int labelX, const std::string& initial,
    const std::string& rest, int answer, bool bevel);

// A line editor in the box: at (x, y) in `colour`, at most maxLength characters. `initial` is
// shown and offered (Enter takes it, any key but Backspace clears it). With `onFirstKey` the
// box waits with its buttons first and the entry starts with the key that ends that wait.
// In a box that waits for Picks the entry is a number instead: digits only, each typed over an
// underscore of the prompt, which Backspace puts back in `promptColour`; Enter takes the number
// when it is from 1 to maxValue.
struct BoxEntry {
    int x = 0, y = 0;
    int colour = 0;
    int maxLength = 0;
    bool offered = false;
    bool onFirstKey = false;
    int maxValue = 0;
    int promptColour = Black;
    std::string initial;
};

BoxEntry EntryAt(int x, int y, int colour, int maxLength);

struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // What ends the wait: a button (or an entry); any key alone, the pointer untouched; any key
    // or press with the pointer shown (waiting keys dropped first); any key or press after the
    // button that opened the box is let go, each press clicking; or Picks: a place chosen by a
    // left press (a button, else outsidePress when it answers not 0) or by the number typed in
    // the entry, the pointer drawn where it stands all along.
    enum class Waits { Buttons, AnyKey, AnyInput, AnyInputAfterRelease, Picks };
    Waits waits = Waits::Buttons;
    int frameColour = DarkGrey; // the inner frame
    int fill = LightGrey;
    // The message, confirm and disk error boxes save the screen in the box slot, so that they
    // can open over a panel.
    bool inBoxSlot = false;
    std::vector<BoxText> texts;
    std::vector<BoxButton> buttons;
    bool hasEntry = false;
    BoxEntry entry;

    // Where the pointer is put when the box starts waiting.
    int pointerX = 0, pointerY = 0;
    // The pointer is drawn without a mouse too: the arrows move it.
    bool forcePointer = false;
    // Esc answers this; with kIgnored it does nothing.
    static constexpr int kIgnored = -1000;
    int escAnswer = kIgnored;
    // The arrows: Ends puts the pointer on the first button (Left) or the last (Right); Step
    // moves it to the neighbour of the button under it.
    enum class Arrows { Ends, Step } arrows = Arrows::Ends;
    // A press on no button: answers this function's result for the press's place (0 without it).
    int (*outsidePress)(int x, int y) = nullptr;
    // A box that waits for its buttons may take the mouse wheel too: a turn towards the user
    // answers wheelDown, away from the user wheelUp. With both 0 the wheel does nothing.
    int wheelDown = 0, wheelUp = 0;
};

// How a box ended.
struct BoxAnswer {
    enum class By { Key, Press, Entry, Escape, Wheel } by = By::Key;
    int answer = 0; // the button's or the function's answer, or the number typed; 0 for none
    std::string text; // the entry's text
};

// Draws the box over a saved copy of the screen beneath it. The pointer must be off.
void ShowBox(const Box& box);
// Draws only the box's buttons: for buttons set into a panel drawn some other way.
void DrawBoxButtons(const Box& box);
// Waits in a shown box. Buttons wait with the pointer drawn; an entry reads its keys with the
// pointer off; Picks must find the pointer drawn. The pointer is off on return, except after
// AnyInput, AnyInputAfterRelease and Picks, which leave it drawn where it stands. A box that picks
// is waited in again for each pick; the number typed starts afresh each time.
BoxAnswer WaitInBox(const Box& box);
// Puts the screen beneath back.
void TakeBoxAway(const Box& box);
// The whole box: shown, waited in, taken away; a closing press is then let go of (its double
// click does not reach what is beneath). The pointer is off on entry; it is off on return,
// except after AnyInputAfterRelease, which draws it again where it stands.
BoxAnswer RunBox(const Box& box);

} // namespace kivrel
