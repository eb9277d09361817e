#include "tiltool/files.h"

#include "platform/devices.h"
#include "tileset/palette.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace kivrel {

TilOutcome Failed(const std::string& message) { return TilOutcome { 1, message, "" }; }

std::string SystemReason(const std::string& path, int error)
{
    return ShownArgument(path) + ": " + HostErrorText(error);
}

std::string Reworded(const std::string& error, const std::string& path)
{
    const std::string prefix = path + ": ";
    if (error.compare(0, prefix.size(), prefix) == 0)
        return ShownArgument(path) + ": " + error.substr(prefix.size());
    return error;
}

std::string SetUpdateReason(DosResult code)
{
    switch (code.Code()) {
    case kFileNotFound:
        // Every command reads the set before it writes it: it went while the lock was awaited
        // (deleted, or moved to the trash).
        return "the set no longer exists";
    case kPathNotFound:
        return "the folder does not exist";
    case kAccessDenied:
        return "access denied (a set or folder this user may not write, a read-only one, or "
               "not a regular file)";
    case kSharingViolation:
        return "in use by another program (it kept the set locked for 10 seconds)";
    case kFileExists:
        return "the set exists already";
    case kDiskWriteError:
        return "disk write error (the disk is full, or a file-size limit was reached)";
    default:
        return code.Text();
    }
}

bool ReadSet(const std::string& path, SetFile& set, std::string& error)
{
    std::vector<uint8_t> bytes;
    HostFileInfo info;
    if (int failed = ReadHostFile(path, size_t(kMaxSetBytes), LongerFile::Cut, bytes, &info)) {
        error = SystemReason(path, failed);
        return false;
    }
    set.identity = info.identity;
    const uint64_t fileBytes = std::max<uint64_t>(info.size, bytes.size());
    set.contents = ParseTileSet(bytes.data(), bytes.size(), fileBytes);
    return true;
}

bool ReadPicture(
    const std::string& path, PngRgba& picture, FileIdentity& identity, std::string& error)
{
    int fd = -1;
    HostFileInfo info;
    if (int failed = OpenRegularFile(path, HostOpen::Read, fd, &info)) {
        error = SystemReason(path, failed);
        return false;
    }
    identity = info.identity;
    FILE* stream = StreamOf(fd, "rb");
    if (stream == nullptr) {
        error = SystemReason(path, errno);
        CloseHostFile(fd);
        return false;
    }
    const bool ok = ReadPngRgba(stream, ShownArgument(path), picture, error);
    std::fclose(stream);
    return ok;
}

std::string OutputIsInput(const std::string& output, const std::vector<FileIdentity>& inputs)
{
    HostFileInfo found;
    if (InspectPath(output, found) != 0)
        return "";
    for (const FileIdentity& input : inputs) {
        if (found.identity == input)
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
    return ReadHostFile(path, limit, LongerFile::Cut, text) == 0;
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

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, FileIdentity& identity,
    size_t maxBytes, std::string& error)
{
    HostFileInfo info;
    const int failed = ReadHostFile(path, maxBytes, LongerFile::Refused, bytes, &info);
    if (failed == EFBIG)
        error = ShownArgument(path) + ": larger than " + std::to_string(maxBytes) + " bytes";
    else if (failed != 0)
        error = SystemReason(path, failed);
    identity = info.identity;
    return failed == 0;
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
