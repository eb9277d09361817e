// The kivrel program on the command line: script runs, shots, refused input, no display.
#include "editor/screen_layout.h"
#include "platform/present/png.h"
#include "tileset/tilerecord.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kKivrel = KIVREL_BINARY_DIR "/src/kivrel";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class KivrelCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path()
            / ("kivrel-cli-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteScript(const std::string& text) { std::ofstream(dir / "s.txt") << text; }

    // Runs kivrel in the scratch directory; environment settings go before the program.
    Outcome Run(const std::string& arguments, const std::string& environment = "")
    {
        const std::string command = "cd '" + dir.string() + "' && " + environment + " '" + kKivrel
            + "' " + arguments + " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadText(dir / "out.txt");
        outcome.err = ReadText(dir / "err.txt");
        return outcome;
    }

    fs::path dir;
};

TEST_F(KivrelCli, ScriptShotIsWrittenBesideTheStartDirectory)
{
    fs::create_directories(dir / "shots");
    WriteScript("# dismiss the title, then draw a red pixel\nkey Enter\nkey 4\nkey Space\nshot "
                "shots/main.png\n");
    const Outcome outcome = Run("--script s.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::vector<kivrel::Rgb> palette;
    std::string error;
    ASSERT_TRUE(kivrel::ReadIndexedPng(
        (dir / "shots/main.png").string(), width, height, indices, palette, error))
        << error;
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 350);
    EXPECT_EQ(indices[5 * 640 + 0], 1) << "menu bar";
    EXPECT_EQ(indices[21 * 640 + 2], 4) << "the plotted tile pixel";
    ASSERT_EQ(palette.size(), 16U);
    EXPECT_EQ(palette[14].r, 255);
    EXPECT_EQ(palette[14].g, 255);
    EXPECT_EQ(palette[14].b, 0);
    EXPECT_EQ(palette[6].g, 85) << "brown";
}

TEST_F(KivrelCli, MalformedScriptIsRefusedNamingTheLine)
{
    WriteScript("key Enter\n\njump 3 4\n");
    const Outcome outcome = Run("--script s.txt");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("line 3"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
}

TEST_F(KivrelCli, OptionsHelpVersionAndRefusals)
{
    const Outcome unknown = Run("--frobnicate");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--script"), std::string::npos) << "usage shown: " << unknown.err;

    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--no-mouse"), std::string::npos);

    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("2.1"), std::string::npos);

    const Outcome missing = Run("--script nothing-here.txt");
    EXPECT_EQ(missing.status, 2);

    const Outcome shortForms = Run("-V");
    EXPECT_EQ(shortForms.status, 0);
    EXPECT_EQ(shortForms.out, version.out);
    const Outcome shortHelp = Run("-h");
    EXPECT_EQ(shortHelp.out, help.out);
    for (const char* windowKey : { "Alt+Enter", "F11", "F12" })
        EXPECT_NE(help.out.find(windowKey), std::string::npos) << windowKey;

    const Outcome twoSets = Run("--script s.txt A.TIL B.TIL");
    EXPECT_EQ(twoSets.status, 2);
    EXPECT_EQ(
        twoSets.err.rfind("kivrel: only one tile set may be named, not 'A.TIL' and 'B.TIL'\n", 0),
        0u)
        << twoSets.err;

    const Outcome directory = Run("--script .");
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(directory.err, "kivrel: .: the script is not a regular file\n");
}

TEST_F(KivrelCli, KeysListsTheBindingsWithoutADisplay)
{
    const Outcome keys = Run("--keys", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(keys.status, 0);
    EXPECT_TRUE(keys.err.empty()) << keys.err;
    std::istringstream lines(keys.out);
    std::string line;
    int quitLines = 0;
    while (std::getline(lines, line))
        quitLines += line.ends_with(" Quit") ? 1 : 0;
    EXPECT_EQ(quitLines, 4) << "Q, F10, Alt-Q and the menu bar's Quit:\n" << keys.out;
    EXPECT_NE(keys.out.find("\nCtrl-PgUp "), std::string::npos);
    EXPECT_EQ(Run("--keys=all").status, 2);
}

TEST_F(KivrelCli, NoDisplayPrintsTheTwoLinesAndExitsOne)
{
    const Outcome outcome = Run("", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(outcome.status, 1);
    std::istringstream lines(outcome.out);
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "Cannot initialize graphics, error #-2");
    EXPECT_FALSE(second.empty());
}

// Without any display the program must not wait on a screen nobody sees: SDL's stand-in drivers
// are refused unless asked for, whether no display is named or the one named is not there.
TEST_F(KivrelCli, NoDisplayAtAllEndsAtOnceNamingDisplay)
{
    for (const char* display : { "-u DISPLAY", "DISPLAY=:917" }) {
        const Outcome outcome = Run(
            "", std::string("timeout 10 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + display);
        EXPECT_EQ(outcome.status, 1) << display;
        EXPECT_EQ(outcome.out.rfind("Cannot initialize graphics, error #-2\n", 0), 0u)
            << outcome.out;
        EXPECT_NE(outcome.err.find("DISPLAY"), std::string::npos) << outcome.err;
    }
}

// A shot that cannot be written completely (here: the file size limit, as on a full disk)
// leaves the picture that was there before, and no temporary file.
TEST_F(KivrelCli, AShotThatFailsKeepsTheOldPicture)
{
    std::ofstream(dir / "old.png") << "the old picture";
    WriteScript("key Enter\nshot old.png\n");
    const Outcome outcome = Run("--script s.txt", "trap '' XFSZ; ulimit -f 1;");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("old.png: File too large"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadText(dir / "old.png"), "the old picture");
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().rfind(".old.png", 0), std::string::npos)
            << entry.path();
}

TEST_F(KivrelCli, KeyboardOnlyScriptQuits)
{
    WriteScript("key Enter\nkey q\nkey y\nshot never.png\n");
    const Outcome outcome = Run("--script s.txt --no-mouse");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(fs::exists(dir / "never.png")) << "nothing runs after Quit";
}

} // namespace

// A script run keeps versions of the sets it changes only in the state directory --state names:
// never in the user's own; nor does it keep the window's state in the user's config folder.
TEST_F(KivrelCli, AScriptRunKeepsVersionsOnlyWhereStateSays)
{
    std::string set;
    for (int k = 0; k < 4; ++k)
        set += std::string(800, char(0x11 * (k + 1)));
    std::ofstream(dir / "SET.TIL", std::ios::binary) << set;
    const auto cell = [](int position) {
        const kivrel::CellOrigin origin = kivrel::GridCellOrigin(position);
        return "click " + std::to_string(origin.x + 20) + " " + std::to_string(origin.y + 20)
            + "\n";
    };
    WriteScript("key Enter\nkey Alt-S\n" + cell(2) + cell(4) + "key y\nkey q\nkey y\n");
    const std::string home = "export HOME='" + (dir / "home").string() + "' XDG_STATE_HOME='"
        + (dir / "xdg").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() + "';";

    Outcome outcome = Run("--script s.txt SET.TIL", home);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string swapped = ReadText(dir / "SET.TIL");
    ASSERT_NE(swapped, set);
    outcome = Run("--script s.txt --state st SET.TIL", home);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadText(dir / "SET.TIL"), set);
    EXPECT_FALSE(fs::exists(dir / "home"));
    EXPECT_FALSE(fs::exists(dir / "xdg"));
    EXPECT_FALSE(fs::exists(dir / "config")) << "a script run keeps no window state";
    int versions = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "st")) {
        if (entry.path().extension() == ".til") {
            EXPECT_EQ(ReadText(entry.path()), swapped);
            ++versions;
        }
    }
    EXPECT_EQ(versions, 1);
}

// A keep setting the versions do not use is said once where versions are kept, and not at all
// where none are.
TEST_F(KivrelCli, AKeepSettingNotUnderstoodIsSaidOnce)
{
    WriteScript("key Enter\n");
    const Outcome kept = Run("--script s.txt --state st", "KIVREL_KEEP_VERSIONS=' 3'");
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.err,
        "kivrel: KIVREL_KEEP_VERSIONS=\" 3\" is not a number from 0 to 1000 and is not used: a "
        "version is kept of every change and none is removed\n");
    EXPECT_EQ(Run("--script s.txt", "KIVREL_KEEP_VERSIONS=' 3'").err, "");
    EXPECT_EQ(Run("--script s.txt --state st", "KIVREL_KEEP_VERSIONS=30").err, "");
}
