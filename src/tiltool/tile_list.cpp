#include "tiltool/tile_list.h"

#include "tileset/tilerecord.h"
#include "tiltool/tiltool.h"

#include <bitset>

namespace kivrel {

namespace {

    // A position 1..42 made of digits only, or 0.
    int PositionOf(const std::string& text)
    {
        if (text.empty() || text.size() > 2
            || text.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        const int number = std::stoi(text);
        return number >= 1 && number <= kMaxTiles ? number : 0;
    }

} // namespace

std::string ParseTileList(const std::string& text, std::vector<int>& positions)
{
    positions.clear();
    std::bitset<kMaxTiles + 1> named;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        const size_t dash = item.find('-');
        const std::string firstText = item.substr(0, dash);
        const std::string lastText = dash == std::string::npos ? firstText : item.substr(dash + 1);
        const int first = PositionOf(firstText);
        const int last = PositionOf(lastText);
        if (first == 0 || last == 0) {
            return "bad tile list \"" + ShownArgument(text) + "\": \"" + ShownArgument(item)
                + "\" is not a position 1..42 or a range like 1-12";
        }
        if (last < first)
            return "bad tile list \"" + ShownArgument(text) + "\": range " + item
                + " runs backwards";
        for (int p = first; p <= last; ++p) {
            if (named[size_t(p)])
                return "bad tile list \"" + ShownArgument(text) + "\": tile " + std::to_string(p)
                    + " named twice";
            named[size_t(p)] = true;
            positions.push_back(p);
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return "";
}

std::string TileListText(const std::vector<int>& positions)
{
    std::string text;
    for (size_t i = 0; i < positions.size();) {
        size_t end = i;
        while (end + 1 < positions.size() && positions[end + 1] == positions[end] + 1)
            ++end;
        if (!text.empty())
            text += ", ";
        text += std::to_string(positions[i]);
        if (end > i)
            text += '-' + std::to_string(positions[end]);
        i = end + 1;
    }
    return text;
}

} // namespace kivrel
