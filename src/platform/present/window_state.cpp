#include "platform/present/window_state.h"

#include "platform/dos/journal_file.h"
#include "platform/present/present_geometry.h"
#include "platform/present/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace kivrel {

namespace {

    constexpr const char* kFirstLine = "kivrel-window 1";
    // The state is a few dozen bytes; a larger file is not ours.
    constexpr size_t kMaxFileBytes = 256;

    bool ParseSide(const std::string& word, int& value)
    {
        if (word.empty() || word.size() > 5 || word[0] == '0')
            return false;
        int number = 0;
        for (const char c : word) {
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + (c - '0');
        }
        if (number > kMaxRememberedSide)
            return false;
        value = number;
        return true;
    }

} // namespace

std::string WindowStatePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/kivrel/window";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return "";
    return std::string(home) + "/.config/kivrel/window";
}

std::string WindowStateText(const WindowState& state)
{
    return std::string(kFirstLine) + "\nsize " + std::to_string(state.width) + " "
        + std::to_string(state.height) + "\nfullscreen " + (state.fullScreen ? "1" : "0") + "\n";
}

bool ParseWindowState(const std::string& text, WindowState& state)
{
    std::istringstream lines(text);
    std::string first, size, full, rest;
    if (!std::getline(lines, first) || first != kFirstLine || !std::getline(lines, size)
        || !std::getline(lines, full) || std::getline(lines, rest) || text.back() != '\n')
        return false;
    WindowState read;
    const size_t blank = size.find(' ', 5);
    if (size.rfind("size ", 0) != 0 || blank == std::string::npos
        || !ParseSide(size.substr(5, blank - 5), read.width)
        || !ParseSide(size.substr(blank + 1), read.height))
        return false;
    if (full != "fullscreen 0" && full != "fullscreen 1")
        return false;
    read.fullScreen = full.back() == '1';
    state = read;
    return true;
}

bool ReadWindowState(const std::string& path, WindowState& state)
{
    // Opened without waiting, and read only when it is a regular file: a FIFO or a device in
    // its place would hold the start up for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    std::string text(kMaxFileBytes + 1, '\0');
    size_t length = 0;
    bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    while (readable && length < text.size()) {
        const ssize_t got = read(fd, text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR)
            continue;
        readable = got >= 0;
        if (got <= 0)
            break;
        length += static_cast<size_t>(got);
    }
    close(fd);
    if (!readable || length > kMaxFileBytes || length == 0)
        return false;
    text.resize(length);
    return ParseWindowState(text, state);
}

bool WriteWindowState(const std::string& path, const WindowState& state, std::string& error)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0
        && MakeHostDirectories(path.substr(0, slash)) != 0) {
        error = path.substr(0, slash) + ": cannot make the folder";
        return false;
    }
    ReplacingFile file;
    if (!file.Open(path, error))
        return false;
    const std::string text = WindowStateText(state);
    if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) {
        error = path + ": cannot write";
        return false;
    }
    return file.Commit(error);
}

bool StartWindowSize(int scale, bool squarePixels, int usableW, int usableH,
    const WindowState* remembered, int minW, int minH, int& windowW, int& windowH)
{
    if (scale == 0 && remembered != nullptr && remembered->width >= minW
        && remembered->height >= minH && remembered->width <= usableW
        && remembered->height <= usableH) {
        windowW = remembered->width;
        windowH = remembered->height;
        return true;
    }
    InitialWindowSize(scale, squarePixels, usableW, usableH, windowW, windowH);
    return false;
}

} // namespace kivrel
