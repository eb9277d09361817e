// kivrel-til's commands, each described once, in one table: its name, how it is called, its
// help, its options (each with its help, whether it takes a value, and the numbers it takes
// where that is all there is to it), the files its arguments name, and the function that runs
// it. The parser (command_line.h), `--help` and `COMMAND --help` (usage.h) and the bash
// completion, written from the table when the program is built (completion.h), all read it;
// a test holds the manual page to it.
//
// To add a command:
//   1. write its work in this library, in the header and file of its family (or a new pair),
//      answering a TilOutcome;
//   2. write the function that reads its command line and calls that work, in
//      set_commands.cpp or sheet_commands.cpp, and declare it in command_runs.h;
//   3. give it a row in kTilCommands (command_table.cpp), where `kivrel-til --help` lists it;
//   4. describe it and its options in the manual page, data/man/kivrel-til.1.in (the manual's
//      test names what is missing).
// Nothing else lists the commands: the help, the completion and the tests take them from here.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kivrel {

struct TilArguments;

// The whole numbers an option's value must be, checked where the command reads it.
struct TilRange {
    int low = 0;
    int high = -1; // below `low`: the option has no range of its own
    const char* what = nullptr; // what a message calls the value; the option's name when null
};

// What the bash completion offers for an option's value.
struct TilCompletion {
    enum class Kind { Nothing, Words, Files };
    Kind kind = Kind::Nothing;
    // Words: the words, separated by spaces. Files: the extensions, separated by '|'.
    const char* list = "";
};

struct TilOption {
    const char* name; // with its dashes: "--tiles"
    // What its value is called in its help row ("LIST"); null for a flag, which takes none.
    const char* value = nullptr;
    // Its row in COMMAND --help, after its name and value: lines separated by '\n', without
    // their indent. Null when the command's text or another row tells of it. An option may
    // have a second row, of the same name, for another meaning or value.
    const char* help = nullptr;
    TilRange range {};
    TilCompletion completes {};
    // The left of its help row when that is not the name and value (a row telling of several).
    const char* shown = nullptr;
};

// A row of the overview, `kivrel-til --help`: the command's name, then these.
struct TilSummary {
    const char* arguments;
    const char* text;
};

struct TilCommand {
    const char* name;
    // What follows "Usage: " in its help: one line a way to call it, the first said again in
    // the message about a wrong command line.
    const char* usage;
    std::vector<TilSummary> summary {};
    const char* about; // the help before its options
    std::vector<TilOption> options {}; // in the order of their help rows
    const char* more = nullptr; // the help after its options
    int column = 18; // where its options' help text starts
    // The extensions of the files its arguments name, for the completion, separated by '|'.
    const char* files = "til";
    // It keeps versions of the set or lists them, and so tells of a version limit not used.
    bool keepsVersions = false;
    // Its help tells its own exit status (a finding is status 1) instead of the common note.
    bool ownExitStatus = false;
    int (*run)(const TilArguments&) = nullptr;
};

// Every command, in the order the overview lists them.
std::span<const TilCommand> TilCommands();

// The command of that name, or null.
const TilCommand* FindTilCommand(const std::string& name);

// The command's first row for the option of that name, or null.
const TilOption* FindTilOption(const TilCommand& command, const std::string& name);

} // namespace kivrel
