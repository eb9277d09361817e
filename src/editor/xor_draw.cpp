#include "editor/xor_draw.h"

#include "editor/editor_state.h"
#include "platform/graphics.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace kivrel {

int RoundQuotient(int n, int d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // |n| / d + 1/2, truncated, with the sign put back: halves go away from zero.
    const long long half = (2LL * std::abs(n) + d) / (2LL * d);
    return static_cast<int>(n < 0 ? -half : half);
}

int ToAspectX(int v)
{
    int aspectX = 0, aspectY = 0;
    GetAspectRatio(aspectX, aspectY);
    return static_cast<int>(static_cast<long long>(v) * aspectY / aspectX);
}

int ToAspectY(int v)
{
    int aspectX = 0, aspectY = 0;
    GetAspectRatio(aspectX, aspectY);
    return static_cast<int>(static_cast<long long>(v) * aspectX / aspectY);
}

void XorPixel(int x, int y, int colour) { PutPixel(x, y, GetPixel(x, y) ^ colour); }

void XorLine(int x1, int y1, int x2, int y2, int colour)
{
    if (std::abs(x1 - x2) > std::abs(y1 - y2)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int dx = x2 - x1;
        const int dy = y2 - y1;
        for (int i = 0; i <= dx; ++i)
            XorPixel(x1 + i, y1 + RoundQuotient(i * dy, dx), colour);
        return;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    for (int i = 0; i <= dy; ++i)
        XorPixel(x1 + (dy == 0 ? 0 : RoundQuotient(i * dx, dy)), y1 + i, colour);
}

void XorBox(int sx, int sy, int px, int py, int colour)
{
    XorLine(sx, sy, px, sy, colour);
    XorLine(sx, sy, sx, py, colour);
    XorLine(px, sy, px, py, colour);
    XorLine(px, py, sx, py, colour);
}

void XorCircle(int cx, int cy, int radius)
{
    if (radius == 0)
        return;
    // The angle grows by a 36th of a turn per point, as a running sum.
    double angle = 0.0;
    for (int point = 0; point < 36; ++point) {
        const int x = cx + static_cast<int>(std::lround(radius * std::sin(angle)));
        const int y = cy + ToAspectY(static_cast<int>(std::lround(radius * std::cos(angle))));
        XorPixel(x, y, editor.currentColour);
        angle += 2.0 * std::numbers::pi / 36.0;
    }
}

} // namespace kivrel
