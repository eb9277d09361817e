#include "tileset/board_files.h"

#include "platform/devices.h"
#include "platform/dos.h"

namespace kivrel {

namespace {

    const char* const kDataDirectory = KIVREL_DATA_DIR;
    constexpr const char* kBoardMask = "*.BOARD";

    std::string LastComponent(const std::string& path)
    {
        const size_t cut = path.find_last_of("\\/");
        return cut == std::string::npos ? path : path.substr(cut + 1);
    }

    // Whether a folder exists and can be listed.
    bool FolderExists(const std::string& folder)
    {
        SearchRec found;
        const DosResult result = FindFirst(folder + "/*.*", kAttrDirectory, found);
        return result.Ok() || result == kNoMoreFiles;
    }

    std::string UserBoardFolder()
    {
        const std::string data = GetEnv("XDG_DATA_HOME");
        if (!data.empty() && data.front() == '/')
            return data + "/kivrel/boards";
        const std::string home = GetEnv("HOME");
        if (home.empty() || home.front() != '/')
            return "";
        return home + "/.local/share/kivrel/boards";
    }

} // namespace

std::vector<std::string> BoardFolders()
{
    std::vector<std::string> folders;
    const std::string programDirectory = ProgramDirectory();
    std::vector<std::string> dataFolders;
    if (!programDirectory.empty())
        dataFolders.push_back(programDirectory + "/../share/kivrel/boards");
    dataFolders.push_back(std::string(kDataDirectory) + "/boards");
    for (const std::string& folder : dataFolders) {
        if (FolderExists(folder)) {
            folders.push_back(folder);
            break;
        }
    }
    if (std::string user = UserBoardFolder(); !user.empty())
        folders.push_back(user);
    return folders;
}

std::string ReadBoardFile(const std::string& path, Board& board)
{
    const std::string name = LastComponent(path);
    ByteFile file;
    DosResult result = file.Reset(path);
    // One byte more than a board file may hold tells a file that is too large.
    std::string text(kBoardFileMaxBytes + 1, '\0');
    int actual = 0;
    if (result.Ok()) {
        result = file.BlockRead(text.data(), int(text.size()), actual);
        const DosResult closed = file.Close();
        if (result.Ok())
            result = closed;
    }
    if (result.Failed())
        return name + ": cannot be read (" + result.Text() + ")";
    text.resize(size_t(actual));
    Board read;
    if (std::string problem = ParseBoard(text, read); !problem.empty())
        return name + ": " + problem;
    if (read.name.empty()) {
        read.name = name;
        const size_t dot = read.name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            read.name.resize(dot);
    }
    board = std::move(read);
    return "";
}

BoardShelf ReadBoards()
{
    BoardShelf shelf;
    for (const std::string& folder : BoardFolders()) {
        SearchRec found;
        for (DosResult result = FindFirst(folder + "/" + kBoardMask, 0, found); result.Ok();
             result = FindNext(found)) {
            BoardChoice choice;
            choice.path = folder + "/" + found.name;
            if (std::string problem = ReadBoardFile(choice.path, choice.board); !problem.empty())
                shelf.problems.push_back(problem);
            else
                shelf.boards.push_back(std::move(choice));
        }
    }
    return shelf;
}

} // namespace kivrel
