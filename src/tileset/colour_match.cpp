#include "tileset/colour_match.h"

#include "tileset/palette.h"

#include <array>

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

namespace {

    // Slots of recently decided colours: a megabyte, at home in the processor's cache.
    constexpr int kRecentBits = 18;

} // namespace

ColourMatcher::ColourMatcher(Mode mode)
    : mode_(mode)
    , recent_(size_t(1) << kRecentBits, 0)
{
}

uint8_t ColourMatcher::Decided(uint32_t rgb)
{
    uint32_t& slot = recent_[(rgb * 2654435761u) >> (32 - kRecentBits)];
    if ((slot & 0xFF) != 0 && slot >> 8 == rgb)
        return uint8_t(slot);
    const Rgb colour { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb) };
    const int nearest = NearestEditorColour(colour);
    const Rgb editor = EditorColour(nearest);
    const bool itself = editor.r == colour.r && editor.g == colour.g && editor.b == colour.b;
    const uint8_t decided = uint8_t((nearest + 1) | (itself ? kIsEditorColour : 0));
    slot = rgb << 8 | decided;
    return decided;
}

int ColourMatcher::Map(const uint16_t* rgba, long& moved)
{
    // A 16-bit sample is an 8-bit one exactly when it is that value times 257.
    const auto eight = [](uint16_t v) { return uint32_t(v + 128u) / 257u; };
    const uint32_t r = eight(rgba[0]), g = eight(rgba[1]), b = eight(rgba[2]);
    const uint32_t rgb = r << 16 | g << 8 | b;
    const bool opaque = rgba[3] == 0xFFFF;
    if (opaque && rgba[0] == r * 257 && rgba[1] == g * 257 && rgba[2] == b * 257) {
        const uint8_t entry = Decided(rgb);
        if (entry & kIsEditorColour)
            return (entry & 0x1F) - 1;
    }
    if (mode_ == Mode::Exact)
        return -1;
    ++moved;
    if (rgba[3] == 0)
        return 0;
    return (Decided(rgb) & 0x1F) - 1;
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

namespace {

    class MatchingRows final : public PngRowSink {
    public:
        explicit MatchingRows(MatchedPicture& picture)
            : picture_(picture)
        {
        }
        void Size(int width, int height) override
        {
            picture_.width = width;
            picture_.height = height;
            picture_.indices.assign(size_t(width) * size_t(height), 0);
            picture_.moved = 0;
        }
        void Row(int y, const uint16_t* rgba) override
        {
            uint8_t* out = picture_.indices.data() + size_t(y) * size_t(picture_.width);
            for (int x = 0; x < picture_.width; ++x)
                out[x] = uint8_t(matcher_.Map(rgba + size_t(x) * 4, picture_.moved));
        }

    private:
        MatchedPicture& picture_;
        ColourMatcher matcher_ { ColourMatcher::Mode::Nearest };
    };

} // namespace

bool DecodeToEditorColours(
    const uint8_t* data, size_t size, MatchedPicture& picture, std::string& error)
{
    MatchingRows rows(picture);
    if (DecodePngRgbaRows(data, size, "", rows, error))
        return true;
    picture = MatchedPicture {};
    return false;
}

} // namespace kivrel
