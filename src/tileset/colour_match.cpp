#include "tileset/colour_match.h"

#include "tileset/palette.h"

#include <array>

namespace kivrel {

int ExactColourIndex(const uint16_t* rgba)
{
    // Each channel of an editor colour is an EGA level, 0, 1/3, 2/3 or all of full scale:
    // 0x5555 apart at 16 bits. A pixel of such channels is looked up by its levels.
    constexpr uint16_t kLevel = 0x5555;
    static const std::array<int8_t, 64> byLevels = [] {
        std::array<int8_t, 64> table {};
        table.fill(-1);
        for (int i = 0; i < 16; ++i) {
            const Rgb c = EditorColour(i);
            table[size_t((c.r / 85 * 4 + c.g / 85) * 4 + c.b / 85)] = int8_t(i);
        }
        return table;
    }();
    if (rgba[3] != 0xFFFF || rgba[0] % kLevel != 0 || rgba[1] % kLevel != 0
        || rgba[2] % kLevel != 0)
        return -1;
    return byLevels[size_t((rgba[0] / kLevel * 4 + rgba[1] / kLevel) * 4 + rgba[2] / kLevel)];
}

ColourMatcher::ColourMatcher(Mode matching)
    : mode(matching)
{
}

int ColourMatcher::Map(const uint16_t* rgba, long& moved)
{
    if (const int exact = ExactColourIndex(rgba); exact >= 0)
        return exact;
    if (mode == Mode::Exact)
        return -1;
    ++moved;
    if (rgba[3] == 0)
        return 0;
    const auto eight = [](uint16_t v) { return uint8_t((v + 128u) / 257u); };
    return nearest.Of({ eight(rgba[0]), eight(rgba[1]), eight(rgba[2]) });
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
        explicit MatchingRows(MatchedPicture& into)
            : picture(into)
        {
        }
        void Size(int width, int height) override
        {
            picture.width = width;
            picture.height = height;
            picture.indices.assign(size_t(width) * size_t(height), 0);
            picture.moved = 0;
        }
        void Row(int y, const uint16_t* rgba) override
        {
            uint8_t* out = picture.indices.data() + size_t(y) * size_t(picture.width);
            for (int x = 0; x < picture.width; ++x)
                out[x] = uint8_t(matcher.Map(rgba + size_t(x) * 4, picture.moved));
        }

    private:
        MatchedPicture& picture;
        ColourMatcher matcher { ColourMatcher::Mode::Nearest };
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
