#include "platform/present/icon.h"

#include "platform/colours.h"
#include "platform/graphics.h"
#include "platform/graphics/graphics_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace kivrel {

namespace {

    struct Point {
        double x, y;
    };

    // A filled polygon in design units, painted over the shapes before it.
    struct Shape {
        int egaColour;
        int count;
        std::array<Point, 6> points;
    };

    constexpr int kOutline = 56; // dark grey
    constexpr int kSide = 7; // light grey
    constexpr int kFace = 63; // white
    constexpr int kLetter = 4; // red

    // The tile stands with its thickness below and to the left of the face, as the tiles of
    // a set are drawn. The K is made of a stem and two arms.
    constexpr std::array<Shape, 7> kShapes = { {
        { kOutline, 6,
            { { { 13, 2 }, { 62, 2 }, { 62, 51.2 }, { 53.2, 60 }, { 4, 60 }, { 4, 11 } } } },
        { kSide, 6, { { { 14, 4 }, { 60, 4 }, { 60, 50 }, { 52, 58 }, { 6, 58 }, { 6, 12 } } } },
        { kOutline, 4, { { { 12, 4 }, { 60, 4 }, { 60, 52 }, { 12, 52 } } } },
        { kFace, 4, { { { 14, 4 }, { 60, 4 }, { 60, 50 }, { 14, 50 } } } },
        { kLetter, 4, { { { 23, 12 }, { 31, 12 }, { 31, 42 }, { 23, 42 } } } },
        { kLetter, 4, { { { 31, 26 }, { 43, 12 }, { 53, 12 }, { 31, 37 } } } },
        { kLetter, 4, { { { 34, 31 }, { 40, 24 }, { 54, 42 }, { 44, 42 } } } },
    } };

    // The colours in the order of their first use; a shape is drawn on the surface in its
    // colour's position + 1, so that index 0 stays the transparent background.
    std::vector<int> UsedColours()
    {
        std::vector<int> colours;
        for (const Shape& shape : kShapes)
            if (std::find(colours.begin(), colours.end(), shape.egaColour) == colours.end())
                colours.push_back(shape.egaColour);
        return colours;
    }

    int SurfaceColour(const std::vector<int>& colours, int egaColour)
    {
        return int(std::find(colours.begin(), colours.end(), egaColour) - colours.begin()) + 1;
    }

    // Fills the polygon at `size` pixels: a pixel belongs to it when its centre does (even-odd
    // rule), and each row's runs are drawn as horizontal lines of the surface.
    void FillShape(const Shape& shape, int size, int colour)
    {
        const double unitsPerPixel = double(kIconDesignUnits) / size;
        SetColor(colour);
        for (int y = 0; y < size; ++y) {
            const double centreY = (y + 0.5) * unitsPerPixel;
            std::vector<double> crossings;
            for (int i = 0; i < shape.count; ++i) {
                const Point& a = shape.points[size_t(i)];
                const Point& b = shape.points[size_t((i + 1) % shape.count)];
                // Half-open in y, so a vertex on the row counts once.
                if ((a.y <= centreY) != (b.y <= centreY))
                    crossings.push_back(a.x + (centreY - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Pixels whose centre lies in [from, to).
                const int first = int(std::ceil(crossings[i] / unitsPerPixel - 0.5));
                const int last = int(std::ceil(crossings[i + 1] / unitsPerPixel - 0.5)) - 1;
                if (first <= last)
                    Line(std::max(first, 0), y, std::min(last, size - 1), y);
            }
        }
    }

    std::string HexColour(int egaColour)
    {
        const Rgb rgb = EgaValueToRgb(egaColour);
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
        return text;
    }

    std::string Number(double value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

} // namespace

std::vector<uint8_t> DrawIconRgba(int size)
{
    size = std::clamp(size, kIconMinSize, kIconMaxSize);
    const auto saved = std::make_unique<gfx::State>(gfx::S());

    // The second page, so that even while the editor runs nothing shows on the screen.
    constexpr int kPage = 1;
    SetActivePage(kPage);
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
    SetWriteMode(CopyPut);
    SetFillStyle(SolidFill, Black);
    Bar(0, 0, size - 1, size - 1);
    const std::vector<int> colours = UsedColours();
    for (const Shape& shape : kShapes)
        FillShape(shape, size, SurfaceColour(colours, shape.egaColour));

    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    const uint8_t* page = PagePixels(kPage);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int index = page[y * kScreenWidth + x];
            uint8_t* out = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            if (index == 0)
                continue;
            const Rgb rgb = EgaValueToRgb(colours[size_t(index - 1)]);
            out[0] = rgb.r;
            out[1] = rgb.g;
            out[2] = rgb.b;
            out[3] = 255;
        }
    }
    gfx::S() = *saved;
    return rgba;
}

std::string IconSvg()
{
    const std::string units = std::to_string(kIconDesignUnits);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + units + "\" height=\"" + units + "\" viewBox=\"0 0 " + units + " " + units + "\">\n";
    for (const Shape& shape : kShapes) {
        svg += "  <polygon fill=\"" + HexColour(shape.egaColour) + "\" points=\"";
        for (int i = 0; i < shape.count; ++i) {
            const Point& p = shape.points[size_t(i)];
            if (i > 0)
                svg += ' ';
            svg += Number(p.x) + ',' + Number(p.y);
        }
        svg += "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace kivrel
