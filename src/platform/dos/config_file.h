// Small configuration files the user writes by hand, in the configuration folder the desktop
// names for the program.
#pragma once

#include <cstddef>
#include <string>

namespace kivrel {

// $XDG_CONFIG_HOME/kivrel, or ~/.config/kivrel when that is unset or not an absolute path;
// empty when HOME is unset too.
std::string HostConfigDirectory();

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
