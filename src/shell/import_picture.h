// Starting a new tile from a piece of a PCX picture.
#pragma once

#include <string>

namespace kivrel {

// P and the File menu's item 5: asks whether an unsaved tile may go, lets the user pick a
// "*.PCX" file, and imports a piece of it as below. Cancel leaves everything as it was.
void ImportPictureCommand();

// Shows the picture on display page 1 with a 34 x 34 yellow frame that follows the mouse and the
// arrow keys, and on Enter or the left button takes the block inside the frame as the face of a
// fresh blank tile; Esc leaves the screen and the tile as they were. A picture that cannot be
// read or shown is reported and nothing changes. No undo copy is pushed; the new tile belongs to
// no tile set and counts as unsaved.
void ImportPictureFile(const std::string& fileName);

} // namespace kivrel
