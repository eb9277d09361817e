// Pictures from other programs in the editor's colours: RGBA pixels (16 bits a sample, as the
// PNG reader gives them) mapped to colour indices, exactly or to the nearest of the 16. The
// editor's import and kivrel-til's sheets both map their pixels here.
#pragma once

#include "platform/graphics.h"
#include "tileset/palette.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// The index of the editor colour a pixel shows exactly (fully opaque), or -1.
int ExactColourIndex(const uint16_t* rgba);

// Maps pixels one at a time, each colour decided by its 8-bit value (see NearestEditorColours).
class ColourMatcher {
public:
    // Exact: only the 16 colours, fully opaque, are taken. Nearest: any other colour becomes
    // the nearest of the 16 (NearestEditorColour of its 8-bit value, its alpha ignored), and a
    // wholly transparent pixel becomes colour 0.
    enum class Mode { Exact, Nearest };
    explicit ColourMatcher(Mode matching);

    // The pixel's index; -1 when the mode is Exact and the colour is not one of the 16. A
    // pixel that is not exactly one of the 16 adds one to `moved`.
    int Map(const uint16_t* rgba, long& moved);

private:
    Mode mode;
    NearestEditorColours nearest;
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
// The same for a PNG file held in memory, matched row by row as it decodes: no more of the
// picture is held than its indices. False with a reason when the PNG cannot be decoded.
bool DecodeToEditorColours(
    const uint8_t* data, size_t size, MatchedPicture& picture, std::string& error);

} // namespace kivrel
