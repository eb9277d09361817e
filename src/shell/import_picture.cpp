#include "shell/import_picture.h"

#include "editor/canvas.h"
#include "editor/confirm_discard.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/new_tile.h"
#include "editor/screen_layout.h"
#include "editor/xor_draw.h"
#include "filedialog/select_file.h"
#include "import/pcx.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/diskerror.h"
#include "ui/pointer.h"

#include <algorithm>
#include <vector>

namespace kivrel {

namespace {

    constexpr int kPicturePage = 1;
    constexpr int kEditorPage = 0;
    constexpr int kFrameColour = Yellow;
    // The frame spans (x - 17, y - 17) to (x + 16, y + 16) around the pointer (x, y): the size of
    // the tile's face, with the pointer just right of and below its middle.
    constexpr int kFrameBefore = 17;
    constexpr int kFrameAfter = 16;
    // Keeping the pointer in this range keeps the whole frame, and so the block, on the page.
    constexpr int kFrameMinX = kFrameBefore;
    constexpr int kFrameMaxX = kScreenWidth - 1 - kFrameAfter;
    constexpr int kFrameMinY = kFrameBefore;
    constexpr int kFrameMaxY = kScreenHeight - 1 - kFrameAfter;
    constexpr int kStartX = 150, kStartY = 80;

    void XorFrame(int x, int y)
    {
        const int x1 = x - kFrameBefore, y1 = y - kFrameBefore;
        const int x2 = x + kFrameAfter, y2 = y + kFrameAfter;
        XorLine(x1, y1, x2, y1, kFrameColour);
        XorLine(x1, y2, x2, y2, kFrameColour);
        XorLine(x1, y1, x1, y2, kFrameColour);
        XorLine(x2, y1, x2, y2, kFrameColour);
    }

    void ShowEditorPage()
    {
        SetActivePage(kEditorPage);
        SetVisualPage(kEditorPage);
    }

    // Reads the picture into page 1 while page 0 is still shown, and answers whether there is a
    // picture to choose from. A file that cannot be read or holds no 16-colour picture is
    // reported; page 0 is left as it was.
    bool PictureOnPage1(const std::string& fileName)
    {
        // A smaller picture must not show an older one's pixels beside it.
        SetActivePage(kPicturePage);
        ClearDevice();
        SetActivePage(kEditorPage);
        const PcxResult result = ShowPcxPicture(0, 0, fileName);
        if (result.status == PcxStatus::DosError) {
            DiskErrorBox(static_cast<unsigned>(result.dosError));
            return false;
        }
        if (result.status == PcxStatus::NotPlanar16) {
            MessageBox(120, 42, 4, "Not a 16-colour planar PCX picture.");
            return false;
        }
        if (result.bytesRead <= kPcxHeaderBytes) {
            MessageBox(120, 42, 4, "No picture in this file.");
            return false;
        }
        return true;
    }

    // The proposed pointer place after an arrow key, kept in the frame's range.
    void MoveByArrow(uint8_t scanCode)
    {
        int x = pointer.pointerX;
        int y = pointer.pointerY;
        if (scanCode == kScanUp && y > kFrameMinY)
            --y;
        else if (scanCode == kScanDown && y < kFrameMaxY)
            ++y;
        else if (scanCode == kScanLeft && x > kFrameMinX)
            --x;
        else if (scanCode == kScanRight && x < kFrameMaxX)
            ++x;
        pointer.mouseX = x;
        pointer.mouseY = y;
        MouseMoveTo(x, y);
    }

    // Moves the frame with the mouse and the arrow keys until Enter or the left button alone
    // (true) or Esc (false). The frame is the pointer here; it is off the page on return.
    bool ChooseBlock()
    {
        WaitRelease();
        pointer.pointerX = kStartX;
        pointer.pointerY = kStartY;
        MouseMoveTo(kStartX, kStartY);
        XorFrame(pointer.pointerX, pointer.pointerY);
        bool abandoned = false;
        do {
            MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
            if (KeyPressed()) {
                const uint8_t key = ReadKey();
                if (key == kKeyEsc)
                    abandoned = true;
                else if (key == kKeyEnter)
                    pointer.mouseButtons = 1;
                else if (key == 0)
                    MoveByArrow(ReadKey());
            }
            if (pointer.mouseX != pointer.pointerX || pointer.mouseY != pointer.pointerY) {
                XorFrame(pointer.pointerX, pointer.pointerY);
                pointer.pointerX = pointer.mouseX;
                pointer.pointerY = pointer.mouseY;
                XorFrame(pointer.pointerX, pointer.pointerY);
            }
        } while (pointer.mouseButtons != 1 && !abandoned);
        XorFrame(pointer.pointerX, pointer.pointerY);
        // The press that took the block must not act again on the main screen, where the
        // pointer now stands over the canvas.
        WaitRelease();
        pointer.mouseButtons = 0;
        return !abandoned;
    }

} // namespace

void ImportPictureFile(const std::string& fileName)
{
    PointerHide(pointer.pointerX, pointer.pointerY);
    if (!PictureOnPage1(fileName)) {
        // A message box leaves its own pointer drawn; the main screen's shape comes back.
        PointerHide(pointer.pointerX, pointer.pointerY);
        PointerShowForRegion();
        return;
    }
    SetActivePage(kPicturePage);
    SetVisualPage(kPicturePage);

    MouseLimit(kFrameMinX, kFrameMaxX, kFrameMinY, kFrameMaxY);
    const bool taken = ChooseBlock();
    MouseLimit(0, kPointerMaxX, 0, kPointerMaxY);

    std::vector<uint8_t> block;
    if (taken) {
        const int x1 = pointer.pointerX - kFrameBefore, y1 = pointer.pointerY - kFrameBefore;
        block.assign(ImageSize(x1, y1, x1 + 33, y1 + 33), 0);
        GetImage(x1, y1, x1 + 33, y1 + 33, block.data());
    }
    ShowEditorPage();

    if (taken) {
        NewTile();
        PutImage(kTileAreaX + kFaceLeft, kTileAreaY + kFaceTop, block.data(), CopyPut);
        RenderCanvas();
        // The face belongs to no set and is saved nowhere yet.
        editor.tileSetFile.clear();
        editor.currentTileNumber = 0;
        editor.tileDirty = true;
        RecordTileLoad();
    }
    PointerShowForRegion();
}

void ImportPictureCommand()
{
    const bool stop = [] {
        const PointerHidden hidden(PointerShowForRegion);
        return editor.tileDirty && ConfirmDiscard();
    }();
    if (stop)
        return;
    const FileChoice choice = SelectFile("*.PCX", "", "Select picture to import:");
    if (choice.cancelled)
        return;
    ImportPictureFile(choice.exactName);
}

} // namespace kivrel
