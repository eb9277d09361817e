#include "shell/window_title.h"

#include "platform/devices.h"
#include "shell/startup.h"

namespace kivrel {

std::string WindowTitle(const EditorState& state)
{
    std::string title;
    if (!state.tileSetFile.empty() && state.currentTileNumber > 0)
        title = state.tileSetFile.name + " (" + std::to_string(state.currentTileNumber) + ") - ";
    else if (!state.displayedSetFile.empty())
        title = state.displayedSetFile.name + " - ";
    title += "Kivrel";
    return state.tileDirty ? "*" + title : title;
}

void UpdateWindowTitle()
{
    std::string title = WindowTitle(editor);
    if (title == shell.windowTitle)
        return;
    shell.windowTitle = std::move(title);
    SetWindowCaption(shell.windowTitle);
}

} // namespace kivrel
