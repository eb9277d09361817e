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

// The dialog's answer. Test for cancelChoice first. Taken by Enter or picked from the list the
// name is a bare name in the directory current when the dialog returns; typed and accepted with
// OK it may hold a drive and directories.
//
// Host names may differ only in case (SET.TIL beside set.til), so the name shown and the file
// meant are kept apart: `name` is upper-cased, as the editor shows names; `exactName` opens the
// very file chosen: a picked row's host name as listed, a typed name as typed (the DOS layer
// takes the file of exactly that name before any that differs in case), the offered name's
// file as the caller gave it.
struct FileChoice {
    bool cancelled = false;
    std::string name;
    std::string exactName;
    bool operator==(const FileChoice&) const = default;
};

inline const FileChoice cancelChoice { true, "", "" };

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
// for none); title: the caption, of which the first 28 characters are shown; offeredFile: the
// exact name of the file the offered name stands for, when it differs from defaultName.
//
// Names are typed with "\" or "/" between directories alike, as long as a path the host takes;
// the 22 characters of the Name field then show the end of what was typed. A character past
// that length, or a control character, beeps. A typed name beginning with "." would make a
// hidden file that the list never shows: it is refused with a beep.
FileChoice SelectFile(const std::string& mask, const std::string& defaultName,
    const std::string& title, const std::string& offeredFile = "");

// Puts the screen under the window back and shows the open hand. Every way out of the dialog
// calls it once.
void CloseFileDialog();

} // namespace kivrel
