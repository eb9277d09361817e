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

std::string NameFieldView(const std::string& name)
{
    const std::size_t shown = static_cast<std::size_t>(kNameChars);
    return name.size() > shown ? name.substr(name.size() - shown) : name;
}

void ShowNameField(const std::string& name)
{
    ClearArea(kNameField);
    TextAt(kNameField.x1, kNameField.y2, NameFieldView(name));
}

void PointerShapeInPlace(int shape)
{
    if (pointer.pointerDrawn)
        PointerMove(pointer.pointerX, pointer.pointerY, pointer.pointerX, pointer.pointerY, shape);
}

} // namespace kivrel::dialog
