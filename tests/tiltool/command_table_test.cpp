// kivrel-til's command table held to what it tells: every option is told in its command's
// help, and the manual page has every command's synopsis and entry, tells every option of each,
// and names no command or option in a synopsis that the program does not have.
#include "tiltool/command_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    // A line of the page's source as its words read: "\-" a dash, font changes and quotes
    // dropped, and the request (".B", ".TP") with them.
    std::string Words(std::string line)
    {
        std::string words;
        if (line.starts_with("."))
            line = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        for (size_t i = 0; i < line.size(); ++i) {
            if (line.compare(i, 2, "\\-") == 0) {
                words += '-';
                ++i;
            } else if (line.compare(i, 2, "\\f") == 0) {
                i += 2;
            } else if (line[i] != '"') {
                words += line[i];
            }
        }
        return words;
    }

    // Every option the text names, read whole: "--tiles" is not "--tile".
    std::set<std::string> OptionsIn(const std::string& text)
    {
        std::set<std::string> options;
        for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) {
            size_t end = at + 2;
            while (end < text.size() && (std::islower(text[end]) || text[end] == '-'))
                ++end;
            if (end > at + 2)
                options.insert(text.substr(at, end - at));
            at = end;
        }
        return options;
    }

    std::string FirstWord(const std::string& text)
    {
        std::istringstream words(text);
        std::string word;
        words >> word;
        return word;
    }

    struct Manual {
        // Each synopsis line, by the command it shows, and each command's entry in COMMANDS.
        std::multimap<std::string, std::string> synopsis;
        std::map<std::string, std::string> entries;
    };

    Manual ReadManual()
    {
        std::ifstream in(KIVREL_SOURCE_DIR "/data/man/kivrel-til.1.in");
        EXPECT_TRUE(in) << "the manual's source";
        Manual manual;
        std::string section;
        std::string line;
        std::string block; // the synopsis line being read
        std::string entry; // the command whose entry is being read, or none
        int depth = 0; // within .RS ... .RE: the entry's own list
        bool tag = false; // the line after .TP names the entry
        const auto endBlock = [&] {
            std::istringstream words(block);
            std::string program, command;
            words >> program >> command;
            manual.synopsis.emplace(command, block);
            block.clear();
        };
        while (std::getline(in, line)) {
            if (line.starts_with(".SH ")) {
                if (section == "SYNOPSIS")
                    endBlock();
                section = line.substr(4);
                continue;
            }
            if (section == "SYNOPSIS") {
                if (line == ".br") {
                    endBlock();
                } else {
                    block += Words(line) + " ";
                }
            } else if (section == "COMMANDS") {
                depth += line == ".RS" ? 1 : line == ".RE" ? -1 : 0;
                if (depth == 0 && tag) {
                    const std::string word = FirstWord(Words(line));
                    entry = FindTilCommand(word) ? word : "";
                } else if (depth == 0 && line == ".PP") {
                    entry.clear();
                }
                tag = depth == 0 && line == ".TP";
                if (!entry.empty())
                    manual.entries[entry] += Words(line) + "\n";
            }
        }
        return manual;
    }

    // An option is told by its own help row, or named in its command's usage or help; the usage
    // and the rows name no option the command does not take; the rows of one option agree on
    // whether it takes a value.
    TEST(CommandTable, HelpTellsEachOptionAndNoOther)
    {
        for (const TilCommand& command : TilCommands()) {
            SCOPED_TRACE(command.name);
            std::string text
                = std::string(command.usage) + command.about + (command.more ? command.more : "");
            std::set<std::string> named = OptionsIn(command.usage);
            for (const TilOption& option : command.options) {
                text += option.help ? option.help : "";
                named.merge(OptionsIn(option.shown ? option.shown : ""));
            }
            const std::set<std::string> told = OptionsIn(text);
            for (const TilOption& option : command.options) {
                EXPECT_TRUE(option.help || told.count(option.name)) << option.name;
                const TilOption* first = FindTilOption(command, option.name);
                EXPECT_EQ(first->value == nullptr, option.value == nullptr) << option.name;
            }
            for (const std::string& option : named)
                EXPECT_NE(FindTilOption(command, option), nullptr) << option;
        }
    }

    TEST(Manual, TellsEveryCommandAndEachOfItsOptions)
    {
        const Manual manual = ReadManual();
        for (const TilCommand& command : TilCommands()) {
            SCOPED_TRACE(command.name);
            const auto [first, last] = manual.synopsis.equal_range(command.name);
            EXPECT_NE(first, last) << "no synopsis line";
            EXPECT_TRUE(manual.entries.count(command.name)) << "no entry in COMMANDS";
            std::set<std::string> told = OptionsIn(
                manual.entries.count(command.name) ? manual.entries.at(command.name) : "");
            for (auto line = first; line != last; ++line)
                told.merge(OptionsIn(line->second));
            for (const TilOption& option : command.options)
                EXPECT_TRUE(told.count(option.name)) << option.name << " is not told";
        }
    }

    TEST(Manual, SynopsisShowsOnlyWhatTheProgramHas)
    {
        const Manual manual = ReadManual();
        ASSERT_GE(manual.synopsis.size(), TilCommands().size());
        for (const auto& [name, line] : manual.synopsis) {
            if (name.empty() || !std::islower(name[0]))
                continue; // the program's own --help and --version
            const TilCommand* command = FindTilCommand(name);
            ASSERT_NE(command, nullptr) << line;
            for (const std::string& option : OptionsIn(line))
                EXPECT_NE(FindTilOption(*command, option), nullptr) << line;
        }
    }

} // namespace
} // namespace kivrel
