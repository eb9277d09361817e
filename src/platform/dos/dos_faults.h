// Faults the tests can switch on, so that what happens on a full disk can be checked on a
// machine where no small file system can be mounted. Not for use by the program itself.
#pragma once

namespace kivrel {

// From now on, file updates (UpdateHostFile) may write `bytes` more bytes to the disk; the
// write that would go past them fails as on a full disk. A negative count switches the fault
// off. It outlives ResetDosState, so that a whole script run can meet it; whoever switches it on
// switches it off.
void SimulateFullDiskAfter(long long bytes);

} // namespace kivrel
