// kivrel-til's command line read against the command table: plain words and options, values
// given apart or after "=", the end of options, and help and version asked for anywhere.
#include "tiltool/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    // The command line `kivrel-til COMMAND WORDS...` as main receives it.
    struct Line {
        std::vector<std::string> words;
        std::vector<char*> argv;

        Line(const std::string& command, const std::vector<std::string>& rest)
            : words { "kivrel-til", command }
        {
            words.insert(words.end(), rest.begin(), rest.end());
            for (std::string& word : words)
                argv.push_back(word.data());
        }
        int argc() const { return int(argv.size()); }
    };

    TilArguments Parse(const std::string& command, const std::vector<std::string>& rest)
    {
        Line line(command, rest);
        return ParseTilArguments(*FindTilCommand(command), line.argc(), line.argv.data());
    }

    // What the parser found, or the usage message it gave.
    std::string Read(const std::string& command, const std::vector<std::string>& rest)
    {
        try {
            const TilArguments arguments = Parse(command, rest);
            std::string read;
            for (const std::string& word : arguments.plain)
                read += "[" + word + "]";
            for (const auto& [option, value] : arguments.options)
                read += " " + option + "=" + value;
            return read;
        } catch (const TilUsageError& error) {
            return "usage: " + error.message;
        }
    }

    TEST(CommandLine, ReadsWordsAgainstTheCommandsOptions)
    {
        const struct {
            const char* command;
            std::vector<std::string> words;
            const char* read;
        } cases[] = {
            { "export", { "S", "o.png", "--scale", "2", "--grid" },
                "[S][o.png] --grid= --scale=2" },
            { "export", { "S", "--scale=3", "--tiles=" }, "[S] --scale=3 --tiles=" },
            { "export", { "S", "--", "--grid", "-" }, "[S][--grid][-]" },
            { "info", { "-", "S" }, "[-][S]" },
            { "export", { "S", "--scale" }, "usage: --scale needs a value" },
            { "info", { "S", "--json=1" }, "usage: --json takes no value" },
            { "export", { "--grid", "S", "--grid" }, "usage: --grid given twice" },
            { "info", { "S", "--tile", "1" },
                "usage: unknown option --tile for info (see kivrel-til info --help)" },
            { "restore", { "S", "--version", "2" }, "[S] --version=2" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(Read(c.command, c.words), c.read) << c.command;
    }

    // Numbers are held to the range of their option's row, named as the row says.
    TEST(CommandLine, NumbersKeepToTheirRange)
    {
        const auto number
            = [](const char* command, std::vector<std::string> words, const char* option) {
                  try {
                      return std::to_string(Parse(command, words).Number(option).value_or(-1));
                  } catch (const TilUsageError& error) {
                      return error.message;
                  }
              };
        EXPECT_EQ(number("import", { "--at", "42" }, "--at"), "42");
        EXPECT_EQ(number("import", { "--at", "43" }, "--at"), "tile number 43 is outside 1..42");
        EXPECT_EQ(number("export", { "--margin", "x" }, "--margin"),
            "--margin must be a number from 0 to 256, not \"x\"");
        EXPECT_EQ(number("new", {}, "--tiles"), "-1");
        // Asking for an option the command does not have, or a number of one without a range,
        // is the program's own mistake.
        EXPECT_THROW(Parse("export", {}).Has("--json"), std::logic_error);
        EXPECT_THROW(Parse("export", {}).Number("--tiles"), std::logic_error);
    }

    struct Printed {
        int status;
        std::string out;
        std::string err;
    };

    Printed RunLine(const std::string& command, const std::vector<std::string>& rest)
    {
        Line line(command, rest);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = RunTilCommandLine(line.argc(), line.argv.data());
        std::string out = ::testing::internal::GetCapturedStdout();
        return { status, out, ::testing::internal::GetCapturedStderr() };
    }

    // --help and -h stand anywhere before "--", even where a value would be; --version and -V
    // too, except that restore's own --version names a kept version.
    TEST(CommandLine, HelpAndVersionAnywhereBeforeTheEndOfOptions)
    {
        const std::string version = std::string("kivrel-til ") + KIVREL_VERSION + "\n";
        const Printed help = RunLine("export", { "S", "--split", "--help" });
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: kivrel-til export SET")) << help.out;
        const Printed overview = RunLine("nosuch", { "-h" });
        EXPECT_TRUE(overview.out.starts_with("Usage: kivrel-til COMMAND")) << overview.out;
        EXPECT_EQ(RunLine("info", { "-V" }).out, version);
        EXPECT_EQ(RunLine("swap", { "S", "--version" }).out, version);

        const Printed ended = RunLine("export", { "S", "o.png", "--", "--help" });
        EXPECT_EQ(ended.status, 2);
        EXPECT_EQ(ended.out, "");
        EXPECT_TRUE(ended.err.starts_with("kivrel-til: unexpected argument --help;")) << ended.err;
        const Printed restore = RunLine("restore", { "S", "--version" });
        EXPECT_EQ(restore.status, 2);
        EXPECT_TRUE(restore.err.ends_with("kivrel-til: --version needs a value\n")) << restore.err;
    }

} // namespace
} // namespace kivrel
