// Files dropped on the window, taken on the main screen.
#pragma once

#include <string>

namespace kivrel {

// What a dropped file is taken for, by its name and its first bytes.
enum class DroppedKind { TileSet, Picture, Other };
// A name ending in ".TIL" (any case) is a set; otherwise first bytes the import takes for a
// picture's (IsPictureHead: a PNG's or a PCX's) make a picture; anything else is Other.
DroppedKind ClassifyDroppedFile(const std::string& name, const unsigned char* head, int length);

// Takes the oldest dropped file, when one waits, and acts on it. A set is read into the grid as
// R reads a chosen one (the edited tile untouched; a file problem shows the disk error box); a
// picture starts the import with it, asking first about an unsaved tile as P does; anything
// else gets a short message. The path is the host's, which the DOS layer opens as it opens
// the command line's set. Answers whether a file was taken. Called only from the main screen's
// loop, so a drop while a box or dialog is open waits until the main screen is back.
bool OpenDroppedFile();

} // namespace kivrel
