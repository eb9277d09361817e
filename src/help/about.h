// The information box about the program.
#pragma once

#include <string>
#include <vector>

namespace kivrel {

// The box's lines from top to bottom, as it writes them.
std::vector<std::string> AboutBoxLines();

// Shows the box over the main screen until a key or a click, which it swallows, then puts the
// screen back and shows the pointer in the shape of boxes.
void AboutCommand();

} // namespace kivrel
