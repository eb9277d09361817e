// Where board files are found, and reading them (their format: board.h).
//
// Boards are files named *.board (any case) in two folders: the program's data folder, where
// the boards shipped with it are installed beside its help file ("boards" in
// "../share/kivrel" beside the running program, else in the data directory the program was
// built for: the first of these that exists), then the user's own, "$XDG_DATA_HOME/kivrel/boards"
// ("~/.local/share/kivrel/boards" when XDG_DATA_HOME is unset). Each folder's boards come in
// the order of their file names. Files are read through the DOS layer, so the editor's script
// runs and kivrel-til read them alike.
#pragma once

#include "tileset/board.h"

#include <string>
#include <vector>

namespace kivrel {

// The folders, data folder first; a folder that cannot be named (no home) is left out.
std::vector<std::string> BoardFolders();

// Reads one board file. Answers "" or one line naming the file by its last component and
// saying what is wrong: it cannot be read, or it is no board (see ParseBoard). A board without
// a name line is named after its file, without ".board".
std::string ReadBoardFile(const std::string& path, Board& board);

struct BoardChoice {
    std::string path; // the file, a DOS name
    Board board;
};

struct BoardShelf {
    std::vector<BoardChoice> boards; // every board that could be read, in order
    std::vector<std::string> problems; // one line for each file that could not
};

// Every board of the folders.
BoardShelf ReadBoards();

} // namespace kivrel
