// Pictures from other programs in the editor's colours: RGBA pixels (16 bits a sample, as the
// PNG reader gives them) mapped to colour indices, exactly or to the nearest of the 16. The
// editor's import and kivrel-til's sheets both map their pixels here.
#pragma once

#include "platform/graphics.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kivrel {

// The index of the editor colour a pixel shows exactly (fully opaque), or -1.
int ExactColourIndex(const uint16_t* rgba);

// Maps pixels one at a time, remembering each colour once decided.
class ColourMatcher {
public:
    // Exact: only the 16 colours, fully opaque, are taken. Nearest: any other colour becomes
    // the nearest of the 16 (NearestEditorColour, its alpha ignored), and a wholly transparent
    // pixel becomes colour 0.
    enum class Mode { Exact, Nearest };
    explicit ColourMatcher(Mode mode);

    // The pixel's index; -1 when the mode is Exact and the colour is not one of the 16. A
    // pixel that is not exactly one of the 16 adds one to `moved`.
    int Map(const uint16_t* rgba, long& moved);

private:
    Mode mode_;
    std::array<uint16_t, 4> last_ {};
    int lastIndex_ = -1;
    std::unordered_map<uint32_t, int> nearest_;
};

// A whole picture in the editor's colours, rows top first.
struct MatchedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    long moved = 0; // pixels that were not exactly one of the 16 colours
};

// Every pixel of a decoded picture mapped to the nearest of the 16 colours.
MatchedPicture MatchToEditorColours(const PngRgba& picture);

} // namespace kivrel
