#include "shell/main_screen.h"

#include "editor/screen_layout.h"
#include "editor/tool_colour_panels.h"
#include "editor/tools.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "ui/panels.h"

#include <string>

namespace kivrel {

namespace {

    // The project's version, as CMake states it.
    const std::string kVersionText = "Kivrel " KIVREL_VERSION;

} // namespace

void DrawGridAndTools()
{
    SetTextJustify(CenterText, BottomText);
    // Column by column: each cell's number centred under it, then its outline.
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            const int position = kGridColumns * row + column + 1;
            const CellOrigin cell = GridCellOrigin(position);
            SetColor(Cyan);
            OutTextXY(cell.x + kTileSide / 2, cell.y + kTileSide + 9, IntToText(position));
            SetColor(Brown);
            Rectangle(cell.x, cell.y, cell.x + kTileSide - 1, cell.y + kTileSide - 1);
        }
    }

    SetTextJustify(LeftText, BottomText);
    SetFillStyle(SolidFill, Brown);
    Bar(kToolPanel.x1, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
    SetColor(LightGrey);
    Rectangle(kToolPanel.x1, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
    SetColor(DarkGrey);
    Line(kToolPanel.x2, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
    Line(kToolPanel.x1, kToolPanel.y2, kToolPanel.x2, kToolPanel.y2);
    for (int tool = 1; tool <= kToolCount; ++tool)
        DrawButton(ToolButtonLeft(tool), kToolButtonTop, ToolButtonRight(tool), kToolButtonBottom);
    for (const ToolRow& row : kTools)
        row.drawPicture(ToolButtonLeft(row.tool), kToolButtonTop);
}

void DrawMainScreen()
{
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);

    SetColor(LightGrey);
    for (const Frame& frame : kMainFrames)
        Rectangle(frame.x1, frame.y1, frame.x2, frame.y2);

    SetColor(LightBlue);
    OutTextXY(kReadoutXLabel, kReadoutBaseline, "X:");
    OutTextXY(kReadoutYLabel, kReadoutBaseline, "Y:");

    for (int i = 0; i < kColourCount; ++i) {
        SetFillStyle(SolidFill, i);
        Bar(kSwatchLeft, SwatchTop(i), kSwatchRight, SwatchBottom(i));
        SetColor(LightBlue);
        OutTextXY(kPaletteLabelX, SwatchBottom(i) - 1, ColourLabel(i));
    }

    SetFillStyle(SolidFill, Blue);
    Bar(0, 0, kScreenWidth - 1, kMenuBarBottom);
    SetTextJustify(RightText, BottomText);
    ShadowText(kVersionRightX, kMenuBarBaseline, Yellow, Brown, kVersionText);
    SetTextJustify(LeftText, BottomText);
    ShadowText(kMenuBarTextX, kMenuBarBaseline, Yellow, Brown, MenuBarText());

    DrawGridAndTools();
}

} // namespace kivrel
