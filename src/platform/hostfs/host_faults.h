// Faults and watch points the tests can switch on, so that what happens on a full disk, under a
// lock another program keeps, or between the steps of an update can be checked. Not for use by
// the program itself.
#pragma once

#include <functional>
#include <string>

namespace kivrel {

// From now on, file updates (UpdateHostFile) may write `bytes` more bytes to the disk; the
// write that would go past them fails as on a full disk. A negative count switches the fault
// off. It outlives ResetDosState, so that a whole script run can meet it; whoever switches it on
// switches it off.
void SimulateFullDiskAfter(long long bytes);

// From now on, an update waits at most `milliseconds` for a lock another program keeps before it
// gives up; a negative count puts back the normal wait of 10 seconds. Whoever sets it puts it
// back.
void LimitLockWait(long milliseconds);

// Calls `watcher` with the name of each step an update takes on the disk, just before it takes
// it: "create temporary", "flush temporary", "rename", "place", "flush folder", "place backup",
// "write in place", "flush set", "remove backup", "restore backup", "remove leftover", and for a
// delete (with the file's lock held) "move to trash" or "erase". An empty function stops the
// watching.
void WatchUpdateSteps(std::function<void(const std::string& step)> watcher);

} // namespace kivrel
