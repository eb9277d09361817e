// kivrel-til's command line read against its command table (command_table.h): the command
// word, its plain arguments and its options; `--help` and `--version` wherever they stand;
// and a wrong command line said in one line with exit status 2. What the commands' run
// functions share to read their arguments and to print what their work answered is here too.
#pragma once

#include "tiltool/command_table.h"
#include "tiltool/tiltool.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kivrel {

// Runs kivrel-til with its command line: prints what the command answers and says why it
// failed, and returns the exit status (2 for a wrong command line).
int RunTilCommandLine(int argc, char** argv);

// A wrong command line: the message, without the program's name, and exit status 2.
struct TilUsageError {
    std::string message;
};

[[noreturn]] void TilUsage(const std::string& message);

// The command line after the command word: the plain arguments and the options given. A run
// function asks only for options of its own command's row: any other name is a fault of the
// program, not of the command line.
struct TilArguments {
    const TilCommand* command = nullptr;
    std::vector<std::string> plain;
    std::map<std::string, std::string> options; // a flag maps to ""

    bool Has(const std::string& option) const;
    std::optional<std::string> Value(const std::string& option) const;
    // The option's value as a whole number within the range of its row.
    std::optional<int> Number(const std::string& option) const;
    // Between `least` and `most` plain arguments, or a usage message naming the command's use.
    void ExpectPlain(size_t least, size_t most) const;
};

// The words after argv[1], the command word, read against the command's options.
TilArguments ParseTilArguments(const TilCommand& command, int argc, char** argv);

// `text` as a whole number from `low` to `high`, or a usage message calling it `what`.
int TilNumber(const std::string& text, int low, int high, const std::string& what);

// A tile's position, 1 to 42.
int TilPosition(const std::string& text);

// A tile list such as 1-12,15 (tile_list.h).
std::vector<int> TilTileList(const std::string& text);

// Prints a single outcome: its output, then its message on standard error. Its status is the
// program's.
int FinishTil(const TilOutcome& outcome);

// Runs a command over several sets: each one's output in turn, each failure on its own line;
// the worst status is the program's. JSON outputs are gathered into one array.
int ForEachSet(const std::vector<std::string>& sets,
    const std::function<TilOutcome(const std::string&)>& run, bool asJsonArray);

} // namespace kivrel
