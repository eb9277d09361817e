// The graphics surface: two pages of 640 x 350 colour indices with BGI-style drawing.
//
// Everything here is program-wide state, as the BGI kernel was: one current colour, one
// viewport, one text style and so on. Coordinates passed to drawing calls are relative to the
// viewport; with clipping on, nothing outside it changes. ResetGraphicsState() puts every field
// back to the state before InitGraph, so tests start clean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kPageCount = 2;
constexpr int kPageBytes = kScreenWidth * kScreenHeight;

// Results of GraphResult.
enum GraphicsResult : int {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
};

// Driver and mode numbers accepted by InitGraph. Only EGA high resolution exists here.
constexpr int EGA = 3;
constexpr int EGAHi = 1;

enum TextJustify : int { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
enum TextFont : int { DefaultFont = 0, TriplexFont = 1 };
enum TextDirection : int { HorizDir = 0 };
enum WriteMode : int { CopyPut = 0, XORPut = 1 };
enum FillPattern : int { EmptyFill = 0, SolidFill = 1, InterleaveFill = 9 };
enum LineStyle : int { SolidLn = 0 };
constexpr int NormWidth = 1;

struct TextSettings {
    int font = DefaultFont;
    int direction = HorizDir;
    int charSize = 1;
    int horiz = LeftText;
    int vert = TopText;
};

struct ViewPort {
    int x1 = 0, y1 = 0, x2 = kScreenWidth - 1, y2 = kScreenHeight - 1;
    bool clip = true;
};

// Start-up and shutdown. InitGraph asks the current host for a display; when it has none,
// GraphResult answers grNotDetected and nothing is drawn.
void InitGraph(int& driver, int& mode, const std::string& driverPath);
void CloseGraph();
int GraphResult(); // answers the last result and resets it to grOk
std::string GraphErrorMsg(int result);
bool GraphicsActive();
void ResetGraphicsState();

int GetMaxX();
int GetMaxY();
int GetMaxColor();
void GetAspectRatio(int& xAsp, int& yAsp);

// Palette: the 6-bit EGA value each colour index shows.
void SetPalette(int index, int egaValue);
int GetPaletteValue(int index);
struct Rgb {
    uint8_t r, g, b;
};
Rgb EgaValueToRgb(int egaValue);

// Drawing state.
void SetColor(int colour);
int GetColor();
void SetFillStyle(int pattern, int colour);
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetWriteMode(int mode);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
ViewPort GetViewSettings();
void ClearViewPort();
void ClearDevice();

// Drawing, in viewport coordinates.
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);
void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
int GetX();
int GetY();
void Line(int x1, int y1, int x2, int y2);
// The points Line sets from (x1, y1) to (x2, y2), both ends included, without drawing: each is
// handed to `visit(x, y)`, from the lower end of the longer axis on, whichever end comes first.
template <typename Visit> void ForEachLinePoint(int x1, int y1, int x2, int y2, Visit&& visit);
void LineTo(int x, int y);
void LineRel(int dx, int dy);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);
void Circle(int x, int y, int radius);
void FloodFill(int x, int y, int border);

// Image blocks. The format is private; ImageSize is its exact byte count.
unsigned ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
void PutImage(int x, int y, const void* bitmap, int op);

// Text.
void SetTextStyle(int font, int direction, int charSize);
void SetTextJustify(int horiz, int vert);
void GetTextSettings(TextSettings& settings);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
void OutText(const std::string& text);
void OutTextXY(int x, int y, const std::string& text);

// Pages.
void SetActivePage(int page);
void SetVisualPage(int page);
int GetActivePage();
int GetVisualPage();

// A direct write that bypasses the drawing state (active page, colour, viewport, write mode):
// a block of `width` x `height` colour indices, rows top first, into `page` with its top-left
// pixel at screen (x, y). Only the low four bits of each value are kept; pixels off the page are
// left out.
void WritePagePixels(int page, int x, int y, int width, int height, const uint8_t* colours);

// Read access for the display backends and for screenshots.
const uint8_t* PagePixels(int page);

// The rectangle of the visual page changed since the last call (empty when nothing did).
// A page flip marks the whole page.
struct DirtyRect {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool Empty() const { return x2 < x1 || y2 < y1; }
};
DirtyRect TakeVisualDirty();

template <typename Visit> void ForEachLinePoint(int x1, int y1, int x2, int y2, Visit&& visit)
{
    const int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    // Always from the lower end of the major axis, so that the rounding ties fall the same way
    // whichever end the caller named first.
    if ((dx >= dy && x1 > x2) || (dx < dy && y1 > y2)) {
        const int x = x1, y = y1;
        x1 = x2;
        y1 = y2;
        x2 = x;
        y2 = y;
    }
    if (dx >= dy) {
        const int stepY = y2 >= y1 ? 1 : -1;
        int error = 2 * dy - dx, y = y1;
        for (int x = x1; x <= x2; ++x) {
            visit(x, y);
            if (error > 0) {
                y += stepY;
                error -= 2 * dx;
            }
            error += 2 * dy;
        }
    } else {
        const int stepX = x2 >= x1 ? 1 : -1;
        int error = 2 * dx - dy, x = x1;
        for (int y = y1; y <= y2; ++y) {
            visit(x, y);
            if (error > 0) {
                x += stepX;
                error -= 2 * dy;
            }
            error += 2 * dx;
        }
    }
}

} // namespace kivrel

// Pictures in PNG files, decoded for the import and for kivrel-til (present/png.h), and the
// colour-vision views the page is shown in (present/colour_vision.h). Levels above the platform
// reach them through this header.
#include "platform/present/colour_vision.h"
#include "platform/present/png.h"
