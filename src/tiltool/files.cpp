#include "tiltool/files.h"

#include "platform/devices.h"
#include "platform/present/replace_file.h"
#include "tileset/palette.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kivrel {

namespace {

    // Opens a regular file for reading without waiting: a FIFO is refused rather than
    // waited on. Answers the descriptor or -1 with the reason.
    int OpenRegular(const std::string& path, struct stat& identity, std::string& error)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = SystemReason(path, errno);
            return -1;
        }
        if (fstat(fd, &identity) != 0) {
            error = SystemReason(path, errno);
            close(fd);
            return -1;
        }
        if (!S_ISREG(identity.st_mode)) {
            error = ShownArgument(path) + ": not a regular file";
            close(fd);
            return -1;
        }
        return fd;
    }

} // namespace

TilOutcome Failed(const std::string& message) { return TilOutcome { 1, message, "" }; }

std::string SystemReason(const std::string& path, int error)
{
    return ShownArgument(path) + ": " + std::strerror(error);
}

std::string Reworded(const std::string& error, const std::string& path)
{
    const std::string prefix = path + ": ";
    if (error.compare(0, prefix.size(), prefix) == 0)
        return ShownArgument(path) + ": " + error.substr(prefix.size());
    return error;
}

std::string SetUpdateReason(int code)
{
    switch (code) {
    case 2:
        // Every command reads the set before it writes it: it went while the lock was awaited
        // (deleted, or moved to the trash).
        return "the set no longer exists";
    case 3:
        return "the folder does not exist";
    case 5:
        return "access denied (a set or folder this user may not write, a read-only one, or "
               "not a regular file)";
    case 32:
        return "in use by another program (it kept the set locked for 10 seconds)";
    case 80:
        return "the set exists already";
    case 101:
        return "disk write error (the disk is full, or a file-size limit was reached)";
    default:
        return DosErrorText(code);
    }
}

bool ReadSet(const std::string& path, SetFile& set, std::string& error)
{
    const int fd = OpenRegular(path, set.identity, error);
    if (fd < 0)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(kMaxSetBytes));
    size_t got = 0;
    bool ok = true;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemReason(path, errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    close(fd);
    if (!ok)
        return false;
    const uint64_t fileBytes = std::max<uint64_t>(uint64_t(set.identity.st_size), got);
    set.contents = ParseTileSet(bytes.data(), got, fileBytes);
    return true;
}

bool ReadPicture(
    const std::string& path, PngRgba& picture, struct stat& identity, std::string& error)
{
    const int fd = OpenRegular(path, identity, error);
    if (fd < 0)
        return false;
    FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        error = SystemReason(path, errno);
        close(fd);
        return false;
    }
    const bool ok = ReadPngRgba(stream, ShownArgument(path), picture, error);
    std::fclose(stream);
    return ok;
}

std::string OutputIsInput(const std::string& output, const std::vector<struct stat>& inputs)
{
    struct stat found { };
    if (stat(output.c_str(), &found) != 0)
        return "";
    for (const struct stat& input : inputs) {
        if (found.st_dev == input.st_dev && found.st_ino == input.st_ino)
            return ShownArgument(output) + ": is one of the inputs, not written";
    }
    return "";
}

bool SamePlace(const std::string& a, const std::string& b)
{
    const auto place = [](const std::string& name) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(name, error);
        const auto found = error ? std::filesystem::path(name)
                                 : std::filesystem::weakly_canonical(absolute, error);
        return (error ? absolute : found).lexically_normal();
    };
    return a == b || place(a) == place(b);
}

bool ReadTextFile(const std::string& path, size_t limit, std::string& text)
{
    struct stat identity { };
    std::string error;
    const int fd = OpenRegular(path, identity, error);
    if (fd < 0)
        return false;
    text.assign(std::min(limit, size_t(identity.st_size)), '\0');
    size_t got = 0;
    bool ok = true;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n >= 0;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fd);
    text.resize(got);
    return ok;
}

std::string WriteWholeFile(const std::string& path, const std::string& bytes)
{
    ReplacingFile file;
    std::string error;
    if (!file.Open(path, error))
        return Reworded(error, path);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size())
        return SystemReason(path, errno);
    if (!file.Commit(error))
        return Reworded(error, path);
    return "";
}

TilOutcome WriteTilePicture(
    const std::string& path, int width, int height, const std::vector<uint8_t>& pixels)
{
    return WriteTilePicture(path, width, height, pixels, {});
}

std::vector<uint8_t> TilePictureRgba(const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (const uint8_t index : pixels) {
        const Rgb colour = index == kFillIndex ? kFillColour : EditorColour(index);
        rgba.insert(
            rgba.end(), { colour.r, colour.g, colour.b, uint8_t(index == kFillIndex ? 0 : 255) });
    }
    return rgba;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, struct stat& identity,
    size_t maxBytes, std::string& error)
{
    const int fd = OpenRegular(path, identity, error);
    if (fd < 0)
        return false;
    bytes.clear();
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemReason(path, errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        if (bytes.size() + size_t(n) > maxBytes) {
            error = ShownArgument(path) + ": larger than " + std::to_string(maxBytes) + " bytes";
            close(fd);
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fd);
    return true;
}

TilOutcome WriteTilePicture(const std::string& path, int width, int height,
    const std::vector<uint8_t>& pixels, const std::vector<PngChunk>& chunks)
{
    Rgb palette[17];
    for (int i = 0; i < 16; ++i)
        palette[i] = EditorColour(i);
    palette[kFillIndex] = kFillColour;
    // The 17th entry only where something uses it: a sheet of whole tiles keeps the editor's
    // 16 colours alone.
    const bool filled = std::find(pixels.begin(), pixels.end(), kFillIndex) != pixels.end();
    std::string error;
    if (!WriteIndexedPng(
            path, width, height, pixels.data(), palette, filled ? 17 : 16, 16, chunks, error))
        return Failed("cannot write the picture: " + Reworded(error, path));
    return {};
}

bool HoldsAuthorName(const TileSetContents& set)
{
    if (set.tileCount < 1 || set.authorName.empty())
        return false;
    const auto field = EncodeAuthorName(set.authorName);
    return std::equal(field.begin(), field.end(), set.records[0].begin());
}

TilePixels TileOf(const TileSetContents& set, int position, bool asShown)
{
    TileRecord record = set.records[size_t(position - 1)];
    if (asShown && position == 1 && HoldsAuthorName(set))
        std::fill_n(record.begin(), kAuthorNameBytes, 0);
    TilePixels pixels;
    UnpackRecord(record.data(), pixels.data());
    return pixels;
}

std::string TileCountText(int count)
{
    return std::to_string(count) + (count == 1 ? " tile" : " tiles");
}

} // namespace kivrel
