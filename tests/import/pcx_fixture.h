// Shared set-up for the PCX reader tests: the screen's pages hold patterns that must survive every
// test (the reader draws on no screen), the page the reader decodes into starts filled with a
// marker colour, and helpers build files and expected pages.
#pragma once

#include "import/imported_picture.h"
#include "import/pcx.h"
#include "platform/dos.h"
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kivrel::test {

constexpr uint8_t kMarker = 6;

using Bytes = std::vector<uint8_t>;
using Page = std::vector<uint8_t>;

inline Page MarkerPage() { return Page(kPcxPagePixels, kMarker); }

class PcxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGraphicsState();
        ResetDosState();
        int driver = EGA;
        int mode = EGAHi;
        InitGraph(driver, mode, "");
        ASSERT_EQ(GraphResult(), grOk);
        for (int x = 0; x < kScreenWidth / 8; ++x) {
            SetFillStyle(SolidFill, x % 16);
            Bar(8 * x, 0, 8 * x + 7, kScreenHeight - 1);
        }
        SetActivePage(1);
        SetFillStyle(SolidFill, kMarker);
        Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
        SetActivePage(0);
        page0Before = PageCopy(0);
        page1Before = PageCopy(1);
    }

    void TearDown() override
    {
        EXPECT_TRUE(PageCopy(0) == page0Before) << "page 0 changed";
        EXPECT_TRUE(PageCopy(1) == page1Before) << "page 1 changed";
        CloseGraph();
        ResetGraphicsState();
    }

    static Page PageCopy(int page)
    {
        const uint8_t* pixels = PagePixels(page);
        return Page(pixels, pixels + kPageBytes);
    }

    // Compares a decoded page with `expected`, naming the first differing pixel and the count.
    static void ExpectPage(const Page& actual, const Page& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        int differing = 0;
        int first = -1;
        for (int i = 0; i < kPcxPagePixels; ++i) {
            if (actual[i] != expected[i]) {
                if (first < 0)
                    first = i;
                ++differing;
            }
        }
        if (differing > 0) {
            ADD_FAILURE() << differing << " pixels differ; first at (" << first % kPcxPageWidth
                          << ", " << first / kPcxPageWidth << "): expected " << int(expected[first])
                          << ", got " << int(actual[first]);
        }
    }

    Page page0Before;
    Page page1Before;
};

// A 128-byte header for a planar picture followed by the encoded data.
inline Bytes PcxFile(int bytesPerLine, const Bytes& data, int bitsPerPixel = 1, int planes = 4)
{
    Bytes file(kPcxHeaderBytes, 0);
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = static_cast<uint8_t>(bitsPerPixel);
    file[65] = static_cast<uint8_t>(planes);
    file[66] = static_cast<uint8_t>(bytesPerLine & 0xFF);
    file[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    std::copy(data.begin(), data.end(), std::back_inserter(file));
    return file;
}

// Bytes as single data bytes; values with the two top bits set go out as runs of one.
inline Bytes Literal(const Bytes& values)
{
    Bytes out;
    for (uint8_t v : values) {
        if (v >= 0xC0)
            out.push_back(0xC1);
        out.push_back(v);
    }
    return out;
}

inline Bytes RunOf(int count, uint8_t value)
{
    return { static_cast<uint8_t>(0xC0 | count), value };
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A fresh directory that becomes the working directory for the test's lifetime.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "kivrel-pcx-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
        previous_ = std::filesystem::current_path();
        if (!path_.empty())
            std::filesystem::current_path(path_);
    }
    ~ScratchDir()
    {
        std::filesystem::current_path(previous_);
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kivrel::test
