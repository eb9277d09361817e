#include "platform/dos/config_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kivrel {

std::string HostConfigDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/kivrel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return "";
    return std::string(home) + "/.config/kivrel";
}

ConfigRead ReadConfigFile(
    const std::string& path, size_t maxBytes, std::string& text, std::string& error)
{
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ConfigRead::Missing;
        error = std::strerror(errno);
        return ConfigRead::Refused;
    }
    struct stat info { };
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
    }
    // The limit holds while reading too: the file may grow meanwhile.
    std::vector<char> buffer(4096);
    while (error.empty()) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = std::strerror(errno);
        else if (got == 0)
            break;
        else if (text.size() + static_cast<size_t>(got) > maxBytes)
            error = "larger than " + std::to_string(maxBytes) + " bytes";
        else
            text.append(buffer.data(), static_cast<size_t>(got));
    }
    close(fd);
    if (!error.empty()) {
        text.clear();
        return ConfigRead::Refused;
    }
    return ConfigRead::Read;
}

} // namespace kivrel
