#include "editor/screen_layout.h"

#include "platform/graphics.h"
#include "ui/panels.h"

namespace kivrel {

// Searched from the first entry; no two entries overlap. Each tool button's region is one pixel
// wider on the right than the drawn button, and the grid region takes in the gaps and labels.
const std::array<HitRegion, kMainRegionCount> MainRegions = { {
    { 294, 334, 25, 248 }, // palette column
    { 51, 251, 22, 221 }, // canvas
    { 0, 49, 0, 12 }, // Help
    { 52, 105, 0, 12 }, // Info
    { 108, 161, 0, 12 }, // File
    { 164, 217, 0, 12 }, // Edit
    { 220, 297, 0, 12 }, // Options
    { 356, 409, 0, 12 }, // Quit
    { 10, 34, 250, 274 }, // tool buttons 1..9
    { 35, 59, 250, 274 }, { 60, 84, 250, 274 }, { 85, 109, 250, 274 }, { 110, 134, 250, 274 },
    { 135, 159, 250, 274 }, { 160, 184, 250, 274 }, { 185, 209, 250, 274 }, { 210, 234, 250, 274 },
    { 2, 41, 71, 110 }, // undo slots 1..3
    { 2, 41, 121, 160 }, { 2, 41, 171, 210 }, { 354, 639, 20, 325 }, // tile set grid
    { 300, 353, 0, 12 }, // Text
} };

int MainRegionAt(int x, int y) { return HitTest(x, y, kMainRegionCount, MainRegions.data()); }

void ShowImageLabel(const std::string& fileName, int tileNumber)
{
    SetFillStyle(SolidFill, 0);
    Bar(50, 294, 295, 312);
    std::string label = "Image: " + fileName;
    if (tileNumber > 0)
        label += "(" + IntToText(tileNumber) + ")";
    if (label.size() >= 30)
        return;
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(10);
    OutTextXY(57, 308, label);
    SetColor(3);
    Rectangle(50, 294, 8 * static_cast<int>(label.size()) + 62, 312);
}

void ShowAuthorLine(const std::string& name)
{
    SetFillStyle(SolidFill, 0);
    Bar(360, 340, 639, 349);
    if (name.empty())
        return;
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, BottomText);
    SetColor(15);
    OutTextXY(360, 348, "Tile Set By: " + name);
}

} // namespace kivrel
