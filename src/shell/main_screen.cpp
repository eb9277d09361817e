#include "shell/main_screen.h"

#include "platform/graphics.h"
#include "shell/shell_commands.h"
#include "ui/panels.h"

#include <string>

namespace kivrel {

namespace {

    const std::string kVersionText = "Kivrel 2.1";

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
    for (int column = 0; column <= 6; ++column) {
        for (int row = 0; row <= 5; ++row) {
            SetColor(3);
            OutTextXY(374 + 41 * column, 69 + 51 * row, IntToText(7 * row + column + 1));
            SetColor(6);
            Rectangle(354 + 41 * column, 20 + 51 * row, 393 + 41 * column, 59 + 51 * row);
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
    for (int k = 0; k <= 8; ++k)
        DrawButton(10 + 25 * k, 250, 33 + 25 * k, 274);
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

    for (int i = 0; i <= 15; ++i) {
        SetFillStyle(SolidFill, i);
        Bar(294, 25 + 14 * i, 334, 38 + 14 * i);
        SetColor(9);
        OutTextXY(275, 37 + 14 * i, ColourLabel(i));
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
