// When the window shows the page, and when the window host may sleep.
//
// The program polls: its loops ask for input again and again, and a loop may redraw what is
// already there on every pass (freehand plotting under a button held still hides and shows
// the pointer and rewrites the same pixel). What counts as new is therefore what a person
// could see or did: input that arrived, or pixels of the visual page that differ from what the
// window shows. After a few pumps with nothing new the host sleeps until the next event, or
// until the earliest thing it has promised to do (a waiting change to show, a sound to end).
//
// Nothing here touches SDL, so the pacing can be tested with a clock of the test's own.
#pragma once

#include "platform/graphics.h"

#include <cstdint>
#include <vector>

namespace kivrel {

// Shown changes are at least this far apart: a burst of drawing shows as one picture.
constexpr uint64_t kPresentInterval_ms = 8;
// After this many pumps in a row with nothing new, the program is idle and the host sleeps.
constexpr int kQuietPumpsBeforeWait = 3;

// The visual page as the window last showed it, and what differs from it.
class PageTracker {
public:
    // Takes the surface's dirty area (TakeVisualDirty). A change that leaves every pixel of
    // the area as the window shows it waits for nothing; new colours for the page's colour
    // indices (ShownColoursChanges) wait for the whole page.
    void Collect();
    // The whole page is shown at the next present (a new window size, a new palette).
    void ShowAllAgain() { all = true; }
    // Milliseconds from now_ms until a waiting change is due: 0 when due, -1 when nothing
    // waits. `windowWaits` counts the window's own need to be sent again as waiting.
    int UntilDue_ms(uint64_t now_ms, bool windowWaits = false) const;
    // A present at now_ms: appends the rectangles whose pixels differ from those shown (the
    // whole page after ShowAllAgain) to `changes`, and takes them as shown. Answers whether
    // any pixel changed.
    bool Take(uint64_t now_ms, std::vector<DirtyRect>& changes);

private:
    bool Waiting() const { return all || !pending.Empty(); }

    std::vector<uint8_t> shown; // empty until the first present
    DirtyRect pending;
    bool all = true;
    uint32_t shownColours = 0; // ShownColoursChanges() when last collected
    uint64_t lastPresent_ms = 0;
    bool presented = false;
};

// Counts the polls with nothing new.
class PumpPacer {
public:
    // After the pump of a poll: `news` when input arrived or visible pixels changed. Answers
    // whether the host should now sleep (see IdleWait_ms).
    bool AfterPump(bool news);
    // A pump the program did not poll for (inside a Delay, a wait for a key, a look at the
    // clock, or right after a sleep) brought news. The program has not looked at it yet: a key
    // that came during a beep sits in the buffer, and a host that slept at the next poll would
    // leave it there until some later input woke it. So the next poll counts as news.
    void NewsBetweenPolls() { unseenNews = true; }

private:
    int quietPumps = 0;
    bool unseenNews = false;
};

// How long an idle host sleeps: until the earliest pending deadline (-1 for none of either
// kind), or until the next event (-1) when nothing is pending.
int IdleWait_ms(int untilPresentDue_ms, int untilSoundEnds_ms);

} // namespace kivrel
