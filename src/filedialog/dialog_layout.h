// Where the parts of the file dialog lie, and the small drawing steps its list and its event
// loop share. Every position is an offset from the dialog's top-left corner; nothing is ever
// drawn outside the window, which covers the user's work.
#pragma once

#include <climits>
#include <string>

namespace kivrel::dialog {

// The dialog's top-left corner on the screen.
constexpr int kX = 100;
constexpr int kY = 90;

// An inclusive rectangle of offsets from the corner.
struct Area {
    int x1, y1, x2, y2;
};

constexpr Area kWindow { 0, 0, 256, 190 };
constexpr Area kListBox { 16, 40, 160, 160 }; // the black outline round list and scroll column
constexpr Area kListWindow { 24, 50, 136, 150 }; // ten rows of names
constexpr Area kScrollTrack { 146, 51, 158, 149 };
constexpr Area kPathLine { 16, 27, 240, 35 };
constexpr Area kNameField { 64, 170, 240, 180 };

constexpr Area kOkButton { 176, 40, 240, 56 };
constexpr Area kCloseButton { 176, 92, 240, 108 };
constexpr Area kCancelButton { 176, 144, 240, 160 };
constexpr Area kUpArrow { 144, 40, 160, 50 };
constexpr Area kDownArrow { 144, 150, 160, 160 };
constexpr Area kListRegion { 32, 50, 128, 150 }; // where a press picks a row
constexpr Area kTrackRegion { 144, 50, 160, 150 };
// A button's label is centred on this offset from its top-left corner.
constexpr int kLabelDx = 32;
constexpr int kLabelDy = 9;
// The left edge of the title, the path line and the Name label.
constexpr int kMarginX = 16;

// List rows: row i (1..10) has its text bottom at kRowBaseY + kRowHeight * i.
constexpr int kRowCount = 10;
constexpr int kRowHeight = 10;
constexpr int kRowBaseY = 50;
constexpr int kRowTextX = 32;
constexpr int kThumbTrackY = 50; // the thumb's offsets count from here
constexpr int kThumbTrackLength = 100;

constexpr int kCharWidth = 8;
// What fits: a list row up to the scroll column, the path line, the Name field.
constexpr int kRowChars = 13;
constexpr int kPathChars = 28;
constexpr int kNameChars = 22;
constexpr int kTitleChars = 28;
// The Name field holds a path as long as the host takes one (PATH_MAX less its terminating
// zero); only its last kNameChars characters show once it is longer.
constexpr int kMaxNameLength = PATH_MAX - 1;

// Screen coordinates of an offset.
constexpr int ScreenX(int dx) { return kX + dx; }
constexpr int ScreenY(int dy) { return kY + dy; }

// The first `count` characters of a text.
inline std::string Clip(const std::string& text, int count)
{
    return text.substr(0, static_cast<std::size_t>(count));
}

// Fills an area solid light grey.
void ClearArea(const Area& area);
// Text left/bottom-justified in the drawing colour at an offset.
void TextAt(int dx, int dy, const std::string& text);
// The path line cleared and `caption` drawn on it, as much as fits.
void ShowPathLine(const std::string& caption);
// What the Name field shows of `name`: all of it, or its last kNameChars characters once it is
// longer, so that the end, where typing goes on, is in sight.
std::string NameFieldView(const std::string& name);
// The Name field cleared and NameFieldView(name) drawn in it.
void ShowNameField(const std::string& name);

// Changes the pointer's picture where it stands, when one is drawn.
void PointerShapeInPlace(int shape);

} // namespace kivrel::dialog
