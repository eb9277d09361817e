#include "platform/present/window_state.h"

#include "platform/hostfs.h"
#include "platform/present/present_geometry.h"

#include <cstdio>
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
    const std::string folder = HostConfigDirectory();
    return folder.empty() ? "" : folder + "/window";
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
    // Read only when it is a regular file: a FIFO or a device in its place would hold the start
    // up for ever.
    std::string text;
    if (ReadHostFile(path, kMaxFileBytes, LongerFile::Refused, text) != 0 || text.empty())
        return false;
    return ParseWindowState(text, state);
}

bool WriteWindowState(const std::string& path, const WindowState& state, std::string& error)
{
    const std::string folder = DirectoryOf(path);
    if (folder != "." && folder != "/" && MakeHostDirectories(folder) != 0) {
        error = folder + ": cannot make the folder";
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
