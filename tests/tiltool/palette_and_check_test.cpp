// The palette files' bytes and check's comparison of near tiles, on files in a scratch folder.
#include "tiltool/palette_files.h"
#include "tiltool/set_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace kivrel {
namespace {

    class ScratchFolder : public ::testing::Test {
    protected:
        void SetUp() override
        {
            dir = fs::temp_directory_path() / ("kivrel-tiltool-files-" + std::to_string(getpid()));
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        void TearDown() override { fs::remove_all(dir); }
        std::string At(const std::string& name) const { return (dir / name).string(); }
        std::string Read(const std::string& name) const
        {
            std::ifstream in(dir / name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }
        fs::path dir;
    };

    using PaletteFile = ScratchFolder;

    // Red, green, blue in that order: brown is aa5500, not 0055aa.
    TEST_F(PaletteFile, HexListsEachColourAsRedGreenBlue)
    {
        ASSERT_EQ(WritePaletteFile(At("k.hex")).status, 0);
        EXPECT_EQ(Read("k.hex"),
            "000000\n0000aa\n005500\n00aaaa\naa0000\naa00aa\naa5500\naaaaaa\n"
            "555555\n5555ff\n00aa00\n00ffff\nff0000\nff00ff\nffff00\nffffff\n");
        ASSERT_EQ(WritePaletteFile(At("k.act")).status, 0);
        EXPECT_EQ(Read("k.act").substr(6 * 3, 3), std::string("\xaa\x55\x00", 3)) << "brown";
    }

    using Check = ScratchFolder;

    // Tiles 1 and 2 differ in exactly three pixels: a threshold of 3 reports them, one of 2
    // does not.
    TEST_F(Check, AThresholdReportsPairsDifferingInAtMostThatManyPixels)
    {
        std::string set(3 * 800, '\0');
        for (size_t i = 21; i < 800; ++i) // no name in tile 1's first bytes; no tile empty
            set[i] = set[800 + i] = char(i * 7);
        set[800 + 100] = char(set[100] ^ 0x11); // both pixels of a byte
        set[800 + 500] = char(set[500] ^ 0x01);
        for (size_t i = 1600; i < 2400; ++i)
            set[i] = char(i * 13 + 5);
        std::ofstream(dir / "S.TIL", std::ios::binary) << set;

        const std::pair<int, std::string> cases[] = {
            { 2, "" },
            { 3, At("S.TIL") + ": tiles 1 and 2 differ in 3 pixels\n" },
            { 4, At("S.TIL") + ": tiles 1 and 2 differ in 3 pixels\n" },
        };
        for (const auto& [threshold, found] : cases) {
            const TilOutcome outcome = CheckSet(At("S.TIL"), { true, threshold });
            EXPECT_EQ(outcome.output, found) << threshold;
            EXPECT_EQ(outcome.status, found.empty() ? 0 : 1) << threshold;
        }
    }

} // namespace
} // namespace kivrel
