// The mouse and the program's own software pointer, and the rectangle hit test.
//
// The mouse driver's own pointer is never switched on. The program draws a 16 x 16 picture at
// (pointerX, pointerY), its top-left pixel being the hot spot, and keeps the pixels beneath it
// in pointerSave. Whatever draws where the pointer may be hides it first and shows it again
// afterwards, so that no saved block ever holds a pointer picture.
#pragma once

#include "platform/graphics.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kivrel {

// The program-wide record of the mouse and the pointer.
struct PointerState {
    bool mousePresent = false; // a driver answered the reset with -1
    bool pointerForced = false; // draw the pointer even without a mouse
    bool pointerDrawn = false; // a picture is on the screen and pointerSave holds what is under it
    std::vector<uint8_t> pointerSave; // block for 16 x 16 pixels
    int pointerX = 0, pointerY = 0; // where the pointer is drawn
    int mouseX = 0, mouseY = 0, mouseButtons = 0; // the latest MouseRead
    int lastButtons = 0; // buttons of the previous poll
    // A press closed a dialog or box as press number closingClicks of a click: a further press
    // of that same double click is not seen (MouseRead answers no buttons until its release).
    int closingClicks = 0;
    bool hidingPress = false; // such a press is held now
};

extern PointerState pointer;

// Everything back to the state at program start; pointerSave is freed.
void ResetPointerState();

// An inclusive screen rectangle, in the order x1, x2, y1, y2.
struct HitRegion {
    int16_t x1, x2, y1, y2;
};

// A region from coordinates computed in int.
constexpr HitRegion MakeHitRegion(int x1, int x2, int y1, int y2)
{
    return { static_cast<int16_t>(x1), static_cast<int16_t>(x2), static_cast<int16_t>(y1),
        static_cast<int16_t>(y2) };
}

// The number (1-based) of the first of the first `count` regions that holds (x, y); 0 for none.
int HitTest(int x, int y, int count, const HitRegion* regions);

// Pointer shapes.
enum PointerShape : int {
    OpenHandPointer = 1,
    PointingHandPointer = 2,
    ArrowPointer = 3,
    WatchPointer = 4,
    PencilPointer = 5,
    FillPointer = 6,
};
constexpr int kPointerShapeCount = 6;
constexpr int kPointerSize = 16;
// The mouse's full range: the whole 16 x 16 picture stays on the 640 x 350 screen.
constexpr int kPointerMaxX = kScreenWidth - kPointerSize;
constexpr int kPointerMaxY = kScreenHeight - kPointerSize;

// One picture: rows top to bottom, pixels left to right; 0 is transparent, any other value is
// the colour index drawn.
using PointerPicture = std::array<std::array<uint8_t, kPointerSize>, kPointerSize>;
// Picture of shape s is PointerPictures[s - 1].
extern const std::array<PointerPicture, kPointerShapeCount> PointerPictures;

// Mouse driver calls. Without a mouse they do nothing (MouseRead repeats the stored state).
// MouseRead leaves out the rest of a double click whose first press closed a dialog or box
// (see WaitClosingPress), so that it does not act on the screen below.
int MouseReset(); // -1 when a mouse is present
void MouseMoveTo(int x, int y);
void MouseRead(int& buttons, int& x, int& y);
void MouseLimit(int xMin, int xMax, int yMin, int yMax);

// The pointer on the screen. They do nothing unless mousePresent or pointerForced.
void AllocatePointerSave();
void PointerShow(int x, int y, int shape);
void PointerHide(int x, int y);
// Only while the pointer is drawn at (oldX, oldY); with new = old it changes the shape in place.
void PointerMove(int newX, int newY, int oldX, int oldY, int shape);

// Turns a drawn pointer into the watch where it stands, and has the screen show it at once:
// for work that keeps the program from its input for more than a moment. The machine shows its
// page only while the program polls or waits, so this waits a little longer than the window
// takes between two pictures. A pointer that is off stays off.
void ShowWatch();

// One pass of the pointer tracking every modal loop makes: read the mouse into mouseButtons,
// mouseX, mouseY, move the pointer if the mouse moved, and take the new position as the
// pointer's. Telling a new press (mouseButtons > 0 and differing from lastButtons) is the
// loop's business.
void TrackPointer(int shape);
// The same with the shape chosen by the position the pointer moves to.
void TrackPointer(int (*shapeAt)(int x, int y));

// Keeps the pointer visible without a mouse while a menu or box driven by the arrow keys runs.
// On leaving, a pointer drawn only because it was forced is taken off and the flag put back.
class ForcedPointer {
public:
    ForcedPointer();
    ~ForcedPointer();
    ForcedPointer(const ForcedPointer&) = delete;
    ForcedPointer& operator=(const ForcedPointer&) = delete;

private:
    bool savedForced;
    int uncaughtOnEntry;
};

// Takes the pointer off the screen while something is drawn where it may stand, and puts it back
// on leaving, where the pointer then is: with a fixed shape, or by `show` (the main screen's
// commands pass PointerShowForRegion). A pointer that was not drawn on entry stays off, and one
// that the guarded code has drawn again (a box shows it while it waits) is left as it is: drawing
// it a second time would save the pointer's own picture as the screen beneath it. While the
// program is being ended, graphics are closed and nothing is drawn.
class PointerHidden {
public:
    explicit PointerHidden(int shape);
    explicit PointerHidden(void (*show)());
    ~PointerHidden();
    PointerHidden(const PointerHidden&) = delete;
    PointerHidden& operator=(const PointerHidden&) = delete;

private:
    int shape = 0;
    void (*show)() = nullptr;
    bool wasDrawn;
    int uncaughtOnEntry;
};

} // namespace kivrel
