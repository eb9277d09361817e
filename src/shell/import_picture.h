// Starting a new tile from a piece of a picture: a 16-colour PCX or any PNG.
#pragma once

#include <string>

namespace kivrel {

// P and the File menu's item 5: asks whether an unsaved tile may go, lets the user pick a
// "*.PCX" file, and imports a piece of it as below. Cancel leaves everything as it was.
void ImportPictureCommand();

// Shows the picture on display page 1 with a 34 x 34 frame (yellow by exclusive or, so that it
// shows on any colour) that follows the mouse and the arrow keys, and on Enter or the left
// button takes the block inside the frame as the face of a fresh blank tile; Esc leaves the
// screen and the tile as they were. The watch shows while the file is read and decoded. A file
// that begins as a PNG does is read as one, whatever its name: its colours are matched to the
// nearest of the 16 (a box says so first when any pixel was not one of them), and when it is
// larger than the screen it is shown from its top-left corner and pushing the frame against an
// edge, by the keys or the mouse, scrolls it. A picture that cannot be read or shown is reported
// and nothing changes. No undo copy is pushed; the new tile belongs to no tile set and counts as
// unsaved.
void ImportPictureFile(const std::string& fileName);

} // namespace kivrel
