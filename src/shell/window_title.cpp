#include "shell/window_title.h"

#include "platform/devices.h"
#include "shell/startup.h"

namespace kivrel {

std::string WindowTitle(const EditorState& state, ColourVision vision)
{
    std::string title;
    // The tile's set and position exactly as the Image label names them: the label is drawn
    // where they change, while tileSetFile also follows the set last read (the dialogs offer it).
    if (state.labelTileNumber > 0)
        title = state.labelSetName + " (" + std::to_string(state.labelTileNumber) + ") - ";
    else if (!state.displayedSetFile.empty())
        title = state.displayedSetFile.name + " - ";
    title += "Kivrel";
    if (state.pixelPerfect)
        title += " [pixel-perfect]";
    if (vision != ColourVision::Normal)
        title = title + " [" + std::string(ColourVisionName(vision)) + " view]";
    return state.tileDirty ? "*" + title : title;
}

void UpdateWindowTitle()
{
    std::string title = WindowTitle(editor, GetColourVision());
    if (title == shell.windowTitle)
        return;
    shell.windowTitle = std::move(title);
    SetWindowCaption(shell.windowTitle);
}

} // namespace kivrel
