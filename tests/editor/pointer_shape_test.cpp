// The pointer's shape over the main screen, from the screen's rows and the selected tool's row.
#include "editor/canvas.h"
#include "editor/editor_state.h"
#include "editor/tools.h"
#include "ui/pointer.h"

#include <gtest/gtest.h>

namespace kivrel {
namespace {

    TEST(PointerShape, ByRegionAndOnTheCanvasBySelectedTool)
    {
        struct Case {
            int tool, x, y, shape;
        };
        const Case cases[] = {
            { ToolFreehand, 100, 100, ArrowPointer }, // the canvas
            { ToolLine, 51, 22, ArrowPointer }, // its first grid line
            { ToolReplaceColour, 251, 221, ArrowPointer }, // its far corner
            { ToolFill, 100, 100, FillPointer }, { ToolText, 100, 100, PencilPointer },
            { ToolFill, 51, 21, OpenHandPointer }, // the canvas frame's row above the cells
            { ToolFill, 300, 100, PointingHandPointer }, // the palette
            { ToolText, 20, 5, PointingHandPointer }, // Help on the menu bar
            { ToolFill, 50, 5, OpenHandPointer }, // between Help and Info
            { ToolText, 400, 100, PointingHandPointer }, // the tile set grid
            { ToolFill, 15, 260, PointingHandPointer }, // a tool button
            { ToolText, 20, 100, PointingHandPointer }, // an undo slot
            { ToolFreehand, 20, 30, OpenHandPointer }, // the tile itself
        };
        const int savedTool = editor.tool;
        for (const Case& c : cases) {
            editor.tool = c.tool;
            EXPECT_EQ(RegionPointerShape(c.x, c.y), c.shape)
                << ToolRowOf(c.tool).name << " at " << c.x << ", " << c.y;
        }
        editor.tool = savedTool;
    }

} // namespace
} // namespace kivrel
