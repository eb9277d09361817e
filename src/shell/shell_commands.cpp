#include "shell/shell_commands.h"

#include "editor/editor_state.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <string>

namespace kivrel {

namespace {

    bool AskWithForcedPointer(int x, int y, const std::string& question)
    {
        const std::string text = editor.tileDirty ? "Tile not saved!\r" + question : question;
        ForcedPointer bracket;
        return ConfirmBox(x, y, text);
    }

} // namespace

bool ConfirmQuit() { return AskWithForcedPointer(356, 12, "Confirm quit?"); }

bool ConfirmClear() { return AskWithForcedPointer(240, 100, "Confirm clear?"); }

} // namespace kivrel
