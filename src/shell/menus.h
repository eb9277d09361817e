// The four pop-up menus of the menu bar: File, Edit, Options and Text.
#pragma once

#include "shell/commands.h"

#include <string>
#include <vector>

namespace kivrel {

// The menu's item texts as it shows them now: every item, then "Abort"; an item whose setting is
// on (the snap and mirror switches, the lettering options) ends in a check mark.
std::vector<std::string> MenuTexts(Menu menu);

// Each opens its list below its word on the menu bar and runs the chosen item's command;
// "Abort", Esc and an answer without an item do nothing. File, Edit and Options keep the pointer
// on the screen while the list is open even without a mouse, as the arrow keys move it there.
void FileMenuCommand();
void EditMenuCommand();
void OptionsMenuCommand();
void TextOptionsCommand();

} // namespace kivrel
