// The help viewer: the help file shown page by page in a framed box over the main screen, with
// the buttons NEXT, QUIT and PREV.
#pragma once

#include "platform/dos.h"
#include "ui/box.h"

#include <string>
#include <vector>

namespace kivrel {

// The page box and its text, as the help command places them.
constexpr int kHelpBoxX = 164;
constexpr int kHelpBoxY = 42;
constexpr int kHelpTextWidth = 286; // pixels of the 8 x 8 font: 35 characters
// A page shows at most this many lines; the rest of its paragraph is cut.
constexpr int kHelpMaxLines = 15;

// Shows the help file from its first page until QUIT, or NEXT on the last page. A file found
// nowhere shows the missing-file box instead, and a damaged one a box saying so. The pointer is
// taken off at the start and is off on return: the caller shows it again in the shape of the
// place it stands on (a PointerHidden guard does both).
void HelpCommand();

// Breaks the paragraph into lines of at most `width` pixels of the current font: greedily, a
// word after the other; a word wider than `width` is broken. At most kHelpMaxLines lines.
std::vector<std::string> WrapHelpText(const std::string& text, int width);

// One page described as a box whose top-left corner is (x, y): the title (none when empty) in
// its colour over a dark grey shadow, clipped to the text width, then the lines, each but the
// last spread to `width` pixels. The help sets its three buttons into it (NEXT, QUIT and PREV
// along its bottom) and runs it; the box kit draws it and takes it away.
Box HelpPageBox(
    int x, int y, int width, const std::string& text, const std::string& title, int titleColour);

// PREV: goes back one page (page 1 stays) and positions the file, opened again from its start,
// before that page. Answers the DOS result code of reading the file.
DosResult SkipToPage(TextFile& file, int& page);

} // namespace kivrel
