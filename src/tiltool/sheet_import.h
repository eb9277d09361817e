// A sheet into a set: every cell of a picture into consecutive or listed positions, in one
// locked, atomic update of the set.
#pragma once

#include "tileset/set_versions.h"
#include "tiltool/sheet.h"

#include <optional>
#include <string>
#include <vector>

namespace kivrel {

struct ImportOptions {
    std::vector<int> tiles; // the positions, cell by cell; empty: consecutive from `at`
    int at = 1;
    SheetLayout layout;
    std::optional<int> columns; // when given, how many cells the sheet has across
    Remap remap = Remap::Exact;
    bool replaceName = false; // tile 1 overwrites the set's 21-byte name field
    bool skipEmpty = false; // an empty cell (see CutSheet) leaves its position as it was
    bool strict = false; // a margin or spacing of another colour refuses the sheet
    Versioning versioning = Versioning::Keep; // Skip: no version of the set is kept
};

// Reads the sheet (a regular file), cuts it (see CutSheet) and writes its tiles into the set,
// creating the set or extending it with zero records. The set must not be the sheet. With
// Remap::Nearest the outcome's output tells how many pixels moved to the nearest colour. A
// margin or spacing that is neither transparent nor the fill colour is said in the outcome's
// message, the import done (status 0), or refused with `strict`.
TilOutcome ImportSheet(
    const std::string& sheetPath, const std::string& setPath, const ImportOptions& options);

} // namespace kivrel
