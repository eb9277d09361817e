#include "platform/present_geometry.h"

#include "platform/graphics.h"

#include <algorithm>
#include <cmath>

namespace kivrel {

namespace {

    // The 4:3 area of a 640 x 350 page: 640 x 480 at scale 1.
    constexpr int kAspectW = 640;
    constexpr int kAspectH = 480;

    int CeilDiv(int a, int b) { return (a + b - 1) / b; }

    PixelRect Centred(int outputW, int outputH, int w, int h)
    {
        return PixelRect { (outputW - w) / 2, (outputH - h) / 2, w, h };
    }

    // The largest w x h of the given shape that fits, at least one pixel each way.
    void Fit(int outputW, int outputH, int shapeW, int shapeH, int& w, int& h)
    {
        if (static_cast<long>(outputW) * shapeH <= static_cast<long>(outputH) * shapeW) {
            w = outputW;
            h = static_cast<int>(std::lround(static_cast<double>(outputW) * shapeH / shapeW));
        } else {
            h = outputH;
            w = static_cast<int>(std::lround(static_cast<double>(outputH) * shapeW / shapeH));
        }
        w = std::max(w, 1);
        h = std::max(h, 1);
    }

} // namespace

PresentLayout ComputePresentLayout(
    int windowW, int windowH, int outputW, int outputH, bool squarePixels)
{
    PresentLayout layout;
    layout.windowW = std::max(windowW, 1);
    layout.windowH = std::max(windowH, 1);
    layout.outputW = std::max(outputW, 1);
    layout.outputH = std::max(outputH, 1);
    int w = 0;
    int h = 0;
    if (squarePixels) {
        const int n = std::min(layout.outputW / kScreenWidth, layout.outputH / kScreenHeight);
        if (n >= 1) {
            w = n * kScreenWidth;
            h = n * kScreenHeight;
            layout.preScaleX = layout.preScaleY = std::min(n, kMaxPreScale);
        } else {
            Fit(layout.outputW, layout.outputH, kScreenWidth, kScreenHeight, w, h);
        }
    } else {
        Fit(layout.outputW, layout.outputH, kAspectW, kAspectH, w, h);
        layout.preScaleX = std::clamp(CeilDiv(w, kScreenWidth), 1, kMaxPreScale);
        layout.preScaleY = std::clamp(CeilDiv(h, kScreenHeight), 1, kMaxPreScale);
    }
    layout.dest = Centred(layout.outputW, layout.outputH, w, h);
    return layout;
}

void InitialWindowSize(
    int scale, bool squarePixels, int usableW, int usableH, int& windowW, int& windowH)
{
    const int unitH = squarePixels ? kScreenHeight : kAspectH;
    if (scale <= 0) {
        // Leave room for the title bar.
        scale = std::max(1, std::min(usableW / kAspectW, (usableH - 64) / unitH));
    }
    windowW = scale * kScreenWidth;
    windowH = scale * unitH;
}

bool WindowToPage(const PresentLayout& layout, int windowX, int windowY, int& pageX, int& pageY)
{
    // The centre of the point, in output pixels, then in page pixels.
    const double outX = (windowX + 0.5) * layout.outputW / layout.windowW;
    const double outY = (windowY + 0.5) * layout.outputH / layout.windowH;
    const auto px
        = static_cast<long>(std::floor((outX - layout.dest.x) * kScreenWidth / layout.dest.w));
    const auto py
        = static_cast<long>(std::floor((outY - layout.dest.y) * kScreenHeight / layout.dest.h));
    pageX = static_cast<int>(std::clamp<long>(px, 0, kScreenWidth - 1));
    pageY = static_cast<int>(std::clamp<long>(py, 0, kScreenHeight - 1));
    return px == pageX && py == pageY;
}

void PageToWindow(const PresentLayout& layout, int pageX, int pageY, int& windowX, int& windowY)
{
    const double outX = layout.dest.x + (pageX + 0.5) * layout.dest.w / kScreenWidth;
    const double outY = layout.dest.y + (pageY + 0.5) * layout.dest.h / kScreenHeight;
    windowX = static_cast<int>(std::floor(outX * layout.windowW / layout.outputW));
    windowY = static_cast<int>(std::floor(outY * layout.windowH / layout.outputH));
}

} // namespace kivrel
