// V: the set on a board over the whole screen, as players will see it (tileset/board.h).
//
// The faces are the grid's tiles as the screen shows them now, with the edited tile as it is on
// the canvas in place of its own position; positions that hold no tile are left out. The board
// is drawn on page 1, so the main screen on page 0 is never touched and comes back exactly as it
// was. Inside the view: Space deals again, 1..9 choose the board, L frames the faces that look
// alike instead of the edited tile's places, W changes the colour-vision view, a click on a tile
// takes that tile into the editor (asking first about an unsaved tile, as a grid click does),
// and Esc or V go back. Every other key beeps. The window's title names the board and the deal,
// whose number `kivrel-til board --seed` takes to draw the same picture.
#pragma once

#include "tileset/board.h"
#include "tileset/look_alike.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// The frames: the edited tile's places, and the faces that look alike.
constexpr uint8_t kEditedTileFrame = 14; // yellow
constexpr uint8_t kLookAlikeFrame = 13; // bright magenta

// The view's record for the run: the board chosen last, by its file, and the latest deal.
struct BoardViewState {
    std::string boardPath;
    uint32_t seed = 0;
    bool dealt = false; // a deal was made this run: the view opens with it again
    bool lookAlikes = false; // the look-alike faces are framed
    // Where each place of the board lies while the view is open, for the pointer and clicks.
    std::vector<BoardOrigin> shownPlaces;
};
extern BoardViewState boardView;
void ResetBoardViewState();

// A face for the board: the grid position it stands for and its pixels.
struct GridFace {
    int position = 0;
    FacePixels pixels {};
};
// The grid's tiles on the main screen's page, in position order, empty cells left out, with the
// edited tile's pixels in place of its position when it belongs to the set shown there. The
// pointer must be off that page.
std::vector<GridFace> GridFaces();
// The grid position the edited tile stands in for, 0 when it has none in the set shown.
int EditedTilePosition();

// The seed of the deal after `previous`, taken from the clock: 0..999999.
uint32_t NextDealSeed(uint32_t previous);

// The faces that look alike (tileset/look_alike.h), as pairs of indices into `faces`.
std::vector<LookAlikePair> LookAlikeFaces(const std::vector<GridFace>& faces);

// The picture the view shows: the board with the faces as dealt (DealFaces), and the frames: on
// the places of the edited tile's position, or, given `lookAlikes`, on those of every face in
// one of the pairs.
std::vector<uint8_t> BoardViewPicture(const Board& board, const std::vector<GridFace>& faces,
    const std::vector<int>& dealt, int editedPosition,
    const std::vector<LookAlikePair>* lookAlikes = nullptr);

void BoardViewCommand();

} // namespace kivrel
