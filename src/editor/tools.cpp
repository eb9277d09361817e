#include "editor/tools.h"

#include "editor/canvas.h"
#include "editor/fill.h"
#include "editor/lettering_command.h"
#include "editor/shape_tools.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "ui/pointer.h"

namespace kivrel {

namespace {

    // The button pictures, in dark blue unless told otherwise.
    void FreehandPicture(int x, int y)
    {
        SetColor(Blue);
        const int dots[6][2]
            = { { 5, 5 }, { 8, 6 }, { 11, 10 }, { 13, 12 }, { 15, 13 }, { 18, 15 } };
        for (const auto& dot : dots)
            PutPixel(x + dot[0], y + dot[1], Blue);
    }

    void LinePicture(int x, int y)
    {
        SetColor(Blue);
        Line(x + 3, y + 3, x + 21, y + 21);
    }

    void CirclePicture(int x, int y)
    {
        SetColor(Blue);
        Circle(x + 12, y + 12, 9);
    }

    void BoxPicture(int x, int y)
    {
        SetColor(Blue);
        Rectangle(x + 4, y + 4, x + 19, y + 20);
    }

    void FilledCirclePicture(int x, int y)
    {
        SetColor(Blue);
        Circle(x + 12, y + 12, 9);
        SetFillStyle(SolidFill, Blue);
        FloodFill(x + 12, y + 12, Blue);
    }

    void FilledBoxPicture(int x, int y)
    {
        SetFillStyle(SolidFill, Blue);
        Bar(x + 4, y + 4, x + 19, y + 20);
    }

    // A square split on its diagonal: green lower left, red upper right.
    void ReplaceColourPicture(int x, int y)
    {
        SetColor(Black);
        Rectangle(x + 4, y + 4, x + 19, y + 20);
        Line(x + 4, y + 4, x + 19, y + 20);
        SetFillStyle(SolidFill, Green);
        FloodFill(x + 6, y + 19, Black);
        SetFillStyle(SolidFill, Red);
        FloodFill(x + 17, y + 5, Black);
    }

    // "FI" over "LL" in the panel's text style.
    void FillPicture(int x, int y)
    {
        SetColor(Black);
        OutTextXY(x + 5, y + 13, "F");
        OutTextXY(x + 14, y + 13, "I");
        OutTextXY(x + 5, y + 21, "LL");
    }

    // A "B" in the large font.
    void TextPicture(int x, int y)
    {
        SetTextStyle(TriplexFont, HorizDir, 2);
        SetColor(Blue);
        OutTextXY(x + 5, y + 19, "B");
        SetTextStyle(DefaultFont, HorizDir, 1);
    }

    void LetteringAtPressedCell() { LetteringCommand(false); }

} // namespace

constexpr std::array<ToolRow, kToolCount> kTools { {
    { ToolFreehand, "freehand", FreehandPicture, ArrowPointer, FreehandPlot, ToolUndo::WhenChosen },
    { ToolLine, "line", LinePicture, ArrowPointer, LineTool, ToolUndo::ByAction },
    { ToolCircle, "circle", CirclePicture, ArrowPointer, [] { CircleTool(false); },
        ToolUndo::ByAction },
    { ToolBox, "box", BoxPicture, ArrowPointer, [] { BoxTool(BoxKind::Outline); },
        ToolUndo::ByAction },
    { ToolFilledCircle, "filled circle", FilledCirclePicture, ArrowPointer,
        [] { CircleTool(true); }, ToolUndo::ByAction },
    { ToolFilledBox, "filled box", FilledBoxPicture, ArrowPointer, [] { BoxTool(BoxKind::Filled); },
        ToolUndo::ByAction },
    { ToolReplaceColour, "replace colour", ReplaceColourPicture, ArrowPointer,
        [] { BoxTool(BoxKind::ReplaceColour); }, ToolUndo::ByAction },
    { ToolFill, "fill", FillPicture, FillPointer, [] { FloodFillFace(false); },
        ToolUndo::ByAction },
    { ToolText, "lettering", TextPicture, PencilPointer, LetteringAtPressedCell,
        ToolUndo::ByAction },
} };

static_assert(
    [] {
        for (int i = 0; i < kToolCount; ++i)
            if (kTools[static_cast<size_t>(i)].tool != i + 1)
                return false;
        return true;
    }(),
    "tool t is row t - 1 of kTools");

const ToolRow& ToolRowOf(int tool) { return kTools[static_cast<size_t>(tool - 1)]; }

} // namespace kivrel
