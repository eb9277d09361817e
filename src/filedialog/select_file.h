// The file selection dialog: the one way the editor asks for a file.
//
// It opens a window at (100, 90)-(356, 280) over the screen, lists the current directory, and
// lets the user move between directories and drives, pick a row or type a name. It chooses a
// file by changing the process's current drive and directory, and does not put them back when it
// ends, on cancel neither. Nothing outside its window changes.
#pragma once

#include "ui/pointer.h"

#include <array>
#include <string>

namespace kivrel {

// The dialog's answer. Test for cancelChoice first. A name is upper-cased; taken by Enter or
// picked from the list it is a bare name in the directory current when the dialog returns; typed
// and accepted with OK it may hold a drive and directories.
struct FileChoice {
    bool cancelled = false;
    std::string name;
    bool operator==(const FileChoice&) const = default;
};

inline const FileChoice cancelChoice { true, "" };

// The dialog's hit regions, in the order HitTest tries them.
enum FileDialogRegion : int {
    OkRegion = 1,
    CloseRegion,
    CancelRegion,
    ScrollUpRegion,
    ScrollDownRegion,
    ListRegion,
    TrackRegion,
};
constexpr int kFileDialogRegionCount = 7;
extern const std::array<HitRegion, kFileDialogRegionCount> FileDialogRegions;

// mask: the wildcard of the file list ("*.TIL"); defaultName: offered in the Name field (empty
// for none); title: the caption, of which the first 28 characters are shown.
FileChoice SelectFile(
    const std::string& mask, const std::string& defaultName, const std::string& title);

// Puts the screen under the window back and shows the open hand. Every way out of the dialog
// calls it once.
void CloseFileDialog();

} // namespace kivrel
