// The kept versions of a set on the command line: listing them and putting one back.
#pragma once

#include "tiltool/files.h"

#include <optional>
#include <string>

namespace kivrel {

// One line a version, oldest first: its number, when it was kept (local time), its size, its
// tile count and its author name. A set with none kept says so on one line.
TilOutcome ListVersions(const std::string& setPath);

// Puts back the version numbered `number` (the newest when none is given); what the set held is
// kept as a version first.
TilOutcome RestoreVersion(const std::string& setPath, std::optional<int> number);

} // namespace kivrel
