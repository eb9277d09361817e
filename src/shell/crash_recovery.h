// Work left behind by an editor that ended without quitting (a crash, a kill, a power cut) is
// offered back at the next start.
#pragma once

#include <string>

namespace kivrel {

// Looks at the journals no running editor holds, oldest name first, on the main screen:
// - one that holds a tile asks whether to recover it. Yes takes it over: the tile with its
//   history, set, position and unsaved mark, the set shown in the grid; the journals after it
//   wait for a later start. No keeps the tile as a PNG picture in the state directory, then
//   removes the journal, and goes on to the next.
// - one that is damaged beyond use is set aside ("<name>.damaged") and reported once;
// - an empty one (an editor stopped while making it) is removed.
void OfferLeftJournals();

} // namespace kivrel
