// A press on the canvas: the selected tool acts.
#pragma once

namespace kivrel {

// A press of both buttons (or a third) moves the cursor to the pressed cell; any other press
// runs the selected tool's action.
void CanvasClick();

} // namespace kivrel
