// The journal that lets the edited tile and its history outlive a crash: the bytes of an
// append-only file, and their replay into a history.
//
// Layout (integers little-endian):
//   header   8 bytes "KIVRELHJ", u16 version (1), u16 zero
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
// A context is u8 unsaved (0 or 1), u16 position, u16 length and bytes of the set's name, u16
// length and bytes of its full name. Names longer than 65535 bytes keep their first 65535.
//
// Records are only ever appended, so a crash can leave at most a torn last record. Replay reads
// records up to the first one that is cut short, fails its checksum or does not fit the history
// rebuilt so far (a step before any snapshot, an undo with nothing to undo, a step that changes
// nothing), and keeps everything before it.
#pragma once

#include "history/tile_history.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivrel {

constexpr uint16_t kJournalVersion = 1;
constexpr size_t kJournalHeaderBytes = 12;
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
};

// CRC-32 as zlib and PNG compute it; `crc` carries a running value across pieces.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// Each Append... adds one complete part of a journal to `out`, ready to be written after what
// is already in the file.
void AppendJournalHeader(std::vector<uint8_t>& out);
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

// The whole of a history as records after a header: a snapshot of its oldest position, each
// step (loads and saves included), then undos back to where it stands. Replayed, it gives a
// history that shows the same at every position; a journal that has grown long can be written
// anew this way.
void AppendHistoryRecords(std::vector<uint8_t>& out, const TileHistory& history);

enum class JournalStatus {
    Empty, // no bytes at all
    Complete, // a good header and only good records
    DamagedTail, // a good header, then records up to goodBytes, then damage
    Damaged, // no good header: nothing can be used
};

struct JournalReplay {
    JournalStatus status = JournalStatus::Empty;
    size_t goodBytes = 0; // the header and the records replayed; the file can be cut here
    size_t records = 0; // records replayed
    bool hasTile = false; // a snapshot was replayed, so history holds a tile to offer
    TileHistory history;
};

// Rebuilds the history from a journal's bytes. Any bytes at all give an answer; none crash.
JournalReplay ReplayJournal(
    const uint8_t* data, size_t size, size_t memoryLimit = kDefaultHistoryBytes);

} // namespace kivrel
