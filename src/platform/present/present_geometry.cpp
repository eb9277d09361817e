#include "platform/present/present_geometry.h"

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

int InitialWindowSize(
    int scale, bool squarePixels, int usableW, int usableH, int& windowW, int& windowH)
{
    const int unitH = squarePixels ? kScreenHeight : kAspectH;
    // Leave room for the title bar.
    const int fits = std::max(1, std::min(usableW / kAspectW, (usableH - 64) / unitH));
    if (scale <= 0 || scale > fits)
        scale = fits;
    windowW = scale * kScreenWidth;
    windowH = scale * unitH;
    return scale;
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

AxisScale ComputeAxisScale(int pageSize, int preScale, int outputSize)
{
    AxisScale axis;
    const long enlarged = static_cast<long>(pageSize) * preScale;
    const long out = std::max(outputSize, 1);
    axis.taps.resize(static_cast<size_t>(out));
    axis.firstOut.assign(static_cast<size_t>(pageSize), -1);
    axis.lastOut.assign(static_cast<size_t>(pageSize), -1);
    axis.exact = true;
    auto touch = [&](int page, int o) {
        if (axis.firstOut[page] < 0)
            axis.firstOut[page] = o;
        axis.lastOut[page] = o;
    };
    for (long o = 0; o < out; ++o) {
        // The output pixel's centre in enlarged pixels, minus half a pixel: the position between
        // the two enlarged pixels it lies between, as (2o + 1) * enlarged / (2 out) - 1/2, kept
        // as an exact fraction over 2 out.
        const long numerator = (2 * o + 1) * enlarged - out;
        const long denominator = 2 * out;
        long lower = numerator >= 0 ? numerator / denominator : -1;
        long remainder = numerator - lower * denominator;
        long upper = lower + 1;
        if (lower < 0) {
            lower = 0;
            remainder = 0;
        }
        if (upper >= enlarged) {
            upper = enlarged - 1;
            remainder = 0;
        }
        AxisTap tap;
        tap.first = static_cast<uint16_t>(lower / preScale);
        tap.second = static_cast<uint16_t>(upper / preScale);
        const long weight = (remainder * 256 + denominator / 2) / denominator;
        tap.weight = tap.first == tap.second ? 0 : static_cast<uint8_t>(std::min(weight, 255L));
        if (tap.weight == 0)
            tap.second = tap.first;
        else
            axis.exact = false;
        axis.taps[static_cast<size_t>(o)] = tap;
        touch(tap.first, static_cast<int>(o));
        touch(tap.second, static_cast<int>(o));
    }
    return axis;
}

PresentScale ComputePresentScale(const PresentLayout& layout)
{
    return PresentScale { ComputeAxisScale(kScreenWidth, layout.preScaleX, layout.dest.w),
        ComputeAxisScale(kScreenHeight, layout.preScaleY, layout.dest.h) };
}

namespace {

    // The output range of page pixels first..last, or false when no output pixel shows them.
    bool AffectedRange(const AxisScale& axis, int first, int last, int& from, int& to)
    {
        first = std::max(first, 0);
        last = std::min(last, static_cast<int>(axis.firstOut.size()) - 1);
        from = -1;
        to = -1;
        for (int p = first; p <= last; ++p) {
            if (axis.firstOut[p] < 0)
                continue;
            if (from < 0)
                from = axis.firstOut[p];
            to = axis.lastOut[p];
        }
        return from >= 0;
    }

} // namespace

PixelRect AffectedOutputArea(const PresentScale& scale, const DirtyRect& changed)
{
    if (changed.Empty())
        return PixelRect {};
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    if (!AffectedRange(scale.x, changed.x1, changed.x2, x1, x2)
        || !AffectedRange(scale.y, changed.y1, changed.y2, y1, y2))
        return PixelRect {};
    return PixelRect { x1, y1, x2 - x1 + 1, y2 - y1 + 1 };
}

} // namespace kivrel
