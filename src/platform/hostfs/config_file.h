// Small configuration files the user writes by hand, in the configuration folder the desktop
// names for the program (HostConfigDirectory, platform/hostfs.h).
#pragma once

#include <cstddef>
#include <string>

namespace kivrel {

enum class ConfigRead {
    Read,
    Missing, // no such file: nothing to read, nothing to report
    Refused, // not a regular file, larger than allowed, or unreadable: `error` says why
};

// Reads a whole file of at most `maxBytes`. It is opened without waiting, so that a FIFO with
// no writer is refused rather than waited for, and anything but a regular file is refused.
ConfigRead ReadConfigFile(
    const std::string& path, size_t maxBytes, std::string& text, std::string& error);

} // namespace kivrel
