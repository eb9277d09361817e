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
#include <optional>
#include <string>
#include <vector>

namespace kivrel {

// Where versions are kept from now on: a state directory (versions go in its "versions"
// folder), or "" to keep none, which is what a program that never calls this gets.
void KeepSetVersionsIn(const std::string& stateDirectory);
const std::string& SetVersionsStateDirectory();

// The most versions of a set KIVREL_KEEP_VERSIONS may ask for.
constexpr int kMostKeptVersions = 1000;
// What KeptVersionLimit answers for a setting it does not understand.
constexpr int kKeepEveryVersion = -1;

// How many versions of each set are kept: KIVREL_KEEP_VERSIONS when it is a number from 0 to
// 1000 (0 keeps none), 10 when it is unset or empty. Any other setting (-1, " 3", 5000) is not
// used: kKeepEveryVersion, a version with each write and none ever removed, since the setting
// may have meant to keep more than 10 and versions removed cannot be had back.
int KeptVersionLimit();
// The setting of KIVREL_KEEP_VERSIONS when it is one KeptVersionLimit does not use, for the
// programs to say so once.
std::optional<std::string> UnusedVersionLimit();

// How a write treats the version of what it replaces.
enum class Versioning {
    Keep, // a version that cannot be kept stops the write, nothing changed
    Skip, // none is kept: the user chose to write without one, told why it could not be kept
};

// What became of the version a write was to keep.
struct VersionReport {
    // The DOS code that kept the version from being written, and so the write from being made
    // (101 a full disk, 5 a read-only state directory); 0 when it was kept or none was due.
    int failure = 0;
    std::string folder; // where it was to go: the set's folder in the state directory
    int removed = 0; // the set's oldest versions removed to make room for it on a full disk
    // The version found the disk full, and that disk is the set's own: the set's new copy
    // would not fit either, so there is nothing to write without a version.
    bool setsDiskFull = false;
};

// A version kept for a write that is still under way.
struct PendingVersion {
    std::string path; // empty when none was kept
    std::string folder;
    VersionReport report;
};

// Keeps the content of the set the caller holds locked as its newest version. 0 as well when no
// versions are kept (`pending` then stays empty); otherwise any failure (101 for a full disk)
// means the version is not there and the set must not be written. On a full disk the set's
// own oldest versions make room for it, when removing them does make that room.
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

// UpdateHostFile keeping a version of what the set held (unless told to skip it), settled
// afterwards; `report` tells what became of the version.
int UpdateKeepingVersion(const std::string& hostPath, MissingFile missing,
    const FilePatchPlan& plan, Versioning versioning = Versioning::Keep,
    VersionReport* report = nullptr);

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
int RestoreSetVersion(const std::string& hostPath, const SetVersion& version,
    Versioning versioning = Versioning::Keep, VersionReport* report = nullptr);

} // namespace kivrel
