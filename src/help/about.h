// The information box about the program.
#pragma once

namespace kivrel {

// Shows the box over the main screen until a key or a click, which it swallows, then puts the
// screen back and shows the pointer in the shape of boxes.
void AboutCommand();

} // namespace kivrel
