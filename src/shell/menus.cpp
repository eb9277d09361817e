#include "shell/menus.h"

#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "ui/pointer.h"
#include "ui/popup_menu.h"

#include <optional>

namespace kivrel {

namespace {

    using enum CommandId;

    // Each list opens just below its word on the menu bar.
    MainRegionNumber MenuWord(Menu menu)
    {
        switch (menu) {
        case Menu::File:
            return RegionFile;
        case Menu::Edit:
            return RegionEdit;
        case Menu::Options:
            return RegionOptions;
        case Menu::Text:
            return RegionText;
        }
        return RegionNone;
    }

    // Whether the setting an item switches is on now.
    bool Checked(CommandId command)
    {
        switch (command) {
        case ToggleSnap:
            return editor.snapCursor;
        case ToggleMirrorLeftRight:
            return editor.mirrorLeftRight;
        case ToggleMirrorTopBottom:
            return editor.mirrorTopBottom;
        case JustifyLeft:
            return editor.textJustify == LetteringJustify::JustifyLeft;
        case JustifyRight:
            return editor.textJustify == LetteringJustify::JustifyRight;
        case JustifyCentre:
            return editor.textJustify == LetteringJustify::JustifyCentred;
        case SmallFont:
            return editor.textFont == TileFont::SmallFont;
        case LargeFont:
            return editor.textFont == TileFont::LargeFont;
        case ToggleTextBorder:
            return editor.textBorder;
        default:
            return false;
        }
    }

    // Shows the list with the pointer on "Abort" and runs the chosen item. With `forced` the
    // pointer stays drawn without a mouse while the list is open, and is taken off again before
    // the command runs.
    void RunMenu(Menu menu, bool forced)
    {
        const std::vector<std::string> texts = MenuTexts(menu);
        const int count = static_cast<int>(texts.size());
        int answer = 0;
        {
            std::optional<ForcedPointer> bracket;
            if (forced)
                bracket.emplace();
            answer = PopupMenu(count, MenuLeft(MenuWord(menu)), kMenuTop, "Select:", texts);
        }
        if (const auto command = MenuItemCommand(menu, answer))
            RunCommand(*command, CommandInput {});
    }

} // namespace

std::vector<std::string> MenuTexts(Menu menu)
{
    std::vector<std::string> texts;
    for (const MenuItem& item : MenuItems(menu))
        texts.push_back(MarkedItem(MenuItemText(item), Checked(item.command)));
    texts.emplace_back("Abort");
    return texts;
}

void FileMenuCommand() { RunMenu(Menu::File, true); }

void EditMenuCommand() { RunMenu(Menu::Edit, true); }

void OptionsMenuCommand() { RunMenu(Menu::Options, true); }

void TextOptionsCommand() { RunMenu(Menu::Text, false); }

} // namespace kivrel
