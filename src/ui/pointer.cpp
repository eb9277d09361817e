#include "ui/pointer.h"

#include "platform/devices.h"
#include "platform/graphics.h"

#include <cassert>
#include <exception>

namespace kivrel {

PointerState pointer;

void ResetPointerState() { pointer = PointerState {}; }

int HitTest(int x, int y, int count, const HitRegion* regions)
{
    for (int i = 0; i < count; ++i) {
        const HitRegion& r = regions[i];
        if (r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2)
            return i + 1;
    }
    return 0;
}

namespace {

    // The pictures as drawn: '.' is transparent, a hexadecimal digit is a colour index.
    // clang-format off
    constexpr const char* kPictureRows[kPointerShapeCount][kPointerSize] = {
        { // 1: open hand
            "...88888........",
            "..8F8F8F8.......",
            "..87878788......",
            "..8F8F8F8F8.....",
            "..878787878.....",
            ".88F8F8F8F8.....",
            "8F878787878.....",
            "878FF7FFF78.....",
            "87887777778.....",
            "877FF777F78.....",
            "8777FFFFF78.....",
            ".8777F8F778.....",
            "..87778778......",
            "...8888788......",
            "..87FFFFFF......",
            "...8888888......",
        },
        { // 2: pointing hand
            "88..............",
            "8F8.............",
            "8FF8............",
            ".8FF8...........",
            "..8FF8..........",
            "..88FF8.........",
            ".8FF8FF8........",
            "8F7F1FFF8.......",
            "88871FFFF8......",
            "8FF1FF77F8......",
            ".8FFF777778.....",
            "..8777777718....",
            "...887777118....",
            ".....8888118....",
            "......88778.....",
            ".......888......",
        },
        { // 3: arrow
            "8...............",
            "88..............",
            "8F8.............",
            "8FF8............",
            "8FFF8...........",
            "8FFFF8..........",
            "8FFFFF8.........",
            "8FFFFFF8........",
            "8FFFF...........",
            "8F.FF...........",
            "8...FF..........",
            "....FF..........",
            ".....FF.........",
            ".....FF.........",
            "......FF........",
            "......FF........",
        },
        { // 4: wristwatch
            "....F66666F.....",
            "....F66666F.....",
            "....F66666F.....",
            "...7F88888F7....",
            "..F88FF7FF88F...",
            ".F8FFFF8FFFF8F..",
            "F8FFFFF8FFFFF8F.",
            "F8FFFFF6887FF88.",
            "F8FFFFFFFFFFF8F.",
            ".F8FFFFFFFFF8F..",
            "..F88FFFFF88F...",
            "...7F88888F7....",
            "....F66666F.....",
            "....F66666F.....",
            "....F66666F.....",
            "................",
        },
        { // 5: pencil
            "8888............",
            "87767...........",
            "8776E6..........",
            "6EE77E6.........",
            ".6EE67E6........",
            "..6EE67E6.......",
            "...6EE67E6......",
            "....6EE67E6.....",
            ".....6EE6686....",
            "......6E68686...",
            ".......6868666..",
            "........3C8666..",
            ".........666....",
            "................",
            "................",
            "................",
        },
        { // 6: fill marker
            "7F7.............",
            "FFF.............",
            "7F7.............",
            ".111111111.111..",
            ".1EEE1E1E1.1E1..",
            ".1E111E1E1.1E1..",
            ".1EEE1E1E1.1E1..",
            ".1E111E1E111E111",
            ".1E1.1E1EEE1EEE1",
            ".111.11111111111",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
        },
    };
    // clang-format on

    constexpr int PictureDigit(char c)
    {
        if (c == '.')
            return 0;
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    constexpr std::array<PointerPicture, kPointerShapeCount> DecodePictures()
    {
        std::array<PointerPicture, kPointerShapeCount> pictures {};
        for (int s = 0; s < kPointerShapeCount; ++s)
            for (int r = 0; r < kPointerSize; ++r)
                for (int c = 0; c < kPointerSize; ++c)
                    pictures[s][r][c] = static_cast<uint8_t>(PictureDigit(kPictureRows[s][r][c]));
        return pictures;
    }

    constexpr bool PicturesWellFormed()
    {
        for (int s = 0; s < kPointerShapeCount; ++s)
            for (int r = 0; r < kPointerSize; ++r) {
                const char* row = kPictureRows[s][r];
                for (int c = 0; c < kPointerSize; ++c)
                    if (row[c] == '\0' || PictureDigit(row[c]) < 0)
                        return false;
                if (row[kPointerSize] != '\0')
                    return false;
            }
        return true;
    }
    static_assert(PicturesWellFormed(), "every picture row is 16 of '.' and 0-9A-F");

    bool PointerVisible() { return pointer.mousePresent || pointer.pointerForced; }

    // The block is normally allocated once at start; allocating here on first use keeps a
    // pointer shown earlier from writing into a missing buffer.
    void EnsurePointerSave()
    {
        if (pointer.pointerSave.empty())
            AllocatePointerSave();
    }

    void DrawPicture(int x, int y, int shape)
    {
        assert(shape >= 1 && shape <= kPointerShapeCount);
        if (shape < 1 || shape > kPointerShapeCount)
            return;
        const PointerPicture& picture = PointerPictures[shape - 1];
        for (int r = 0; r < kPointerSize; ++r)
            for (int c = 0; c < kPointerSize; ++c)
                if (picture[r][c] != 0)
                    PutPixel(x + c, y + r, picture[r][c]);
    }

} // namespace

const std::array<PointerPicture, kPointerShapeCount> PointerPictures = DecodePictures();

int MouseReset()
{
    pointer.mousePresent = false;
    if (!MouseDriverInstalled())
        return 0;
    const int status = MouseFn0Reset();
    pointer.mousePresent = status == -1;
    return status;
}

void MouseMoveTo(int x, int y)
{
    if (pointer.mousePresent)
        MouseFn4SetPosition(x, y);
}

void MouseRead(int& buttons, int& x, int& y)
{
    if (pointer.mousePresent) {
        MouseFn3GetState(buttons, x, y);
        if (pointer.closingClicks > 0) {
            if (buttons != 0
                && (pointer.hidingPress || MouseClickCount() > pointer.closingClicks)) {
                pointer.hidingPress = true;
                buttons = 0;
            } else if (buttons != 0 || pointer.hidingPress) {
                // A click of its own, or the hidden press let go: presses count again.
                pointer.closingClicks = 0;
                pointer.hidingPress = false;
            }
        }
    } else {
        buttons = pointer.lastButtons;
        x = pointer.pointerX;
        y = pointer.pointerY;
    }
}

void MouseLimit(int xMin, int xMax, int yMin, int yMax)
{
    if (!pointer.mousePresent)
        return;
    MouseFn7HorizontalRange(xMin, xMax);
    MouseFn8VerticalRange(yMin, yMax);
}

void AllocatePointerSave()
{
    pointer.pointerSave.assign(ImageSize(0, 0, kPointerSize - 1, kPointerSize - 1), 0);
}

void PointerShow(int x, int y, int shape)
{
    if (!PointerVisible())
        return;
    EnsurePointerSave();
    GetImage(x, y, x + kPointerSize - 1, y + kPointerSize - 1, pointer.pointerSave.data());
    DrawPicture(x, y, shape);
    pointer.pointerDrawn = true;
}

void PointerHide(int x, int y)
{
    if (!pointer.pointerDrawn || !PointerVisible())
        return;
    PutImage(x, y, pointer.pointerSave.data(), CopyPut);
    pointer.pointerDrawn = false;
}

void PointerMove(int newX, int newY, int oldX, int oldY, int shape)
{
    if (!PointerVisible())
        return;
    EnsurePointerSave();
    PutImage(oldX, oldY, pointer.pointerSave.data(), CopyPut);
    GetImage(
        newX, newY, newX + kPointerSize - 1, newY + kPointerSize - 1, pointer.pointerSave.data());
    DrawPicture(newX, newY, shape);
}

void ShowWatch()
{
    // The window shows a new picture at most every 8 ms.
    constexpr int kUntilShown_ms = 10;
    if (!pointer.pointerDrawn)
        return;
    PointerMove(
        pointer.pointerX, pointer.pointerY, pointer.pointerX, pointer.pointerY, WatchPointer);
    Delay(kUntilShown_ms);
}

void TrackPointer(int shape)
{
    MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
    if (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY)
        PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY, shape);
    pointer.pointerX = pointer.mouseX;
    pointer.pointerY = pointer.mouseY;
}

void TrackPointer(int (*shapeAt)(int x, int y))
{
    MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
    if (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY)
        PointerMove(pointer.mouseX, pointer.mouseY, pointer.pointerX, pointer.pointerY,
            shapeAt(pointer.mouseX, pointer.mouseY));
    pointer.pointerX = pointer.mouseX;
    pointer.pointerY = pointer.mouseY;
}

ForcedPointer::ForcedPointer()
    : savedForced(pointer.pointerForced)
    , uncaughtOnEntry(std::uncaught_exceptions())
{
    pointer.pointerForced = true;
}

ForcedPointer::~ForcedPointer()
{
    // While the program is being ended the exit procedure has closed graphics already: only
    // the flag is put back then.
    if (std::uncaught_exceptions() == uncaughtOnEntry && !pointer.mousePresent)
        PointerHide(pointer.pointerX, pointer.pointerY);
    pointer.pointerForced = savedForced;
}

PointerHidden::PointerHidden(int shape_)
    : shape(shape_)
    , wasDrawn(pointer.pointerDrawn)
    , uncaughtOnEntry(std::uncaught_exceptions())
{
    PointerHide(pointer.pointerX, pointer.pointerY);
}

PointerHidden::PointerHidden(void (*show_)())
    : show(show_)
    , wasDrawn(pointer.pointerDrawn)
    , uncaughtOnEntry(std::uncaught_exceptions())
{
    PointerHide(pointer.pointerX, pointer.pointerY);
}

PointerHidden::~PointerHidden()
{
    if (!wasDrawn || pointer.pointerDrawn || std::uncaught_exceptions() != uncaughtOnEntry)
        return;
    if (show != nullptr)
        show();
    else
        PointerShow(pointer.pointerX, pointer.pointerY, shape);
}

} // namespace kivrel
