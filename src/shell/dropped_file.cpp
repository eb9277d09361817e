#include "shell/dropped_file.h"

#include "editor/canvas.h"
#include "editor/confirm_discard.h"
#include "editor/editor_state.h"
#include "import/picture_file.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "shell/import_picture.h"
#include "shell/tileset_commands.h"
#include "shell/tileset_writes.h"
#include "tileset/set_update.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kivrel {

namespace {

    bool EndsWithTil(const std::string& name)
    {
        if (name.size() < 4)
            return false;
        std::string end = name.substr(name.size() - 4);
        std::transform(end.begin(), end.end(), end.begin(),
            [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
        return end == ".TIL";
    }

    void Message(const std::string& text)
    {
        const PointerHidden hidden(PointerShowForRegion);
        MessageBox(120, 42, Red, text);
        // A message box leaves its own pointer drawn; the guard puts the main screen's in its
        // place.
        PointerHide(pointer.pointerX, pointer.pointerY);
    }

    // R with the set named: the tile stays as it is.
    void ReadDroppedSet(const std::string& name)
    {
        SetFileName chosen;
        if (const DosResult result = HoldSetFile(name, chosen); result.Failed()) {
            ReportDiskError(result);
            return;
        }
        editor.chosenSetFile = chosen;
        ReadTileSet(chosen);
        PointerBackForRegion();
    }

    // P with the picture named: the unsaved tile is asked about first.
    void ImportDroppedPicture(const std::string& name)
    {
        const bool stop = [] {
            const PointerHidden hidden(PointerShowForRegion);
            return editor.tileDirty && ConfirmDiscard();
        }();
        if (!stop)
            ImportPictureFile(name);
    }

    enum CarriedAnswer : int { ReadAsSet = 1, ImportPiece = 2, LeaveIt = 3 };

    // "This picture carries a whole tile set": Set, Piece or Cancel (Esc).
    CarriedAnswer AskAboutCarriedSet()
    {
        constexpr int x1 = 150, y1 = 100, x2 = 490, y2 = 168;
        constexpr int cx = (x1 + x2) / 2, top = y1 + 46;
        Box box;
        box.inBoxSlot = true;
        box.x1 = x1;
        box.y1 = y1;
        box.x2 = x2;
        box.y2 = y2;
        box.texts = { { .x = cx,
                          .y = y1 + 20,
                          .colour = Green,
                          .text = "This picture carries a whole tile set.",
                          .centred = true,
                          .shadow = DarkGrey },
            { .x = cx,
                .y = y1 + 32,
                .colour = Green,
                .text = "Read it as a set, or import a piece?",
                .centred = true,
                .shadow = DarkGrey } };
        BoxButton set
            = LetteredButtonAt(x1 + 40, x1 + 80, top, x1 + 60, "S  ", " ET", ReadAsSet, true);
        set.keys = 'S';
        BoxButton piece
            = LetteredButtonAt(cx - 28, cx + 28, top, cx, "P    ", " IECE", ImportPiece, true);
        piece.keys = 'P';
        box.buttons = { set, piece, CancelButtonAt(x2 - 96, top, LeaveIt) };
        box.escAnswer = LeaveIt;
        box.pointerX = set.homeX;
        box.pointerY = set.homeY;
        const PointerHidden hidden(PointerShowForRegion);
        const BoxAnswer answer = RunBox(box);
        return answer.answer == ReadAsSet || answer.answer == ImportPiece
            ? CarriedAnswer(answer.answer)
            : LeaveIt;
    }

    // The set a picture carries becomes a set file of the user's choosing, offered beside the
    // picture under its name with .TIL, then the grid shows it as R shows a set. A set that is
    // there already is replaced only when the user says so, and kept as a version first.
    void KeepCarriedSet(const std::string& picture, const std::vector<uint8_t>& set)
    {
        const size_t slash = picture.rfind('/');
        std::string stem = slash == std::string::npos ? picture : picture.substr(slash + 1);
        if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
            stem.resize(dot);
        // The dialog opens beside the picture; where it cannot, in the current folder.
        if (slash != std::string::npos)
            static_cast<void>(ChDir(slash == 0 ? "/" : picture.substr(0, slash)));
        const FileChoice choice = SelectFile("*.TIL", CompleteSetName(stem), "Keep the set as:");
        if (choice.cancelled) {
            PointerBackForRegion();
            return;
        }
        SetFileName chosen;
        std::string hostPath;
        DosResult result = HoldSetFile(choice, chosen);
        if (result.Ok())
            result = HostPathOf(chosen.path, hostPath);
        if (result.Failed()) {
            ReportDiskError(result);
            return;
        }
        // The picture is the one file that may not become the set: it is all the user has.
        std::string pictureName;
        if (TrueName(picture, pictureName).Ok() && pictureName == chosen.path) {
            Message("The set cannot replace the picture it came in.");
            return;
        }
        if (FileExists(chosen.path)) {
            const PointerHidden hidden(PointerShowForRegion);
            if (!ConfirmBox(255, 120, "Replace\r" + chosen.name.substr(0, 14) + "?"))
                return;
        }
        const SetWriteStep write = [&](Versioning versioning, SetWriteOutcome& found) {
            return WriteSetBytes(hostPath, set, MissingSet::Create, &found, versioning);
        };
        SetWriteOutcome outcome;
        if (WriteKeepingVersion(chosen.name, "Write without keeping a version?", write, outcome)
                .Failed()) {
            PointerBackForRegion();
            return;
        }
        editor.chosenSetFile = chosen;
        ReadTileSet(chosen);
        PointerBackForRegion();
    }

    // A PNG that carries a set asks what to do with it; any other picture is imported.
    void TakeDroppedPicture(const std::string& name)
    {
        const CarriedSetFound found = FindCarriedSetInFile(name);
        if (found.state == CarriedSetState::Changed || found.state == CarriedSetState::Damaged) {
            Message("The set in this picture no longer fits it: a piece is imported.");
        } else if (found.state == CarriedSetState::Intact) {
            switch (AskAboutCarriedSet()) {
            case ReadAsSet:
                KeepCarriedSet(name, found.carried.set);
                return;
            case LeaveIt:
                return;
            case ImportPiece:
                break;
            }
        }
        ImportDroppedPicture(name);
    }

} // namespace

DroppedKind ClassifyDroppedFile(const std::string& name, const unsigned char* head, int length)
{
    if (EndsWithTil(name))
        return DroppedKind::TileSet;
    return IsPictureHead(head, size_t(std::max(length, 0))) ? DroppedKind::Picture
                                                            : DroppedKind::Other;
}

bool OpenDroppedFile()
{
    std::string name;
    if (!TakeDroppedFile(name))
        return false;
    // A host path names the same file as a DOS path from the root of C:, unless it holds a
    // backslash, which DOS always reads as a separator.
    if (name.find('\\') != std::string::npos) {
        Message("This file's name cannot be opened.");
        return true;
    }
    std::array<unsigned char, kPictureHeadBytes> head {};
    int length = 0;
    if (!EndsWithTil(name)) {
        if (const DosResult result = ReadPictureHead(name, head.data(), length); result.Failed()) {
            ReportDiskError(result);
            return true;
        }
    }
    switch (ClassifyDroppedFile(name, head.data(), length)) {
    case DroppedKind::TileSet:
        ReadDroppedSet(name);
        break;
    case DroppedKind::Picture:
        TakeDroppedPicture(name);
        break;
    case DroppedKind::Other:
        Message("Not a tile set or a picture.");
        break;
    }
    return true;
}

} // namespace kivrel
