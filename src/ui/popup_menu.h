// The pop-up list that opens below a menu-bar word: a title, numbered items, and a choice made
// with the mouse, the Up and Down arrows with Enter or Space, Esc, or a digit key.
#pragma once

#include "ui/pointer.h"

#include <span>
#include <string>
#include <vector>

namespace kivrel {

// Character 251 of the screen font, a check mark; an item whose setting is on ends in a blank
// and this character.
constexpr char checkMark = static_cast<char>(251);

// The item with a check mark appended when `on`.
std::string MarkedItem(const std::string& item, bool on);

// Where a list of items opened at (x, y) lies. Item i's hit region reaches from its number
// button to 57 + 8 x its length right of the box's left edge, which for the longest item is 13
// pixels past the box; 5 rows between two regions belong to no item.
struct PopupLayout {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<HitRegion> regions; // item i is regions[i - 1]

    int Count() const { return static_cast<int>(regions.size()); }
    // Where the pointer stands on item i (1..Count()).
    int ItemPointerX(int i) const { return regions[static_cast<size_t>(i - 1)].x1 + 5; }
    int ItemPointerY(int i) const { return regions[static_cast<size_t>(i - 1)].y1 + 7; }
};

PopupLayout LayOutPopup(int x, int y, const std::string& title, std::span<const std::string> items);

// Shows the list with the pointer on item `first`, runs the choice and puts the screen back.
// Answers an item number, 0 for a press on no item or Enter off the items, the item count for
// Esc (the last item is always "Abort"), or a digit key's value 0..9 whatever the count;
// callers ignore answers they have no item for.
//
// After a press off the items the answer is 0 and mouseButtons is 0 while the button is still
// held, so that the main loop sees that press anew and acts on what lies under it. After a press
// on an item the list waits for the release. The pointer is left drawn with the open hand where
// the choice was made.
int PopupMenu(
    int first, int x, int y, const std::string& title, std::span<const std::string> items);

} // namespace kivrel
