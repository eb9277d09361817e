// The edited tile's history: every change is a step that can be undone and redone, far beyond
// the three undo copies on the screen.
//
// The history works on 40 x 40 colour indices handed to it and holds the tile as it is now; it
// never looks at the screen. A step keeps only what changed, as the exclusive or of the pixels
// before and after, four bits to a pixel, so that the same bytes undo and redo it: either for
// the whole rectangle around the changed pixels (a fill, a shift), or, when that is smaller, for
// the changed pixels alone with their places (a line or an outline across the tile). A step that
// takes another tile for editing (a grid click, a load) also brings in that tile's context: its
// set, its position and whether it differs from what the set holds. Undoing it brings the earlier
// tile back with its own context.
//
// The unsaved mark follows the position in the history: each run of steps on one loaded tile
// remembers where its tile was last saved, so undoing past a save marks the tile unsaved again
// and redoing up to it marks it saved. A new step after an undo drops the steps that could have
// been redone.
//
// Bounds: a step costs at most about 850 bytes (a whole-tile change; a load adds its names), so
// the default budget of 16 MiB holds well over 10,000 steps. When a new step (or a longer set
// name saved) would take the history over its budget, the oldest steps are dropped until it
// fits; they can no longer be undone. Only a history standing at its oldest position drops the
// farthest steps ahead instead. The newest step is never dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kivrel {

constexpr int kHistoryTileSide = 40;
constexpr int kHistoryTilePixels = kHistoryTileSide * kHistoryTileSide;
// Colour indices 0..15, rows top first. Only the low four bits of each pixel are kept.
using TilePixels = std::array<uint8_t, kHistoryTilePixels>;

constexpr size_t kDefaultHistoryBytes = size_t(16) << 20;

// Where the edited tile comes from.
struct TileContext {
    std::string setName; // the name the user chose, e.g. "SET1.TIL"; empty for no set
    std::string setPath; // the full name it stood for when chosen
    int position = 0; // 1..42 in the set, 0 when the tile belongs to none
    bool operator==(const TileContext&) const = default;
};

// The tile rectangle holding every pixel that differs; empty (width 0) when none does.
struct TileRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool Empty() const { return width == 0 || height == 0; }
    bool operator==(const TileRect&) const = default;
};
TileRect ChangedRect(const TilePixels& before, const TilePixels& after);

// One position of the history as ForEachPosition shows it.
struct HistoryPosition {
    const TilePixels& tile; // the tile there
    const TileContext& context;
    bool saved; // the tile there is what its set holds
    bool loaded; // the step to it took another tile for editing (never at the oldest)
};

class TileHistory {
public:
    explicit TileHistory(size_t limit = kDefaultHistoryBytes);
    TileHistory(TileHistory&&) noexcept;
    TileHistory& operator=(TileHistory&&) noexcept;
    ~TileHistory();

    // Forgets every step: the history starts at this tile.
    void Reset(const TilePixels& tile, const TileContext& context, bool unsaved);

    // The edited tile became `after`. False, and no step, when no pixel changed.
    bool Record(const TilePixels& after);
    // Another tile was taken for editing: `tile` with its context and mark. Always a step, even
    // when the pixels are the same, since the context changes.
    void RecordLoad(const TilePixels& tile, const TileContext& context, bool unsaved);

    // The tile as it is now is what its set holds (it was saved, or read back).
    void MarkSaved();
    // The same, after saving into another set or position, which the tile now belongs to.
    void MarkSaved(const TileContext& context);
    // The tile as it is now belongs to another set or position with no change of its own (its
    // place swapped with another in the set, its set deleted). With `saveKept` false its set no
    // longer holds it anywhere, and no position of the run counts as saved.
    void Relocate(const TileContext& context, bool saveKept);
    // Forgets every save the sets no longer bear out: for each run of steps on one loaded tile
    // whose saved position is still kept, `held` is asked whether the run's set still holds the
    // tile of that position; where it does not, no position of the run counts as saved. Answers
    // whether any save was forgotten.
    bool ForgetSaves(const std::function<bool(const TileContext&, const TilePixels&)>& held);

    // Take back the newest step, or do again the step last taken back. False, with nothing
    // changed, past either end; the caller beeps.
    bool Undo();
    bool Redo();

    // Visits every position kept, oldest first, the steps that could be redone included; the
    // history itself does not move.
    void ForEachPosition(const std::function<void(const HistoryPosition&)>& visit) const;

    const TilePixels& Tile() const { return current; }
    const TileContext& Context() const;
    bool Unsaved() const;

    size_t UndoCount() const { return applied; }
    size_t RedoCount() const { return steps.size() - applied; }
    // Bytes held for the steps and contexts, counted the way the budget counts them.
    size_t MemoryUsed() const { return memoryUsed; }
    size_t MemoryLimit() const { return memoryLimit; }

private:
    // One loaded tile's run of steps: its context and the position (counted from the first
    // step ever made) at which it matched its set; -1 when at no position.
    struct Segment {
        TileContext context;
        long long savedAt = -1;
    };
    struct Step {
        uint8_t left = 0, top = 0, width = 0, height = 0;
        // Pixels changed, when the change lists them one by one; 0 when it covers the rectangle.
        uint16_t listed = 0;
        // The exclusive or of before and after, two pixels a byte: the rectangle's pixels row by
        // row; or, for a listed change, the places (u16 tile indices) first, then the pixels.
        std::unique_ptr<uint8_t[]> change;
        std::unique_ptr<Segment> loaded; // for a load: the tile context it brings in
    };

    // The step from the tile to `after`, which differs inside `rect`; the tile becomes `after`.
    Step ChangeTo(const TilePixels& after, const TileRect& rect);
    long long Position() const { return dropped + (long long)applied; }
    static size_t ChangeSize(const Step& step);
    static void ApplyChange(const Step& step, TilePixels& tile);
    void ApplyChange(const Step& step) { ApplyChange(step, current); }
    static size_t SegmentBytes(const Segment& segment);
    static size_t StepBytes(const Step& step);
    void Push(Step step);
    void TrimToBudget();
    void SetContext(const TileContext& context);
    void DropRedoSteps();
    void DropOldestStep();
    void DropNewestStep();
    // The context in force before step `index` (that is, after the steps before it).
    Segment* SegmentBefore(size_t index);

    TilePixels current {}; // the tile as it is now
    std::deque<Step> steps;
    size_t applied = 0; // steps[0 .. applied) are in the tile
    long long dropped = 0; // steps dropped from the front over the history's life
    std::unique_ptr<Segment> base; // the context before the oldest step kept
    Segment* currentSegment = nullptr; // the context now
    size_t memoryUsed = 0;
    size_t memoryLimit;
};

} // namespace kivrel
