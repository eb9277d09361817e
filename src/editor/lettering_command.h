// Writing a word onto the tile, and the Text options that say how.
#pragma once

namespace kivrel {

// Asks for a word of up to 20 characters and writes it into the tile in the current colour,
// font and justification, squeezed if it is too wide. atKeyboardCursor: the word goes at the
// keyboard cursor (the L key); otherwise at the canvas cell under the pointer (a press with the
// lettering tool). A cursor left of or above the text area is refused in a message box. Once the
// word is asked for, an undo copy has been pushed, whether the word is then written or not.
// Letters that would reach below the tile are cut off at its last row.
void LetteringCommand(bool atKeyboardCursor);

} // namespace kivrel
