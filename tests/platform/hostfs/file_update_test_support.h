// File updates in a fresh scratch folder (the working directory of each test).
#pragma once

#include "platform/dos/dos_test_support.h"
#include "platform/hostfs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// Updates of files in the scratch folder.
class FileUpdateTestBase : public DosTempDirTest {
protected:
    std::string Host(const std::string& relative) const { return (root_ / relative).string(); }

    // An update that writes `text` at `offset`.
    DosResult Put(const std::string& relative, uint64_t offset, const std::string& text,
        MissingFile missing = MissingFile::Refuse)
    {
        return UpdateHostFile(
            Host(relative), missing, [&](const LockedFileInfo&, std::vector<FilePatch>& patches) {
                patches.push_back({ offset, std::vector<uint8_t>(text.begin(), text.end()) });
                return kDosOk;
            });
    }
};

} // namespace kivrel
