// The kept versions of a set on the command line: listing them, putting one back, and what a
// write says about the version it was to keep.
#pragma once

#include "tileset/set_versions.h"
#include "tiltool/files.h"

#include <optional>
#include <string>

namespace kivrel {

// One line a version, oldest first: its number, when it was kept (local time), its size, its
// tile count and its author name. A set with none kept says so on one line.
TilOutcome ListVersions(const std::string& setPath);

// Puts back the version numbered `number` (the newest when none is given); what the set held is
// kept as a version first, unless `versioning` skips it. A set that is gone is made again, and
// the output says so, naming the version it was made from.
TilOutcome RestoreVersion(
    const std::string& setPath, std::optional<int> number, Versioning versioning);

// Why a write into the set failed, in one line: when the version could not be kept, which
// folder would not take it, why, and the way past it (--no-version); otherwise as
// SetUpdateReason tells it.
std::string SetWriteFailure(
    const std::string& setPath, DosResult code, const VersionReport& version);

// The outcome of a write into the set that answered `code`: a failure as SetWriteFailure says,
// or success, with a note as its message when the set's oldest versions made room for the
// newest.
TilOutcome SetWritten(const std::string& setPath, DosResult code, const VersionReport& version);

// The line saying that KIVREL_KEEP_VERSIONS is set to something not used, or "".
std::string UnusedVersionLimitNote();

} // namespace kivrel
