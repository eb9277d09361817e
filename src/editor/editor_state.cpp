#include "editor/editor_state.h"

namespace kivrel {

EditorState editor;

void ResetEditorState() { editor = EditorState {}; }

} // namespace kivrel
