// Lettering a 20-character word that has to be squeezed: the squeeze, measured after every step,
// and the drawing of the pixels. The second word cannot fit even narrowed, the longest squeeze.
#include "lettering/lettering.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using namespace kivrel;

void BM_FitAndDrawWord(benchmark::State& state)
{
    const std::string word = state.range(0) == 0 ? "I I I I I I I I I I " : "THE QUICK BROWN FOX!";
    const TextArea area = LetteringArea(JustifyLeft, 1, 6);
    std::array<std::array<uint8_t, 40>, 40> tile {};
    bool fitted = false;
    for (auto _ : state) {
        LetterVariants variants;
        variants.fill(GlyphVariant::Normal);
        fitted = WordWidth(word, variants, LargeFont) <= area.Room()
            || FitWord(word, variants, LargeFont, area.Room());
        if (fitted) {
            const int penX = WordPenX(JustifyLeft, 6, WordWidth(word, variants, LargeFont));
            DrawWord(
                word, variants, LargeFont, penX, 10, [&tile](int x, int y) { tile[y][x] = 1; });
        }
        benchmark::DoNotOptimize(tile);
    }
    state.SetLabel(fitted ? "squeezed to fit" : "too wide when narrow");
}
BENCHMARK(BM_FitAndDrawWord)->Arg(0)->Arg(1);

} // namespace
