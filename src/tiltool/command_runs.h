// The functions that run kivrel-til's commands, one a command, named in its row of the command
// table (command_table.cpp): each reads its command's arguments, checks what the parser alone
// cannot (values, options that exclude each other), calls the command's work and prints what
// it answered, returning the exit status. Only the table uses them.
#pragma once

namespace kivrel {

struct TilArguments;

// The commands on pictures: sheet_commands.cpp.
int RunTilExport(const TilArguments& arguments);
int RunTilImport(const TilArguments& arguments);
int RunTilPalette(const TilArguments& arguments);
int RunTilBoard(const TilArguments& arguments);

// The commands on sets: set_commands.cpp.
int RunTilInfo(const TilArguments& arguments);
int RunTilCheck(const TilArguments& arguments);
int RunTilDiff(const TilArguments& arguments);
int RunTilNew(const TilArguments& arguments);
int RunTilSwap(const TilArguments& arguments);
int RunTilMove(const TilArguments& arguments);
int RunTilClear(const TilArguments& arguments);
int RunTilAuthor(const TilArguments& arguments);
int RunTilRecolour(const TilArguments& arguments);
int RunTilVersions(const TilArguments& arguments);
int RunTilRestore(const TilArguments& arguments);

} // namespace kivrel
