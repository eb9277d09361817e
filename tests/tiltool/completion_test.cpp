// kivrel-til's bash completion as written from the command table, run by bash: each command
// offers its own options, and the word after an option is completed as its row says.
#include "tiltool/command_table.h"
#include "tiltool/completion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kivrel {
namespace {

    namespace fs = std::filesystem;

    std::string ReadText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    class Completion : public ::testing::Test {
    protected:
        void SetUp() override
        {
            folder = fs::path(std::getenv("HOME")) / "completion";
            fs::create_directories(folder / "files");
            std::ofstream(folder / "files/picture.png").put('\0');
            std::string problem;
            const std::string script = TilBashCompletion(
                ReadText(KIVREL_SOURCE_DIR "/data/completion/kivrel-til.in"), problem);
            ASSERT_EQ(problem, "");
            std::ofstream(folder / "kivrel-til") << script;
        }
        void TearDown() override { fs::remove_all(folder); }

        // The words offered for the last of `words` (a line as typed, each word quoted), in
        // the folder holding picture.png alone, without the bash-completion package.
        std::set<std::string> Complete(const std::string& words)
        {
            const std::string command = "cd '" + (folder / "files").string()
                + "' && bash --norc -c 'source ../kivrel-til && COMP_WORDS=(kivrel-til " + words
                + ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _kivrel_til && printf "
                  "\"%s\\n\" \"${COMPREPLY[@]}\"'";
            FILE* pipe = popen(command.c_str(), "r");
            std::set<std::string> offered;
            char line[512];
            while (pipe && std::fgets(line, sizeof line, pipe)) {
                std::string word = line;
                word.pop_back();
                if (!word.empty())
                    offered.insert(word);
            }
            EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << words;
            return offered;
        }

        fs::path folder;
    };

    TEST_F(Completion, EachCommandOffersItsOwnOptions)
    {
        std::set<std::string> commands;
        for (const TilCommand& command : TilCommands()) {
            std::set<std::string> options = { "--help" };
            for (const TilOption& option : command.options)
                options.insert(option.name);
            EXPECT_EQ(Complete(std::string(command.name) + " -"), options) << command.name;
            commands.insert(command.name);
        }
        commands.insert({ "--help", "--version" });
        EXPECT_EQ(Complete("\"\""), commands);
    }

    TEST_F(Completion, TheWordAfterAnOptionIsItsValue)
    {
        for (const TilCommand& command : TilCommands()) {
            for (const TilOption& option : command.options) {
                if (!option.value)
                    continue;
                std::set<std::string> expected;
                std::istringstream words(option.completes.list);
                for (std::string word; words >> word;)
                    expected.insert(word);
                if (option.completes.kind == TilCompletion::Kind::Files)
                    expected = { "picture.png" }; // bash's own list: every file
                EXPECT_EQ(
                    Complete(std::string(command.name) + " " + option.name + " \"\""), expected)
                    << command.name << " " << option.name;
            }
        }
    }

    TEST(CompletionScript, AMissingMarkIsSaid)
    {
        std::string problem;
        EXPECT_EQ(TilBashCompletion("commands=\"@COMMANDS@\"\n@OPTION_VALUES@\n", problem), "");
        EXPECT_EQ(problem, "the script has no mark @COMMAND_WORDS@");
    }

} // namespace
} // namespace kivrel
