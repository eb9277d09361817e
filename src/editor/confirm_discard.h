// The question asked before the edited tile is replaced while it has unsaved changes.
#pragma once

namespace kivrel {

// Asks "Current tile not saved. Continue anyway?" when tileDirty is set; answers at once with
// false when it is not. Answers true when the command that asked must stop (Esc, Cancel, a
// click off OK, Enter or Space with the pointer off OK), false to go on and drop the changes
// (OK, Enter or Space on OK, O or Y). The pointer starts on OK and is drawn even without a
// mouse; Left and Right move it between Cancel and OK. Changes nothing but the screen, which
// it puts back; the pointer is hidden when it returns.
bool ConfirmDiscard();

} // namespace kivrel
