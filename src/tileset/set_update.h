// Writing into tile set files. Every change the editor and kivrel-til make to a set goes
// through here: the new content is built in a temporary file beside the set, flushed and
// renamed over it under an advisory lock, so a set is never left half written, two writers never
// lose each other's tiles, and on any failure the set is byte for byte as it was.
//
// Paths are host paths. Every function answers kDosOk or a DOS error code (platform/dos_codes.h;
// see UpdateHostFile in platform/hostfs.h): kFileNotFound or kPathNotFound for a missing set or
// folder, kAccessDenied for a read-only set or folder or something that is not a regular file,
// kDiskWriteError for a full disk, kInvalidFunction for a position outside 1..42. Each write keeps
// a version of what it replaces first (set_versions.h); a version that cannot be kept stops the
// write with its own code, told apart by the outcome's `version.failure`, unless the caller
// asks to skip it.
#pragma once

#include "tileset/set_versions.h"
#include "tileset/tilerecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kivrel {

// One record to put at tile position 1..42.
struct RecordWrite {
    int position;
    TileRecord record;
};

enum class NameField {
    Keep, // a record written at position 1 leaves the set's name field as it is, when it holds
          // a name (see ExtractAuthorName); a field without one holds the tile's own pixels
    Overwrite, // the whole record is written, name field included
};

enum class MissingSet {
    Refuse, // a missing set is an error (kFileNotFound)
    Create, // a missing set is made from the records alone
};

// What a write found. `created`, `nameKept` and `now` tell of a successful write; `version`
// tells of every write what became of the version of what it replaced (set_versions.h).
struct SetWriteOutcome {
    bool created = false; // the set did not exist and was made
    bool nameKept = false; // position 1 was written and its name field left as it was
    // What the set holds now: what it held under the lock with this write laid over it, so that
    // a change another program made since the set was shown shows too.
    TileSetContents now;
    VersionReport version;
};

// Writes the records at their positions. Positions past the end extend the set; the records
// between hold zero bytes. With NameField::Keep the name field is kept only when the set holds
// at least one whole record and its first bytes read as a name: otherwise the record is written
// whole.
DosResult WriteSetRecords(const std::string& hostPath, std::span<const RecordWrite> writes,
    NameField name, MissingSet missing, SetWriteOutcome* outcome = nullptr,
    Versioning versioning = Versioning::Keep);

// Exchanges the records at positions `first` and `second` (1..42) as the set holds them under
// its lock, so that a change another program made since the set was shown is kept. A position
// past the set's end holds the picture of an empty grid cell (black inside a brown outline),
// which the exchange writes there, extending the set. A name in the name field stays with the
// set: tile 1 moves away with zero bytes in its place. `written` receives the records as the
// set now holds them at first and at second.
DosResult SwapSetRecords(const std::string& hostPath, int first, int second,
    std::array<TileRecord, 2>& written, SetWriteOutcome* outcome = nullptr,
    Versioning versioning = Versioning::Keep);

// Writes EncodeAuthorName(name) into the first 21 bytes; nothing else changes. A set shorter
// than one record has no name field and gives 100.
DosResult WriteSetAuthorName(const std::string& hostPath, const std::string& name,
    SetWriteOutcome* outcome = nullptr, Versioning versioning = Versioning::Keep);

// Makes the set hold exactly `bytes`, whatever it held, as a restored version does: a set
// carried by a picture put back whole, its trailing bytes included.
DosResult WriteSetBytes(const std::string& hostPath, const std::vector<uint8_t>& bytes,
    MissingSet missing, SetWriteOutcome* outcome = nullptr,
    Versioning versioning = Versioning::Keep);

// The set as it is once the lock is held, for changes that depend on what it holds.
struct LockedSet {
    bool existed = false; // false when the set is being created
    TileSetContents contents; // its first 33600 bytes as ParseTileSet reads them
};

// Chooses the records to write from the locked set: kDosOk, or a DOS code that abandons the update
// with nothing changed (80 for a set that should not exist yet).
using SetRecordPlan
    = std::function<DosResult(const LockedSet& set, std::vector<RecordWrite>& writes)>;

// WriteSetRecords with the records chosen under the lock, so that no other writer's change
// made between reading the set and writing it is lost.
DosResult UpdateSetRecords(const std::string& hostPath, NameField name, MissingSet missing,
    const SetRecordPlan& plan, SetWriteOutcome* outcome = nullptr,
    Versioning versioning = Versioning::Keep);

enum class SetRemoval {
    ToTrash, // into the desktop's trash (platform/hostfs/trash.h)
    ForGood,
};

// Deletes the set under its lock, once what it holds is kept as a version, so that its last
// state is never only in the trash, or nowhere: a set deleted by mistake comes back with
// kivrel-til restore. Answers as MoveToTrash and EraseHostFile do, or the version's failure.
DosResult DeleteSet(const std::string& hostPath, SetRemoval how,
    Versioning versioning = Versioning::Keep, VersionReport* report = nullptr);

} // namespace kivrel
