// The program-wide editing state shared by the command handlers of every subsystem.
#pragma once

#include "lettering/lettering.h"
#include "platform/colours.h"

#include <cstdint>
#include <string>

namespace kivrel {

// The pattern the fill, the filled box and the filled circle paint through, in the current
// colour and the other colour, aligned to the tile (cycled by its key, in this order).
enum class TilePattern : uint8_t {
    Solid,
    Checker, // 50 %
    Dots25,
    Dots12, // 12.5 %
    HorizontalLines,
    DiagonalLines,
};
constexpr int kTilePatternCount = 6;

enum Tool : int {
    ToolFreehand = 1,
    ToolLine = 2,
    ToolCircle = 3,
    ToolBox = 4,
    ToolFilledCircle = 5,
    ToolFilledBox = 6,
    ToolReplaceColour = 7,
    ToolFill = 8,
    ToolText = 9,
};

// A tile set file as the editor holds it: the name the user chose, which labels show and the
// dialogs offer, and the full name (TrueName) it stood for when it was chosen, by which the file
// is opened and told apart from others. The file dialog moves the current directory, so the
// bare name alone would soon name another file, or none.
struct SetFileName {
    std::string name; // e.g. "SET1.TIL"
    std::string path; // e.g. "C:\home\ann\tiles\SET1.TIL"; empty when no file is held
    bool empty() const { return path.empty(); }
    void clear() { *this = SetFileName {}; }
};

// Whether two held names are one and the same file.
inline bool SameSetFile(const SetFileName& a, const SetFileName& b)
{
    return !a.path.empty() && a.path == b.path;
}

struct EditorState {
    int currentColour = Black;
    int otherColour = White;
    int cursorX = 0;
    int cursorY = 0;
    int tool = ToolFreehand;
    bool snapCursor = true;
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;
    LetteringJustify textJustify = JustifyLeft;
    TileFont textFont = SmallFont;
    bool textBorder = true; // lettering keeps a column and a row off the face's edges
    TilePattern pattern = TilePattern::Solid;
    bool pixelPerfect = false; // freehand strokes drop the corner of every L-shaped step
    bool tileDirty = false;
    SetFileName tileSetFile; // the set the edited tile belongs to; the dialogs offer it
    SetFileName displayedSetFile; // the set the grid shows
    SetFileName chosenSetFile; // the set last chosen to read or save into
    int currentTileNumber = 0; // 0 when the tile belongs to no set
    // What the Image label under the canvas names, as ShowImageLabel last drew it: the set and
    // position the edited tile was taken from or saved into; labelTileNumber is 0 when it names
    // no position ("<none>"). The window title says the same.
    std::string labelSetName;
    int labelTileNumber = 0;
};

extern EditorState editor;

void ResetEditorState();

} // namespace kivrel
