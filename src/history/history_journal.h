// The journal that lets the edited tile and its history outlive a crash: the bytes of an
// append-only file, and their replay into a history.
//
// Layout (integers little-endian):
//   header   8 bytes "KIVRELHJ", u16 format version (2), u16 length of the writer's name, then
//            the name, e.g. "Kivrel 2.1". Format 1 wrote no name (length 0). Every later format
//            keeps these first bytes as they are, so that any reader can say which program wrote
//            a journal it cannot read.
//   records  u32 payload length, u8 kind, payload, u32 CRC-32 of the length, kind and payload
// Record payloads:
//   Snapshot  context, then the tile: 800 bytes, two pixels a byte, the left one in the high
//             nibble, rows top first. Replay starts the history over at this tile.
//   Step      u8 left, top, width, height of the changed rectangle, then its pixels after the
//             change, packed the same way (a lone last pixel in a high nibble, the low one zero)
//   Load      context, then the tile, as Snapshot, but recorded as a step of the history
//   Undo, Redo  no payload
//   Saved     context: the tile now matches the set it names
//   Relocate  context: the tile now belongs to the set and position it names, unchanged; its
//             unsaved byte 1 means the set no longer holds it anywhere (no position is saved)
//   Stroke    (format 2) as Step, for a freehand stroke still being drawn: the pixels it changed
//             since its last Stroke record (or since the tile of the last step). It is no step
//             yet; the record of any other kind that follows ends it, and the stroke's own Step
//             at its release holds the whole of it. A journal that ends in a stroke ends with the
//             stroke so far as its newest step.
// A context is u8 unsaved (0 or 1), u16 position, u16 length and bytes of the set's name, u16
// length and bytes of its full name. Names longer than 65535 bytes keep their first 65535.
//
// Records are only ever appended, so a crash can leave at most a torn last record. Replay reads
// records up to the first one that is cut short, fails its checksum or does not fit the history
// rebuilt so far (a step before any snapshot, an undo with nothing to undo, a step that changes
// nothing), and keeps everything before it. It tells a torn tail, which a write cut short
// leaves, from damage inside the journal, after which whole records still follow.
#pragma once

#include "history/tile_history.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// The format written; the replay reads this one and every one before it.
constexpr uint16_t kJournalVersion = 2;
// The header's fixed part, before the writer's name.
constexpr size_t kJournalHeaderBytes = 12;
// Longer writer names are cut to this when written.
constexpr size_t kMaxJournalWriterBytes = 64;
// Length, kind and checksum around each payload.
constexpr size_t kJournalFrameBytes = 9;
// No payload comes near this; a larger length can only be damage.
constexpr uint32_t kMaxJournalPayload = 1 << 18;

enum class JournalRecordKind : uint8_t {
    Snapshot = 1,
    Step = 2,
    Load = 3,
    Undo = 4,
    Redo = 5,
    Saved = 6,
    Relocate = 7,
    Stroke = 8,
};

// CRC-32 as zlib and PNG compute it; `crc` carries a running value across pieces.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// Each Append... adds one complete part of a journal to `out`, ready to be written after what
// is already in the file.
// `writer` names the program writing the journal, for a reader that cannot read it.
void AppendJournalHeader(std::vector<uint8_t>& out, const std::string& writer);
void AppendSnapshotRecord(
    std::vector<uint8_t>& out, const TilePixels& tile, const TileContext& context, bool unsaved);
// False, and nothing appended, when no pixel changed: such a change is no step of the history.
bool AppendStepRecord(std::vector<uint8_t>& out, const TilePixels& before, const TilePixels& after);
void AppendLoadRecord(
    std::vector<uint8_t>& out, const TilePixels& tile, const TileContext& context, bool unsaved);
void AppendUndoRecord(std::vector<uint8_t>& out);
void AppendRedoRecord(std::vector<uint8_t>& out);
void AppendSavedRecord(std::vector<uint8_t>& out, const TileContext& context);
void AppendRelocateRecord(std::vector<uint8_t>& out, const TileContext& context, bool saveKept);
// The open stroke went from `before` (the tile its last Stroke record left, or the history's
// tile) to `after`. False, and nothing appended, when no pixel changed.
bool AppendStrokeRecord(
    std::vector<uint8_t>& out, const TilePixels& before, const TilePixels& after);

// The whole of a history as records after a header: a snapshot of its oldest position, each
// step (loads and saves included), then undos back to where it stands. Replayed, it gives a
// history that shows the same at every position; a journal that has grown long can be written
// anew this way.
void AppendHistoryRecords(std::vector<uint8_t>& out, const TileHistory& history);

enum class JournalStatus {
    Empty, // no bytes at all
    Complete, // a good header and only good records
    // A good header, records up to goodBytes, then bytes that hold no whole record: what a write
    // cut short by a crash leaves. Nothing after goodBytes was ever a whole record.
    TornTail,
    // A good header, records up to goodBytes, then damage with whole records after it: work
    // after goodBytes is in the file but cannot be replayed.
    DamagedInside,
    Damaged, // no good header: nothing can be used
    OtherVersion, // the header of a format this replay does not know; version and writer say whose
};

struct JournalReplay {
    JournalStatus status = JournalStatus::Empty;
    uint16_t version = 0; // the format the header names; 0 without a header
    std::string writer; // the program the header names, printable ASCII only; may be empty
    size_t goodBytes = 0; // the header and the records replayed; the file can be cut here
    size_t records = 0; // records replayed
    bool hasTile = false; // a snapshot was replayed, so history holds a tile to offer
    // The journal ended in a stroke still being drawn, now the history's newest step.
    bool strokeEnded = false;
    // What a journal carried on from goodBytes appends before anything else, so that the file
    // says what the history holds: the Step record of an ended stroke, else nothing.
    std::vector<uint8_t> carryOn;
    TileHistory history;
};

// Rebuilds the history from a journal's bytes. Any bytes at all give an answer; none crash.
JournalReplay ReplayJournal(
    const uint8_t* data, size_t size, size_t memoryLimit = kDefaultHistoryBytes);

} // namespace kivrel
