#include "shell/main_screen.h"

#include "editor/tool_colour_panels.h"
#include "editor/tools.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "ui/panels.h"

#include <array>
#include <string>

namespace kivrel {

namespace {

    using enum CommandId;

    // The project's version, as CMake states it.
    const std::string kVersionText = "Kivrel " KIVREL_VERSION;

    template <const Frame& frame> void DrawFrame()
    {
        SetColor(LightGrey);
        Rectangle(frame.x1, frame.y1, frame.x2, frame.y2);
    }

    void DrawReadoutLabels()
    {
        SetTextJustify(LeftText, BottomText);
        SetColor(LightBlue);
        OutTextXY(kReadoutXLabel, kReadoutBaseline, "X:");
        OutTextXY(kReadoutYLabel, kReadoutBaseline, "Y:");
    }

    void DrawPaletteColumn()
    {
        SetTextJustify(LeftText, BottomText);
        for (int i = 0; i < kColourCount; ++i) {
            SetFillStyle(SolidFill, i);
            Bar(kSwatchLeft, SwatchTop(i), kSwatchRight, SwatchBottom(i));
            SetColor(LightBlue);
            OutTextXY(kPaletteLabelX, SwatchBottom(i) - 1, ColourLabel(i));
        }
    }

    void DrawMenuBar()
    {
        SetFillStyle(SolidFill, Blue);
        Bar(0, 0, kScreenWidth - 1, kMenuBarBottom);
    }

    void DrawVersion()
    {
        SetTextJustify(RightText, BottomText);
        ShadowText(kVersionRightX, kMenuBarBaseline, Yellow, Brown, kVersionText);
    }

    // The words and separators as one line, so each word's row needs no drawing of its own.
    void DrawMenuBarWords()
    {
        SetTextJustify(LeftText, BottomText);
        ShadowText(kMenuBarTextX, kMenuBarBaseline, Yellow, Brown, MenuBarText());
    }

    void DrawGrid()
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
    }

    // The panel with its buttons and their pictures, so the tool buttons' row draws nothing.
    void DrawToolPanel()
    {
        SetTextJustify(LeftText, BottomText);
        SetFillStyle(SolidFill, Brown);
        Bar(kToolPanel.x1, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
        SetColor(LightGrey);
        Rectangle(kToolPanel.x1, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
        SetColor(DarkGrey);
        Line(kToolPanel.x2, kToolPanel.y1, kToolPanel.x2, kToolPanel.y2);
        Line(kToolPanel.x1, kToolPanel.y2, kToolPanel.x2, kToolPanel.y2);
        for (int tool = 1; tool <= kToolCount; ++tool)
            DrawButton(
                ToolButtonLeft(tool), kToolButtonTop, ToolButtonRight(tool), kToolButtonBottom);
        for (const ToolRow& row : kTools)
            row.drawPicture(ToolButtonLeft(row.tool), kToolButtonTop);
    }

    constexpr MainScreenRow Drawn(const char* name, void (*draw)())
    {
        return { name, RegionNone, RegionNone, std::nullopt, draw };
    }
    constexpr MainScreenRow Pressed(const char* name, MainRegionNumber first, MainRegionNumber last,
        CommandId command, void (*draw)() = nullptr)
    {
        return { name, first, last, command, draw };
    }
    constexpr MainScreenRow Pressed(
        const char* name, MainRegionNumber region, CommandId command, void (*draw)() = nullptr)
    {
        return Pressed(name, region, region, command, draw);
    }

    constexpr std::array kRows {
        Drawn("tile frame", DrawFrame<kTileFrame>),
        Drawn("canvas frame", DrawFrame<kCanvasFrame>),
        Drawn("colour panel frame", DrawFrame<kColourPanelFrame>),
        Drawn("palette frame", DrawFrame<kSwatchFrame>),
        Drawn("cursor readout frame", DrawFrame<kReadoutFrame>),
        Drawn("cursor readout labels", DrawReadoutLabels),
        Pressed("palette column", RegionPalette, PickPaletteColour, DrawPaletteColumn),
        Pressed("canvas", RegionCanvas, CanvasPress),
        Drawn("menu bar", DrawMenuBar),
        Drawn("version", DrawVersion),
        Drawn("menu bar words", DrawMenuBarWords),
        Pressed("Help on the menu bar", RegionHelp, Help),
        Pressed("Info on the menu bar", RegionInfo, About),
        Pressed("File on the menu bar", RegionFile, FileMenu),
        Pressed("Edit on the menu bar", RegionEdit, EditMenu),
        Pressed("Options on the menu bar", RegionOptions, OptionsMenu),
        Pressed("Quit on the menu bar", RegionQuit, Quit),
        Pressed("tool buttons 1..9", RegionToolFirst, RegionToolLast, SelectTool),
        Pressed("undo slots 1..3", RegionUndoSlot1, RegionUndoSlot3, RestoreUndoCopy),
        Pressed("Text on the menu bar", RegionText, TextMenu),
        Pressed("tile set grid", RegionTileSetGrid, LoadTileFromGrid, DrawGrid),
        Drawn("tool panel", DrawToolPanel),
    };

    // Every region is bound by exactly one row, and a row is pressed exactly when it has a
    // command.
    constexpr bool BindsEveryRegionOnce()
    {
        for (const MainScreenRow& row : kRows)
            if ((row.first != RegionNone) != row.command.has_value() || row.first > row.last)
                return false;
        for (int region = 1; region <= kMainRegionCount; ++region) {
            int rows = 0;
            for (const MainScreenRow& row : kRows)
                rows += row.command && region >= row.first && region <= row.last ? 1 : 0;
            if (rows != 1)
                return false;
        }
        return true;
    }
    static_assert(BindsEveryRegionOnce());

} // namespace

std::span<const MainScreenRow> MainScreenRows() { return kRows; }

void DrawMainScreen()
{
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    for (const MainScreenRow& row : kRows)
        if (row.draw)
            row.draw();
}

} // namespace kivrel
