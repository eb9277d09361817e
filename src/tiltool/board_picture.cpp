#include "tiltool/board_picture.h"

#include "tileset/board_files.h"
#include "tileset/palette.h"
#include "tiltool/files.h"

#include <algorithm>
#include <cctype>

namespace kivrel {

namespace {

    std::string Lower(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
            [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    }

    // A board file's name without its folder and its ".board".
    std::string FileStem(const std::string& path)
    {
        std::string name = path.substr(path.find_last_of('/') + 1);
        const size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }

    bool IsFile(const std::string& path)
    {
        HostFileInfo found;
        return InspectPath(path, found) == 0 && found.kind == HostFileKind::Regular;
    }

} // namespace

std::vector<FacePixels> GridFacesOf(const TileSetContents& set)
{
    std::vector<FacePixels> faces;
    for (int position = 1; position <= set.tileCount; ++position) {
        // The grid shows the first 21 bytes of tile 1 as black, name or not.
        TileRecord record = set.records[size_t(position - 1)];
        if (position == 1)
            std::fill_n(record.begin(), kAuthorNameBytes, 0);
        FacePixels face {};
        UnpackRecord(record.data(), face.data());
        if (!LooksLikeEmptyCell(face))
            faces.push_back(face);
    }
    return faces;
}

std::string FindBoard(const std::string& wanted, Board& board)
{
    if (!wanted.empty() && IsFile(wanted)) {
        if (std::string problem = ReadBoardFile(wanted, board); !problem.empty())
            return "board " + ShownArgument(problem);
        return "";
    }
    const BoardShelf shelf = ReadBoards();
    std::string names;
    for (const BoardChoice& choice : shelf.boards) {
        if (wanted.empty() || Lower(choice.board.name) == Lower(wanted)
            || Lower(FileStem(choice.path)) == Lower(wanted)) {
            board = choice.board;
            return "";
        }
        names += (names.empty() ? "" : ", ") + choice.board.name;
    }
    if (names.empty()) {
        std::string message = "no board file found";
        for (const std::string& problem : shelf.problems)
            message += "; " + ShownArgument(problem);
        return message;
    }
    return "no board file or board named \"" + ShownArgument(wanted) + "\" (the boards: " + names
        + ")";
}

TilOutcome WriteBoardPicture(
    const std::string& setPath, const std::string& outPath, const BoardPictureOptions& options)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return Failed(error);
    if (std::string problem = OutputIsInput(outPath, { set.identity }); !problem.empty())
        return Failed(problem);
    const std::vector<FacePixels> faces = GridFacesOf(set.contents);
    if (faces.empty())
        return Failed(ShownArgument(setPath) + ": has no tile to lay out");
    Board board;
    if (std::string problem = FindBoard(options.board, board); !problem.empty())
        return Failed(problem);

    std::vector<uint8_t> screen(static_cast<size_t>(kPageBytes));
    const std::vector<int> dealt = DealFaces(board.places.size(), int(faces.size()), options.seed);
    DrawBoard(board, faces, dealt, {}, screen.data());

    std::array<Rgb, 16> palette {};
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = EditorColour(i);
    palette = SeenPalette(palette, options.vision);
    const std::vector<uint8_t> shaped
        = ShapePixels(screen, kScreenWidth, kScreenHeight, options.shape);
    if (!WriteIndexedPng(outPath, kScreenWidth * options.shape.width,
            kScreenHeight * options.shape.height, shaped.data(), palette.data(), error))
        return Failed("cannot write the picture: " + Reworded(error, outPath));
    return {};
}

} // namespace kivrel
