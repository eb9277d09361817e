// What the tile set commands share about a write into a set: the version it keeps of what the
// set held, and the grid shown as the set holds it afterwards.
#pragma once

#include "tileset/set_update.h"

#include <functional>
#include <string>

namespace kivrel {

// A write into a set, keeping a version of what it replaces or skipping it as told, filling in
// what it found.
using SetWriteStep = std::function<int(Versioning versioning, SetWriteOutcome& outcome)>;

// Runs a write into the set named `setName`. When no version of the set can be kept (a full or
// read-only state directory), a box says so, naming the folder that would not take it and why,
// and asks `question` ("Save without keeping a version?"); Yes runs the write again without one,
// No leaves everything as it was. Any other failure shows the disk error box, as does a version
// that found the set's own disk full (the set would not fit without one either). After a write
// for which the set's oldest versions made room on a full disk, a box says how many went.
// Answers 0 once written; otherwise the code of the failure, or of the version not kept. The
// pointer is as it was on entry.
int WriteKeepingVersion(const std::string& setName, const std::string& question,
    const SetWriteStep& write, SetWriteOutcome& outcome);

// Shows a set in the grid as it holds: its first 42 tiles, empty cells after them, its author
// under the grid. The caller hides the pointer.
void ShowSetContents(const TileSetContents& set);

} // namespace kivrel
