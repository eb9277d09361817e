#include "tiltool/look_alike_check.h"

#include "tileset/look_alike.h"
#include "tiltool/files.h"
#include "tiltool/json.h"

#include <array>

namespace kivrel {

namespace {

    constexpr std::array<const char*, 16> kColourNames { "black", "blue", "dark green", "cyan",
        "red", "magenta", "brown", "light grey", "dark grey", "light blue", "green", "bright cyan",
        "bright red", "bright magenta", "yellow", "white" };

    std::string MergeText(const ColourMerge& merge)
    {
        std::string text = std::string(ColourVisionName(merge.vision)) + " (";
        for (size_t i = 0; i < merge.colours.size(); ++i) {
            text += i == 0 ? "" : "; ";
            text += std::string(kColourNames[size_t(merge.colours[i].first)]) + " and "
                + kColourNames[size_t(merge.colours[i].second)];
        }
        return text + " merge)";
    }

    std::string Reason(const LookAlikePair& pair)
    {
        if (pair.near) {
            if (pair.pixelsApart == 0)
                return pair.turn == FaceTurn::None ? "identical faces"
                                                   : "the same face " + FaceTurnText(pair.turn);
            std::string text = "differ in " + std::to_string(pair.pixelsApart)
                + (pair.pixelsApart == 1 ? " pixel" : " pixels");
            return pair.turn == FaceTurn::None ? text : text + " once " + FaceTurnText(pair.turn);
        }
        std::string text = "the same under ";
        for (size_t i = 0; i < pair.merges.size(); ++i) {
            if (i > 0)
                text += i + 1 == pair.merges.size() ? " and " : ", ";
            text += MergeText(pair.merges[i]);
        }
        return text;
    }

    std::string PairJson(const LookAlikePair& pair, const std::vector<int>& positions)
    {
        std::string json = "{\"tiles\": [" + std::to_string(positions[size_t(pair.first)]) + ", "
            + std::to_string(positions[size_t(pair.second)]) + "]";
        json += ", \"turn\": " + JsonString(FaceTurnName(pair.turn));
        json += ", \"pixelsApart\": " + std::to_string(pair.pixelsApart);
        json += std::string(", \"near\": ") + (pair.near ? "true" : "false");
        json += ", \"visions\": [";
        for (size_t i = 0; i < pair.merges.size(); ++i) {
            const ColourMerge& merge = pair.merges[i];
            json += (i ? ", " : "") + std::string("{\"vision\": ")
                + JsonString(std::string(ColourVisionName(merge.vision))) + ", \"colours\": [";
            for (size_t c = 0; c < merge.colours.size(); ++c)
                json += (c ? ", [" : "[") + std::to_string(merge.colours[c].first) + ", "
                    + std::to_string(merge.colours[c].second) + "]";
            json += "]}";
        }
        return json + "]}";
    }

} // namespace

TilOutcome CheckLookAlikes(const std::string& setPath, double distance, bool json)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return TilOutcome { 2, error, "" };
    std::vector<FacePixels> faces;
    std::vector<int> positions;
    for (int position = 1; position <= set.contents.tileCount; ++position) {
        faces.push_back(TileOf(set.contents, position, true));
        positions.push_back(position);
    }
    const std::vector<LookAlikePair> pairs = FindLookAlikes(faces, distance);
    const std::string name = ShownArgument(setPath);
    TilOutcome outcome;
    outcome.status = pairs.empty() ? 0 : 1;
    if (json) {
        outcome.output = "{\"file\": " + JsonString(name) + ", \"lookAlikes\": [";
        for (size_t i = 0; i < pairs.size(); ++i)
            outcome.output += (i ? ",\n  " : "\n  ") + PairJson(pairs[i], positions);
        outcome.output += pairs.empty() ? "]}" : "\n]}";
        return outcome;
    }
    for (const LookAlikePair& pair : pairs)
        outcome.output += name + ": tiles " + std::to_string(positions[size_t(pair.first)])
            + " and " + std::to_string(positions[size_t(pair.second)]) + ": " + Reason(pair) + "\n";
    return outcome;
}

} // namespace kivrel
