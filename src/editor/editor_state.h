// The program-wide editing state shared by the command handlers of every subsystem.
#pragma once

#include <string>

namespace kivrel {

enum Tool : int {
    ToolFreehand = 1,
    ToolLine = 2,
    ToolCircle = 3,
    ToolBox = 4,
    ToolFilledCircle = 5,
    ToolFilledBox = 6,
    ToolReplaceColour = 7,
    ToolFill = 8,
    ToolText = 9,
};

struct EditorState {
    int currentColour = 0;
    int otherColour = 15;
    int cursorX = 0;
    int cursorY = 0;
    int tool = ToolFreehand;
    bool snapCursor = true;
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;
    int textJustify = 1; // 1 left, 2 right, 3 centred
    int textFont = 1; // 1 small, 2 large
    int textBorder = 1; // 1 on, 0 off
    bool tileDirty = false;
    std::string tileSetFile;
    std::string displayedSetFile;
    std::string chosenSetFile;
    int currentTileNumber = 0; // 0 when the tile belongs to no set
    std::string helpFileName = "kivrel.hlp";
};

extern EditorState editor;

void ResetEditorState();

} // namespace kivrel
