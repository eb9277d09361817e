// Feeds arbitrary bytes to the PCX decoder. The page it decodes into starts as a fixed pattern
// and must stay one of indices 0..15; the screen's pages are never drawn on.
#include "import/pcx.h"
#include "platform/graphics.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> page0Before;

void SetUpSurface()
{
    int driver = kivrel::EGA;
    int mode = kivrel::EGAHi;
    kivrel::InitGraph(driver, mode, "");
    if (kivrel::GraphResult() != kivrel::grOk)
        std::abort();
    for (int y = 0; y < kivrel::kScreenHeight; ++y)
        for (int x = 0; x < kivrel::kScreenWidth; ++x)
            kivrel::PutPixel(x, y, (x / 8 + y) % 16);
    const uint8_t* page0 = kivrel::PagePixels(0);
    page0Before.assign(page0, page0 + kivrel::kPageBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUpSurface(), true);
    (void)ready;

    std::vector<uint8_t> page(kivrel::kPcxPagePixels);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = uint8_t(i % 16);

    // Placed at a byte column so that lines wrap and meet the end of the page at
    // odd offsets.
    const int column = size > 0 ? data[size - 1] % 80 : 0;
    kivrel::DecodePcx(data, size, column, 0, page.data());

    for (const uint8_t pixel : page) {
        if (pixel > 15)
            std::abort();
    }
    if (std::memcmp(kivrel::PagePixels(0), page0Before.data(), page0Before.size()) != 0)
        std::abort();
    if (kivrel::GetActivePage() != 0 || kivrel::GetVisualPage() != 0)
        std::abort();
    return 0;
}
