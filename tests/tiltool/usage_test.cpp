// The help texts as a terminal shows them.
#include "tiltool/usage.h"

#include "tiltool/command_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    // Lines of running text (not indented, not the usage) are filled: a line that stops inside
    // a sentence while the next word would still fit in 64 columns is a line break in the wrong
    // place (a sentence may end its line early on purpose).
    TEST(Usage, RunningTextIsFilledWithoutEarlyBreaks)
    {
        std::vector<std::string> texts = { TilOverview() };
        for (const TilCommand& command : TilCommands()) {
            const char* help = TilCommandHelp(command.name);
            ASSERT_NE(help, nullptr) << command.name;
            texts.emplace_back(help);
        }
        for (const std::string& text : texts) {
            std::istringstream lines(text);
            std::string line;
            std::string next;
            std::getline(lines, line);
            while (std::getline(lines, next)) {
                const bool running = !line.empty() && !next.empty() && line[0] != ' '
                    && next[0] != ' ' && !line.starts_with("Usage:") && !line.ends_with('.');
                if (running) {
                    const std::string word = next.substr(0, next.find(' '));
                    EXPECT_GT(line.size() + 1 + word.size(), 64u)
                        << "\"" << line << "\" could take \"" << word << "\"";
                }
                line = next;
            }
        }
    }

} // namespace
} // namespace kivrel
