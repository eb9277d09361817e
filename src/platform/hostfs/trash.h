// Deleting a file into the desktop's trash, laid out as freedesktop.org desktops share it, so that
// a file manager lists it and can put it back: the file goes into the trash's "files" folder, and
// "info/NAME.trashinfo" beside tells where it was and when it was deleted.
//
// A file on the file system of the user's home goes to the home trash ($XDG_DATA_HOME/Trash,
// ~/.local/share/Trash when that is unset or not absolute); one on another file system goes to
// the trash at the top of that file system: "$topdir/.Trash/$uid" where the administrator made
// a shared ".Trash" (a sticky folder, not a link), "$topdir/.Trash-$uid" otherwise. A file is
// never copied between file systems: where no trash on its own can take it, it has none.
//
// Both ways a file goes, to the trash and for good, take the file's lock as every update of it
// does (UpdateHostFile): a writer still at work finishes first, and one that waits finds the file
// gone once it has the lock, instead of writing into a file nobody can find any more.
//
// Paths are host paths; the answers are kDosOk or DOS codes, as the DOS layer's Erase gives them.
#pragma once

#include "platform/hostfs/file_update.h"

#include <functional>
#include <string>

namespace kivrel {

struct TrashPlace {
    std::string trash; // the trash folder, holding "files" and "info" (made when needed)
    // The folder the trash belongs to: empty for the home trash, whose entries record absolute
    // paths; the top of the file system for the others, whose entries record paths below it.
    std::string topDirectory;
};

// Where no desktop could ever put a file back (a web page), there is no trash at all: every
// delete is for good, and the question says so. On by default.
void SetTrashAvailable(bool available);

// The trash that would take the file, looked for without changing anything: false when none can
// (no home, a trash that is not a folder, a file system that cannot be written).
bool FindTrashFor(const std::string& hostPath, TrashPlace& place);

// A step taken with the file's lock held, just before the file goes (a set keeps a version of
// what it holds): kDosOk, or a DOS code that stops the delete with nothing changed. It reads the
// file as an update's plan does. Not taken for what cannot be locked: a link to nothing, a FIFO.
using BeforeDelete = std::function<DosResult(const LockedFileInfo& file)>;

// Moves the file into its trash under a name no other entry has, its .trashinfo made first
// (exclusively, so two deletes never take one name), holding the file's lock meanwhile (10
// seconds at most waiting for it). Answers 0, or a DOS code with nothing changed: 2 for a
// missing file (also one that went while the lock was awaited), kAccessDenied for a read-only file,
// a folder, or no trash to take it, kSharingViolation when another program kept it locked.
// `trashedName` receives the entry's name in the trash's "files" folder.
DosResult MoveToTrash(const std::string& hostPath, std::string* trashedName = nullptr,
    const BeforeDelete& before = {});

// Deletes the file for good, under its lock likewise; a link goes, not the file it names.
// Answers as Erase does (kFileNotFound, kAccessDenied), or kSharingViolation as above.
DosResult EraseHostFile(const std::string& hostPath, const BeforeDelete& before = {});

// A path as a .trashinfo's Path= holds it: bytes other than letters, digits, "/" and
// "-_.!~*'()" as %XX.
std::string TrashInfoEscape(const std::string& path);

} // namespace kivrel
