#include "platform/present/pacing.h"

#include "platform/present/present_pixels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kivrel {

namespace {

    const DirtyRect kWholePage { 0, 0, kScreenWidth - 1, kScreenHeight - 1 };

    bool AnyPixelDiffers(const uint8_t* page, const uint8_t* shown, const DirtyRect& area)
    {
        const int x1 = std::max(area.x1, 0);
        const int x2 = std::min(area.x2, kScreenWidth - 1);
        const int y1 = std::max(area.y1, 0);
        const int y2 = std::min(area.y2, kScreenHeight - 1);
        if (x2 < x1 || y2 < y1)
            return false;
        const size_t width = static_cast<size_t>(x2) - static_cast<size_t>(x1) + 1;
        for (int y = y1; y <= y2; ++y) {
            const size_t offset = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x1);
            if (std::memcmp(page + offset, shown + offset, width) != 0)
                return true;
        }
        return false;
    }

} // namespace

void PageTracker::Collect()
{
    // New colours (a palette, a colour-vision view) change what every pixel looks like while
    // the page's colour indices stay as they are.
    if (const uint32_t colours = ShownColoursChanges(); colours != shownColours) {
        shownColours = colours;
        all = true;
    }
    const DirtyRect changed = TakeVisualDirty();
    if (changed.Empty())
        return;
    if (!all && !shown.empty()
        && !AnyPixelDiffers(PagePixels(GetVisualPage()), shown.data(), changed))
        return;
    pending = UniteRects(pending, changed);
}

int PageTracker::UntilDue_ms(uint64_t now_ms, bool windowWaits) const
{
    if (!Waiting() && !windowWaits)
        return -1;
    if (!presented)
        return 0;
    const uint64_t due = lastPresent_ms + kPresentInterval_ms;
    return now_ms >= due ? 0 : static_cast<int>(due - now_ms);
}

bool PageTracker::Take(uint64_t now_ms, std::vector<DirtyRect>& changes)
{
    const uint8_t* page = PagePixels(GetVisualPage());
    bool changed = false;
    if (all || shown.size() != static_cast<size_t>(kPageBytes)) {
        shown.assign(page, page + kPageBytes);
        changes.push_back(kWholePage);
        changed = true;
    } else if (!pending.Empty()) {
        const size_t before = changes.size();
        FindChangedRects(page, shown.data(), pending, changes);
        changed = changes.size() > before;
    }
    pending = DirtyRect {};
    all = false;
    lastPresent_ms = now_ms;
    presented = true;
    return changed;
}

bool PumpPacer::AfterPump(bool news)
{
    if (std::exchange(unseenNews, false) || news) {
        quietPumps = 0;
        return false;
    }
    // Once idle, every further pump with nothing new sleeps again.
    quietPumps = std::min(quietPumps + 1, kQuietPumpsBeforeWait);
    return quietPumps >= kQuietPumpsBeforeWait;
}

int IdleWait_ms(int untilPresentDue_ms, int untilSoundEnds_ms)
{
    if (untilPresentDue_ms < 0)
        return untilSoundEnds_ms;
    if (untilSoundEnds_ms < 0)
        return untilPresentDue_ms;
    return std::min(untilPresentDue_ms, untilSoundEnds_ms);
}

} // namespace kivrel
