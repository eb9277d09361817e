#include "history/tile_history.h"

#include <algorithm>
#include <utility>

namespace kivrel {

namespace {

    // The heap a block of `size` bytes takes, so that the budget counts what the history really
    // holds and not only what it asked for: glibc's allocator on 64-bit machines adds an 8-byte
    // header, rounds up to 16 bytes and hands out no less than 32.
    size_t AllocationBytes(size_t size) { return std::max<size_t>(32, (size + 8 + 15) / 16 * 16); }

    // A string's characters live on the heap only beyond the room inside the string itself.
    // Counted by length rather than capacity, so that a history rebuilt from its journal counts
    // the same and keeps the same steps.
    size_t StringBytes(const std::string& text)
    {
        return text.size() > std::string().capacity() ? AllocationBytes(text.size() + 1) : 0;
    }

    size_t ChangeBytes(int width, int height) { return (size_t(width) * size_t(height) + 1) / 2; }
    // Two bytes of place and half a byte of change for each pixel.
    size_t ListedChangeBytes(size_t pixels) { return 2 * pixels + (pixels + 1) / 2; }

} // namespace

TileRect ChangedRect(const TilePixels& before, const TilePixels& after)
{
    int left = kHistoryTileSide, right = -1, top = kHistoryTileSide, bottom = -1;
    for (int y = 0; y < kHistoryTileSide; ++y) {
        const uint8_t* b = before.data() + y * kHistoryTileSide;
        const uint8_t* a = after.data() + y * kHistoryTileSide;
        for (int x = 0; x < kHistoryTileSide; ++x) {
            if (((b[x] ^ a[x]) & 0x0F) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

TileHistory::TileHistory(size_t limit)
    : memoryLimit(limit)
{
    Reset(TilePixels {}, TileContext {}, false);
}

TileHistory::TileHistory(TileHistory&&) noexcept = default;
TileHistory& TileHistory::operator=(TileHistory&&) noexcept = default;
TileHistory::~TileHistory() = default;

void TileHistory::Reset(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    for (size_t i = 0; i < current.size(); ++i)
        current[i] = tile[i] & 0x0F;
    steps.clear();
    applied = 0;
    dropped = 0;
    base = std::make_unique<Segment>(Segment { context, unsaved ? -1 : 0 });
    currentSegment = base.get();
    memoryUsed = 0;
}

const TileContext& TileHistory::Context() const { return currentSegment->context; }

bool TileHistory::Unsaved() const { return currentSegment->savedAt != Position(); }

TileHistory::Step TileHistory::ChangeTo(const TilePixels& after, const TileRect& rect)
{
    Step step;
    step.left = uint8_t(rect.left);
    step.top = uint8_t(rect.top);
    step.width = uint8_t(rect.width);
    step.height = uint8_t(rect.height);
    // Pixels outside the rectangle are the same, so the whole tile can be counted.
    size_t changed = 0;
    for (size_t i = 0; i < current.size(); ++i)
        changed += ((current[i] ^ after[i]) & 0x0F) != 0;
    // Whichever form is smaller: few pixels spread over a large rectangle are listed.
    if (ListedChangeBytes(changed) < ChangeBytes(rect.width, rect.height))
        step.listed = uint16_t(changed);
    // Callers pass a rectangle with at least one changed pixel; an empty one keeps no change.
    const size_t size = ChangeSize(step);
    if (size == 0)
        return step;
    step.change = std::make_unique<uint8_t[]>(size);
    uint8_t* const pixels = step.change.get() + 2 * size_t(step.listed);
    size_t n = 0;
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        for (int x = rect.left; x < rect.left + rect.width; ++x) {
            const size_t i = size_t(y) * kHistoryTileSide + size_t(x);
            const uint8_t change = (current[i] ^ after[i]) & 0x0F;
            if (step.listed != 0 && change == 0)
                continue;
            if (step.listed != 0) {
                step.change[2 * n] = uint8_t(i);
                step.change[2 * n + 1] = uint8_t(i >> 8);
            }
            pixels[n / 2] |= (n % 2 == 0) ? uint8_t(change << 4) : change;
            current[i] = after[i] & 0x0F;
            ++n;
        }
    }
    return step;
}

bool TileHistory::Record(const TilePixels& after)
{
    const TileRect rect = ChangedRect(current, after);
    if (rect.Empty())
        return false;
    DropRedoSteps();
    Push(ChangeTo(after, rect));
    return true;
}

void TileHistory::RecordLoad(const TilePixels& tile, const TileContext& context, bool unsaved)
{
    DropRedoSteps();
    const TileRect rect = ChangedRect(current, tile);
    Step step = rect.Empty() ? Step {} : ChangeTo(tile, rect);
    step.loaded = std::make_unique<Segment>(Segment { context, unsaved ? -1 : Position() + 1 });
    currentSegment = step.loaded.get();
    Push(std::move(step));
}

void TileHistory::MarkSaved() { currentSegment->savedAt = Position(); }

void TileHistory::SetContext(const TileContext& context)
{
    // The context of a load step counts toward the budget; the base context does not.
    const bool counted = currentSegment != base.get();
    if (counted)
        memoryUsed -= SegmentBytes(*currentSegment);
    currentSegment->context = context;
    if (counted)
        memoryUsed += SegmentBytes(*currentSegment);
}

void TileHistory::MarkSaved(const TileContext& context)
{
    SetContext(context);
    MarkSaved();
    TrimToBudget();
}

void TileHistory::Relocate(const TileContext& context, bool saveKept)
{
    SetContext(context);
    if (!saveKept)
        currentSegment->savedAt = -1;
    TrimToBudget();
}

bool TileHistory::ForgetSaves(
    const std::function<bool(const TileContext&, const TilePixels&)>& held)
{
    TilePixels tile = current;
    for (size_t i = applied; i > 0; --i)
        ApplyChange(steps[i - 1], tile);
    bool forgotten = false;
    auto check = [&](Segment& segment, long long position) {
        if (segment.savedAt == position && !held(segment.context, tile)) {
            segment.savedAt = -1;
            forgotten = true;
        }
    };
    Segment* segment = base.get();
    long long position = dropped;
    check(*segment, position);
    for (const Step& step : steps) {
        ApplyChange(step, tile);
        ++position;
        if (step.loaded)
            segment = step.loaded.get();
        check(*segment, position);
    }
    return forgotten;
}

bool TileHistory::Undo()
{
    if (applied == 0)
        return false;
    const Step& step = steps[applied - 1];
    ApplyChange(step);
    --applied;
    if (step.loaded)
        currentSegment = SegmentBefore(applied);
    return true;
}

bool TileHistory::Redo()
{
    if (applied == steps.size())
        return false;
    const Step& step = steps[applied];
    ApplyChange(step);
    ++applied;
    if (step.loaded)
        currentSegment = step.loaded.get();
    return true;
}

void TileHistory::ForEachPosition(const std::function<void(const HistoryPosition&)>& visit) const
{
    TilePixels tile = current;
    for (size_t i = applied; i > 0; --i)
        ApplyChange(steps[i - 1], tile);
    const Segment* segment = base.get();
    long long position = dropped;
    visit({ tile, segment->context, segment->savedAt == position, false });
    for (const Step& step : steps) {
        ApplyChange(step, tile);
        ++position;
        if (step.loaded)
            segment = step.loaded.get();
        visit({ tile, segment->context, segment->savedAt == position, bool(step.loaded) });
    }
}

size_t TileHistory::ChangeSize(const Step& step)
{
    return step.listed != 0 ? ListedChangeBytes(step.listed) : ChangeBytes(step.width, step.height);
}

void TileHistory::ApplyChange(const Step& step, TilePixels& tile)
{
    if (step.listed != 0) {
        const uint8_t* pixels = step.change.get() + 2 * size_t(step.listed);
        for (size_t n = 0; n < step.listed; ++n) {
            const size_t i = size_t(step.change[2 * n]) | size_t(step.change[2 * n + 1]) << 8;
            tile[i] ^= (n % 2 == 0) ? uint8_t(pixels[n / 2] >> 4) : uint8_t(pixels[n / 2] & 0x0F);
        }
        return;
    }
    size_t n = 0;
    for (int y = step.top; y < step.top + step.height; ++y) {
        uint8_t* row = tile.data() + y * kHistoryTileSide;
        for (int x = step.left; x < step.left + step.width; ++x, ++n) {
            const uint8_t packed = step.change[n / 2];
            row[x] ^= (n % 2 == 0) ? uint8_t(packed >> 4) : uint8_t(packed & 0x0F);
        }
    }
}

size_t TileHistory::SegmentBytes(const Segment& segment)
{
    return AllocationBytes(sizeof(Segment)) + StringBytes(segment.context.setName)
        + StringBytes(segment.context.setPath);
}

size_t TileHistory::StepBytes(const Step& step)
{
    size_t bytes = sizeof(Step);
    if (step.change)
        bytes += AllocationBytes(ChangeSize(step));
    if (step.loaded)
        bytes += SegmentBytes(*step.loaded);
    return bytes;
}

void TileHistory::Push(Step step)
{
    memoryUsed += StepBytes(step);
    steps.push_back(std::move(step));
    ++applied;
    TrimToBudget();
}

void TileHistory::TrimToBudget()
{
    // The oldest steps go first; only when none lies behind (a longer name given to the oldest
    // tile) do the farthest steps ahead. The last step always stays, whatever it costs. Kept
    // within the budget at every moment, a history replayed from its steps alone keeps them all.
    while (memoryUsed > memoryLimit && steps.size() > 1) {
        if (applied > 0)
            DropOldestStep();
        else
            DropNewestStep();
    }
}

void TileHistory::DropRedoSteps()
{
    while (steps.size() > applied)
        DropNewestStep();
}

void TileHistory::DropNewestStep()
{
    memoryUsed -= StepBytes(steps.back());
    steps.pop_back();
    // A save at a position just dropped names a tile that no longer lies ahead.
    if (currentSegment->savedAt > dropped + (long long)steps.size())
        currentSegment->savedAt = -1;
}

void TileHistory::DropOldestStep()
{
    Step& oldest = steps.front();
    memoryUsed -= StepBytes(oldest);
    // After a load, the loaded tile's context is the one in force at the oldest position.
    if (oldest.loaded)
        base = std::move(oldest.loaded);
    steps.pop_front();
    ++dropped;
    --applied;
}

TileHistory::Segment* TileHistory::SegmentBefore(size_t index)
{
    for (size_t i = index; i > 0; --i) {
        if (steps[i - 1].loaded)
            return steps[i - 1].loaded.get();
    }
    return base.get();
}

} // namespace kivrel
