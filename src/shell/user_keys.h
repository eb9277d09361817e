// Keys of the user's own: a text file adds keys to commands, by the names `kivrel --keys`
// prints, one a line:
//
//     # comments and blank lines are skipped
//     Ctrl-S = Save Tile
//     F7 = Fill pattern
//
// A key is named as scripts and `--keys` name it (a character, Enter, F7, Alt-W, Ctrl-S, ...;
// a letter stands for itself in either case), a command by its name in any case. The file only
// adds: a key the editor binds already, or one an earlier line took, is refused, as is a command
// that takes its meaning from its own key or place (Choose colour, Select tool, ...). Refused
// lines are skipped and reported once, each with its line number.
#pragma once

#include "platform/keys.h"
#include "shell/commands.h"

#include <string>
#include <string_view>
#include <vector>

namespace kivrel {

struct UserKey {
    KeyCode key; // a plain key upper-cased, as Dispatch looks it up
    CommandId command;
    int line;
};

struct UserKeys {
    std::vector<UserKey> keys;
    std::vector<std::string> problems; // "line N: why", in file order
};

// The file's lines taken apart; nothing outside the text is consulted but the bindings.
UserKeys ParseUserKeys(std::string_view text);

// The keys file in the configuration folder; empty when there is none.
std::string UserKeysPath();
// Reads and parses the file at `path`. A missing file gives nothing; one that cannot be read
// (not a regular file, too large) gives one problem saying so.
UserKeys ReadUserKeys(const std::string& path);

// The keys in force for Dispatch and the listing. Set before the program runs; it outlasts
// ResetProgramState, as the user's configuration does.
void SetUserKeys(UserKeys keys);
const UserKeys& CurrentUserKeys();
// The command a key of the user's runs, if any.
std::optional<CommandId> UserKeyCommand(KeyCode key);

// The problems of the keys in force, shown once in a box on the main screen (and written to
// standard error as they were read); nothing when there were none.
void ReportUserKeyProblems();

} // namespace kivrel
