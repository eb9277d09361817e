#include "platform/hostfs/config_file.h"

#include "platform/hostfs.h"

#include <cerrno>

namespace kivrel {

ConfigRead ReadConfigFile(
    const std::string& path, size_t maxBytes, std::string& text, std::string& error)
{
    const int failed = ReadHostFile(path, maxBytes, LongerFile::Refused, text);
    if (failed == 0)
        return ConfigRead::Read;
    if (failed == ENOENT || failed == ENOTDIR)
        return ConfigRead::Missing;
    error = failed == EFBIG ? "larger than " + std::to_string(maxBytes) + " bytes"
                            : HostErrorText(failed);
    return ConfigRead::Refused;
}

} // namespace kivrel
