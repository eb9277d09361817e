// Running the built kivrel-til on files in a scratch directory, for its tests.
#pragma once

#include "platform/graphics.h"
#include "platform/present/png.h"
#include "tileset/palette.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kivrel_til_test {

namespace fs = std::filesystem;
using namespace kivrel;

using Bytes = std::vector<uint8_t>;

inline const std::string kTool = KIVREL_BINARY_DIR "/src/kivrel-til";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const fs::path& path)
{
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One pixel a byte to the file's packed form: left pixel in the high nibble.
inline Bytes Pack(const Bytes& pixels)
{
    Bytes record(pixels.size() / 2);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(pixels[2 * i] << 4 | pixels[2 * i + 1]);
    return record;
}

inline Bytes Unpack(const uint8_t* record)
{
    Bytes pixels(1600);
    for (size_t i = 0; i < 800; ++i) {
        pixels[2 * i] = record[i] >> 4;
        pixels[2 * i + 1] = record[i] & 0x0F;
    }
    return pixels;
}

// Records filled with a different pattern each, so a misplaced record shows.
inline Bytes PatternedSet(int records)
{
    Bytes bytes(size_t(records) * 800);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 31 + i / 800 * 17 + 3);
    return bytes;
}

inline void WriteRgbPng(
    const fs::path& path, int width, int height, uint32_t format, const Bytes& samples)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = format;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr), 0)
        << image.message;
}

class KivrelTil : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = fs::temp_directory_path()
            / ("kivrel-til-test-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(base_);
        dir_ = base_ / "work";
        fs::create_directories(dir_);
        for (int i = 0; i < 16; ++i)
            palette_[i] = EgaValueToRgb(EditorPalette[size_t(i)]);
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path At(const std::string& name) const { return dir_ / name; }
    fs::path Home() const { return base_ / "home"; }

    // `prefix` comes before the program on the shell's line: a limit, or a command it runs under.
    Outcome Run(const std::vector<std::string>& arguments, const std::string& prefix = "") const
    {
        // The program keeps versions of the sets it changes in its state directory: here.
        std::string command = "cd " + ShellQuoted(dir_.string())
            + " && export HOME=" + ShellQuoted(Home().string()) + " XDG_STATE_HOME="
            + ShellQuoted((base_ / "state").string()) + " && " + prefix + ShellQuoted(kTool);
        for (const std::string& argument : arguments)
            command += ' ' + ShellQuoted(argument);
        const fs::path out = base_ / "stdout";
        const fs::path err = base_ / "stderr";
        command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
        const int raw = std::system(command.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadText(out);
        outcome.err = ReadText(err);
        return outcome;
    }

    // A command line refused: its exit status and a word of its one line on standard error.
    struct RefusedCase {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    };

    // Each case fails with its status and one line that says why, prints nothing on standard
    // output, and leaves every file of the work directory byte for byte as it was.
    template <size_t N> void ExpectRefusals(const RefusedCase (&cases)[N]) const
    {
        const auto before = Snapshot();
        for (const RefusedCase& c : cases) {
            std::string shown;
            for (const auto& argument : c.arguments)
                shown += argument + " ";
            const Outcome result = Run(c.arguments);
            EXPECT_EQ(result.status, c.status) << shown << result.err;
            EXPECT_EQ(result.out, "") << shown;
            EXPECT_EQ(result.err.rfind("kivrel-til: ", 0), 0u) << shown << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
                << shown << result.err;
            EXPECT_NE(result.err.find(c.says), std::string::npos) << shown << result.err;
            EXPECT_EQ(Snapshot(), before) << shown;
        }
    }

    // Every file of the work directory with its bytes.
    std::map<std::string, Bytes> Snapshot() const
    {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory())
                files[name] = Bytes { 'd', 'i', 'r' };
            else if (entry.is_fifo())
                files[name] = Bytes { 'f', 'i', 'f', 'o' };
            else
                files[name] = ReadBytes(entry.path());
        }
        return files;
    }

    // A 40 x 40 indexed PNG in the editor's palette.
    void WriteTilePng(const std::string& name, const Bytes& pixels) const
    {
        std::string error;
        ASSERT_TRUE(WriteIndexedPng(At(name).string(), 40, 40, pixels.data(), palette_, error))
            << error;
    }

    Bytes ReadTilePixels(const std::string& name, int width = 40, int height = 40) const
    {
        int w = 0;
        int h = 0;
        Bytes indices;
        std::vector<Rgb> palette;
        std::string error;
        EXPECT_TRUE(ReadIndexedPng(At(name).string(), w, h, indices, palette, error)) << error;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(palette.size(), 16u);
        for (size_t i = 0; i < palette.size() && i < 16; ++i) {
            EXPECT_EQ(palette[i].r, palette_[i].r) << i;
            EXPECT_EQ(palette[i].g, palette_[i].g) << i;
            EXPECT_EQ(palette[i].b, palette_[i].b) << i;
        }
        return indices;
    }

    fs::path base_;
    fs::path dir_;
    Rgb palette_[16] {};
};

} // namespace kivrel_til_test
