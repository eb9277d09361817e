// Where the help file is found, and the help's program-wide record.
#pragma once

#include "platform/dos.h"

#include <string>
#include <vector>

namespace kivrel {

constexpr const char* kHelpFileBaseName = "kivrel.hlp";
// The directory the help file is installed in by the build's own install step.
extern const char* const kHelpDataDirectory;

struct HelpState {
    // The help file last found: the bare name while it is found in the current directory, else
    // the whole path found. Empty once a search found it nowhere; the help then reports the
    // missing file at once.
    std::string helpFileName = kHelpFileBaseName;
};

extern HelpState help;

// The defaults of a fresh start.
void ResetHelpState();

// The places the help file is looked for when helpFileName cannot be opened, in order: the
// current directory, the running program's folder, "../share/kivrel" beside it, the data
// directory the program was built for, each directory of PATH (split on ":"), and last the
// start directory. Duplicates are left out.
std::vector<std::string> HelpFilePlaces();

// Opens the help file: helpFileName first, then each of HelpFilePlaces, keeping the path found
// in helpFileName. Answers 0 when the file is open; kHelpFileDamaged when the file found is too
// large to be a help file (it stays closed, and the search ends there as for any damaged
// file); 2 when none opens, and then helpFileName becomes empty and stays so: no later call
// searches again.
DosResult OpenHelpFile(TextFile& file);

} // namespace kivrel
