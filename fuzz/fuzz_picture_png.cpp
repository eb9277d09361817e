// Feeds arbitrary bytes to the editor's picture import as a file: read as a PNG when they begin
// with its signature, decoded from memory and matched to the editor's colours. A picture that
// decodes must come out as one colour index 0..15 a pixel, with no more moved pixels than it
// has; bytes without the signature are never taken for a PNG.
#include "platform/graphics.h"
#include "tileset/colour_match.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kivrel::PngRgba picture;
    std::string error;
    const bool read = kivrel::DecodePngRgba(data, size, "in.png", picture, error);
    if (!read) {
        Check(error.rfind("in.png: ", 0) == 0);
        return 0;
    }
    Check(kivrel::HasPngSignature(data, size));
    const kivrel::MatchedPicture matched = kivrel::MatchToEditorColours(picture);
    Check(matched.width == picture.width && matched.height == picture.height);
    Check(matched.indices.size() == size_t(picture.width) * size_t(picture.height));
    for (const uint8_t index : matched.indices)
        Check(index < 16);
    Check(matched.moved >= 0 && size_t(matched.moved) <= matched.indices.size());
    return 0;
}
