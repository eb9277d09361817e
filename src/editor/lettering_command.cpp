#include "editor/lettering_command.h"

#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/editor_state.h"
#include "editor/undo.h"
#include "lettering/lettering.h"
#include "platform/colours.h"
#include "platform/graphics.h"
#include "tileset/tilerecord.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <string>

namespace kivrel {

namespace {

    // The panel that asks for the word.
    constexpr int kPanelLeft = 120, kPanelTop = 42, kPanelRight = 400, kPanelBottom = 112;
    constexpr int kTextX = 130;
    constexpr int kEntryY = 82;

    // The word does not fit even narrowed: an arrow after it, how many pixels it lacks, and a
    // wait for a key or a click.
    void ReportTooWide(const std::string& word, int missing)
    {
        SetColor(Red);
        OutTextXY(kTextX + 8 + 8 * static_cast<int>(word.size()), kEntryY, "<--");
        OutTextXY(kTextX, 92, IntToText(missing) + " pixels too wide");
        SetColor(Blue);
        OutTextXY(kTextX, 107, "Hit a key to continue");
        WaitInput(0);
    }

    void PlotLetterPixel(int tileX, int tileY)
    {
        // Letters are cut at the tile's edge rather than drawn onto its frame and the screen.
        if (tileX >= 0 && tileX < kTileSide && tileY >= 0 && tileY < kTileSide)
            PutTilePixel(tileX, tileY, editor.currentColour);
    }

} // namespace

void LetteringCommand(bool atKeyboardCursor)
{
    Cell place { editor.cursorX, editor.cursorY };
    if (!atKeyboardCursor)
        place = CanvasToCell(pointer.pointerX, pointer.pointerY);
    const auto font = static_cast<TileFont>(editor.textFont);

    // The left edge is tested for every justification, centred included.
    if (place.x < kFaceLeft + editor.textBorder) {
        MessageBox(kPanelLeft, kPanelTop, 4, "Sorry, cursor is too far left.");
        return;
    }
    if (place.y < kFaceTop + editor.textBorder) {
        MessageBox(kPanelLeft, kPanelTop, 4, "Sorry, cursor is too high.");
        return;
    }

    const PointerHidden hidden(PointerShowForRegion);
    PushUndo();

    Box box;
    box.x1 = kPanelLeft;
    box.y1 = kPanelTop;
    box.x2 = kPanelRight;
    box.y2 = kPanelBottom;
    box.texts
        = { { .x = kTextX, .y = 57, .colour = Magenta, .text = "Enter word to be added to tile." },
              { .x = kTextX, .y = 67, .colour = Magenta, .text = "Maximum 20 characters:" } };
    box.hasEntry = true;
    box.entry = EntryAt(kTextX, kEntryY, Blue, kMaxWordLength);
    ShowBox(box);
    const BoxAnswer answer = WaitInBox(box);
    const std::string& word = answer.text;
    if (answer.by == BoxAnswer::By::Escape) {
        TakeBoxAway(box);
        return;
    }

    LetterVariants variants;
    variants.fill(GlyphVariant::Normal);
    const int room = LetteringArea(editor.textJustify, editor.textBorder, place.x).Room();
    if (WordWidth(word, variants, font) > room && !FitWord(word, variants, font, room)) {
        ReportTooWide(word, WordWidth(word, variants, font) - room);
        TakeBoxAway(box);
        return;
    }
    TakeBoxAway(box);

    const int penX = WordPenX(editor.textJustify, place.x, WordWidth(word, variants, font));
    DrawWord(word, variants, font, penX, place.y, PlotLetterPixel);
    editor.tileDirty = true;
    RenderCanvas();
}

} // namespace kivrel
