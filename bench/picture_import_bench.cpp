// The picture import's work under the watch: a big PNG read from the disk, decoded and every
// pixel matched to the editor's 16 colours, for a 3000 x 2000 RGBA picture of 16 bits a sample
// (48 MB of samples). Two pictures: one like a photograph (smooth shades with a little grain,
// some of it half transparent: hundreds of thousands of colours), and noise, the worst case,
// where nearly every one of the 6 million pixels is a colour of its own. The peak memory of the
// same import in the whole editor is measured by scripts/measure-import.sh. And the nearest
// editor colour of every one of the 16,777,216 8-bit colours, each met once as in noise, checked
// against NearestEditorColour colour by colour: the benchmark fails if a single one differs.
#include "import/picture_file.h"
#include "tileset/colour_match.h"
#include "tileset/palette.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kivrel;

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

enum class Content { Photograph, Noise };

// One row of 16-bit RGBA samples, most significant byte first as the file holds them.
void MakeRow(Content content, int y, std::mt19937& random, std::vector<uint8_t>& row)
{
    for (int x = 0; x < kWidth; ++x) {
        uint32_t samples[4];
        if (content == Content::Noise) {
            for (uint32_t& sample : samples)
                sample = random() & 0xFFFF;
            samples[3] = 0xFFFF;
        } else {
            const uint32_t grain = random() & 0x3FF;
            samples[0] = uint32_t(x) * 0xFFFF / kWidth;
            samples[1] = uint32_t(y) * 0xFFFF / kHeight;
            samples[2] = (uint32_t(x + y) * 0x7FFF / (kWidth + kHeight) + grain) & 0xFFFF;
            samples[3] = y < kHeight / 4 ? uint32_t(x) * 0xFFFF / kWidth : 0xFFFF;
        }
        for (int c = 0; c < 4; ++c) {
            row[size_t(x) * 8 + size_t(c) * 2] = uint8_t(samples[c] >> 8);
            row[size_t(x) * 8 + size_t(c) * 2 + 1] = uint8_t(samples[c]);
        }
    }
}

// No object with a destructor lives between setjmp and a libpng error.
bool WriteRows(FILE* file, Content content, std::vector<uint8_t>& row, std::mt19937& random)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // A quick compression, as painting programs save by default.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, kWidth, kHeight, 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
        MakeRow(content, y, random, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture in a file beside the build (on the disk the program would read it from), removed
// at the end.
class PictureOnDisk {
public:
    explicit PictureOnDisk(Content content)
    {
        char pattern[] = "kivrel-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        dir = pattern;
        path = dir + "/big.png";
        std::vector<uint8_t> row(size_t(kWidth) * 8);
        std::mt19937 random(7);
        FILE* file = std::fopen(path.c_str(), "wb");
        ok = file != nullptr && WriteRows(file, content, row, random);
        if (file != nullptr)
            ok = std::fclose(file) == 0 && ok;
    }
    PictureOnDisk(const PictureOnDisk&) = delete;
    PictureOnDisk& operator=(const PictureOnDisk&) = delete;
    ~PictureOnDisk()
    {
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    bool Ok() const { return ok; }
    const std::string& Path() const { return path; }

private:
    std::string dir;
    std::string path;
    bool ok = false;
};

void ImportBigPicture(benchmark::State& state, Content content)
{
    const PictureOnDisk picture(content);
    if (!picture.Ok())
        state.SkipWithError("cannot write the picture");
    long moved = 0;
    for (auto _ : state) {
        const PictureFile file = ReadPictureFile(picture.Path());
        MatchedPicture matched;
        std::string error;
        if (file.dosError.Failed() || file.tooLong
            || !DecodeToEditorColours(file.bytes.data(), file.bytes.size(), matched, error)) {
            state.SkipWithError("import failed");
            break;
        }
        moved = matched.moved;
        benchmark::DoNotOptimize(matched.indices.data());
    }
    state.counters["moved"] = double(moved);
}

void BM_ImportPhotographLikePng(benchmark::State& state)
{
    ImportBigPicture(state, Content::Photograph);
}
BENCHMARK(BM_ImportPhotographLikePng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportNoisePng(benchmark::State& state) { ImportBigPicture(state, Content::Noise); }
BENCHMARK(BM_ImportNoisePng)->Unit(benchmark::kMillisecond)->UseRealTime();

Rgb CubeColour(uint32_t rgb) { return { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb) }; }

void BM_NearestOfEveryColour(benchmark::State& state)
{
    constexpr uint32_t kColours = 1u << 24;
    std::vector<uint8_t> nearest(kColours);
    for (auto _ : state) {
        NearestEditorColours finder;
        for (uint32_t rgb = 0; rgb < kColours; ++rgb)
            nearest[rgb] = uint8_t(finder.Of(CubeColour(rgb)));
        benchmark::DoNotOptimize(nearest.data());
    }
    long differing = 0;
    for (uint32_t rgb = 0; rgb < kColours; ++rgb)
        differing += nearest[rgb] != NearestEditorColour(CubeColour(rgb)) ? 1 : 0;
    state.counters["differing"] = double(differing);
    if (differing != 0)
        state.SkipWithError("a nearest colour differs from NearestEditorColour's");
}
BENCHMARK(BM_NearestOfEveryColour)->Unit(benchmark::kMillisecond);

} // namespace
