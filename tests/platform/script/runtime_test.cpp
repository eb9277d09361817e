// Runtime options and running a program under a script file.
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/present/png.h"
#include "platform/script/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kivrel {
namespace {

    int Parse(std::vector<std::string> words, RuntimeOptions& options, std::string& error)
    {
        words.insert(words.begin(), "kivrel");
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        return ParseRuntimeOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    }

    TEST(RuntimeOptionsTest, OptionsAndArguments)
    {
        RuntimeOptions options;
        std::string error;
        ASSERT_EQ(Parse({ "--script", "run.txt", "--no-mouse", "--scale=3", "--square-pixels", "--",
                            "--C" },
                      options, error),
            0)
            << error;
        EXPECT_EQ(options.scriptFile, "run.txt");
        EXPECT_TRUE(options.noMouse);
        EXPECT_EQ(options.scale, 3);
        EXPECT_TRUE(options.squarePixels);
        EXPECT_FALSE(options.help);
        EXPECT_EQ(options.arguments, (std::vector<std::string> { "--C" }));

        // -h and -V are the short forms; -x is a name like any other.
        ASSERT_EQ(Parse({ "-h", "-x" }, options, error), 0) << error;
        EXPECT_TRUE(options.help);
        EXPECT_EQ(options.arguments, (std::vector<std::string> { "-x" }));
        ASSERT_EQ(Parse({ "-V" }, options, error), 0) << error;
        EXPECT_TRUE(options.version);

        ASSERT_EQ(
            Parse({ "--help", "--version", "--scale", "8", "--script=a b.txt" }, options, error),
            0);
        EXPECT_TRUE(options.help);
        EXPECT_TRUE(options.version);
        EXPECT_EQ(options.scale, 8);
        EXPECT_EQ(options.scriptFile, "a b.txt");
        EXPECT_FALSE(options.noMouse);
        EXPECT_TRUE(options.arguments.empty());
    }

    TEST(RuntimeOptionsTest, RefusedOptions)
    {
        const std::pair<std::vector<std::string>, const char*> cases[] = {
            { { "--mouse" }, "unknown option '--mouse'" },
            { { "--script" }, "option '--script' needs a value" },
            { { "--script=" }, "option '--script' needs a file name" },
            { { "--scale", "0" }, "option '--scale' needs a number from 1 to 8" },
            { { "--scale=9" }, "option '--scale' needs a number from 1 to 8" },
            { { "--scale=2x" }, "option '--scale' needs a number from 1 to 8" },
            { { "--no-mouse=yes" }, "option '--no-mouse' takes no value" },
            { { "A", "--no-mouse", "B" }, "only one tile set may be named, not 'A' and 'B'" },
        };
        for (const auto& [words, message] : cases) {
            RuntimeOptions options;
            std::string error;
            EXPECT_EQ(Parse(words, options, error), 2) << message;
            EXPECT_EQ(error, message);
        }
        const std::string usage = UsageText("kivrel");
        for (const char* option : { "--script", "--no-mouse", "--scale", "--square-pixels",
                 "--help", "--version", "-h", "-V", "Alt+Enter", "F11", "F12" })
            EXPECT_NE(usage.find(option), std::string::npos) << option;
    }

    // A scratch directory made current for the test and removed afterwards.
    class ScriptFileTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            saved = std::filesystem::current_path();
            dir = std::filesystem::temp_directory_path()
                / ("kivrel-runtime-" + std::to_string(getpid()));
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            std::filesystem::current_path(dir);
            bodyRan = false;
        }
        void TearDown() override
        {
            std::filesystem::current_path(saved);
            std::filesystem::remove_all(dir);
            ResetDeviceState();
            ResetGraphicsState();
        }
        int Run(const std::string& scriptText, void (*body)(), std::string& errors)
        {
            std::ofstream("script.txt") << scriptText;
            RuntimeOptions options;
            options.scriptFile = "script.txt";
            ::testing::internal::CaptureStderr();
            const int exitCode = RunUnderScript(options, body);
            errors = ::testing::internal::GetCapturedStderr();
            return exitCode;
        }

        std::filesystem::path saved, dir;
        static bool bodyRan;
    };
    bool ScriptFileTest::bodyRan = false;

    TEST_F(ScriptFileTest, UnusableScriptsAreRefusedBeforeTheBodyRuns)
    {
        std::string errors;
        EXPECT_EQ(Run(
                      "key a\n# fine\npress sideways\n", [] { bodyRan = true; }, errors),
            2);
        EXPECT_EQ(errors, "kivrel: script.txt: line 3: unknown button 'sideways'\n");
        EXPECT_FALSE(bodyRan);

        RuntimeOptions options;
        options.scriptFile = "missing.txt";
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunUnderScript(options, [] { bodyRan = true; }), 2);
        errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("missing.txt"), std::string::npos) << errors;
        EXPECT_FALSE(bodyRan);
    }

    TEST_F(ScriptFileTest, TheProgramGetsItsNameAndArguments)
    {
        std::ofstream("script.txt") << "";
        char* argv[] = { const_cast<char*>("/opt/kivrel"), const_cast<char*>("--script"),
            const_cast<char*>("script.txt"), const_cast<char*>("--no-mouse"),
            const_cast<char*>("SET1") };
        RuntimeOptions options;
        std::string error;
        ASSERT_EQ(ParseRuntimeOptions(5, argv, options, error), 0);
        static std::vector<std::string> params;
        static int mouseReset;
        params.clear();
        EXPECT_EQ(RunUnderScript(options,
                      [] {
                          for (int i = 0; i <= ParamCount(); ++i)
                              params.push_back(ParamStr(i));
                          mouseReset = MouseFn0Reset();
                      }),
            0);
        EXPECT_EQ(params, (std::vector<std::string> { "/opt/kivrel", "SET1" }));
        EXPECT_EQ(mouseReset, 0);
    }

    // Starts graphics with a palette of its own, draws, and changes directory before the shot,
    // as the editor's file dialog may.
    void PaintingBody()
    {
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetPalette(1, 36);
        PutPixel(639, 349, 1);
        PutPixel(0, 0, 15);
        std::filesystem::create_directory("elsewhere");
        std::filesystem::current_path("elsewhere");
        ReadKey();
    }

    TEST_F(ScriptFileTest, ShotIsAPngOfColourIndicesWithThePaletteInForce)
    {
        std::filesystem::create_directory("out");
        std::string errors;
        ASSERT_EQ(Run("shot out/screen.png\n", PaintingBody, errors), 0) << errors;
        EXPECT_EQ(errors, "");

        int width = 0, height = 0;
        std::vector<uint8_t> indices;
        std::vector<Rgb> palette;
        std::string error;
        ASSERT_TRUE(ReadIndexedPng(
            (dir / "out/screen.png").string(), width, height, indices, palette, error))
            << error;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 350);
        ASSERT_EQ(indices.size(), size_t(kPageBytes));
        EXPECT_EQ(indices[0], 15);
        EXPECT_EQ(indices[1], 0);
        EXPECT_EQ(indices[kPageBytes - 1], 1);
        ASSERT_GE(palette.size(), 16u);
        for (int i = 0; i < 16; ++i) {
            const Rgb expected = EgaValueToRgb(GetPaletteValue(i));
            EXPECT_EQ(palette[i].r, expected.r) << i;
            EXPECT_EQ(palette[i].g, expected.g) << i;
            EXPECT_EQ(palette[i].b, expected.b) << i;
        }
        EXPECT_EQ(palette[1].r, 255); // EGA value 36: bright red
        EXPECT_EQ(palette[1].b, 0);
    }

    TEST_F(ScriptFileTest, AShotThatCannotBeWrittenFailsTheRun)
    {
        std::string errors;
        EXPECT_EQ(Run("shot no-such-dir/screen.png\n", PaintingBody, errors), 2);
        EXPECT_NE(errors.find("kivrel: script.txt: line 1:"), std::string::npos) << errors;
    }

    TEST_F(ScriptFileTest, OnlyARegularFileOfAFewMegabytesIsAScript)
    {
        std::filesystem::create_directory("adir");
        ASSERT_EQ(mkfifo("fifo", 0600), 0);
        {
            std::ofstream("huge.txt");
        }
        std::filesystem::resize_file("huge.txt", uintmax_t(kMaxScriptBytes) + 1);
        for (const char* file : { "adir", "fifo", "/dev/zero", "huge.txt" }) {
            RuntimeOptions options;
            options.scriptFile = file;
            bodyRan = false;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(RunUnderScript(options, [] { bodyRan = true; }), 2) << file;
            const std::string errors = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(errors.rfind(std::string("kivrel: ") + file + ": ", 0), 0u) << errors;
            EXPECT_FALSE(bodyRan) << file;
        }
    }

    // A shot replaces its file only once the new picture is complete, refuses what is not a
    // plain file, and writes through a symbolic link.
    TEST_F(ScriptFileTest, ShotTargetsThatAreNotPlainFiles)
    {
        std::filesystem::create_directory("adir");
        ASSERT_EQ(mkfifo("fifo", 0600), 0);
        std::filesystem::create_symlink("made/by-link.png", "link.png");
        std::filesystem::create_directory("made");
        std::string errors;
        EXPECT_EQ(Run("shot fifo\nshot adir\nshot link.png\n", PaintingBody, errors), 2);
        EXPECT_NE(errors.find("line 1: " + (dir / "fifo").string() + ": not a regular file"),
            std::string::npos)
            << errors;
        EXPECT_NE(errors.find("line 2: "), std::string::npos) << errors;
        // The body moved to "elsewhere"; the shots still went beside the script.
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
        EXPECT_TRUE(std::filesystem::is_directory(dir / "adir"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / "made/by-link.png"));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
            (std::vector<std::string> {
                "adir", "elsewhere", "fifo", "link.png", "made", "script.txt" }))
            << "no temporary file left";
    }

} // namespace
} // namespace kivrel
