#include "tiltool/command_line.h"

#include "tileset/tilerecord.h"
#include "tiltool/tile_list.h"
#include "tiltool/usage.h"
#include "tiltool/versions.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <stdexcept>

namespace kivrel {

namespace {

    constexpr int kExitUsage = 2;

    // --help or -h before "--", anywhere on the line, shows the command's help (the overview
    // for no command or an unknown one); --version or -V shows the program's version, unless
    // the command has a --version of its own. Answers whether it printed either.
    bool ShowHelpOrVersion(const TilCommand* command, int argc, char** argv)
    {
        const bool ownVersion = command && FindTilOption(*command, "--version");
        for (int i = 1; i < argc; ++i) {
            const std::string word = argv[i];
            if (word == "--")
                return false;
            if (word == "--help" || word == "-h") {
                const char* help = TilCommandHelp(argv[1]);
                std::cout << (help ? help : TilOverview());
                return true;
            }
            if ((word == "--version" && !ownVersion) || word == "-V") {
                std::cout << "kivrel-til " << KIVREL_VERSION << '\n';
                return true;
            }
        }
        return false;
    }

    int Run(int argc, char** argv)
    {
        if (argc < 2)
            TilUsage("missing command (see kivrel-til --help)");
        const TilCommand* command = FindTilCommand(argv[1]);
        if (ShowHelpOrVersion(command, argc, argv))
            return 0;
        if (command == nullptr)
            TilUsage("unknown command " + ShownArgument(argv[1]) + " (see kivrel-til --help)");
        // A version limit that is not used is said once, by the commands that keep or list
        // versions.
        if (command->keepsVersions) {
            if (const std::string note = UnusedVersionLimitNote(); !note.empty())
                std::cerr << "kivrel-til: " << note << '\n';
        }
        return command->run(ParseTilArguments(*command, argc, argv));
    }

    // The command's row for an option it asks about; any other is the program's mistake.
    const TilOption& RowOf(const TilCommand& command, const std::string& option)
    {
        const TilOption* row = FindTilOption(command, option);
        if (row == nullptr)
            throw std::logic_error(
                std::string("kivrel-til ") + command.name + " has no option " + option);
        return *row;
    }

} // namespace

int RunTilCommandLine(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const TilUsageError& error) {
        std::cerr << "kivrel-til: " << error.message << '\n';
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << "kivrel-til: out of memory\n";
        return 1;
    }
}

void TilUsage(const std::string& message) { throw TilUsageError { message }; }

bool TilArguments::Has(const std::string& option) const
{
    RowOf(*command, option);
    return options.count(option) > 0;
}

std::optional<std::string> TilArguments::Value(const std::string& option) const
{
    RowOf(*command, option);
    const auto found = options.find(option);
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

std::optional<int> TilArguments::Number(const std::string& option) const
{
    const TilRange& range = RowOf(*command, option).range;
    if (range.high < range.low)
        throw std::logic_error(
            std::string("kivrel-til ") + command->name + "'s " + option + " has no range");
    const auto value = Value(option);
    if (!value)
        return std::nullopt;
    return TilNumber(*value, range.low, range.high, range.what ? range.what : option);
}

void TilArguments::ExpectPlain(size_t least, size_t most) const
{
    const std::string usage = "; usage: " + TilUsageLine(command->name);
    if (plain.size() < least)
        TilUsage("missing argument" + usage);
    if (plain.size() > most)
        TilUsage("unexpected argument " + ShownArgument(plain[most]) + usage);
}

TilArguments ParseTilArguments(const TilCommand& command, int argc, char** argv)
{
    TilArguments arguments;
    arguments.command = &command;
    const std::string name = command.name;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.plain.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = word.find('=');
        const std::string option = word.substr(0, equals);
        const TilOption* row = FindTilOption(command, option);
        if (row == nullptr)
            TilUsage("unknown option " + ShownArgument(option) + " for " + name
                + " (see kivrel-til " + name + " --help)");
        std::string value;
        if (row->value) {
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else {
                if (i + 1 >= argc)
                    TilUsage(option + " needs a value");
                value = argv[++i];
            }
        } else if (equals != std::string::npos) {
            TilUsage(option + " takes no value");
        }
        if (arguments.options.count(option))
            TilUsage(option + " given twice");
        arguments.options[option] = value;
    }
    return arguments;
}

int TilNumber(const std::string& text, int low, int high, const std::string& what)
{
    if (text.empty() || text.size() > 6
        || text.find_first_not_of("0123456789") != std::string::npos)
        TilUsage(what + " must be a number from " + std::to_string(low) + " to "
            + std::to_string(high) + ", not \"" + ShownArgument(text) + "\"");
    const int number = std::stoi(text);
    if (number < low || number > high)
        TilUsage(
            what + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return number;
}

int TilPosition(const std::string& text) { return TilNumber(text, 1, kMaxTiles, "tile number"); }

std::vector<int> TilTileList(const std::string& text)
{
    std::vector<int> positions;
    if (std::string problem = ParseTileList(text, positions); !problem.empty())
        TilUsage(problem);
    return positions;
}

// A status without a message is a finding (diff's "the sets differ"), said on standard output
// alone; a message with status 0 tells of work done.
int FinishTil(const TilOutcome& outcome)
{
    if (!outcome.output.empty()) {
        std::cout << outcome.output << std::flush;
        if (!std::cout) {
            std::cerr << "kivrel-til: cannot write to standard output\n";
            return 1;
        }
    }
    if (!outcome.message.empty())
        std::cerr << "kivrel-til: " << outcome.message << '\n';
    return outcome.status;
}

int ForEachSet(const std::vector<std::string>& sets,
    const std::function<TilOutcome(const std::string&)>& run, bool asJsonArray)
{
    int status = 0;
    bool first = true;
    if (asJsonArray)
        std::cout << "[";
    for (const std::string& set : sets) {
        const TilOutcome outcome = run(set);
        if (!outcome.message.empty())
            std::cerr << "kivrel-til: " << outcome.message << '\n';
        if (!outcome.output.empty()) {
            if (asJsonArray)
                std::cout << (first ? "\n" : ",\n");
            std::cout << outcome.output;
            first = false;
        }
        status = std::max(status, outcome.status);
    }
    if (asJsonArray)
        std::cout << (first ? "]\n" : "\n]\n");
    std::cout << std::flush;
    if (!std::cout) {
        std::cerr << "kivrel-til: cannot write to standard output\n";
        return std::max(status, 1);
    }
    return status;
}

} // namespace kivrel
