// Writing a new file that keeps a copy of another file's bytes (a kept version of a set): whole or
// not at all, flushed to the disk before it takes its name. The writes meet the tests' simulated
// full disk as the set updates do.
#pragma once

#include "platform/hostfs/file_update.h"

#include <cstdint>
#include <string>

namespace kivrel {

// Writes the first `length` bytes `read` gives into a new file at `path` (mode 0600), built
// under a temporary name beside it and renamed to `path` once it is on the disk. Answers kDosOk, or
// a DOS code (kDiskWriteError for a full disk or a file-size limit, kDiskReadError for a failing
// read) with no file left behind.
DosResult WriteKeptCopy(
    const std::string& path, uint64_t length, const LockedFileInfo::Reader& read);

} // namespace kivrel
