// The version every write into a set keeps, said and asked about where it cannot be kept, and
// the grid redrawn from what a write found the set to hold.
#include "shell/tileset_writes.h"

#include "editor/canvas.h"
#include "editor/screen_layout.h"
#include "platform/colours.h"
#include "platform/dos_codes.h"
#include "platform/graphics.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/diskerror.h"
#include "ui/panels.h"
#include "ui/pointer.h"

namespace kivrel {

namespace {

    // The question box: wide enough for a folder's path, over the middle of the screen.
    constexpr int kBoxX1 = 60, kBoxY1 = 100, kBoxX2 = 580, kBoxY2 = 190;
    constexpr int kTextX = kBoxX1 + 10;
    constexpr std::size_t kLineChars = (kBoxX2 - kBoxX1 - 20) / 8;
    constexpr std::size_t kNameChars = 14;
    constexpr int kYes = 1, kNo = 2;

    // A long path keeps its end, which tells the folder apart: "...kivrel/versions/0123...".
    std::string ClipFromLeft(const std::string& text, std::size_t count)
    {
        if (text.size() <= count)
            return text;
        return "..." + text.substr(text.size() - (count - 3));
    }

    // Whether to write without a version, after saying why none could be kept and where.
    bool AskWithoutVersion(
        const std::string& setName, const std::string& question, const VersionReport& version)
    {
        Box box;
        box.inBoxSlot = true;
        box.x1 = kBoxX1;
        box.y1 = kBoxY1;
        box.x2 = kBoxX2;
        box.y2 = kBoxY2;
        const std::string error
            = "Error " + IntToText(version.failure) + ". " + DosErrorText(version.failure) + ".";
        box.texts = {
            { .x = kTextX,
                .y = kBoxY1 + 18,
                .colour = Red,
                .text = "No version of " + setName.substr(0, kNameChars) + " could be kept in" },
            { .x = kTextX,
                .y = kBoxY1 + 30,
                .colour = Blue,
                .text = ClipFromLeft(version.folder, kLineChars) },
            { .x = kTextX, .y = kBoxY1 + 42, .colour = Red, .text = error },
            { .x = kTextX, .y = kBoxY1 + 58, .colour = Magenta, .text = question },
        };
        const int centre = (kBoxX1 + kBoxX2) / 2;
        const int top = kBoxY1 + 66;
        BoxButton yes = LetteredButtonAt(
            centre - 80, centre - 50, top, centre - 65, "Y  ", " ES", kYes, true);
        yes.keys = "Y";
        BoxButton no
            = LetteredButtonAt(centre + 50, centre + 80, top, centre + 66, "N ", " O", kNo, true);
        no.keys = "N";
        box.buttons = { yes, no };
        // Writing without a safety copy is never what a hasty Enter does.
        box.pointerX = no.homeX;
        box.pointerY = no.homeY;
        box.escAnswer = kNo;
        return RunBox(box).answer == kYes;
    }

    // The set's oldest versions made way for this one on a full disk: said once it is done.
    void TellRoomMade(const std::string& setName, int removed)
    {
        const std::string count = IntToText(removed);
        MessageBox(90, 94, Red,
            "Disk full: " + count + " oldest version" + (removed == 1 ? "" : "s") + " of "
                + setName.substr(0, kNameChars) + " removed");
    }

} // namespace

int WriteKeepingVersion(const std::string& setName, const std::string& question,
    const SetWriteStep& write, SetWriteOutcome& outcome)
{
    const PointerHidden hidden(PointerShowForRegion);
    int result = write(Versioning::Keep, outcome);
    if (result != 0 && outcome.version.failure != 0 && !outcome.version.setsDiskFull) {
        if (!AskWithoutVersion(setName, question, outcome.version))
            return result;
        result = write(Versioning::Skip, outcome);
    }
    if (result != 0) {
        DiskErrorBox(unsigned(result));
        return result;
    }
    if (outcome.version.removed > 0) {
        TellRoomMade(setName, outcome.version.removed);
        // The message box leaves the pointer drawn; the guard puts it back as it was.
        PointerHide(pointer.pointerX, pointer.pointerY);
    }
    return 0;
}

void ShowSetContents(const TileSetContents& set)
{
    for (int position = 1; position <= kMaxTiles; ++position) {
        if (position <= set.tileCount)
            DrawGridRecord(position, set.records[size_t(position - 1)].data());
        else
            DrawEmptyCell(position);
    }
    ShowAuthorLine(set.authorName);
}

} // namespace kivrel
