#include "filedialog/dialog_layout.h"

#include "platform/colours.h"
#include "platform/graphics.h"
#include "ui/pointer.h"

namespace kivrel::dialog {

void ClearArea(const Area& area)
{
    SetFillStyle(SolidFill, LightGrey);
    Bar(ScreenX(area.x1), ScreenY(area.y1), ScreenX(area.x2), ScreenY(area.y2));
}

void TextAt(int dx, int dy, const std::string& text)
{
    SetTextJustify(LeftText, BottomText);
    OutTextXY(ScreenX(dx), ScreenY(dy), text);
}

void ShowPathLine(const std::string& caption)
{
    ClearArea(kPathLine);
    TextAt(kPathLine.x1, kPathLine.y2, Clip(caption, kPathChars));
}

void ShowNameField(const std::string& name)
{
    ClearArea(kNameField);
    TextAt(kNameField.x1, kNameField.y2, Clip(name, kNameChars));
}

void PointerShapeInPlace(int shape)
{
    if (pointer.pointerDrawn)
        PointerMove(pointer.pointerX, pointer.pointerY, pointer.pointerX, pointer.pointerY, shape);
}

} // namespace kivrel::dialog
