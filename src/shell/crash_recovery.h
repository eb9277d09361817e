// Work left behind by an editor that ended without quitting (a crash, a kill, a power cut) is
// offered back at the next start.
#pragma once

#include <string>

namespace kivrel {

// Looks at the journals no running editor holds, oldest name first, on the main screen. Each is
// held (locked) from before it is read until it is dealt with, so that an editor starting
// meanwhile neither offers it nor takes it.
// - one that holds a tile asks whether to recover it, with the tile on the canvas and the small
//   tile behind the question, where it comes from and when it was last changed. Yes takes it
//   over: the tile with its history, set, position and unsaved mark, the set shown in the grid;
//   a save that the set no longer bears out (the set changed or gone since) is forgotten, so the
//   tile counts as unsaved. The journals after it wait for a later start. No puts the edited tile
//   back on the screen, keeps the offered one as a PNG picture in the state directory (readable
//   by the user alone), then removes the journal, and goes on to the next.
// - one damaged inside (whole records after the damage) is first set aside whole
//   ("<name>.damaged"), with a word naming the step after which it is damaged; the work up to
//   there is offered as above.
// - one of a later format is left as it is, with a word naming the program that wrote it;
// - one that is damaged beyond use is set aside ("<name>.damaged") and reported once;
// - an empty one (an editor stopped while making it) is removed.
void OfferLeftJournals();

} // namespace kivrel
