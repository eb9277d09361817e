#include "ui/pointer.h"

#include "ui_test_support.h"

namespace kivrel {
namespace {

    using testing::PatternScreen;
    using testing::Pixels;
    using testing::Row;
    using testing::UiTest;
    using testing::WholeScreen;

    TEST(HitTest, AnswersFirstRegionHoldingThePoint)
    {
        const HitRegion regions[] = {
            { 10, 20, 30, 40 }, // x 10..20, y 30..40
            { 15, 25, 35, 45 }, // overlaps the first
            { -8, -1, -8, -1 }, // off screen to the upper left
        };
        struct Case {
            int x, y, count, expected;
        } cases[] = {
            { 10, 30, 3, 1 }, // top-left corner
            { 20, 40, 3, 1 }, // bottom-right corner, also inside region 2: the lower number
            { 15, 35, 3, 1 },
            { 9, 30, 3, 0 }, // one pixel left of region 1
            { 10, 29, 3, 0 }, // one pixel above
            { 21, 40, 3, 2 }, // one pixel right of region 1 lies in region 2
            { 25, 45, 3, 2 },
            { 26, 45, 3, 0 },
            { 25, 46, 3, 0 },
            { 21, 40, 1, 0 }, // region 2 not searched
            { 12, 32, 0, 0 }, // no regions
            { 12, 32, -1, 0 },
            { -1, -8, 3, 3 }, // signed comparisons
            { 0, -1, 3, 0 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(HitTest(c.x, c.y, c.count, regions), c.expected)
                << "(" << c.x << ", " << c.y << ") count " << c.count;
    }

    class PointerTest : public UiTest {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            pointer.pointerForced = true; // no mouse under the silent host
            AllocatePointerSave();
        }
    };

    // Rows of the pictures over a background of colour 2: transparent pixels show the 2.
    TEST_F(PointerTest, PicturesDrawAsTabledOverTheBackground)
    {
        struct Case {
            int shape, row;
            const char* pixels;
        } cases[] = {
            { 1, 0, "2228888822222222" },
            { 1, 7, "878FF7FFF7822222" },
            { 1, 15, "2228888888222222" },
            { 2, 0, "8822222222222222" },
            { 2, 11, "2287777777182222" },
            { 3, 0, "8222222222222222" }, // the hot spot is the top-left pixel
            { 3, 9, "8F2FF22222222222" },
            { 4, 7, "F8FFFFF6887FF882" },
            { 5, 11, "222222223C866622" },
            { 6, 0, "7F72222222222222" },
            { 6, 8, "21E121E1EEE1EEE1" },
            { 6, 15, "2222222222222222" },
        };
        for (const Case& c : cases) {
            SetFillStyle(SolidFill, 2);
            Bar(0, 0, 639, 349);
            PointerShow(100, 60, c.shape);
            EXPECT_EQ(Row(100, 115, 60 + c.row), c.pixels)
                << "shape " << c.shape << " row " << c.row;
            EXPECT_EQ(Row(99, 99, 60 + c.row), "2");
            EXPECT_EQ(Row(116, 116, 60 + c.row), "2");
            PointerHide(100, 60);
        }
    }

    TEST_F(PointerTest, HideRestoresTheScreenExactlyAndOnlyOnce)
    {
        PatternScreen();
        const std::vector<int> before = WholeScreen();
        PointerShow(200, 100, 2);
        EXPECT_TRUE(pointer.pointerDrawn);
        EXPECT_NE(WholeScreen(), before);

        PointerHide(200, 100);
        EXPECT_FALSE(pointer.pointerDrawn);
        EXPECT_EQ(WholeScreen(), before);

        // A second hide must not put the old block back over what was drawn since.
        PutPixel(205, 105, 15);
        PointerHide(200, 100);
        EXPECT_EQ(GetPixel(205, 105), 15);
    }

    TEST_F(PointerTest, MoveInPlaceChangesTheShapeWithoutTraces)
    {
        PatternScreen();
        const std::vector<int> background = Pixels(300, 200, 315, 215);
        PointerShow(300, 200, 3);
        PointerMove(300, 200, 300, 200, 4);

        const PointerPicture& watch = PointerPictures[WatchPointer - 1];
        std::vector<int> expected = background;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (watch[r][c] != 0)
                    expected[r * 16 + c] = watch[r][c];
        EXPECT_EQ(Pixels(300, 200, 315, 215), expected);
        EXPECT_TRUE(pointer.pointerDrawn);

        PointerHide(300, 200);
        EXPECT_EQ(Pixels(300, 200, 315, 215), background);
    }

    TEST_F(PointerTest, MoveCleansTheOldPlaceAndSavesTheNew)
    {
        PatternScreen();
        const std::vector<int> before = WholeScreen();
        const std::vector<int> firstPlaces = Pixels(30, 30, 80, 80);
        PointerShow(40, 40, 1);
        PointerMove(48, 45, 40, 40, 1); // overlapping places
        PointerMove(400, 300, 48, 45, 2);
        EXPECT_EQ(Pixels(30, 30, 80, 80), firstPlaces);
        EXPECT_EQ(GetPixel(400, 300), 8);
        PointerHide(400, 300);
        EXPECT_EQ(WholeScreen(), before);
    }

    TEST_F(PointerTest, PictureAtTheRangeLimitEndsInTheScreenCorner)
    {
        PatternScreen();
        const std::vector<int> before = WholeScreen();
        PointerShow(624, 334, FillPointer);
        EXPECT_EQ(GetPixel(624, 334), 7); // the picture's first pixel
        EXPECT_EQ(GetPixel(639, 343), 1); // its last column, row 9
        EXPECT_EQ(GetPixel(639, 349), before.back()); // its last pixel is transparent
        PointerHide(624, 334);
        EXPECT_EQ(WholeScreen(), before);
    }

    TEST_F(UiTest, NothingIsDrawnWithoutMouseOrForcing)
    {
        AllocatePointerSave();
        PatternScreen();
        const std::vector<int> before = WholeScreen();
        PointerShow(10, 10, 2);
        EXPECT_FALSE(pointer.pointerDrawn);
        PointerMove(20, 20, 10, 10, 2);
        EXPECT_EQ(WholeScreen(), before);
    }

    TEST_F(UiTest, WithoutMouseTheDriverIsLeftAloneAndReadsRepeatTheRecord)
    {
        EXPECT_EQ(MouseReset(), 0);
        EXPECT_FALSE(pointer.mousePresent);

        const MouseDriverState driverBefore = MouseDriver();
        MouseMoveTo(100, 120);
        MouseLimit(10, 20, 30, 40);
        EXPECT_EQ(MouseDriver().x, driverBefore.x);
        EXPECT_EQ(MouseDriver().y, driverBefore.y);
        EXPECT_EQ(MouseDriver().xMax, driverBefore.xMax);
        EXPECT_EQ(MouseDriver().yMin, driverBefore.yMin);

        pointer.lastButtons = 3;
        pointer.pointerX = 17;
        pointer.pointerY = 29;
        int buttons = -1, x = -1, y = -1;
        MouseRead(buttons, x, y);
        EXPECT_EQ(buttons, 3);
        EXPECT_EQ(x, 17);
        EXPECT_EQ(y, 29);
    }

    TEST_F(UiTest, ForcedPointerIsTakenOffAtTheEndWithoutMouse)
    {
        AllocatePointerSave();
        PatternScreen();
        const std::vector<int> before = WholeScreen();
        pointer.pointerX = 50;
        pointer.pointerY = 60;
        {
            ForcedPointer forced;
            EXPECT_TRUE(pointer.pointerForced);
            PointerShow(50, 60, 2);
            EXPECT_TRUE(pointer.pointerDrawn);
        }
        EXPECT_FALSE(pointer.pointerForced);
        EXPECT_FALSE(pointer.pointerDrawn);
        EXPECT_EQ(WholeScreen(), before);

        // Nested brackets keep an outer forcing.
        pointer.pointerForced = true;
        {
            ForcedPointer forced;
        }
        EXPECT_TRUE(pointer.pointerForced);
    }

    // Whether the picture of `shape` is drawn with its hot spot at (x, y).
    bool PictureAt(int x, int y, int shape)
    {
        const PointerPicture& picture = PointerPictures[static_cast<size_t>(shape - 1)];
        for (int row = 0; row < kPointerSize; ++row)
            for (int column = 0; column < kPointerSize; ++column) {
                const int colour = picture[static_cast<size_t>(row)][static_cast<size_t>(column)];
                if (colour != 0 && GetPixel(x + column, y + row) != colour)
                    return false;
            }
        return true;
    }

    int showCalls = 0;

    // Drawing inside the guard goes onto the screen, never into the pointer's saved block; the
    // pointer comes back where it then stands, and only when it was drawn on entry.
    TEST_F(PointerTest, PointerHiddenTakesThePointerOffAndPutsItBack)
    {
        PatternScreen();
        pointer.pointerX = 50;
        pointer.pointerY = 60;
        PointerShow(50, 60, OpenHandPointer);
        {
            const PointerHidden hidden(PointingHandPointer);
            EXPECT_FALSE(pointer.pointerDrawn);
            SetFillStyle(SolidFill, 5);
            Bar(40, 50, 80, 90);
            pointer.pointerX = 100;
            pointer.pointerY = 120;
        }
        EXPECT_EQ(Pixels(40, 50, 80, 90), std::vector<int>(41 * 41, 5));
        EXPECT_TRUE(PictureAt(100, 120, PointingHandPointer));
        PointerHide(100, 120);
        SetFillStyle(SolidFill, 5);
        Bar(40, 50, 80, 90);
        const std::vector<int> screen = WholeScreen();

        {
            const PointerHidden hidden(PointingHandPointer);
        }
        EXPECT_FALSE(pointer.pointerDrawn) << "not drawn on entry, not drawn after";
        EXPECT_EQ(WholeScreen(), screen);

        PointerShow(100, 120, OpenHandPointer);
        {
            const PointerHidden hidden(+[] { ++showCalls; });
        }
        EXPECT_EQ(showCalls, 1) << "shown again by the function given";

        // A program ending inside the guard has closed graphics: nothing is drawn then.
        PointerShow(100, 120, OpenHandPointer);
        try {
            const PointerHidden hidden(PointingHandPointer);
            throw ProgramHalt { 0 };
        } catch (const ProgramHalt&) {
        }
        EXPECT_FALSE(pointer.pointerDrawn);
        EXPECT_EQ(WholeScreen(), screen);

        // Guarded code that showed the pointer itself (a box waiting for an answer) leaves it
        // drawn once: hiding it then gives back the screen beneath, not a pointer picture.
        PointerShow(100, 120, OpenHandPointer);
        {
            const PointerHidden hidden(PointingHandPointer);
            PointerShow(100, 120, OpenHandPointer);
        }
        EXPECT_TRUE(PictureAt(100, 120, OpenHandPointer));
        PointerHide(100, 120);
        EXPECT_EQ(WholeScreen(), screen);
    }

} // namespace
} // namespace kivrel
