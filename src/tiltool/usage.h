// What `kivrel-til --help` and `kivrel-til COMMAND --help` print, made from the command table
// (command_table.h).
#pragma once

#include <string>

namespace kivrel {

// The overview: every command's usage line, the exit status and where more is told.
const char* TilOverview();

// One command's usage and options, or nullptr for a command there is none of.
const char* TilCommandHelp(const std::string& command);

// The usage line(s) of a command, for messages about a wrong command line.
std::string TilUsageLine(const std::string& command);

} // namespace kivrel
