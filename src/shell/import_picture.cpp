#include "shell/import_picture.h"

#include "editor/canvas.h"
#include "editor/confirm_discard.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/new_tile.h"
#include "editor/screen_layout.h"
#include "editor/xor_draw.h"
#include "filedialog/select_file.h"
#include "import/imported_picture.h"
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

    // The picture under the frame, kept whole in the editor's colours; page 1 shows its part
    // from (left, top), which moves when the frame is pushed against an edge of the screen.
    struct PictureView {
        ImportedPicture picture;
        int left = 0, top = 0;

        int MaxLeft() const { return std::max(0, picture.width - kScreenWidth); }
        int MaxTop() const { return std::max(0, picture.height - kScreenHeight); }
    };

    // Page 1 shows the view, black beyond the picture's edges.
    void DrawView(const PictureView& view)
    {
        const ImportedPicture& picture = view.picture;
        std::vector<uint8_t> page(kPageBytes, 0);
        const int width = std::min(kScreenWidth, picture.width - view.left);
        const int height = std::min(kScreenHeight, picture.height - view.top);
        for (int y = 0; y < height; ++y) {
            const size_t from = size_t(view.top + y) * size_t(picture.width) + size_t(view.left);
            std::copy_n(picture.indices.begin() + std::ptrdiff_t(from), width,
                page.begin() + std::ptrdiff_t(y) * kScreenWidth);
        }
        WritePagePixels(kPicturePage, 0, 0, kScreenWidth, kScreenHeight, page.data());
    }

    // What the user is told of a picture the editor cannot show.
    const char* ProblemText(PictureProblem problem)
    {
        switch (problem) {
        case PictureProblem::UnreadablePng:
            return "Not a readable PNG picture.";
        case PictureProblem::NotPlanar16Pcx:
            return "Not a 16-colour planar PCX picture.";
        case PictureProblem::NoPicture:
            return "No picture in this file.";
        case PictureProblem::None:
        case PictureProblem::DiskError:
            break;
        }
        return "";
    }

    // Reads the picture into page 1 while page 0 is still shown, and answers whether there is a
    // picture to choose from. A file that cannot be read or holds no picture the editor can show
    // is reported; page 0 is left as it was. Colours that were not among the 16 were matched to
    // the nearest, and the user is told so before the frame appears. Reading and decoding a big
    // picture takes a while: the watch shows meanwhile, and the pointer is off afterwards.
    bool PictureOnPage1(const std::string& fileName, PictureView& view)
    {
        ShowWatch();
        view.picture = ReadImportPicture(fileName);
        PointerHide(pointer.pointerX, pointer.pointerY);
        const PictureProblem problem = view.picture.problem;
        if (problem == PictureProblem::DiskError) {
            DiskErrorBox(static_cast<unsigned>(view.picture.dosError.Code()));
            return false;
        }
        if (problem != PictureProblem::None) {
            MessageBox(120, 42, Red, ProblemText(problem));
            return false;
        }
        DrawView(view);
        if (view.picture.moved > 0) {
            MessageBox(120, 42, Red, "Colours matched to the nearest of the 16.");
            PointerHide(pointer.pointerX, pointer.pointerY);
        }
        return true;
    }

    // The proposed pointer place after an arrow key, kept in the frame's range; along an edge
    // where the picture goes on, one pixel past it, which pushes the picture (see Push).
    void MoveByArrow(uint8_t scanCode, const PictureView& view)
    {
        const int pastX = view.MaxLeft() > 0 ? 1 : 0;
        const int pastY = view.MaxTop() > 0 ? 1 : 0;
        int x = pointer.pointerX;
        int y = pointer.pointerY;
        if (scanCode == kScanUp && y > kFrameMinY - pastY)
            --y;
        else if (scanCode == kScanDown && y < kFrameMaxY + pastY)
            ++y;
        else if (scanCode == kScanLeft && x > kFrameMinX - pastX)
            --x;
        else if (scanCode == kScanRight && x < kFrameMaxX + pastX)
            ++x;
        pointer.mouseX = x;
        pointer.mouseY = y;
        MouseMoveTo(x, y);
    }

    // PgUp and PgDn scroll a picture larger than the screen up and down by a tile's height,
    // Ctrl-Left and Ctrl-Right left and right by its width, so that a big sheet is crossed in a
    // few keys; the frame stays where it is on the screen. Answers whether the view moved.
    bool ScrollByKey(uint8_t scanCode, PictureView& view)
    {
        constexpr int kStep = 40;
        int left = view.left, top = view.top;
        if (scanCode == kScanPgUp)
            top -= kStep;
        else if (scanCode == kScanPgDn)
            top += kStep;
        else if (scanCode == kScanCtrlLeft)
            left -= kStep;
        else if (scanCode == kScanCtrlRight)
            left += kStep;
        left = std::clamp(left, 0, view.MaxLeft());
        top = std::clamp(top, 0, view.MaxTop());
        if (left == view.left && top == view.top)
            return false;
        view.left = left;
        view.top = top;
        return true;
    }

    // A pointer past the frame's range (only where the picture is larger than the screen can it
    // get there) scrolls the view as far as it went past, up to the picture's edge, and goes
    // back to the range's edge. Answers whether the view moved.
    bool Push(PictureView& view)
    {
        const int x = std::clamp(pointer.mouseX, kFrameMinX, kFrameMaxX);
        const int y = std::clamp(pointer.mouseY, kFrameMinY, kFrameMaxY);
        if (x == pointer.mouseX && y == pointer.mouseY)
            return false;
        const int left = std::clamp(view.left + pointer.mouseX - x, 0, view.MaxLeft());
        const int top = std::clamp(view.top + pointer.mouseY - y, 0, view.MaxTop());
        pointer.mouseX = x;
        pointer.mouseY = y;
        MouseMoveTo(x, y);
        if (left == view.left && top == view.top)
            return false;
        view.left = left;
        view.top = top;
        return true;
    }

    // Moves the frame with the mouse and the arrow keys until Enter or the left button alone
    // (true) or Esc (false), scrolling a picture larger than the screen when the frame is pushed
    // against an edge. The frame is the pointer here; it is off the page on return.
    bool ChooseBlock(PictureView& view)
    {
        WaitRelease();
        pointer.pointerX = kStartX;
        pointer.pointerY = kStartY;
        MouseMoveTo(kStartX, kStartY);
        XorFrame(pointer.pointerX, pointer.pointerY);
        bool abandoned = false;
        do {
            MouseRead(pointer.mouseButtons, pointer.mouseX, pointer.mouseY);
            bool keyScrolled = false;
            if (KeyPressed()) {
                const uint8_t key = ReadKey();
                if (key == kKeyEsc)
                    abandoned = true;
                else if (key == kKeyEnter)
                    pointer.mouseButtons = 1;
                else if (key == 0) {
                    const uint8_t scanCode = ReadKey();
                    keyScrolled = ScrollByKey(scanCode, view);
                    if (!keyScrolled)
                        MoveByArrow(scanCode, view);
                }
            }
            const bool scrolled = Push(view) || keyScrolled;
            if (scrolled || pointer.mouseX != pointer.pointerX
                || pointer.mouseY != pointer.pointerY) {
                // A new view is drawn whole, which takes the old frame away with it.
                if (scrolled)
                    DrawView(view);
                else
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
    PictureView view;
    if (!PictureOnPage1(fileName, view)) {
        // A message box leaves its own pointer drawn; the main screen's shape comes back.
        PointerHide(pointer.pointerX, pointer.pointerY);
        PointerShowForRegion();
        return;
    }
    SetActivePage(kPicturePage);
    SetVisualPage(kPicturePage);

    // Along an edge where the picture goes on, the pointer may go past the frame's range to
    // push it.
    const bool across = view.MaxLeft() > 0;
    const bool down = view.MaxTop() > 0;
    MouseLimit(across ? 0 : kFrameMinX, across ? kScreenWidth - 1 : kFrameMaxX,
        down ? 0 : kFrameMinY, down ? kScreenHeight - 1 : kFrameMaxY);
    // The desktop's pointer is kept in the window meanwhile, or a quick push would leave it
    // and stop reaching the program.
    if (across || down)
        MouseKeepInWindow(true);
    const bool taken = ChooseBlock(view);
    if (across || down)
        MouseKeepInWindow(false);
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
