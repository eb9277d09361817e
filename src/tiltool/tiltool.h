// The work of kivrel-til, tile sets on the command line. Its commands are described once in
// the command table (command_table.h, which says how to add one), which reads the command line
// and runs them; each command's work lives in this library, one header a family (set_info.h,
// sheet_export.h, sheet_import.h, palette_files.h, set_check.h, set_diff.h, maintenance.h),
// and answers an outcome with one line that says why when it failed. No command ever leaves a
// file half written: pictures and other outputs are written whole through a temporary file,
// and a set changes only through the locked, atomic set update the editor's saves use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kivrel {

struct TilOutcome {
    int status = 0; // 0; 1 when the work failed (or a check or comparison found something)
    // One line for standard error, without the program's name: why it failed, or with status
    // 0 what was done that the user should know of (empty for nothing).
    std::string message;
    std::string output; // what goes to standard output, whole lines
};

// A tile picture from a PNG stream: 40 x 40, every pixel one of the editor's 16 colours
// exactly and fully opaque (a 16-bit sample must be the 8-bit one times 257). Answers "" or
// one line naming `name` (given as shown, see ShownArgument). A picture of another size is
// refused before its pixels are decoded.
std::string DecodeTilePng(FILE* stream, const std::string& name, uint8_t* pixels40x40);

// An argument as a message shows it: printable text as it is, any other byte as \xNN, a
// backslash doubled, and no more than 200 characters, the rest cut with "...".
std::string ShownArgument(const std::string& text);

} // namespace kivrel
