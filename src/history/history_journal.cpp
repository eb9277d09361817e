#include "history/history_journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace kivrel {

namespace {

    constexpr std::array<uint8_t, 8> kMagic { 'K', 'I', 'V', 'R', 'E', 'L', 'H', 'J' };
    constexpr size_t kMaxNameBytes = 0xFFFF;

    constexpr std::array<uint32_t, 256> MakeCrcTable()
    {
        std::array<uint32_t, 256> table {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }
    constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

    void PutU16(std::vector<uint8_t>& out, uint32_t value)
    {
        out.push_back(uint8_t(value));
        out.push_back(uint8_t(value >> 8));
    }

    void PutU32(std::vector<uint8_t>& out, uint32_t value)
    {
        PutU16(out, value & 0xFFFF);
        PutU16(out, value >> 16);
    }

    uint32_t GetU16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
    uint32_t GetU32(const uint8_t* p) { return GetU16(p) | GetU16(p + 2) << 16; }

    // Starts a record; the payload follows, then FinishRecord adds its length and checksum.
    size_t BeginRecord(std::vector<uint8_t>& out, JournalRecordKind kind)
    {
        const size_t start = out.size();
        PutU32(out, 0);
        out.push_back(uint8_t(kind));
        return start;
    }

    void FinishRecord(std::vector<uint8_t>& out, size_t start)
    {
        const uint32_t length = uint32_t(out.size() - start - 5);
        for (int k = 0; k < 4; ++k)
            out[start + size_t(k)] = uint8_t(length >> (8 * k));
        PutU32(out, Crc32(out.data() + start, out.size() - start));
    }

    void PutName(std::vector<uint8_t>& out, const std::string& name)
    {
        const size_t length = std::min(name.size(), kMaxNameBytes);
        PutU16(out, uint32_t(length));
        out.insert(out.end(), name.begin(), name.begin() + long(length));
    }

    void PutContext(std::vector<uint8_t>& out, const TileContext& context, bool unsaved)
    {
        out.push_back(unsaved ? 1 : 0);
        PutU16(out, uint32_t(context.position));
        PutName(out, context.setName);
        PutName(out, context.setPath);
    }

    // Pixels of the rectangle, row by row, two to a byte.
    void PutPixels(std::vector<uint8_t>& out, const TilePixels& tile, const TileRect& rect)
    {
        size_t n = 0;
        for (int y = rect.top; y < rect.top + rect.height; ++y) {
            for (int x = rect.left; x < rect.left + rect.width; ++x, ++n) {
                const uint8_t pixel = tile[size_t(y) * kHistoryTileSide + size_t(x)] & 0x0F;
                if (n % 2 == 0)
                    out.push_back(uint8_t(pixel << 4));
                else
                    out.back() |= pixel;
            }
        }
    }

    constexpr TileRect kWholeTile { 0, 0, kHistoryTileSide, kHistoryTileSide };

    // A Step or Stroke record: the rectangle round the changed pixels, and its pixels after.
    bool AppendChangeRecord(std::vector<uint8_t>& out, JournalRecordKind kind,
        const TilePixels& before, const TilePixels& after)
    {
        const TileRect rect = ChangedRect(before, after);
        if (rect.Empty())
            return false;
        const size_t start = BeginRecord(out, kind);
        for (int value : { rect.left, rect.top, rect.width, rect.height })
            out.push_back(uint8_t(value));
        PutPixels(out, after, rect);
        FinishRecord(out, start);
        return true;
    }

    // Reads a payload front to back; any read past its end leaves it failed.
    class PayloadReader {
    public:
        PayloadReader(const uint8_t* payload, size_t length)
            : data(payload)
            , size(length)
        {
        }
        bool Ok() const { return ok; }
        bool AtEnd() const { return ok && pos == size; }

        const uint8_t* Take(size_t count)
        {
            if (!ok || size - pos < count) {
                ok = false;
                return nullptr;
            }
            pos += count;
            return data + pos - count;
        }
        uint32_t U8()
        {
            const uint8_t* p = Take(1);
            return p ? p[0] : 0;
        }
        uint32_t U16()
        {
            const uint8_t* p = Take(2);
            return p ? GetU16(p) : 0;
        }
        std::string Name()
        {
            const uint32_t length = U16();
            const uint8_t* p = Take(length);
            return p ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
        }
        bool Context(TileContext& context, bool& unsaved)
        {
            const uint32_t mark = U8();
            context.position = int(U16());
            context.setName = Name();
            context.setPath = Name();
            unsaved = mark == 1;
            return ok && mark <= 1;
        }
        // A changed rectangle and its pixels after the change, put into `tile`; false unless the
        // rectangle lies on the tile and the payload ends with its pixels.
        bool Change(TilePixels& tile)
        {
            TileRect rect;
            rect.left = int(U8());
            rect.top = int(U8());
            rect.width = int(U8());
            rect.height = int(U8());
            if (!ok || rect.Empty() || rect.left + rect.width > kHistoryTileSide
                || rect.top + rect.height > kHistoryTileSide)
                return false;
            return Pixels(tile, rect) && AtEnd();
        }
        // Fills the rectangle of `tile` from packed pixels; the padding nibble must be zero.
        bool Pixels(TilePixels& tile, const TileRect& rect)
        {
            const size_t count = size_t(rect.width) * size_t(rect.height);
            const uint8_t* p = Take((count + 1) / 2);
            if (!p || (count % 2 == 1 && (p[count / 2] & 0x0F) != 0))
                return false;
            size_t n = 0;
            for (int y = rect.top; y < rect.top + rect.height; ++y) {
                for (int x = rect.left; x < rect.left + rect.width; ++x, ++n) {
                    const uint8_t packed = p[n / 2];
                    tile[size_t(y) * kHistoryTileSide + size_t(x)]
                        = (n % 2 == 0) ? uint8_t(packed >> 4) : uint8_t(packed & 0x0F);
                }
            }
            return true;
        }

    private:
        const uint8_t* data;
        size_t size;
        size_t pos = 0;
        bool ok = true;
    };

    // The history being rebuilt, with the stroke still being drawn at the point reached.
    struct Rebuild {
        JournalReplay& replay;
        std::optional<TilePixels> stroke;
    };

    // Applies one record to the history being rebuilt; false when it does not fit there.
    bool ApplyRecord(Rebuild& rebuild, JournalRecordKind kind, PayloadReader in)
    {
        JournalReplay& replay = rebuild.replay;
        TileHistory& history = replay.history;
        TileContext context;
        bool unsaved = false;
        TilePixels tile {};
        if (kind == JournalRecordKind::Stroke) {
            if (!replay.hasTile)
                return false;
            tile = rebuild.stroke.value_or(history.Tile());
            const TilePixels before = tile;
            if (!in.Change(tile) || tile == before)
                return false;
            rebuild.stroke = tile;
            return true;
        }
        // Whatever comes after a stroke's records ends it; its own step, if any, holds it whole.
        rebuild.stroke.reset();
        switch (kind) {
        case JournalRecordKind::Snapshot:
        case JournalRecordKind::Load:
            if (!in.Context(context, unsaved) || !in.Pixels(tile, kWholeTile) || !in.AtEnd())
                return false;
            if (kind == JournalRecordKind::Snapshot) {
                history.Reset(tile, context, unsaved);
                replay.hasTile = true;
                return true;
            }
            if (!replay.hasTile)
                return false;
            history.RecordLoad(tile, context, unsaved);
            return true;
        case JournalRecordKind::Step:
            if (!replay.hasTile)
                return false;
            tile = history.Tile();
            return in.Change(tile) && history.Record(tile);
        case JournalRecordKind::Undo:
            return replay.hasTile && in.AtEnd() && history.Undo();
        case JournalRecordKind::Redo:
            return replay.hasTile && in.AtEnd() && history.Redo();
        case JournalRecordKind::Saved:
            if (!replay.hasTile || !in.Context(context, unsaved) || unsaved || !in.AtEnd())
                return false;
            history.MarkSaved(context);
            return true;
        case JournalRecordKind::Relocate:
            if (!replay.hasTile || !in.Context(context, unsaved) || !in.AtEnd())
                return false;
            history.Relocate(context, !unsaved);
            return true;
        case JournalRecordKind::Stroke:
            break;
        }
        return false;
    }

    // The record at `at` is whole: its length fits the bytes left, and its checksum is right.
    bool WholeRecordAt(const uint8_t* data, size_t size, size_t at)
    {
        if (size - at < kJournalFrameBytes)
            return false;
        const uint32_t length = GetU32(data + at);
        if (length > kMaxJournalPayload || size - at - kJournalFrameBytes < length)
            return false;
        return Crc32(data + at, 5 + size_t(length)) == GetU32(data + at + 5 + length);
    }

    // Whether any whole record of a known kind starts after the damage at `from`. A write cut
    // short leaves none, so finding one means the damage lies inside the journal. The checksums
    // tried are bounded; should the bound be reached, the damage counts as inside, the side
    // that keeps the file and says so.
    bool WholeRecordAfter(const uint8_t* data, size_t size, size_t from)
    {
        uint64_t budget = 8 * uint64_t(size - from) + (uint64_t(1) << 16);
        for (size_t at = from + 1; at + kJournalFrameBytes <= size; ++at) {
            const uint8_t kind = data[at + 4];
            const uint32_t length = GetU32(data + at);
            if (kind < uint8_t(JournalRecordKind::Snapshot)
                || kind > uint8_t(JournalRecordKind::Stroke) || length > kMaxJournalPayload
                || size - at - kJournalFrameBytes < length)
                continue;
            if (budget < length)
                return true;
            budget -= length;
            if (WholeRecordAt(data, size, at))
                return true;
        }
        return false;
    }

    // The header: its format version and writer's name, and where the records start. False
    // when the bytes are no journal's header at all.
    bool ReadHeader(const uint8_t* data, size_t size, JournalReplay& replay, size_t& recordsAt)
    {
        if (size < kJournalHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), data))
            return false;
        replay.version = uint16_t(GetU16(data + 8));
        const size_t nameLength = GetU16(data + 10);
        if (replay.version == 0 || size - kJournalHeaderBytes < nameLength)
            return false;
        for (size_t i = 0; i < nameLength; ++i) {
            const char c = char(data[kJournalHeaderBytes + i]);
            if (c >= ' ' && c <= '~')
                replay.writer.push_back(c);
        }
        recordsAt = kJournalHeaderBytes + nameLength;
        // The first format wrote no name.
        return replay.version != 1 || nameLength == 0;
    }

} // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc)
{
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void AppendJournalHeader(std::vector<uint8_t>& out, const std::string& writer)
{
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    PutU16(out, kJournalVersion);
    const size_t length = std::min(writer.size(), kMaxJournalWriterBytes);
    PutU16(out, uint32_t(length));
    out.insert(out.end(), writer.begin(), writer.begin() + long(length));
}

void AppendSnapshotRecord(
    std::vector<uint8_t>& out, const TilePixels& tile, const TileContext& context, bool unsaved)
{
    const size_t start = BeginRecord(out, JournalRecordKind::Snapshot);
    PutContext(out, context, unsaved);
    PutPixels(out, tile, kWholeTile);
    FinishRecord(out, start);
}

bool AppendStepRecord(std::vector<uint8_t>& out, const TilePixels& before, const TilePixels& after)
{
    return AppendChangeRecord(out, JournalRecordKind::Step, before, after);
}

bool AppendStrokeRecord(
    std::vector<uint8_t>& out, const TilePixels& before, const TilePixels& after)
{
    return AppendChangeRecord(out, JournalRecordKind::Stroke, before, after);
}

void AppendLoadRecord(
    std::vector<uint8_t>& out, const TilePixels& tile, const TileContext& context, bool unsaved)
{
    const size_t start = BeginRecord(out, JournalRecordKind::Load);
    PutContext(out, context, unsaved);
    PutPixels(out, tile, kWholeTile);
    FinishRecord(out, start);
}

void AppendUndoRecord(std::vector<uint8_t>& out)
{
    FinishRecord(out, BeginRecord(out, JournalRecordKind::Undo));
}

void AppendRedoRecord(std::vector<uint8_t>& out)
{
    FinishRecord(out, BeginRecord(out, JournalRecordKind::Redo));
}

void AppendSavedRecord(std::vector<uint8_t>& out, const TileContext& context)
{
    const size_t start = BeginRecord(out, JournalRecordKind::Saved);
    PutContext(out, context, false);
    FinishRecord(out, start);
}

void AppendRelocateRecord(std::vector<uint8_t>& out, const TileContext& context, bool saveKept)
{
    const size_t start = BeginRecord(out, JournalRecordKind::Relocate);
    PutContext(out, context, !saveKept);
    FinishRecord(out, start);
}

void AppendHistoryRecords(std::vector<uint8_t>& out, const TileHistory& history)
{
    const TilePixels* previous = nullptr;
    TilePixels before;
    history.ForEachPosition([&](const HistoryPosition& at) {
        if (previous == nullptr)
            AppendSnapshotRecord(out, at.tile, at.context, !at.saved);
        else if (at.loaded)
            AppendLoadRecord(out, at.tile, at.context, !at.saved);
        else
            AppendStepRecord(out, before, at.tile);
        if (previous != nullptr && !at.loaded && at.saved)
            AppendSavedRecord(out, at.context);
        before = at.tile;
        previous = &before;
    });
    for (size_t i = history.RedoCount(); i > 0; --i)
        AppendUndoRecord(out);
}

JournalReplay ReplayJournal(const uint8_t* data, size_t size, size_t memoryLimit)
{
    JournalReplay replay;
    replay.history = TileHistory(memoryLimit);
    if (size == 0)
        return replay;
    size_t pos = 0;
    if (!ReadHeader(data, size, replay, pos)) {
        replay.status = JournalStatus::Damaged;
        replay.version = 0;
        replay.writer.clear();
        return replay;
    }
    if (replay.version > kJournalVersion) {
        replay.status = JournalStatus::OtherVersion;
        return replay;
    }
    Rebuild rebuild { replay, std::nullopt };
    bool whole = false; // the record replay stopped at was whole, yet did not fit
    while (size - pos >= kJournalFrameBytes) {
        const uint8_t* record = data + pos;
        whole = WholeRecordAt(data, size, pos);
        if (!whole)
            break;
        const uint32_t length = GetU32(record);
        if (!ApplyRecord(rebuild, JournalRecordKind(record[4]), PayloadReader(record + 5, length)))
            break;
        pos += kJournalFrameBytes + length;
        ++replay.records;
        whole = false;
    }
    replay.goodBytes = pos;
    if (pos == size)
        replay.status = JournalStatus::Complete;
    else if (whole || WholeRecordAfter(data, size, pos))
        replay.status = JournalStatus::DamagedInside;
    else
        replay.status = JournalStatus::TornTail;
    // A stroke the journal ends in is the newest step of the work it holds.
    if (rebuild.stroke) {
        const TilePixels before = replay.history.Tile();
        if (replay.history.Record(*rebuild.stroke)) {
            replay.strokeEnded = true;
            AppendStepRecord(replay.carryOn, before, *rebuild.stroke);
        }
    }
    return replay;
}

} // namespace kivrel
