// The box that reports a failed file open by its DOS result code.
#pragma once

namespace kivrel {

// Shows the code and its text until a key is pressed (mouse presses are ignored), then puts the
// screen back. The mouse pointer is left alone: one under the box comes back with the screen.
void DiskErrorBox(unsigned code);

} // namespace kivrel
