// The list side of the file dialog: the current directory read into two sorted lists, ten rows
// of them shown at a time with a scroll thumb, and the moves between directories and drives.
//
// The dialog works by changing the process's current drive and directory; when it ends, the
// chosen name is valid in the directory that is current then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// Each list holds at most this many names.
constexpr int kMaxListNames = 400;

// The program-wide record of the file dialog, meaningful while it is open.
//
// The combined list is dirNames followed by fileNames: directories always come first. The window
// shows its rows listTop + 1 to listTop + 10 (counted from 1).
struct FileDialogState {
    std::vector<std::string> dirNames; // subdirectories, "." and ".." included, sorted
    std::vector<std::string> fileNames; // files matching fileMask, sorted
    int listTop = 0; // rows scrolled above the window
    bool showingDrives = false; // the window lists drive letters instead
    int driveCount = 0; // drive letters DOS reported when the drive list was last shown
    int currentDrive = 0; // the dialog's drive, 0 = A
    std::string fileMask; // the wildcard of the file list, e.g. "*.TIL"
    std::string nameField; // the Name field's whole text (a long one shows its end)
    // Set: acting on the Name field (OK, a second pick) enters the directory it names. Clear:
    // it accepts the field as the chosen file.
    bool changeDirOnOk = false;
    // The first Backspace or printable key sets it; until then a printable key replaces the
    // offered name instead of appending to it.
    bool typedYet = false;
    // The Name field still holds the offered name, which stands for the file offeredFile names
    // exactly (the name shown may be its capitals). Any change to the field clears it.
    bool fieldOffered = false;
    std::string offeredFile;
    std::vector<uint8_t> dialogSave; // the screen under the window while it is open
};

extern FileDialogState fileDialog;

void ResetFileDialogState();

// Reads the current directory's entries that match mask into names: with directoriesOnly the
// subdirectories, else the plain files. At most kMaxListNames, in the order find returns them,
// then sorted by character codes with letters of either case alike ("a.til" before "B.TIL"),
// names alike but for case in byte order. A failed search leaves the list empty.
void ListDirectory(const std::string& mask, bool directoriesOnly, std::vector<std::string>& names);

// The current directory of the dialog's drive, upper-cased, without drive letter and leading
// backslash; empty at a root.
std::string CurrentDirText();
// The path line's text: drive, ":\", the directory, "\" and the mask, e.g. "C:\*.TIL" or
// "C:\TILES\*.TIL". One too long for the line loses directories from its left, shown as "...":
// "...\WITH SPACE\*.TIL", so that the mask and the folder the list shows are always seen.
std::string PathCaption();

// Redraws the list window and the scroll track.
void DrawFileList();

// Scroll by one row (a beep at either end), or to the place of the pointer on the track.
void ListScrollUp();
void ListScrollDown();
void ListScrollTo();
// Scroll by several rows at once (the wheel), stopping quietly at either end: a wheel turned
// past the end is not a mistake worth a beep. Nothing happens while drives are listed.
void ListScrollBy(int rows);

// What acting on the Name field did.
enum class NameAction {
    Accepted, // the dialog is to end with the field as its result
    Entered, // the directory the field names is current now and listed
    Missed, // it could not be entered: the same directory is listed again
    Ignored, // the drive list shows and the field names no drive that exists
};
// Acts on the Name field: in the drive list it selects the drive the field's first letter names
// and lists that drive's root; with changeDirOnOk it enters the directory the field names and
// lists it, emptying the field; otherwise it accepts the field.
NameAction ActOnName();
// The same, true when the dialog is to end with the field.
inline bool ApplyName() { return ActOnName() == NameAction::Accepted; }
// The parent directory, or at a root the list of drive letters.
void GoUp();
// Takes the row under the pointer into the Name field; picking the same row again acts on it
// (ApplyName). True when the dialog is to end with the field.
bool PickRow();

} // namespace kivrel
