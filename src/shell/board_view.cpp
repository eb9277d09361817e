#include "shell/board_view.h"

#include "editor/canvas.h"
#include "editor/confirm_discard.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "shell/startup.h"
#include "shell/tileset_commands.h"
#include "shell/window_title.h"
#include "tileset/board_files.h"
#include "tileset/look_alike.h"
#include "ui/box.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>
#include <optional>

namespace kivrel {

BoardViewState boardView;

namespace {

    constexpr int kEditorPage = 0;
    constexpr int kBoardPage = 1;
    constexpr uint32_t kDealSeeds = 1000000;

    FacePixels CellPixels(const uint8_t* page, int x, int y)
    {
        FacePixels pixels {};
        for (int row = 0; row < kTileSide; ++row)
            std::copy_n(
                page + (y + row) * kScreenWidth + x, kTileSide, pixels.begin() + row * kTileSide);
        return pixels;
    }

    // The place shown at a screen point: the last one drawn there, as it covers the others.
    int PlaceUnder(int x, int y)
    {
        const std::vector<BoardOrigin>& places = boardView.shownPlaces;
        for (size_t i = places.size(); i-- > 0;) {
            const BoardOrigin& place = places[i];
            if (x >= place.x && x < place.x + kTileSide && y >= place.y && y < place.y + kTileSide)
                return int(i);
        }
        return -1;
    }

    int PointerShapeAt(int x, int y)
    {
        return PlaceUnder(x, y) >= 0 ? PointingHandPointer : OpenHandPointer;
    }

    // One of the board files could not be read: what is wrong, word-wrapped in a box.
    void ShowBoardProblem(const std::string& problem)
    {
        constexpr size_t kLineLength = 60;
        std::vector<std::string> lines;
        std::string line;
        size_t start = 0;
        while (start < problem.size()) {
            size_t end = problem.find(' ', start);
            if (end == std::string::npos)
                end = problem.size();
            const std::string word = problem.substr(start, end - start);
            if (!line.empty() && line.size() + 1 + word.size() > kLineLength) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            start = end + 1;
        }
        if (!line.empty())
            lines.push_back(line);

        Box box;
        box.waits = Box::Waits::AnyInputAfterRelease;
        box.inBoxSlot = true;
        box.frameColour = BrightRed;
        box.x1 = 70;
        box.x2 = 570;
        box.y1 = 110;
        box.y2 = box.y1 + 58 + 10 * int(lines.size());
        box.texts
            = { { .x = 90, .y = box.y1 + 20, .colour = Red, .text = "Board file left out:" } };
        for (size_t i = 0; i < lines.size(); ++i)
            box.texts.push_back(
                { .x = 90, .y = box.y1 + 36 + 10 * int(i), .colour = Blue, .text = lines[i] });
        const int cx = (box.x1 + box.x2) / 2;
        box.buttons = { OkButtonAt(cx, box.y2 - 20, 1, true) };
        box.pointerX = cx;
        box.pointerY = box.y2 - 14;
        PointerHide(pointer.pointerX, pointer.pointerY);
        RunBox(box);
    }

    // A short message on the main screen, the pointer put back for its region after it.
    void MainScreenMessage(const std::string& text)
    {
        MessageBox(120, 42, Red, text);
        PointerBackForRegion();
    }

    struct View {
        BoardShelf shelf;
        size_t board = 0;
        std::vector<GridFace> faces;
        std::vector<int> dealt;
        std::vector<LookAlikePair> lookAlikes; // while they are framed

        const Board& Shown() const { return shelf.boards[board].board; }
    };

    void ShowTitle(const View& view)
    {
        std::string title = view.Shown().name + " board, deal " + std::to_string(boardView.seed);
        if (boardView.lookAlikes) {
            const size_t pairs = view.lookAlikes.size();
            title += ", " + std::to_string(pairs)
                + (pairs == 1 ? " look-alike pair" : " look-alike pairs");
        }
        title += " - " + WindowTitle(editor, GetColourVision());
        if (title == shell.windowTitle)
            return;
        shell.windowTitle = std::move(title);
        SetWindowCaption(shell.windowTitle);
    }

    // Deals (when `deal` holds) and draws the board whole on its page.
    void Draw(View& view, bool deal)
    {
        if (deal) {
            // The edited tile is always dealt, even on a board with fewer pairs than faces.
            const int edited = EditedTilePosition();
            const auto editedFace = std::find_if(view.faces.begin(), view.faces.end(),
                [edited](const GridFace& face) { return face.position == edited; });
            const int keep = editedFace == view.faces.end()
                ? -1
                : int(std::distance(view.faces.begin(), editedFace));
            view.dealt = DealFaces(
                view.Shown().places.size(), int(view.faces.size()), boardView.seed, keep);
        }
        boardView.shownPlaces = PlaceBoard(view.Shown());
        view.lookAlikes.clear();
        if (boardView.lookAlikes)
            view.lookAlikes = LookAlikeFaces(view.faces);
        const std::vector<uint8_t> picture = BoardViewPicture(view.Shown(), view.faces, view.dealt,
            EditedTilePosition(), boardView.lookAlikes ? &view.lookAlikes : nullptr);
        PointerHide(pointer.pointerX, pointer.pointerY);
        WritePagePixels(kBoardPage, 0, 0, kScreenWidth, kScreenHeight, picture.data());
        PointerShow(
            pointer.pointerX, pointer.pointerY, PointerShapeAt(pointer.pointerX, pointer.pointerY));
        ShowTitle(view);
    }

    // A click on a place takes its face's tile into the editor, as a click on its grid cell
    // would; the board stays, its frames now on the new edited tile's places.
    void TakeTileAt(View& view, int place)
    {
        const int position = view.faces[size_t(view.dealt[size_t(place)])].position;
        PointerHide(pointer.pointerX, pointer.pointerY);
        if (!(editor.tileDirty && ConfirmDiscard())) {
            SetActivePage(kEditorPage);
            TakeTileFromGrid(position - 1);
            view.faces = GridFaces();
            SetActivePage(kBoardPage);
        }
        Draw(view, false);
    }

    // Answers false when the view is to close.
    bool TakeKey(View& view)
    {
        uint8_t key = ReadKey();
        if (key == 0) {
            ReadKey();
            Beep();
            return true;
        }
        if (key >= 'a' && key <= 'z')
            key = uint8_t(key - 'a' + 'A');
        if (key == kKeyEsc || key == 'V')
            return false;
        if (key == ' ') {
            boardView.seed = NextDealSeed(boardView.seed);
            Draw(view, true);
        } else if (key >= '1' && key <= '9' && size_t(key - '1') < view.shelf.boards.size()) {
            view.board = size_t(key - '1');
            boardView.boardPath = view.shelf.boards[view.board].path;
            Draw(view, true);
        } else if (key == 'L') {
            boardView.lookAlikes = !boardView.lookAlikes;
            Draw(view, false);
        } else if (key == 'W') {
            SetColourVision(NextColourVision(GetColourVision()));
            ShowTitle(view);
        } else {
            Beep();
        }
        return true;
    }

    void RunView(View& view)
    {
        for (;;) {
            TrackPointer(PointerShapeAt);
            if (pointer.mouseButtons != pointer.lastButtons) {
                pointer.lastButtons = pointer.mouseButtons;
                if (pointer.mouseButtons == 1) {
                    const int place = PlaceUnder(pointer.pointerX, pointer.pointerY);
                    if (place >= 0)
                        TakeTileAt(view, place);
                }
            }
            if (KeyPressed() && !TakeKey(view))
                return;
        }
    }

} // namespace

void ResetBoardViewState() { boardView = BoardViewState {}; }

int EditedTilePosition()
{
    const int position = editor.currentTileNumber;
    if (position < 1 || position > kMaxTiles)
        return 0;
    // The label says where the tile came from; the tile's set follows the set last read.
    if (!SameSetFile(editor.tileSetFile, editor.displayedSetFile)
        || editor.labelTileNumber != position
        || editor.labelSetName != editor.displayedSetFile.name)
        return 0;
    return position;
}

std::vector<GridFace> GridFaces()
{
    const uint8_t* page = PagePixels(kEditorPage);
    const int edited = EditedTilePosition();
    std::vector<GridFace> faces;
    for (int position = 1; position <= kMaxTiles; ++position) {
        GridFace face;
        face.position = position;
        if (position == edited) {
            face.pixels = CellPixels(page, kTileAreaX, kTileAreaY);
        } else {
            const CellOrigin cell = GridCellOrigin(position);
            face.pixels = CellPixels(page, cell.x, cell.y);
            if (LooksLikeEmptyCell(face.pixels))
                continue;
        }
        faces.push_back(face);
    }
    return faces;
}

uint32_t NextDealSeed(uint32_t previous)
{
    uint64_t z = ClockMs() + 0x9E3779B97F4A7C15ull * (uint64_t(previous) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const auto seed = uint32_t(z % kDealSeeds);
    return seed == previous ? (seed + 1) % kDealSeeds : seed;
}

std::vector<LookAlikePair> LookAlikeFaces(const std::vector<GridFace>& faces)
{
    std::vector<FacePixels> pixels;
    pixels.reserve(faces.size());
    for (const GridFace& face : faces)
        pixels.push_back(face.pixels);
    return FindLookAlikes(pixels);
}

std::vector<uint8_t> BoardViewPicture(const Board& board, const std::vector<GridFace>& faces,
    const std::vector<int>& dealt, int editedPosition, const std::vector<LookAlikePair>* lookAlikes)
{
    std::vector<FacePixels> pixels;
    pixels.reserve(faces.size());
    for (const GridFace& face : faces)
        pixels.push_back(face.pixels);
    // Which faces get a frame, by their index in `faces`.
    std::vector<uint8_t> faceFrame(faces.size(), 0);
    if (lookAlikes != nullptr) {
        for (const LookAlikePair& pair : *lookAlikes) {
            faceFrame[size_t(pair.first)] = kLookAlikeFrame;
            faceFrame[size_t(pair.second)] = kLookAlikeFrame;
        }
    } else {
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i].position == editedPosition)
                faceFrame[i] = kEditedTileFrame;
    }
    PlaceFrames frames;
    frames.reserve(dealt.size());
    for (const int face : dealt)
        frames.push_back(faceFrame[size_t(face)]);
    std::vector<uint8_t> picture(static_cast<size_t>(kPageBytes));
    DrawBoard(board, pixels, dealt, frames, picture.data());
    return picture;
}

void BoardViewCommand()
{
    // The main screen's page is read with the pointer off it, and stays so while the view is
    // shown on the other page.
    PointerHide(pointer.pointerX, pointer.pointerY);
    View view;
    view.faces = GridFaces();
    if (view.faces.empty()) {
        MainScreenMessage("No tiles to lay out: read a tile set.");
        return;
    }
    view.shelf = ReadBoards();
    if (view.shelf.boards.empty()) {
        for (const std::string& problem : view.shelf.problems)
            ShowBoardProblem(problem);
        MainScreenMessage("No board file to lay the tiles out on.");
        return;
    }
    for (size_t i = 0; i < view.shelf.boards.size(); ++i)
        if (view.shelf.boards[i].path == boardView.boardPath)
            view.board = i;
    boardView.boardPath = view.shelf.boards[view.board].path;
    // The deal stays from one opening to the next, so an edit is seen among the same faces.
    if (!boardView.dealt)
        boardView.seed = NextDealSeed(boardView.seed);
    boardView.dealt = true;

    SetActivePage(kBoardPage);
    SetVisualPage(kBoardPage);
    Draw(view, true);
    for (const std::string& problem : view.shelf.problems) {
        ShowBoardProblem(problem);
        PointerHide(pointer.pointerX, pointer.pointerY);
        PointerShow(
            pointer.pointerX, pointer.pointerY, PointerShapeAt(pointer.pointerX, pointer.pointerY));
    }
    RunView(view);

    {
        const PointerHidden hidden(PointerShowForRegion);
        SetActivePage(kEditorPage);
        SetVisualPage(kEditorPage);
        boardView.shownPlaces.clear();
    }
    // The buttons as they are now are no new press for the main screen.
    pointer.lastButtons = pointer.mouseButtons;
    UpdateWindowTitle();
}

} // namespace kivrel
