#include "tileset/colour_match.h"

#include "tileset/palette.h"

#include <algorithm>

namespace kivrel {

int ExactColourIndex(const uint16_t* rgba)
{
    static const std::array<Rgb, 16> colours = [] {
        std::array<Rgb, 16> table {};
        for (int i = 0; i < 16; ++i)
            table[size_t(i)] = EditorColour(i);
        return table;
    }();
    if (rgba[3] != 0xFFFF)
        return -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb& colour = colours[size_t(i)];
        if (rgba[0] == colour.r * 257 && rgba[1] == colour.g * 257 && rgba[2] == colour.b * 257)
            return i;
    }
    return -1;
}

ColourMatcher::ColourMatcher(Mode mode)
    : mode_(mode)
{
}

int ColourMatcher::Map(const uint16_t* rgba, long& moved)
{
    // Neighbouring pixels mostly share a colour.
    if (std::equal(rgba, rgba + 4, last_.begin()) && lastIndex_ >= 0)
        return lastIndex_;
    const int exact = ExactColourIndex(rgba);
    if (exact >= 0) {
        std::copy_n(rgba, 4, last_.begin());
        lastIndex_ = exact;
        return exact;
    }
    if (mode_ == Mode::Exact)
        return exact;
    ++moved;
    if (rgba[3] == 0)
        return 0;
    const auto eight = [](uint16_t v) { return uint8_t((v + 128u) / 257u); };
    const Rgb colour { eight(rgba[0]), eight(rgba[1]), eight(rgba[2]) };
    const uint32_t key = uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
    const auto found = nearest_.find(key);
    if (found != nearest_.end())
        return found->second;
    const int index = NearestEditorColour(colour);
    nearest_.emplace(key, index);
    return index;
}

MatchedPicture MatchToEditorColours(const PngRgba& picture)
{
    MatchedPicture matched;
    matched.width = picture.width;
    matched.height = picture.height;
    const size_t count = size_t(picture.width) * size_t(picture.height);
    matched.indices.resize(count);
    ColourMatcher matcher(ColourMatcher::Mode::Nearest);
    for (size_t i = 0; i < count; ++i)
        matched.indices[i] = uint8_t(matcher.Map(&picture.samples[i * 4], matched.moved));
    return matched;
}

} // namespace kivrel
