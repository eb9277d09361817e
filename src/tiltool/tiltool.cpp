// kivrel-til's commands over tile set files.
#include "tiltool/tiltool.h"

#include "platform/devices.h"
#include "platform/present/png.h"
#include "tileset/palette.h"
#include "tileset/set_update.h"
#include "tileset/tilerecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kivrel {

namespace {

    // Set-wide PNG: the editor's grid without its screen offset.
    constexpr int kSheetWidth = kGridStepX * (kGridColumns - 1) + kTileSide; // 286
    constexpr int kSheetHeight = kGridStepY * (kGridRows - 1) + kTileSide; // 295
    constexpr uint8_t kEmptyCellOutline = 6;

    TilOutcome Failed(const std::string& message) { return TilOutcome { 1, message }; }

    std::string SystemReason(const std::string& path, int error)
    {
        return ShownArgument(path) + ": " + std::strerror(error);
    }

    // A message from the platform names the path as given; it is shown escaped like any other.
    std::string Reworded(const std::string& error, const std::string& path)
    {
        const std::string prefix = path + ": ";
        if (error.compare(0, prefix.size(), prefix) == 0)
            return ShownArgument(path) + ": " + error.substr(prefix.size());
        return error;
    }

    // What the editor would read of a set: its first 33600 bytes (nothing beyond them is ever
    // used, however long the file), its length, and which file it is.
    struct SetFile {
        TileSetContents contents;
        struct stat identity { };
    };

    bool ReadSet(const std::string& path, SetFile& set, std::string& error)
    {
        // Opened without waiting: a FIFO is refused rather than waited on.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = SystemReason(path, errno);
            return false;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(kMaxSetBytes));
        size_t got = 0;
        bool ok = fstat(fd, &set.identity) == 0;
        if (!ok) {
            error = SystemReason(path, errno);
        } else if (!S_ISREG(set.identity.st_mode)) {
            error = ShownArgument(path) + ": not a regular file";
            ok = false;
        }
        while (ok && got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = SystemReason(path, errno);
                ok = false;
            } else if (n == 0) {
                break;
            } else {
                got += size_t(n);
            }
        }
        close(fd);
        if (!ok)
            return false;
        const uint64_t fileBytes = std::max<uint64_t>(uint64_t(set.identity.st_size), got);
        set.contents = ParseTileSet(bytes.data(), got, fileBytes);
        return true;
    }

    TilOutcome WritePicture(
        const std::string& path, int width, int height, const std::vector<uint8_t>& pixels)
    {
        Rgb palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = EditorColour(i);
        std::string error;
        if (!WriteIndexedPng(path, width, height, pixels.data(), palette, error))
            return Failed("cannot write the picture: " + Reworded(error, path));
        return {};
    }

    void PutTile(std::vector<uint8_t>& sheet, CellOrigin cell, const uint8_t* tile)
    {
        for (int y = 0; y < kTileSide; ++y)
            std::copy_n(tile + y * kTileSide, kTileSide,
                sheet.begin() + (cell.y + y) * kSheetWidth + cell.x);
    }

    // The whole set as the editor's grid shows it: tile 1's name field black, positions past
    // the end black with a brown outline.
    std::vector<uint8_t> GridSheet(const TileSetContents& set)
    {
        std::vector<uint8_t> sheet(size_t(kSheetWidth * kSheetHeight), 0);
        uint8_t tile[kTileSide * kTileSide];
        for (int position = 1; position <= kMaxTiles; ++position) {
            const CellOrigin screen = GridCellOrigin(position);
            const CellOrigin cell { screen.x - kGridLeft, screen.y - kGridTop };
            if (position <= set.tileCount) {
                TileRecord record = set.records[size_t(position - 1)];
                if (position == 1)
                    std::fill_n(record.begin(), kAuthorNameBytes, 0);
                UnpackRecord(record.data(), tile);
            } else {
                for (int y = 0; y < kTileSide; ++y) {
                    for (int x = 0; x < kTileSide; ++x) {
                        const bool edge
                            = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
                        tile[y * kTileSide + x] = edge ? kEmptyCellOutline : 0;
                    }
                }
            }
            PutTile(sheet, cell, tile);
        }
        return sheet;
    }

    std::string SetUpdateReason(int code)
    {
        switch (code) {
        case 2:
        case 3:
            return "the folder does not exist";
        case 5:
            return "access denied (a set or folder this user may not write, a read-only one, or "
                   "not a regular file)";
        case 32:
            return "in use by another program (it kept the set locked for 10 seconds)";
        case 101:
            return "disk write error (the disk is full, or a file-size limit was reached)";
        default:
            return DosErrorText(code);
        }
    }

} // namespace

TilOutcome DescribeSet(const std::string& setPath, std::string& report)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return Failed(error);
    const TileSetContents& contents = set.contents;
    const long fileBytes = contents.recordsInFile * kTileRecordBytes + contents.trailingBytes;
    report = "file: " + ShownArgument(setPath) + "\n";
    report += "tiles: " + std::to_string(contents.tileCount) + "\n";
    report += "author: " + (contents.authorName.empty() ? "(none)" : contents.authorName) + "\n";
    report += "size: " + std::to_string(fileBytes) + " bytes\n";
    report += "trailing bytes: " + std::to_string(contents.trailingBytes) + "\n";
    if (contents.recordsInFile > kMaxTiles)
        report += "unused tiles beyond 42: " + std::to_string(contents.recordsInFile - kMaxTiles)
            + "\n";
    return {};
}

TilOutcome ExportSet(const std::string& setPath, const std::string& pngPath, int tile)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return Failed(error);
    // The picture would replace the set (the same name, a link or a second name of it).
    struct stat output { };
    if (stat(pngPath.c_str(), &output) == 0 && output.st_dev == set.identity.st_dev
        && output.st_ino == set.identity.st_ino)
        return Failed(ShownArgument(pngPath) + ": is the set itself, not written");

    const TileSetContents& contents = set.contents;
    if (tile == 0)
        return WritePicture(pngPath, kSheetWidth, kSheetHeight, GridSheet(contents));
    if (tile > contents.tileCount) {
        return Failed(ShownArgument(setPath) + ": has " + std::to_string(contents.tileCount)
            + (contents.tileCount == 1 ? " tile" : " tiles") + ", no tile " + std::to_string(tile));
    }
    std::vector<uint8_t> pixels(size_t(kTileSide * kTileSide));
    UnpackRecord(contents.records[size_t(tile - 1)].data(), pixels.data());
    return WritePicture(pngPath, kTileSide, kTileSide, pixels);
}

TilOutcome ImportTile(
    const std::string& pngPath, const std::string& setPath, int tile, bool replaceName)
{
    // Opened without waiting and refused unless it is a regular file: a FIFO would wait for a
    // writer for ever.
    const int fd = open(pngPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Failed(SystemReason(pngPath, errno));
    struct stat input { };
    if (fstat(fd, &input) != 0 || !S_ISREG(input.st_mode)) {
        close(fd);
        return Failed(ShownArgument(pngPath) + ": not a regular file");
    }
    FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        return Failed(SystemReason(pngPath, error));
    }
    uint8_t pixels[kTileSide * kTileSide];
    const std::string problem = DecodeTilePng(stream, ShownArgument(pngPath), pixels);
    std::fclose(stream);
    if (!problem.empty())
        return Failed(problem);

    const RecordWrite write { tile, PackPixels(pixels) };
    const int result = WriteSetRecords(setPath, std::span(&write, 1),
        replaceName ? NameField::Overwrite : NameField::Keep, MissingSet::Create);
    if (result != 0)
        return Failed(
            ShownArgument(setPath) + ": cannot write the set: " + SetUpdateReason(result));
    return {};
}

} // namespace kivrel
