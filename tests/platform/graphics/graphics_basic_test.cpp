// Start-up, drawing state, pixels, lines, rectangles, viewports, pages and the dirty rectangle.
#include "platform/graphics.h"
#include "platform/host.h"

#include "graphics_test_support.h"

#include <array>

namespace kivrel {
namespace {

    using testing::GraphicsTest;
    using testing::Row;

    class NoDisplayHost : public Host {
    public:
        int closes = 0;
        bool OpenDisplay() override { return false; }
        void CloseDisplay() override { ++closes; }
        void Poll(PollKind) override { }
        void WaitForKey() override { }
        void Delay(int) override { }
        uint64_t Now_ms() override { return 0; }
        void Sound(int) override { }
        void NoSound() override { }
        void Click() override { }
        bool MouseAvailable() override { return false; }
        void WarpPointer(int, int) override { }
        void ConfinePointer(int, int, int, int) override { }
    };

    TEST(GraphicsStartTest, NoDisplayReportsNotDetectedAndStaysInactive)
    {
        ResetGraphicsState();
        NoDisplayHost host;
        SetHost(&host);
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetHost(nullptr);
        EXPECT_FALSE(GraphicsActive());
        EXPECT_EQ(GraphResult(), grNotDetected);
        EXPECT_EQ(GraphResult(), grOk); // reading the result resets it
        EXPECT_FALSE(GraphErrorMsg(grNotDetected).empty());
        EXPECT_NE(GraphErrorMsg(grNotDetected), GraphErrorMsg(grOk));
    }

    TEST_F(GraphicsTest, InitGraphSetsDefaults)
    {
        // Disturb everything, then start again.
        SetColor(3);
        SetFillStyle(EmptyFill, 2);
        SetWriteMode(XORPut);
        SetViewPort(10, 10, 20, 20, false);
        SetTextStyle(TriplexFont, HorizDir, 2);
        SetPalette(6, 6);
        SetActivePage(1);
        PutPixel(5, 5, 9);
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        ASSERT_EQ(GraphResult(), grOk);
        EXPECT_TRUE(GraphicsActive());
        EXPECT_EQ(GetColor(), 15);
        EXPECT_EQ(GetMaxColor(), 15);
        EXPECT_EQ(GetMaxX(), 639);
        EXPECT_EQ(GetMaxY(), 349);
        int xAsp = 0, yAsp = 0;
        GetAspectRatio(xAsp, yAsp);
        EXPECT_EQ(xAsp, 7750);
        EXPECT_EQ(yAsp, 10000);
        ViewPort vp = GetViewSettings();
        EXPECT_EQ(testing::Box(vp.x1, vp.y1, vp.x2, vp.y2), "(0,0)-(639,349)");
        EXPECT_TRUE(vp.clip);
        TextSettings text;
        GetTextSettings(text);
        EXPECT_EQ(text.font, DefaultFont);
        EXPECT_EQ(text.charSize, 1);
        EXPECT_EQ(text.horiz, LeftText);
        EXPECT_EQ(text.vert, TopText);
        EXPECT_EQ(GetActivePage(), 0);
        EXPECT_EQ(GetVisualPage(), 0);
        EXPECT_EQ(GetPaletteValue(6), 20);
        EXPECT_EQ(GetPaletteValue(8), 56);
        EXPECT_EQ(PagePixels(1)[5 * kScreenWidth + 5], 0); // pages cleared
        DirtyRect dirty = TakeVisualDirty();
        EXPECT_EQ(testing::Box(dirty.x1, dirty.y1, dirty.x2, dirty.y2), "(0,0)-(639,349)");
        // Default fill is solid 15, default write mode copy.
        Bar(0, 0, 1, 0);
        Line(0, 0, 1, 0);
        EXPECT_EQ(Row(0, 2, 0), "FF0");
    }

    TEST_F(GraphicsTest, CloseGraphKeepsPagesAndGoesInactive)
    {
        PutPixel(1, 1, 7);
        CloseGraph();
        EXPECT_FALSE(GraphicsActive());
        EXPECT_EQ(GetPixel(1, 1), 7);
    }

    TEST(GraphicsPaletteTest, EgaValuesToRgb)
    {
        struct Case {
            int ega;
            Rgb rgb;
        };
        for (Case c :
            { Case { 0, { 0, 0, 0 } }, Case { 1, { 0, 0, 170 } }, Case { 16, { 0, 85, 0 } },
                Case { 20, { 170, 85, 0 } }, Case { 27, { 0, 255, 255 } },
                Case { 36, { 255, 0, 0 } }, Case { 56, { 85, 85, 85 } },
                Case { 57, { 85, 85, 255 } }, Case { 63, { 255, 255, 255 } } }) {
            Rgb rgb = EgaValueToRgb(c.ega);
            EXPECT_EQ(
                testing::Box(rgb.r, rgb.g, rgb.b, 0), testing::Box(c.rgb.r, c.rgb.g, c.rgb.b, 0))
                << "EGA value " << c.ega;
        }
    }

    TEST_F(GraphicsTest, InvalidArgumentsAreRefusedWithAnError)
    {
        SetColor(16);
        EXPECT_EQ(GraphResult(), grError);
        EXPECT_EQ(GetColor(), 15);
        SetPalette(3, 64);
        EXPECT_EQ(GraphResult(), grError);
        EXPECT_EQ(GetPaletteValue(3), 3);
        SetViewPort(10, 10, 5, 20, true);
        EXPECT_EQ(GraphResult(), grError);
        EXPECT_EQ(GetViewSettings().x1, 0);
        SetActivePage(2);
        EXPECT_EQ(GraphResult(), grError);
        EXPECT_EQ(GetActivePage(), 0);
    }

    TEST_F(GraphicsTest, PixelsReadBackExactlyAndOffPageReadsZero)
    {
        for (int c = 0; c < 16; ++c)
            PutPixel(c, 0, c);
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(GetPixel(c, 0), c);
        PutPixel(639, 349, 12);
        EXPECT_EQ(GetPixel(639, 349), 12);
        PutPixel(-1, 0, 5); // off the page: nothing happens
        PutPixel(640, 349, 5);
        EXPECT_EQ(GetPixel(-1, 0), 0);
        EXPECT_EQ(GetPixel(640, 0), 0);
        EXPECT_EQ(GetPixel(0, 350), 0);
        // PutPixel writes its colour whatever the write mode.
        SetWriteMode(XORPut);
        PutPixel(3, 0, 4);
        EXPECT_EQ(GetPixel(3, 0), 4);
    }

    TEST_F(GraphicsTest, LinesIncludeBothEndsAndDoNotDependOnDirection)
    {
        SetColor(1);
        Line(2, 0, 9, 2);
        EXPECT_EQ(Row(0, 11, 0), "001100000000");
        EXPECT_EQ(Row(0, 11, 1), "000011110000");
        EXPECT_EQ(Row(0, 11, 2), "000000001100");
        struct Case {
            int x1, y1, x2, y2;
        };
        for (Case c : { Case { 10, 10, 17, 12 }, Case { 5, 40, 30, 31 }, Case { 7, 7, 8, 20 },
                 Case { 0, 0, 3, 3 }, Case { 50, 50, 50, 50 }, Case { 100, 3, 60, 3 } }) {
            ClearDevice();
            Line(c.x1, c.y1, c.x2, c.y2);
            std::vector<uint8_t> forward(PagePixels(0), PagePixels(0) + kPageBytes);
            ClearDevice();
            Line(c.x2, c.y2, c.x1, c.y1);
            EXPECT_TRUE(std::equal(forward.begin(), forward.end(), PagePixels(0)))
                << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
            EXPECT_EQ(GetPixel(c.x1, c.y1), 1);
            EXPECT_EQ(GetPixel(c.x2, c.y2), 1);
        }
    }

    TEST_F(GraphicsTest, CurrentPositionMovesWithLineToAndLineRel)
    {
        SetColor(2);
        MoveTo(1, 1);
        MoveRel(2, 0);
        EXPECT_EQ(GetX(), 3);
        LineRel(3, 0);
        EXPECT_EQ(GetX(), 6);
        EXPECT_EQ(GetY(), 1);
        LineTo(6, 3);
        EXPECT_EQ(Row(0, 7, 1), "00022220");
        EXPECT_EQ(Row(0, 7, 3), "00000020");
        EXPECT_EQ(GetY(), 3);
    }

    TEST_F(GraphicsTest, RectangleBarAndBar3D)
    {
        SetColor(7);
        Rectangle(4, 3, 1, 0); // corners in any order
        EXPECT_EQ(Row(0, 5, 0), "077770");
        EXPECT_EQ(Row(0, 5, 1), "070070");
        EXPECT_EQ(Row(0, 5, 3), "077770");
        SetFillStyle(SolidFill, 2);
        Bar(1, 5, 3, 6);
        EXPECT_EQ(Row(0, 4, 5), "02220");
        EXPECT_EQ(Row(0, 4, 7), "00000"); // no outline
        // The scroll thumb: filled with the interleaving pattern, outlined in the colour.
        SetColor(0);
        SetFillStyle(InterleaveFill, 7);
        Bar3D(16, 10, 26, 14, 0, false);
        EXPECT_EQ(Row(16, 26, 10), "00000000000");
        EXPECT_EQ(Row(16, 26, 11), "00770077000");
        EXPECT_EQ(Row(16, 26, 12), "07007700770");
        EXPECT_EQ(Row(16, 26, 14), "00000000000");
        EXPECT_EQ(GetPixel(26, 13), 0);
        EXPECT_EQ(GetPixel(27, 12), 0);
    }

    TEST_F(GraphicsTest, XorDrawingTwiceRestoresTheScreen)
    {
        SetFillStyle(InterleaveFill, 9);
        Bar(0, 0, 60, 40);
        std::vector<uint8_t> before(PagePixels(0), PagePixels(0) + kPageBytes);
        SetWriteMode(XORPut);
        SetColor(6);
        for (int pass = 0; pass < 2; ++pass) {
            Rectangle(5, 5, 30, 20);
            Rectangle(8, 8, 8, 15); // degenerate: a vertical line
            Line(0, 0, 59, 33);
            MoveTo(40, 2);
            LineRel(-20, 30);
            if (pass == 0) {
                EXPECT_EQ(GetPixel(5, 5), before[5 * kScreenWidth + 5] ^ 6);
                EXPECT_EQ(GetPixel(30, 20), before[20 * kScreenWidth + 30] ^ 6);
            }
        }
        EXPECT_TRUE(std::equal(before.begin(), before.end(), PagePixels(0)));
    }

    TEST_F(GraphicsTest, ViewportCoordinatesAreRelativeAndClipWhenAsked)
    {
        SetColor(4);
        SetViewPort(10, 5, 14, 7, true);
        EXPECT_EQ(GetX(), 0);
        PutPixel(0, 0, 3);
        EXPECT_EQ(PagePixels(0)[5 * kScreenWidth + 10], 3);
        EXPECT_EQ(GetPixel(0, 0), 3);
        Line(-5, 1, 20, 1);
        SetFillStyle(SolidFill, 2);
        Bar(3, -4, 9, 9);
        EXPECT_EQ(Row(8, 16, 4), "000000000");
        EXPECT_EQ(Row(8, 16, 5), "003002200");
        EXPECT_EQ(Row(8, 16, 6), "004442200");
        EXPECT_EQ(Row(8, 16, 7), "000002200");
        EXPECT_EQ(Row(8, 16, 8), "000000000");
        // Clipping off: drawing passes the viewport but still stops at the page.
        SetViewPort(630, 300, 639, 349, false);
        Line(-5, 10, 20, 10);
        SetFillStyle(SolidFill, 5);
        Bar(8, 48, 30, 52);
        EXPECT_EQ(Row(620, 639, 310), "00000444444444444444");
        EXPECT_EQ(Row(624, 639, 349), "0000000000000055");
        EXPECT_EQ(Row(624, 639, 348), "0000000000000055");
        EXPECT_EQ(Row(624, 639, 347), "0000000000000000");
    }

    TEST_F(GraphicsTest, ClearViewPortAndClearDevice)
    {
        SetFillStyle(SolidFill, 9);
        Bar(0, 0, 20, 20);
        SetViewPort(5, 5, 7, 6, true);
        MoveTo(2, 1);
        ClearViewPort();
        EXPECT_EQ(Row(4, 8, 4), "99999");
        EXPECT_EQ(Row(4, 8, 5), "90009");
        EXPECT_EQ(Row(4, 8, 6), "90009");
        EXPECT_EQ(Row(4, 8, 7), "99999");
        EXPECT_EQ(GetX(), 0);
        EXPECT_EQ(GetY(), 0);
        MoveTo(2, 1);
        ClearDevice();
        EXPECT_EQ(Row(0, 8, 0), "000000000");
        EXPECT_EQ(GetX(), 0);
        EXPECT_EQ(GetViewSettings().x1, 5); // the viewport stays
    }

    TEST_F(GraphicsTest, DrawingGoesToTheActivePage)
    {
        SetActivePage(1);
        PutPixel(3, 3, 8);
        EXPECT_EQ(GetPixel(3, 3), 8);
        EXPECT_EQ(PagePixels(0)[3 * kScreenWidth + 3], 0);
        EXPECT_EQ(PagePixels(1)[3 * kScreenWidth + 3], 8);
        EXPECT_TRUE(TakeVisualDirty().Empty()); // page 1 is not shown
        SetActivePage(0);
        EXPECT_EQ(GetPixel(3, 3), 0);
    }

    TEST_F(GraphicsTest, DirtyRectangleCoversVisualChangesAndEmptiesWhenTaken)
    {
        EXPECT_TRUE(TakeVisualDirty().Empty());
        SetColor(1);
        Line(10, 20, 30, 25);
        PutPixel(5, 40, 2);
        DirtyRect d = TakeVisualDirty();
        EXPECT_LE(d.x1, 5);
        EXPECT_LE(d.y1, 20);
        EXPECT_GE(d.x2, 30);
        EXPECT_GE(d.y2, 40);
        EXPECT_GE(d.x1, 0);
        EXPECT_LE(d.x2, 30 + 1); // not the whole screen
        EXPECT_TRUE(TakeVisualDirty().Empty());
        // Drawing clipped away entirely leaves nothing dirty.
        SetViewPort(100, 100, 110, 110, true);
        Line(20, 0, 30, 0);
        EXPECT_TRUE(TakeVisualDirty().Empty());
        // Flipping the visual page marks it all.
        SetVisualPage(1);
        d = TakeVisualDirty();
        EXPECT_EQ(testing::Box(d.x1, d.y1, d.x2, d.y2), "(0,0)-(639,349)");
        EXPECT_EQ(GetVisualPage(), 1);
    }

    TEST_F(GraphicsTest, PagePixelsLandExactlyAndLeaveDrawingStateAlone)
    {
        // A 3 x 2 block; values above 15 keep their low four bits.
        const uint8_t block[] = { 1, 2, 0x1F, 0, 10, 4 };
        for (int x = 354; x <= 360; ++x)
            PutPixel(x, 20, 6);
        SetColor(3);
        SetViewPort(100, 100, 200, 200, true);
        SetWriteMode(XORPut);
        TakeVisualDirty();
        WritePagePixels(0, 355, 20, 3, 2, block);
        EXPECT_EQ(Row(354, 359, 20), "612F66");
        EXPECT_EQ(Row(354, 358, 21), "00A40");
        EXPECT_EQ(GetColor(), 3);
        EXPECT_EQ(GetViewSettings().x1, 100);
        EXPECT_EQ(GetActivePage(), 0);
        DirtyRect d = TakeVisualDirty();
        EXPECT_LE(d.x1, 355);
        EXPECT_GE(d.x2, 357);
        EXPECT_GE(d.y2, 21);
        // Into the other page, partly off its right and top edges.
        WritePagePixels(1, 638, -1, 3, 2, block);
        EXPECT_EQ(Row(637, 639, 0, 1), "00A");
        EXPECT_EQ(GetActivePage(), 0);
        EXPECT_EQ(Row(637, 639, 0, 0), "000");
    }

} // namespace
} // namespace kivrel
