// Kept versions of sets: before a set is changed, its content as it was is kept in the state
// directory, so that a save, a swap or a name written by mistake can be taken back. Only the
// newest versions of each set stay (KeptVersionLimit); the oldest go first.
//
// Versions live in "<state>/versions/<key>/": <key> is 16 hex digits of a hash of the set's
// absolute path with its links followed (a "-2", "-3"... added when two paths meet on one
// hash), the folder's "path" file holds that path, and each version is "<n>.til", n counting
// up from 1 for that set; the time it was kept is its modification time. A version is written
// under the set's own lock (the set update's), so two writers of one set never mix their
// versions; once the write is done the oldest past the limit are removed, or, when the write
// failed, its version is taken back.
//
// Paths are host paths; the answers are 0 or DOS codes as the set updates give them.
#pragma once

#include "platform/dos.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace kivrel {

// Where versions are kept from now on: a state directory (versions go in its "versions"
// folder), or "" to keep none, which is what a program that never calls this gets.
void KeepSetVersionsIn(const std::string& stateDirectory);
const std::string& SetVersionsStateDirectory();

// How many versions of each set are kept: KIVREL_KEEP_VERSIONS when it is a number from 0 to
// 1000 (0 keeps none), 10 otherwise.
int KeptVersionLimit();

// A version kept for a write that is still under way.
struct PendingVersion {
    std::string path; // empty when none was kept
    std::string folder;
};

// Keeps the content of the set the caller holds locked as its newest version. 0 as well when no
// versions are kept (`pending` then stays empty); otherwise any failure (101 for a full disk)
// means the version is not there and the set must not be written.
int KeepSetVersion(
    const std::string& hostPath, const LockedFileInfo& file, PendingVersion& pending);

// The plan with a version kept once it has chosen its patches: the way every change of an
// existing set keeps what it replaces. A plan that refuses keeps nothing; a plan run again (the
// set was replaced meanwhile) takes back the version its first run kept.
FilePatchPlan KeepingVersion(
    const std::string& hostPath, FilePatchPlan plan, PendingVersion& pending);

// Once the write is done: a write that failed takes its version back, as the set still holds
// those bytes and the older versions must not make way for them; one that succeeded removes the
// oldest versions past the limit.
void SettleVersion(const PendingVersion& pending, int writeResult);

// UpdateHostFile keeping a version of what the set held, settled afterwards.
int UpdateKeepingVersion(
    const std::string& hostPath, MissingFile missing, const FilePatchPlan& plan);

struct SetVersion {
    int number = 0; // counts up from 1 for each set
    std::string path; // the version's own file
    std::time_t kept = 0; // when it was kept
    uint64_t size = 0;
};

// The set's kept versions, oldest first (none when no state directory is used or none were kept).
int ListSetVersions(const std::string& hostPath, std::vector<SetVersion>& versions);

// Makes the set hold the bytes of a kept version again, through the locked set update; what the
// set held is kept as a version first. The set is made anew when it is gone.
int RestoreSetVersion(const std::string& hostPath, const SetVersion& version);

} // namespace kivrel
