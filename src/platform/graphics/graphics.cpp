// The graphics surface: state, start-up, palette, pages, pixels and lines.
//
// The surface lives in memory and can be drawn on before InitGraph (tests do so); InitGraph
// adds the display through the host and sets every drawing default.
//
// Write mode: as in BGI, XOR applies to the line routines only (Line, LineTo, LineRel,
// Rectangle and the outline of Bar3D). PutPixel, Bar, Circle, FloodFill and text always write
// their colour.
#include "platform/graphics.h"

#include "platform/graphics/graphics_internal.h"
#include "platform/host.h"

#include <algorithm>
#include <cstdlib>

namespace kivrel {

namespace gfx {

    State& S()
    {
        static State state;
        return state;
    }

    Rect Intersect(const Rect& a, const Rect& b)
    {
        return { std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
            std::min(a.y2, b.y2) };
    }

    Rect ClipRect()
    {
        const ViewPort& vp = S().viewPort;
        if (!vp.clip)
            return kPageRect;
        return Intersect({ vp.x1, vp.y1, vp.x2, vp.y2 }, kPageRect);
    }

    void MarkDirty(int page, Rect area)
    {
        if (page != S().visualPage)
            return;
        area = Intersect(area, kPageRect);
        if (area.Empty())
            return;
        DirtyRect& d = S().dirty;
        if (d.Empty()) {
            d = { area.x1, area.y1, area.x2, area.y2 };
            return;
        }
        d.x1 = std::min(d.x1, area.x1);
        d.y1 = std::min(d.y1, area.y1);
        d.x2 = std::max(d.x2, area.x2);
        d.y2 = std::max(d.y2, area.y2);
    }

    void RasterLine(const Rect& clip, int x1, int y1, int x2, int y2, int colour, bool xorMode)
    {
        MarkDirty(S().activePage,
            Intersect(
                { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) }, clip));
        ForEachLinePoint(x1, y1, x2, y2, [&](int x, int y) { Plot(clip, x, y, colour, xorMode); });
    }

} // namespace gfx

using namespace gfx;

namespace {

    constexpr std::array<int, 16> kDefaultPalette { 0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61,
        62, 63 };

    // Every drawing default, as InitGraph leaves it.
    void SetDrawingDefaults()
    {
        State& s = S();
        s.palette = kDefaultPalette;
        s.colour = 15;
        s.fillPattern = SolidFill;
        s.fillColour = 15;
        s.writeMode = CopyPut;
        s.viewPort = ViewPort {};
        s.cpX = s.cpY = 0;
        s.text = TextSettings {};
        s.activePage = 0;
        s.visualPage = 0;
    }

    bool ValidColour(int colour) { return colour >= 0 && colour <= 15; }

    bool ValidPage(int page) { return page >= 0 && page < kPageCount; }

    void Fail(int result) { S().result = result; }

    // The rectangle outline's pixels, each exactly once, so that XOR drawing it twice
    // restores the screen.
    void RasterRectangle(const Rect& clip, int x1, int y1, int x2, int y2, int colour, bool xorMode)
    {
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        MarkDirty(S().activePage, Intersect({ x1, y1, x2, y2 }, clip));
        for (int x = x1; x <= x2; ++x) {
            Plot(clip, x, y1, colour, xorMode);
            if (y2 != y1)
                Plot(clip, x, y2, colour, xorMode);
        }
        for (int y = y1 + 1; y < y2; ++y) {
            Plot(clip, x1, y, colour, xorMode);
            if (x2 != x1)
                Plot(clip, x2, y, colour, xorMode);
        }
    }

} // namespace

void InitGraph(int& driver, int& mode, const std::string& /*driverPath*/)
{
    // The one driver is linked in: detection (driver 0) finds EGA high resolution.
    if (driver == 0) {
        driver = EGA;
        mode = EGAHi;
    }
    int result = grOk;
    if (driver != EGA)
        result = grInvalidDriver;
    else if (mode != EGAHi)
        result = grInvalidMode;
    else if (!CurrentHost().OpenDisplay())
        result = grNotDetected;
    if (result != grOk) {
        S().active = false;
        Fail(result);
        driver = result;
        return;
    }
    for (auto& page : S().pages)
        page.fill(0);
    SetDrawingDefaults();
    S().active = true;
    S().result = grOk;
    S().dirty = { 0, 0, kScreenWidth - 1, kScreenHeight - 1 };
}

void CloseGraph()
{
    if (!S().active)
        return;
    CurrentHost().CloseDisplay();
    S().active = false;
}

int GraphResult()
{
    int result = S().result;
    S().result = grOk;
    return result;
}

std::string GraphErrorMsg(int result)
{
    switch (result) {
    case grOk:
        return "No error";
    case grNoInitGraph:
        return "Graphics not initialized";
    case grNotDetected:
        return "Graphics hardware not detected";
    case grFileNotFound:
        return "Device driver file not found";
    case grInvalidDriver:
        return "Invalid device driver";
    case grNoLoadMem:
        return "Not enough memory to load driver";
    case grNoScanMem:
        return "Out of memory in scan fill";
    case grNoFloodMem:
        return "Out of memory in flood fill";
    case grFontNotFound:
        return "Font file not found";
    case grNoFontMem:
        return "Not enough memory to load font";
    case grInvalidMode:
        return "Invalid graphics mode for the selected driver";
    case grError:
        return "Graphics error";
    case grIOerror:
        return "Graphics input/output error";
    case grInvalidFont:
        return "Invalid font file";
    case grInvalidFontNum:
        return "Invalid font number";
    default:
        return "Graphics error #" + std::to_string(result);
    }
}

bool GraphicsActive() { return S().active; }

void ResetGraphicsState()
{
    State& s = S();
    for (auto& page : s.pages)
        page.fill(0);
    SetDrawingDefaults();
    s.active = false;
    s.result = grOk;
    s.dirty = DirtyRect {};
    s.vision = ColourVision::Normal;
}

int GetMaxX() { return kScreenWidth - 1; }
int GetMaxY() { return kScreenHeight - 1; }
int GetMaxColor() { return 15; }

void GetAspectRatio(int& xAsp, int& yAsp)
{
    xAsp = 7750;
    yAsp = 10000;
}

void SetPalette(int index, int egaValue)
{
    if (!ValidColour(index) || egaValue < 0 || egaValue > 63) {
        Fail(grError);
        return;
    }
    S().palette[index] = egaValue;
    ++S().shownColours;
    MarkDirty(S().visualPage, kPageRect); // every pixel of that colour looks different now
}

int GetPaletteValue(int index) { return ValidColour(index) ? S().palette[index] : 0; }

Rgb EgaValueToRgb(int egaValue)
{
    auto level = [egaValue](int twoThirdsBit, int oneThirdBit) {
        return static_cast<uint8_t>(
            ((egaValue >> twoThirdsBit) & 1) * 170 + ((egaValue >> oneThirdBit) & 1) * 85);
    };
    return { level(2, 5), level(1, 4), level(0, 3) };
}

void SetColor(int colour)
{
    if (!ValidColour(colour)) {
        Fail(grError);
        return;
    }
    S().colour = colour;
}

int GetColor() { return S().colour; }

void SetFillStyle(int pattern, int colour)
{
    if ((pattern != EmptyFill && pattern != SolidFill && pattern != InterleaveFill)
        || !ValidColour(colour)) {
        Fail(grError);
        return;
    }
    S().fillPattern = pattern;
    S().fillColour = colour;
}

void SetLineStyle(int style, unsigned /*pattern*/, int thickness)
{
    // Only solid lines of normal width exist here.
    if (style != SolidLn || thickness != NormWidth)
        Fail(grError);
}

void SetWriteMode(int mode)
{
    if (mode != CopyPut && mode != XORPut) {
        Fail(grError);
        return;
    }
    S().writeMode = mode;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip)
{
    if (x1 < 0 || y1 < 0 || x2 > GetMaxX() || y2 > GetMaxY() || x1 > x2 || y1 > y2) {
        Fail(grError);
        return;
    }
    S().viewPort = { x1, y1, x2, y2, clip };
    S().cpX = S().cpY = 0;
}

ViewPort GetViewSettings() { return S().viewPort; }

void ClearViewPort()
{
    const ViewPort& vp = S().viewPort;
    uint8_t* pixels = ActivePixels();
    for (int y = vp.y1; y <= vp.y2; ++y)
        std::fill(pixels + y * kScreenWidth + vp.x1, pixels + y * kScreenWidth + vp.x2 + 1, 0);
    MarkDirty(S().activePage, { vp.x1, vp.y1, vp.x2, vp.y2 });
    S().cpX = S().cpY = 0;
}

void ClearDevice()
{
    S().pages[S().activePage].fill(0);
    MarkDirty(S().activePage, kPageRect);
    S().cpX = S().cpY = 0;
}

void PutPixel(int x, int y, int colour)
{
    const int sx = ScreenX(x);
    const int sy = ScreenY(y);
    if (!ClipRect().Contains(sx, sy))
        return;
    // A pixel written with the colour it has changes nothing anyone could see: loops that plot
    // on every pass (freehand under a button held still) leave the page clean.
    uint8_t& pixel = ActivePixels()[sy * kScreenWidth + sx];
    const auto value = static_cast<uint8_t>(colour & 0x0F);
    if (pixel == value)
        return;
    pixel = value;
    MarkDirty(S().activePage, { sx, sy, sx, sy });
}

int GetPixel(int x, int y)
{
    int sx = ScreenX(x), sy = ScreenY(y);
    if (!kPageRect.Contains(sx, sy))
        return 0;
    return ActivePixels()[sy * kScreenWidth + sx];
}

void MoveTo(int x, int y)
{
    S().cpX = x;
    S().cpY = y;
}

void MoveRel(int dx, int dy) { MoveTo(S().cpX + dx, S().cpY + dy); }

int GetX() { return S().cpX; }
int GetY() { return S().cpY; }

void Line(int x1, int y1, int x2, int y2)
{
    RasterLine(ClipRect(), ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2), S().colour,
        S().writeMode == XORPut);
}

void LineTo(int x, int y)
{
    Line(S().cpX, S().cpY, x, y);
    MoveTo(x, y);
}

void LineRel(int dx, int dy) { LineTo(S().cpX + dx, S().cpY + dy); }

void Rectangle(int x1, int y1, int x2, int y2)
{
    RasterRectangle(ClipRect(), ScreenX(x1), ScreenY(y1), ScreenX(x2), ScreenY(y2), S().colour,
        S().writeMode == XORPut);
}

void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top)
{
    Bar(x1, y1, x2, y2);
    Rectangle(x1, y1, x2, y2);
    if (depth <= 0)
        return;
    // The receding faces: right side always, top only when asked for.
    int right = std::max(x1, x2), upper = std::min(y1, y2), lower = std::max(y1, y2);
    int back = depth * 3 / 4; // the faces recede at the usual 3:4 slant
    Line(right, lower, right + depth, lower - back);
    Line(right + depth, lower - back, right + depth, upper - back);
    if (top) {
        int left = std::min(x1, x2);
        Line(right, upper, right + depth, upper - back);
        Line(left, upper, left + depth, upper - back);
        Line(left + depth, upper - back, right + depth, upper - back);
    }
}

void SetActivePage(int page)
{
    if (!ValidPage(page)) {
        Fail(grError);
        return;
    }
    S().activePage = page;
}

void SetVisualPage(int page)
{
    if (!ValidPage(page)) {
        Fail(grError);
        return;
    }
    if (page != S().visualPage) {
        S().visualPage = page;
        S().dirty = { 0, 0, kScreenWidth - 1, kScreenHeight - 1 };
    }
}

int GetActivePage() { return S().activePage; }
int GetVisualPage() { return S().visualPage; }

const uint8_t* PagePixels(int page) { return ValidPage(page) ? S().pages[page].data() : nullptr; }

DirtyRect TakeVisualDirty()
{
    DirtyRect taken = S().dirty;
    S().dirty = DirtyRect {};
    return taken;
}

} // namespace kivrel
