#include "shell/main_screen.h"

#include "editor/screen_layout.h"
#include "editor/tool_colour_panels.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/panels.h"

#include <string>

namespace kivrel {

namespace {

    // The project's version, as CMake states it.
    const std::string kVersionText = "Kivrel " KIVREL_VERSION;

    std::string MenuText()
    {
        // The seven words are separated by blank, vertical bar (179), blank.
        const std::string separator = std::string(" ") + static_cast<char>(179) + " ";
        return "Help" + separator + "Info" + separator + "File" + separator + "Edit" + separator
            + "Options" + separator + "Text" + separator + "Quit";
    }

    void DrawToolIcons()
    {
        SetColor(1);
        const int freehandDots[6][2]
            = { { 15, 255 }, { 18, 256 }, { 21, 260 }, { 23, 262 }, { 25, 263 }, { 28, 265 } };
        for (const auto& dot : freehandDots)
            PutPixel(dot[0], dot[1], 1);
        Line(38, 253, 56, 271);
        Circle(72, 262, 9);
        Rectangle(89, 254, 104, 270);
        Circle(122, 262, 9);
        SetFillStyle(SolidFill, 1);
        FloodFill(122, 262, 1);
        Bar(139, 254, 154, 270);

        // A square split on its diagonal: green lower left, red upper right.
        SetColor(0);
        Rectangle(164, 254, 179, 270);
        Line(164, 254, 179, 270);
        SetFillStyle(SolidFill, 10);
        FloodFill(166, 269, 0);
        SetFillStyle(SolidFill, 4);
        FloodFill(177, 255, 0);

        SetColor(0);
        OutTextXY(190, 263, "F");
        OutTextXY(199, 263, "I");
        OutTextXY(190, 271, "LL");

        SetTextStyle(TriplexFont, HorizDir, 2);
        SetColor(1);
        OutTextXY(215, 269, "B");
        SetTextStyle(DefaultFont, HorizDir, 1);
    }

} // namespace

void DrawGridAndTools()
{
    SetTextJustify(CenterText, BottomText);
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            const int left = kGridLeft + kGridStepX * column;
            const int top = kGridTop + kGridStepY * row;
            SetColor(3);
            OutTextXY(left + kTileSide / 2, top + kTileSide + 9,
                IntToText(kGridColumns * row + column + 1));
            SetColor(6);
            Rectangle(left, top, left + kTileSide - 1, top + kTileSide - 1);
        }
    }

    SetTextJustify(LeftText, BottomText);
    SetFillStyle(SolidFill, 6);
    Bar(0, 241, 245, 284);
    SetColor(7);
    Rectangle(0, 241, 245, 284);
    SetColor(8);
    Line(245, 241, 245, 284);
    Line(0, 284, 245, 284);
    for (int tool = 1; tool <= kToolCount; ++tool)
        DrawButton(ToolButtonLeft(tool), kToolButtonTop, ToolButtonRight(tool), kToolButtonBottom);
    DrawToolIcons();
}

void DrawMainScreen()
{
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);

    SetColor(7);
    Rectangle(0, 19, 43, 62);
    Rectangle(50, 20, 252, 222);
    Rectangle(263, 20, 343, 267);
    Rectangle(293, 24, 335, 249);
    Rectangle(263, 267, 343, 279);

    SetColor(9);
    OutTextXY(267, 278, "X:");
    OutTextXY(307, 278, "Y:");

    for (int i = 0; i < kColourCount; ++i) {
        SetFillStyle(SolidFill, i);
        Bar(kSwatchLeft, SwatchTop(i), kSwatchRight, SwatchBottom(i));
        SetColor(9);
        OutTextXY(kPaletteLabelX, SwatchBottom(i) - 1, ColourLabel(i));
    }

    SetFillStyle(SolidFill, 1);
    Bar(0, 0, 639, 11);
    SetTextJustify(RightText, BottomText);
    ShadowText(631, 10, 14, 6, kVersionText);
    SetTextJustify(LeftText, BottomText);
    ShadowText(8, 10, 14, 6, MenuText());

    DrawGridAndTools();
}

} // namespace kivrel
