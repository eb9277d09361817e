#include "ui/popup_menu.h"

#include "platform/script/runtime.h"
#include "ui_test_support.h"

#include <algorithm>

namespace kivrel {
namespace {

    using testing::PatternScreen;
    using testing::WholeScreen;

    const std::vector<std::string> kFileItems = { "New (X)", "Save Tile (S)", "Read Tile Set (R)",
        "Load Tile (Alt-L)", "Import .PCX Picture (P)", "Add Name To File (N)",
        "Swap Two Tiles (Alt-S)", "Delete Tile Set (Alt-D)", "Abort" };
    const std::vector<std::string> kEditItems = { "Flip left to right (<)",
        "Flip top to bottom (>)", "Rotate clock-wise (@)", "Shift Right (-)", "Shift Left (+)",
        "Shift Up (^)", "Shift Down (|)", "Undo (U)", "Abort" };
    const std::vector<std::string> kOptionsItems = { "Snap Cursor on/off (#)",
        "Mirror left/right on/off (M)", "Mirror top/bottom on/off (Alt-M)", "Abort" };
    const std::vector<std::string> kTextItems = { "Left Justify", "Right Justify", "Centered",
        "Small Font", "Large Font", "Border on text on/off", "Abort" };

    std::vector<std::string> Marked(std::vector<std::string> items, size_t item)
    {
        items[item - 1] = MarkedItem(items[item - 1], true);
        return items;
    }

    TEST(PopupLayout, BoxesOfTheFourLists)
    {
        struct Case {
            const char* name;
            std::vector<std::string> items;
            int x;
            int right, bottom;
        } cases[] = {
            { "File", kFileItems, 108, 336, 222 },
            { "Edit", kEditItems, 164, 384, 222 },
            { "Options", kOptionsItems, 220, 520, 122 },
            { "Options, item 3 marked", Marked(kOptionsItems, 3), 220, 536, 122 },
            { "Options, item 1 marked", Marked(kOptionsItems, 1), 220, 520, 122 }, // not longest
            { "Text", kTextItems, 300, 512, 182 },
            { "Text, item 6 marked", Marked(kTextItems, 6), 300, 528, 182 },
        };
        for (const Case& c : cases) {
            const PopupLayout layout = LayOutPopup(c.x, 12, "Select:", c.items);
            EXPECT_EQ(layout.left, c.x) << c.name;
            EXPECT_EQ(layout.top, 12) << c.name;
            EXPECT_EQ(layout.right, c.right) << c.name;
            EXPECT_EQ(layout.bottom, c.bottom) << c.name;
            EXPECT_EQ(layout.Count(), static_cast<int>(c.items.size())) << c.name;
        }
        // A title longer than every item sets the width.
        EXPECT_EQ(LayOutPopup(0, 0, std::string(40, 'T'), kOptionsItems).right, 12 + 8 * 42);
    }

    TEST(PopupLayout, ItemRegionsAndPointerPlaces)
    {
        const PopupLayout layout = LayOutPopup(108, 12, "Select:", kFileItems);
        // Item 5, the longest, reaches 13 pixels past the box.
        const HitRegion item5 = layout.regions[4];
        EXPECT_EQ(item5.x1, 120);
        EXPECT_EQ(item5.x2, layout.right + 13);
        EXPECT_EQ(item5.y1, 121);
        EXPECT_EQ(item5.y2, 135);
        // Item 1 spans rows 41..55, item 2 starts at 61: rows 56..60 belong to no item.
        EXPECT_EQ(layout.regions[0].y2, 55);
        EXPECT_EQ(layout.regions[1].y1, 61);
        EXPECT_EQ(layout.ItemPointerX(9), 125);
        EXPECT_EQ(layout.ItemPointerY(9), 208);
        EXPECT_EQ(HitTest(125, 208, layout.Count(), layout.regions.data()), 9);
    }

    // --- The list at work, under the script runner -------------------------------------------

    const std::vector<std::string>* menuItems;
    int menuX;
    bool finished;
    int answer;
    std::vector<int> screenBefore, screenAfter;
    int mouseButtonsAfter, driverButtonsAfter;
    int pointerXAfter, pointerYAfter;
    bool keyLeft;

    void MenuBody()
    {
        finished = false;
        testing::StartGraphics();
        PatternScreen();
        if (MouseReset() == -1) {
            MouseLimit(0, 624, 0, 334);
            MouseMoveTo(menuX + 20, 5);
        }
        AllocatePointerSave();
        pointer.pointerForced = true;
        pointer.pointerX = menuX + 20;
        pointer.pointerY = 5;
        screenBefore = WholeScreen();
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);

        const int count = static_cast<int>(menuItems->size());
        answer = PopupMenu(count, menuX, 12, "Select:", *menuItems);

        mouseButtonsAfter = pointer.mouseButtons;
        driverButtonsAfter = MouseDriver().buttons;
        pointerXAfter = pointer.pointerX;
        pointerYAfter = pointer.pointerY;
        keyLeft = !KeyboardBufferEmpty();
        PointerHide(pointer.pointerX, pointer.pointerY);
        screenAfter = WholeScreen();
        finished = true;
    }

    ScriptRunReport RunMenu(
        const std::vector<std::string>& items, int x, const std::string& script, bool mouse = true)
    {
        ResetPointerState();
        ResetSaveSlots();
        menuItems = &items;
        menuX = x;
        ScriptRunReport report;
        RunScriptText(script, {}, MenuBody, !mouse, report);
        return report;
    }

    TEST(PopupMenu, AnswersOfKeysAndPresses)
    {
        struct Case {
            const char* script;
            const std::vector<std::string>* items;
            bool mouse;
            int answer;
            int clicks;
        } cases[] = {
            { "key Esc", &kFileItems, true, 9, 0 }, // the Abort item
            { "key Esc", &kOptionsItems, false, 4, 0 },
            { "key Enter", &kEditItems, true, 9, 0 }, // the pointer starts on the last item
            { "key Space", &kTextItems, false, 7, 0 }, { "key 3", &kOptionsItems, true, 3, 0 },
            { "key 7", &kOptionsItems, true, 7, 0 }, // no such item: answered all the same
            { "key 0", &kOptionsItems, true, 0, 0 },
            { "key x\nkey F1\nkey Esc", &kOptionsItems, true, 4, 0 }, // others are ignored
            { "key Up\nkey Up\nkey Up\nkey Up\nkey Enter", &kOptionsItems, false, 1, 0 },
            { "key Down\nkey Enter", &kOptionsItems, false, 4, 0 },
            { "key Up\nkey Down\nkey Enter", &kFileItems, true, 9, 0 },
            { "move 500 300\nkey Down\nkey Enter", &kOptionsItems, true, 1, 0 },
            { "move 500 300\nkey Up\nkey Enter", &kOptionsItems, true, 0, 0 },
            { "click 150 48", &kFileItems, true, 1, 1 },
            { "click 349 128", &kFileItems, true, 5, 1 }, // 13 pixels right of the box
            { "click 350 128", &kFileItems, true, 0, 1 },
            { "click 150 58", &kFileItems, true, 0, 1 }, // the gap below item 1
            { "click 150 128 right", &kFileItems, true, 5, 1 }, // any button chooses
        };
        for (const Case& c : cases) {
            const ScriptRunReport report = RunMenu(*c.items, 108, c.script, c.mouse);
            ASSERT_TRUE(finished) << c.script;
            EXPECT_EQ(answer, c.answer) << c.script;
            EXPECT_TRUE(screenAfter == screenBefore) << c.script;
            EXPECT_FALSE(saveSlots.popupSave.Full()) << c.script;
            EXPECT_FALSE(keyLeft) << c.script;
            EXPECT_EQ(
                std::count_if(report.speaker.begin(), report.speaker.end(),
                    [](const SpeakerEvent& e) { return e.kind == SpeakerEvent::Kind::Click; }),
                c.clicks)
                << c.script;
        }
    }

    TEST(PopupMenu, ArrowsMoveThePointerFromItemToItem)
    {
        const PopupLayout layout = LayOutPopup(108, 12, "Select:", kOptionsItems);
        RunMenu(kOptionsItems, 108, "key Up\nkey Up\nkey Enter", false);
        ASSERT_TRUE(finished);
        EXPECT_EQ(answer, 2);
        EXPECT_EQ(pointerXAfter, layout.ItemPointerX(2));
        EXPECT_EQ(pointerYAfter, layout.ItemPointerY(2));
    }

    TEST(PopupMenu, PressOnAnItemWaitsForTheRelease)
    {
        RunMenu(kFileItems, 108, "move 150 48\npress\nwait 50\nrelease");
        ASSERT_TRUE(finished);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(driverButtonsAfter, 0);
    }

    TEST(PopupMenu, PressOffTheItemsReturnsWhileHeldAndHidesIt)
    {
        // The main loop must see the held button as a new press where it stands.
        RunMenu(kFileItems, 108, "move 500 300\npress");
        ASSERT_TRUE(finished);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(driverButtonsAfter, 1);
        EXPECT_EQ(mouseButtonsAfter, 0);
        EXPECT_EQ(pointerXAfter, 500);
        EXPECT_TRUE(screenAfter == screenBefore);
    }

    TEST(PopupMenu, DrawsTitleNumberButtonsItemsAndCheckMark)
    {
        const std::vector<std::string> items = Marked(kOptionsItems, 1);
        const ScriptRunReport report = RunMenu(items, 220, "shot open\nkey Esc", false);
        ASSERT_TRUE(finished);
        ASSERT_EQ(report.shots.size(), 1u);
        const std::vector<uint8_t>& shot = report.shots[0].pixels;
        auto at = [&](int x, int y) {
            return static_cast<int>(shot[static_cast<size_t>(y) * kScreenWidth + x]);
        };
        auto row = [&](int x1, int x2, int y) {
            static const char digits[] = "0123456789ABCDEF";
            std::string text;
            for (int x = x1; x <= x2; ++x)
                text.push_back(digits[at(x, y) & 15]);
            return text;
        };
        auto count = [&](int x1, int x2, int y1, int y2, int colour) {
            int n = 0;
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x)
                    n += at(x, y) == colour;
            return n;
        };
        // The top row of item 1's number button: panel outline, fill, brown inner frame, fill,
        // then the button's dark grey frame.
        EXPECT_EQ(row(220, 250, 43), "8776777777778888888888888777777");
        // The bottom-right corner of the box and the screen beside it.
        EXPECT_EQ(at(520, 122), 8);
        EXPECT_EQ(at(521, 122), screenBefore[122 * kScreenWidth + 521]);
        EXPECT_GT(count(236, 300, 25, 32, 10), 20); // the green title
        EXPECT_GT(count(235, 242, 46, 53, 1), 4); // the number 1, in blue
        // The check mark after "Snap Cursor on/off (#)" and a blank: the 24th character.
        const int markX = 254 + 8 * 23;
        EXPECT_GT(count(markX, markX + 7, 46, 53, 1), 3);
    }

} // namespace
} // namespace kivrel
