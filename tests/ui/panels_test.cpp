#include "ui/panels.h"

#include "ui_test_support.h"

#include <algorithm>
#include <cstdint>

namespace kivrel {
namespace {

    using testing::PatternScreen;
    using testing::Row;
    using testing::UiTest;
    using testing::WholeScreen;

    TEST_F(UiTest, PanelAndStackedBoxRestoreTheScreenExactly)
    {
        PatternScreen();
        const std::vector<int> before = WholeScreen();

        SetColor(8);
        OpenPanel(100, 100, 300, 200, 7);
        EXPECT_TRUE(saveSlots.panelSave.Full());
        EXPECT_EQ(saveSlots.panelSave.block.size(), ImageSize(100, 100, 300, 200));
        const std::vector<int> withPanel = WholeScreen();

        // A box half over the panel, half over the screen beside it.
        SetColor(8);
        OpenBox(250, 150, 400, 250, 7);
        CloseBox(250, 150, 400, 250);
        EXPECT_FALSE(saveSlots.boxSave.Full());
        EXPECT_EQ(WholeScreen(), withPanel);

        ClosePanel(100, 100, 300, 200);
        EXPECT_FALSE(saveSlots.panelSave.Full());
        EXPECT_EQ(WholeScreen(), before);
    }

    TEST_F(UiTest, OpenPanelFramesInTheCallersColour)
    {
        SetColor(4);
        OpenPanel(10, 10, 30, 20, 7);
        // Two dark grey outlines, the fill, the inner frame at (14, 13)-(26, 17) in red.
        EXPECT_EQ(Row(10, 30, 10), "888888888888888888888");
        EXPECT_EQ(Row(10, 30, 11), "888888888888888888888");
        EXPECT_EQ(Row(10, 30, 12), "887777777777777777788");
        EXPECT_EQ(Row(10, 30, 13), "887744444444444447788");
        EXPECT_EQ(Row(10, 30, 15), "887747777777777747788");
        EXPECT_EQ(Row(10, 30, 17), "887744444444444447788");
        EXPECT_EQ(Row(10, 30, 18), "887777777777777777788");
        EXPECT_EQ(Row(10, 30, 19), "888888888888888888888");
        EXPECT_EQ(Row(10, 30, 20), "888888888888888888888");
        EXPECT_EQ(GetColor(), 8);
        ClosePanel(10, 10, 30, 20);
    }

    TEST_F(UiTest, FramedPanelButtonAndBevelLooks)
    {
        DrawFramedPanel(10, 10, 20, 20, 7, 4);
        EXPECT_EQ(Row(9, 21, 10), "0888888888880");
        EXPECT_EQ(Row(10, 20, 11), "87777777778");
        EXPECT_EQ(Row(10, 20, 12), "87744444778");
        EXPECT_EQ(Row(10, 20, 15), "87747774778");
        EXPECT_EQ(Row(10, 20, 18), "87744444778");
        EXPECT_EQ(Row(10, 20, 19), "87777777778");
        EXPECT_EQ(Row(10, 20, 20), "88888888888");
        EXPECT_EQ(GetColor(), 8);

        DrawButton(40, 10, 46, 14);
        EXPECT_EQ(Row(40, 46, 10), "888888F");
        EXPECT_EQ(Row(40, 46, 12), "877777F");
        EXPECT_EQ(Row(40, 46, 14), "FFFFFFF");
        EXPECT_EQ(GetColor(), 15);

        DrawBevel(50, 10, 56, 14, 7, 8, 15);
        EXPECT_EQ(Row(50, 56, 10), "8888888");
        EXPECT_EQ(Row(50, 56, 12), "877777F");
        EXPECT_EQ(Row(50, 56, 14), "8FFFFFF");
    }

    // The rectangle a drawing covered: every pixel differing from the background colour 2.
    struct Extent {
        int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
    };
    Extent DrawnExtent()
    {
        Extent e;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (GetPixel(x, y) != 2) {
                    e.x1 = std::min(e.x1, x);
                    e.y1 = std::min(e.y1, y);
                    e.x2 = std::max(e.x2, x);
                    e.y2 = std::max(e.y2, y);
                }
        return e;
    }

    TEST_F(UiTest, OkAndCancelButtonExtents)
    {
        struct Case {
            void (*draw)(int, int);
            Extent expected;
        } cases[] = {
            { OkButton, { 89, 50, 111, 62 } },
            { CancelButton, { 100, 50, 155, 62 } },
        };
        for (const Case& c : cases) {
            SetFillStyle(SolidFill, 2);
            Bar(0, 0, 639, 349);
            c.draw(100, 50);
            const Extent e = DrawnExtent();
            EXPECT_EQ(e.x1, c.expected.x1);
            EXPECT_EQ(e.y1, c.expected.y1);
            EXPECT_EQ(e.x2, c.expected.x2);
            EXPECT_EQ(e.y2, c.expected.y2);
            // The black label lies inside the frame.
            bool label = false;
            for (int y = c.expected.y1 + 1; y < c.expected.y2; ++y)
                label = label
                    || Row(c.expected.x1 + 1, c.expected.x2 - 1, y).find('0') != std::string::npos;
            EXPECT_TRUE(label);
            TextSettings settings;
            GetTextSettings(settings);
            EXPECT_EQ(settings.horiz, LeftText);
            EXPECT_EQ(settings.vert, BottomText);
        }
    }

    // Draws each character on its own at the given offsets from x, in the default font.
    void DrawAtOffsets(int x, int y, const std::string& text, const std::vector<int>& offsets)
    {
        SetTextJustify(LeftText, BottomText);
        for (size_t i = 0; i < text.size(); ++i)
            OutTextXY(x + offsets[i], y, std::string(1, text[i]));
    }

    TEST_F(UiTest, DrawJustifiedSpreadsTheExtraPixels)
    {
        struct Case {
            std::string text;
            int width;
            std::vector<int> offsets; // where each character starts
        } cases[] = {
            // 7 extra pixels, 2 blanks: the blanks get 1, and 5 more go to characters 1 to 5.
            { "abcd efg h", 87, { 0, 9, 18, 27, 36, 46, 54, 62, 70, 79 } },
            // 1 extra pixel, 2 blanks: the first blank only.
            { "ab cd ef", 65, { 0, 8, 16, 25, 33, 41, 49, 57 } },
            // Ending in "t" the line may reach one pixel further: width 87 spreads nothing.
            { "a small lot", 87, { 0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80 } },
            // Ending in "." two pixels further: width 79 + 1 gives the blank one.
            { "abc defgh.", 79, { 0, 8, 16, 24, 33, 41, 49, 57, 65, 73 } },
        };
        for (const Case& c : cases) {
            SetColor(1);
            ClearDevice();
            DrawJustified(20, 30, c.width, c.text);
            const std::vector<int> drawn = testing::Pixels(0, 18, 200, 34);
            ASSERT_NE(std::count(drawn.begin(), drawn.end(), 1), 0) << c.text;
            ClearDevice();
            SetColor(1);
            DrawAtOffsets(20, 30, c.text, c.offsets);
            EXPECT_EQ(drawn, testing::Pixels(0, 18, 200, 34)) << c.text;
        }
    }

    TEST(NumberText, IntToText)
    {
        EXPECT_EQ(IntToText(0), "0");
        EXPECT_EQ(IntToText(-45), "-45");
        EXPECT_EQ(IntToText(42), "42");
        EXPECT_EQ(IntToText(INT32_MIN), "-2147483648");
        EXPECT_EQ(IntToText(INT32_MAX), "2147483647");
    }

    TEST(NumberText, TextToInt)
    {
        struct Case {
            const char* text;
            int expected;
        } cases[] = {
            { "  42 ", 42 }, { "-7", -7 }, { "4 2", badNumber }, { "", 0 }, { "   ", 0 },
            { "-", 0 }, { "70000", 4464 }, // modulo 65536
            { "32768", -32768 }, // read as signed 16 bits
            { "65535", -1 }, { "-32768", -32768 }, { "007", 7 }, { " -12", -12 },
            { "- 1", badNumber }, { "+5", badNumber }, { "12a", badNumber }, { "--1", badNumber },
            { "1\t", badNumber }, // only blanks are trimmed
        };
        for (const Case& c : cases)
            EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << c.text << '"';
    }

} // namespace
} // namespace kivrel
