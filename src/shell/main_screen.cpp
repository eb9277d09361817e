#include "shell/main_screen.h"

#include "editor/screen_layout.h"
#include "editor/tool_colour_panels.h"
#include "platform/graphics.h"
#include "ui/panels.h"

#include <string>

namespace kivrel {

namespace {

    // The project's version, as CMake states it.
    const std::string kVersionText = "Kivrel " KIVREL_VERSION;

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
    // Column by column: each cell's number centred under it, then its outline.
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            const int position = kGridColumns * row + column + 1;
            const CellOrigin cell = GridCellOrigin(position);
            SetColor(3);
            OutTextXY(cell.x + kTileSide / 2, cell.y + kTileSide + 9, IntToText(position));
            SetColor(6);
            Rectangle(cell.x, cell.y, cell.x + kTileSide - 1, cell.y + kTileSide - 1);
        }
    }

    SetTextJustify(LeftText, BottomText);
    SetFillStyle(SolidFill, 6);
    Bar(kToolPanel.x1, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
    SetColor(7);
    Rectangle(kToolPanel.x1, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
    SetColor(8);
    Line(kToolPanel.x2, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
    Line(kToolPanel.x1, kToolPanel.y2, kToolPanel.x2, kToolPanel.y2);
    for (int tool = 1; tool <= kToolCount; ++tool)
        DrawButton(ToolButtonLeft(tool), kToolButtonTop, ToolButtonRight(tool), kToolButtonBottom);
    DrawToolIcons();
}

void DrawMainScreen()
{
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);

    SetColor(7);
    for (const Frame& frame : kMainFrames)
        Rectangle(frame.x1, frame.y1, frame.x2, frame.y2);

    SetColor(9);
    OutTextXY(kReadoutXLabel, kReadoutBaseline, "X:");
    OutTextXY(kReadoutYLabel, kReadoutBaseline, "Y:");

    for (int i = 0; i < kColourCount; ++i) {
        SetFillStyle(SolidFill, i);
        Bar(kSwatchLeft, SwatchTop(i), kSwatchRight, SwatchBottom(i));
        SetColor(9);
        OutTextXY(kPaletteLabelX, SwatchBottom(i) - 1, ColourLabel(i));
    }

    SetFillStyle(SolidFill, 1);
    Bar(0, 0, kScreenWidth - 1, kMenuBarBottom);
    SetTextJustify(RightText, BottomText);
    ShadowText(kVersionRightX, kMenuBarBaseline, 14, 6, kVersionText);
    SetTextJustify(LeftText, BottomText);
    ShadowText(kMenuBarTextX, kMenuBarBaseline, 14, 6, MenuBarText());

    DrawGridAndTools();
}

} // namespace kivrel
