// kivrel-til's bash completion, written from the command table (command_table.h) when the
// program is built. The script around it (data/completion/kivrel-til.in) is how words are
// completed; the table gives what: the commands, each one's options and the files its
// arguments name, and what each option's value takes. The installed completion is the plain
// script this writes.
#pragma once

#include <string>

namespace kivrel {

// The script with its marks filled from the table: @COMMANDS@, the command names;
// @OPTION_VALUES@, a case arm for the word after each option that takes a value (nothing
// offered, its words, or files of its extensions); @COMMAND_WORDS@, a case arm for each
// command setting its `options` and, when not tile sets, its `files`. Answers "" and says why
// in `problem` when a mark is missing, or when options of one name would complete their values
// differently in two commands (the word after an option is completed alike for all).
std::string TilBashCompletion(const std::string& script, std::string& problem);

} // namespace kivrel
