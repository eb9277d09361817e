#include "ui/popup_menu.h"

#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/panels.h"

#include <algorithm>

namespace kivrel {

namespace {

    constexpr int kRowPitch = 20;

    int Length(const std::string& text) { return static_cast<int>(text.size()); }

    void PlacePointerOn(const PopupLayout& layout, int item)
    {
        pointer.pointerX = layout.ItemPointerX(item);
        pointer.pointerY = layout.ItemPointerY(item);
        MouseMoveTo(pointer.pointerX, pointer.pointerY);
    }

    void DrawList(
        const PopupLayout& layout, const std::string& title, std::span<const std::string> items)
    {
        const int left = layout.left;
        const int top = layout.top;
        DrawFramedPanel(left, top, layout.right, layout.bottom, LightGrey, Brown);
        ShadowText(left + 16, top + 20, Green, DarkGrey, title);
        for (int i = 1; i <= layout.Count(); ++i) {
            const int row = top + kRowPitch * i;
            DrawBevel(left + 12, row + 11, left + 24, row + 21, LightGrey, DarkGrey, White);
            SetColor(Blue);
            OutTextXY(left + 15, row + 21, IntToText(i));
            OutTextXY(left + 34, row + 21, items[static_cast<size_t>(i - 1)]);
        }
    }

    void CloseList(const PopupLayout& layout)
    {
        const PointerHidden hidden(OpenHandPointer);
        EmptySaveSlot(saveSlots.popupSave, layout.left, layout.top);
    }

    // The answer of a key, or -1 when the key leaves the list open. Up and Down move the pointer
    // between the items; from off the items Down goes to item 1.
    int AnswerOfKey(const PopupLayout& layout)
    {
        const uint8_t key = ReadKey();
        if (key == 0) {
            const uint8_t scanCode = ReadKey();
            const int cur = HitTest(
                pointer.pointerX, pointer.pointerY, layout.Count(), layout.regions.data());
            int target = 0;
            if (scanCode == kScanUp && cur > 1)
                target = cur - 1;
            else if (scanCode == kScanDown && cur < layout.Count())
                target = cur + 1;
            if (target > 0) {
                const PointerHidden hidden(PointingHandPointer);
                PlacePointerOn(layout, target);
            }
            return -1;
        }
        if (key == kKeyEnter || key == kKeySpace)
            return HitTest(
                pointer.pointerX, pointer.pointerY, layout.Count(), layout.regions.data());
        if (key == kKeyEsc)
            return layout.Count();
        if (key >= '0' && key <= '9')
            return key - '0';
        return -1;
    }

} // namespace

std::string MarkedItem(const std::string& item, bool on)
{
    return on ? item + ' ' + checkMark : item;
}

PopupLayout LayOutPopup(int x, int y, const std::string& title, std::span<const std::string> items)
{
    int width = Length(title) + 2;
    for (const std::string& item : items)
        width = std::max(width, Length(item) + 4);
    const int count = static_cast<int>(items.size());

    PopupLayout layout;
    layout.left = x;
    layout.top = y;
    layout.right = x + 12 + 8 * width;
    layout.bottom = y + 30 + kRowPitch * count;
    for (int i = 1; i <= count; ++i) {
        const int row = y + kRowPitch * i;
        layout.regions.push_back(MakeHitRegion(
            x + 12, x + 57 + 8 * Length(items[static_cast<size_t>(i - 1)]), row + 9, row + 23));
    }
    return layout;
}

int PopupMenu(int first, int x, int y, const std::string& title, std::span<const std::string> items)
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    SetTextJustify(LeftText, BottomText);
    const PopupLayout layout = LayOutPopup(x, y, title, items);
    FillSaveSlot(saveSlots.popupSave, layout.left, layout.top, layout.right, layout.bottom);
    DrawList(layout, title, items);

    // A button still held from the press that opened the list must not choose at once.
    do
        MouseRead(pointer.lastButtons, pointer.mouseX, pointer.mouseY);
    while (pointer.mousePresent && pointer.lastButtons != 0);

    if (layout.Count() > 0)
        PlacePointerOn(layout, std::clamp(first, 1, layout.Count()));
    PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);

    for (;;) {
        TrackPointer(PointingHandPointer);
        if (pointer.mouseButtons != pointer.lastButtons) {
            if (pointer.mouseButtons > 0) {
                Click();
                const int chosen = HitTest(
                    pointer.pointerX, pointer.pointerY, layout.Count(), layout.regions.data());
                CloseList(layout);
                if (chosen > 0) {
                    WaitClosingPress();
                    return chosen;
                }
                // The main loop takes the still-held button as a new press where it stands.
                pointer.mouseButtons = 0;
                return 0;
            }
            pointer.lastButtons = pointer.mouseButtons;
        }
        if (KeyPressed()) {
            const int answer = AnswerOfKey(layout);
            if (answer >= 0) {
                CloseList(layout);
                return answer;
            }
        }
    }
}

} // namespace kivrel
