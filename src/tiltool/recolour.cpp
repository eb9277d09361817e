#include "tiltool/recolour.h"

#include "tileset/set_update.h"
#include "tiltool/files.h"
#include "tiltool/versions.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kivrel {

namespace {

    // Our own codes: a position outside the set, and an update with nothing to write.
    constexpr DosCode kNoSuchTile = OwnCode(0);
    constexpr DosCode kNothingChanges = OwnCode(1);

    bool ParseColour(std::string_view text, int& colour)
    {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), colour);
        return error == std::errc() && end == text.data() + text.size() && colour >= 0
            && colour <= 15;
    }

    // The pixels of one tile recoloured; the name field of a named set put back as it was.
    struct Recoloured {
        TileRecord record;
        int changed = 0;
    };
    Recoloured Recolour(
        const TileSetContents& set, int position, const std::array<uint8_t, 16>& map)
    {
        const TilePixels before = TileOf(set, position, false);
        TilePixels after = before;
        for (uint8_t& pixel : after)
            pixel = map[pixel & 15];
        Recoloured out { PackPixels(after.data()), 0 };
        if (position == 1 && HoldsAuthorName(set))
            std::copy_n(set.records[0].begin(), kAuthorNameBytes, out.record.begin());
        UnpackRecord(out.record.data(), after.data());
        for (size_t i = 0; i < before.size(); ++i)
            out.changed += before[i] != after[i] ? 1 : 0;
        return out;
    }

    std::string PixelCountText(int count)
    {
        return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
    }

} // namespace

std::string ParseColourPairs(const std::vector<std::string>& words, std::vector<ColourPair>& pairs)
{
    pairs.clear();
    int from = 0, to = 0;
    if (words.size() == 2 && words[0].find(':') == std::string::npos
        && words[1].find(':') == std::string::npos) {
        if (!ParseColour(words[0], from) || !ParseColour(words[1], to))
            return "colours are numbers from 0 to 15, not \"" + ShownArgument(words[0]) + "\" \""
                + ShownArgument(words[1]) + "\"";
        pairs.push_back({ from, to });
        return "";
    }
    if (words.empty())
        return "missing colours: FROM TO, or FROM:TO pairs";
    for (const std::string& word : words) {
        const size_t colon = word.find(':');
        if (colon == std::string::npos
            || !ParseColour(std::string_view(word).substr(0, colon), from)
            || !ParseColour(std::string_view(word).substr(colon + 1), to))
            return "a colour pair is FROM:TO with numbers from 0 to 15, not \""
                + ShownArgument(word) + "\"";
        for (const ColourPair& pair : pairs)
            if (pair.from == from)
                return "colour " + std::to_string(from) + " is given twice";
        pairs.push_back({ from, to });
    }
    return "";
}

TilOutcome RecolourSet(const std::string& setPath, const std::vector<ColourPair>& pairs,
    const std::vector<int>& tiles, Versioning versioning)
{
    std::array<uint8_t, 16> map {};
    for (int colour = 0; colour < 16; ++colour)
        map[size_t(colour)] = static_cast<uint8_t>(colour);
    for (const ColourPair& pair : pairs)
        map[size_t(pair.from)] = static_cast<uint8_t>(pair.to);

    std::string missing;
    std::string report;
    int total = 0;
    const auto plan = [&](const LockedSet& set, std::vector<RecordWrite>& writes) -> DosResult {
        const int count = set.contents.tileCount;
        std::vector<int> chosen = tiles;
        if (chosen.empty())
            for (int position = 1; position <= count; ++position)
                chosen.push_back(position);
        report.clear();
        total = 0;
        for (const int position : chosen) {
            if (position > count) {
                missing = "has " + TileCountText(count) + ", no tile " + std::to_string(position);
                return kNoSuchTile;
            }
            const Recoloured tile = Recolour(set.contents, position, map);
            report
                += "tile " + std::to_string(position) + ": " + PixelCountText(tile.changed) + "\n";
            total += tile.changed;
            if (tile.changed > 0)
                writes.push_back({ position, tile.record });
        }
        return writes.empty() ? kNothingChanges : kDosOk;
    };
    std::string error;
    SetFile probe;
    // A set that is not a regular file is refused before the update is tried.
    if (!ReadSet(setPath, probe, error))
        return Failed(error);
    SetWriteOutcome written;
    const DosResult result = UpdateSetRecords(
        setPath, NameField::Overwrite, MissingSet::Refuse, plan, &written, versioning);
    if (result == kNoSuchTile)
        return Failed(ShownArgument(setPath) + ": " + missing);
    TilOutcome outcome
        = SetWritten(setPath, result == kNothingChanges ? kDosOk : result, written.version);
    if (outcome.status != 0)
        return outcome;
    outcome.output = report
        + (result == kNothingChanges ? "no pixel changed; the set is left as it was\n"
                                     : PixelCountText(total) + " changed\n");
    return outcome;
}

} // namespace kivrel
