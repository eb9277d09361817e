// Pictures that Tiled tilesets use. A tileset (.tsx, XML, or .tsj, JSON) names its picture by
// a path beside it and records how it cuts it; a picture replaced by one of another layout
// silently breaks every tileset that names it, so an export looks before it replaces one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kivrel {

// One picture a tileset names, and what the tileset records of it. Nothing recorded is
// nothing to match.
struct TiledImageUse {
    std::string tileset; // the tileset's path
    std::string image; // the picture's path, found from the tileset's folder
    bool whole = false; // the tileset's one picture, cut into its tiles (not a tile's own)
    std::optional<int> width; // the picture's size
    std::optional<int> height;
    // For a whole picture: how it is cut.
    std::optional<int> tileWidth;
    std::optional<int> tileHeight;
    std::optional<int> tileCount;
    int margin = 0;
    int spacing = 0;
};

// The pictures the tilesets in `folder` use, as files beside each other give them: regular
// files named *.tsx or *.tsj in any case, each read up to a few megabytes. What cannot be read
// or understood names no picture.
std::vector<TiledImageUse> TiledImageUses(const std::string& folder);

// The tileset's pictures, from its text.
std::vector<TiledImageUse> TsxImageUses(const std::string& tileset, const std::string& xml);
std::vector<TiledImageUse> TsjImageUses(const std::string& tileset, const std::string& json);

// A picture about to be written: its size and, as a sheet, how it is cut.
struct PictureShape {
    int width = 0;
    int height = 0;
    int tileSide = 0;
    int margin = 0;
    int spacing = 0;
    int tileCount = 0;
};

// Whether a tileset that uses a picture would use one of this shape just as well.
bool UseFits(const TiledImageUse& use, const PictureShape& shape);

// "" when writing `picture` in this shape breaks no use of it but those of the tileset `own`
// (being written with it; "" for none); otherwise the line that refuses it, naming the first
// tileset it would break.
std::string BrokenTiledUse(const std::string& picture, const PictureShape& shape,
    const std::vector<TiledImageUse>& uses, const std::string& own);

} // namespace kivrel
