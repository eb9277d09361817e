// Set maintenance without the window: a new set, tiles swapped, moved or cleared, the author
// name. Each change is one locked, atomic update of the set, decided from what the set holds
// once the lock is held, keeping a version of what the set held unless told to skip it.
//
// The author name belongs to the set, not to tile 1: when tile 1 moves, a set whose first 21
// bytes hold a name (printable text, then zero bytes) keeps them, the tile that comes to
// position 1 gives up those bytes, and the tile that leaves takes black there, as the editor
// shows it. A set without a name moves its first 21 bytes with tile 1 as pixels.
#pragma once

#include "tileset/set_versions.h"
#include "tiltool/files.h"

#include <optional>
#include <string>

namespace kivrel {

// The editor's blank tile (a light grey face with a dark grey edge on black), as its New draws
// it.
TilePixels BlankTile();

// Makes a set of `count` (1..42) blank tiles; an existing file is refused.
TilOutcome NewSet(const std::string& setPath, int count);

// Exchanges tiles a and b (both within the set).
TilOutcome SwapTiles(
    const std::string& setPath, int a, int b, Versioning versioning = Versioning::Keep);

// Takes tile `from` out and puts it back at `to`; the tiles between shift by one towards
// `from`, as a tile dragged along a list.
TilOutcome MoveTile(
    const std::string& setPath, int from, int to, Versioning versioning = Versioning::Keep);

// Makes tile `position` the blank tile; the name field is kept.
TilOutcome ClearTile(
    const std::string& setPath, int position, Versioning versioning = Versioning::Keep);

// With a name: writes it (printable ASCII, at most 21 characters) into the name field as the
// editor's Add Name does; with an empty name, 21 zero bytes; without one, tells the name.
TilOutcome Author(const std::string& setPath, const std::optional<std::string>& name,
    Versioning versioning = Versioning::Keep);

} // namespace kivrel
