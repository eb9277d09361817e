// kivrel-til: tile sets on the command line. Shows what a set holds, turns tiles or whole sets
// into PNG pictures and writes a PNG back as one tile. Every file it writes is written to a
// temporary file beside the target first and renamed over it, so a failure leaves the old file
// as it was.
#include "platform/present/png.h"
#include "tileset/palette.h"
#include "tileset/tilerecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace kivrel;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Set-wide PNG: the editor's grid without its screen offset.
constexpr int kSheetWidth = kGridStepX * (kGridColumns - 1) + kTileSide; // 286
constexpr int kSheetHeight = kGridStepY * (kGridRows - 1) + kTileSide; // 295
constexpr uint8_t kEmptyCellOutline = 6;

const char kHelp[] = R"(Usage:
  kivrel-til info SET.TIL
  kivrel-til export SET.TIL OUT.png [--tile N]
  kivrel-til import IN.png SET.TIL --tile N [--replace-name]
  kivrel-til --help | --version

info     Shows the number of tiles, the author name, the file size and the size of a
         trailing piece shorter than one tile. Only the first 42 tiles are used.
export   Writes the set as one 16-colour indexed PNG of 286 x 295 pixels laid out like the
         editor's grid: 7 columns and 6 rows of 40 x 40 cells, 1 pixel apart across and 11
         down. As in the editor, the 21 bytes of the author name field show as black in
         tile 1 and positions past the end of the set are black with a brown outline.
         With --tile N (1..42) it writes only tile N as a 40 x 40 PNG, exactly as stored
         in the file: for tile 1 the author name bytes are included as pixels.
import   Writes a 40 x 40 PNG (any PNG type) as tile N (1..42). Every pixel must be one of
         the editor's 16 colours exactly, fully opaque. A missing file is created; a short
         one is extended with all-black tiles up to N. Writing tile 1 of a file that holds
         at least one tile keeps its first 21 bytes (the author name field) unless
         --replace-name is given.

Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line. On any error
no file is changed.
)";

struct Failure {
    int status;
    std::string message;
};

[[noreturn]] void Fail(int status, const std::string& message)
{
    throw Failure { status, message };
}

std::string PathText(const fs::path& path) { return path.string(); }

std::string SystemMessage(const fs::path& path, int error)
{
    return PathText(path) + ": " + std::strerror(error);
}

// The command line after the command word: plain arguments and the options this tool knows.
struct Arguments {
    std::vector<std::string> plain;
    std::optional<int> tile;
    bool replaceName = false;
};

int ParseTileNumber(const std::string& text)
{
    if (text.empty() || text.size() > 4
        || text.find_first_not_of("0123456789") != std::string::npos)
        Fail(kExitUsage, "tile number must be a number from 1 to 42, not \"" + text + "\"");
    const int number = std::stoi(text);
    if (number < 1 || number > kMaxTiles)
        Fail(kExitUsage, "tile number " + text + " is outside 1..42");
    return number;
}

Arguments ParseArguments(int argc, char** argv, bool allowTile, bool allowReplaceName)
{
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.plain.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (allowTile && (word == "--tile" || word.rfind("--tile=", 0) == 0)) {
            std::string value;
            if (word == "--tile") {
                if (i + 1 >= argc)
                    Fail(kExitUsage, "--tile needs a tile number");
                value = argv[++i];
            } else {
                value = word.substr(7);
            }
            arguments.tile = ParseTileNumber(value);
        } else if (allowReplaceName && word == "--replace-name") {
            arguments.replaceName = true;
        } else {
            Fail(kExitUsage, "unknown option " + word + " (see --help)");
        }
    }
    return arguments;
}

void ExpectPlain(const Arguments& arguments, size_t count, const char* usage)
{
    if (arguments.plain.size() < count)
        Fail(kExitUsage, std::string("missing argument; usage: ") + usage);
    if (arguments.plain.size() > count)
        Fail(kExitUsage, "unexpected argument " + arguments.plain[count] + "; usage: " + usage);
}

// Reads up to `limit` bytes of a regular file; `fileBytes` gets its whole length.
std::vector<uint8_t> ReadFileStart(const fs::path& path, uint64_t limit, uint64_t& fileBytes)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        Fail(kExitFailure, PathText(path) + ": " + error.message());
    if (!fs::is_regular_file(status))
        Fail(kExitFailure, PathText(path) + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(kExitFailure, SystemMessage(path, errno));
    fileBytes = fs::file_size(path, error);
    if (error)
        Fail(kExitFailure, PathText(path) + ": " + error.message());
    std::vector<uint8_t> bytes(size_t(std::min(limit, fileBytes)));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (in.gcount() != std::streamsize(bytes.size()))
        Fail(kExitFailure, PathText(path) + ": read error");
    return bytes;
}

// A temporary file beside the target that becomes the target on Commit and is removed
// otherwise.
class PendingFile {
public:
    explicit PendingFile(const fs::path& target)
        : target_(ResolveTarget(target))
    {
        std::string pattern
            = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            Fail(kExitFailure,
                SystemMessage(
                    target_.parent_path().empty() ? fs::path(".") : target_.parent_path(), errno));
        close(fd);
        temporary_ = pattern;
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile()
    {
        if (!temporary_.empty()) {
            std::error_code ignored;
            fs::remove(temporary_, ignored);
        }
    }

    const fs::path& Path() const { return temporary_; }

    void Commit()
    {
        // The new file gets the old file's permissions, or those a newly created file would.
        struct stat old { };
        mode_t mode;
        if (stat(target_.c_str(), &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        if (chmod(temporary_.c_str(), mode) != 0
            || rename(temporary_.c_str(), target_.c_str()) != 0)
            Fail(kExitFailure, SystemMessage(target_, errno));
        temporary_.clear();
    }

private:
    // Writing through a symbolic link replaces the file it points to, not the link.
    static fs::path ResolveTarget(const fs::path& target)
    {
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(target, error))) {
            const fs::path resolved = fs::weakly_canonical(target, error);
            if (!error)
                return resolved;
        }
        return target;
    }

    fs::path target_;
    fs::path temporary_;
};

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out)
        Fail(kExitFailure, SystemMessage(path, errno));
}

void WritePng(const fs::path& target, int width, int height, const std::vector<uint8_t>& pixels)
{
    Rgb palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = EditorColour(i);
    PendingFile pending(target);
    std::string error;
    if (!WriteIndexedPng(pending.Path().string(), width, height, pixels.data(), palette, error))
        Fail(kExitFailure, PathText(target) + ": cannot write PNG (" + error + ")");
    pending.Commit();
}

TileSetContents ReadSet(const fs::path& path)
{
    uint64_t fileBytes = 0;
    const std::vector<uint8_t> bytes = ReadFileStart(path, uint64_t(kMaxSetBytes), fileBytes);
    return ParseTileSet(bytes.data(), bytes.size(), fileBytes);
}

int InfoCommand(int argc, char** argv)
{
    const Arguments arguments = ParseArguments(argc, argv, false, false);
    ExpectPlain(arguments, 1, "kivrel-til info SET.TIL");
    const fs::path path = arguments.plain[0];
    const TileSetContents set = ReadSet(path);
    const long fileBytes = set.recordsInFile * kTileRecordBytes + set.trailingBytes;
    std::cout << "file: " << path.string() << '\n'
              << "tiles: " << set.tileCount << '\n'
              << "author: " << (set.authorName.empty() ? "(none)" : set.authorName) << '\n'
              << "size: " << fileBytes << " bytes\n"
              << "trailing bytes: " << set.trailingBytes << '\n';
    if (set.recordsInFile > kMaxTiles)
        std::cout << "unused tiles beyond 42: " << set.recordsInFile - kMaxTiles << '\n';
    std::cout.flush();
    return std::cout ? 0 : kExitFailure;
}

void PutTile(std::vector<uint8_t>& sheet, CellOrigin cell, const uint8_t* tile)
{
    for (int y = 0; y < kTileSide; ++y)
        std::copy_n(
            tile + y * kTileSide, kTileSide, sheet.begin() + (cell.y + y) * kSheetWidth + cell.x);
}

int ExportCommand(int argc, char** argv)
{
    const Arguments arguments = ParseArguments(argc, argv, true, false);
    ExpectPlain(arguments, 2, "kivrel-til export SET.TIL OUT.png [--tile N]");
    const fs::path setPath = arguments.plain[0];
    const fs::path pngPath = arguments.plain[1];
    const TileSetContents set = ReadSet(setPath);
    uint8_t tile[kTileSide * kTileSide];

    if (arguments.tile) {
        const int number = *arguments.tile;
        if (number > set.tileCount)
            Fail(kExitFailure,
                PathText(setPath) + ": has " + std::to_string(set.tileCount) + " tiles, no tile "
                    + std::to_string(number));
        UnpackRecord(set.records[size_t(number - 1)].data(), tile);
        WritePng(pngPath, kTileSide, kTileSide, std::vector<uint8_t>(tile, tile + sizeof tile));
        return 0;
    }

    std::vector<uint8_t> sheet(size_t(kSheetWidth * kSheetHeight), 0);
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
                    const bool edge = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
                    tile[y * kTileSide + x] = edge ? kEmptyCellOutline : 0;
                }
            }
        }
        PutTile(sheet, cell, tile);
    }
    WritePng(pngPath, kSheetWidth, kSheetHeight, sheet);
    return 0;
}

// The colour index whose editor colour the RGBA pixel shows exactly, or -1.
int ColourIndexOf(const uint8_t* rgba)
{
    if (rgba[3] != 255)
        return -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb colour = EditorColour(i);
        if (rgba[0] == colour.r && rgba[1] == colour.g && rgba[2] == colour.b)
            return i;
    }
    return -1;
}

std::string HexColour(const uint8_t* rgba)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", rgba[0], rgba[1], rgba[2], rgba[3]);
    return text;
}

int ImportCommand(int argc, char** argv)
{
    const Arguments arguments = ParseArguments(argc, argv, true, true);
    const char* usage = "kivrel-til import IN.png SET.TIL --tile N [--replace-name]";
    ExpectPlain(arguments, 2, usage);
    if (!arguments.tile)
        Fail(kExitUsage, std::string("missing --tile N; usage: ") + usage);
    const fs::path pngPath = arguments.plain[0];
    const fs::path setPath = arguments.plain[1];
    const int number = *arguments.tile;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!ReadPngRgba(pngPath.string(), width, height, rgba, error))
        Fail(kExitFailure, error);
    if (width != kTileSide || height != kTileSide)
        Fail(kExitFailure,
            PathText(pngPath) + ": picture is " + std::to_string(width) + " x "
                + std::to_string(height) + ", a tile must be 40 x 40");
    uint8_t tile[kTileSide * kTileSide];
    for (int i = 0; i < kTileSide * kTileSide; ++i) {
        const int index = ColourIndexOf(&rgba[size_t(i) * 4]);
        if (index < 0)
            Fail(kExitFailure,
                PathText(pngPath) + ": pixel (" + std::to_string(i % kTileSide) + ", "
                    + std::to_string(i / kTileSide) + ") has colour "
                    + HexColour(&rgba[size_t(i) * 4]) + ", not one of the editor's 16 colours");
        tile[i] = uint8_t(index);
    }
    const TileRecord record = PackPixels(tile);

    std::vector<uint8_t> bytes;
    std::error_code fsError;
    const bool exists = fs::exists(setPath, fsError);
    if (fsError)
        Fail(kExitFailure, PathText(setPath) + ": " + fsError.message());
    if (exists) {
        if (access(setPath.c_str(), W_OK) != 0)
            Fail(kExitFailure, SystemMessage(setPath, errno));
        uint64_t fileBytes = 0;
        bytes = ReadFileStart(setPath, UINT64_MAX, fileBytes);
    }
    const bool keepName
        = number == 1 && !arguments.replaceName && bytes.size() >= size_t(kTileRecordBytes);
    const size_t offset = size_t(number - 1) * kTileRecordBytes;
    if (bytes.size() < offset + kTileRecordBytes)
        bytes.resize(offset + kTileRecordBytes, 0);
    std::copy(record.begin() + (keepName ? kAuthorNameBytes : 0), record.end(),
        bytes.begin() + long(offset) + (keepName ? kAuthorNameBytes : 0));

    PendingFile pending(setPath);
    WriteBytes(pending.Path(), bytes);
    pending.Commit();
    return 0;
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        Fail(kExitUsage, "missing command; usage: kivrel-til info|export|import ... (see --help)");
    const std::string command = argv[1];
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {
            break;
        }
        if (word == "--help" || word == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (word == "--version") {
            std::cout << "kivrel-til " << KIVREL_VERSION << '\n';
            return 0;
        }
    }
    if (command == "info")
        return InfoCommand(argc, argv);
    if (command == "export")
        return ExportCommand(argc, argv);
    if (command == "import")
        return ImportCommand(argc, argv);
    Fail(kExitUsage, "unknown command " + command + " (see --help)");
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const Failure& failure) {
        std::cerr << "kivrel-til: " << failure.message << '\n';
        return failure.status;
    } catch (const std::bad_alloc&) {
        std::cerr << "kivrel-til: out of memory\n";
        return kExitFailure;
    } catch (const std::exception& exception) {
        std::cerr << "kivrel-til: " << exception.what() << '\n';
        return kExitFailure;
    }
}
