// The command lines of the commands on sets: what they hold, checks and comparisons, changes
// to their tiles and author name, and their kept versions.
#include "tileset/look_alike.h"
#include "tileset/tilerecord.h"
#include "tiltool/command_line.h"
#include "tiltool/command_runs.h"
#include "tiltool/look_alike_check.h"
#include "tiltool/maintenance.h"
#include "tiltool/recolour.h"
#include "tiltool/set_check.h"
#include "tiltool/set_diff.h"
#include "tiltool/set_info.h"
#include "tiltool/versions.h"

#include <algorithm>

namespace kivrel {

namespace {

    // --no-version: the set is written without a version of what it held.
    Versioning VersioningOf(const TilArguments& arguments)
    {
        return arguments.Has("--no-version") ? Versioning::Skip : Versioning::Keep;
    }

    // A colour distance: a number from 0 to 100, with at most two decimals.
    double Distance(const std::string& text, const std::string& what)
    {
        const size_t point = text.find('.');
        const std::string whole = text.substr(0, point);
        const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
        const bool digits = !whole.empty() && whole.size() <= 3
            && whole.find_first_not_of("0123456789") == std::string::npos
            && part.find_first_not_of("0123456789") == std::string::npos && part.size() <= 2
            && (point == std::string::npos || !part.empty());
        const double value = digits ? std::stod(text) : -1;
        if (!digits || value > 100)
            TilUsage(what + " must be a colour distance from 0 to 100, not \"" + ShownArgument(text)
                + "\"");
        return value;
    }

    // check --look-alike: faces players may confuse, instead of the set's format.
    int CheckLookAlike(const TilArguments& arguments)
    {
        if (arguments.Has("--duplicates"))
            TilUsage("--look-alike and --duplicates exclude each other");
        double distance = kLookAlikeDistance;
        if (auto value = arguments.Value("--threshold"))
            distance = Distance(*value, "--threshold");
        const bool json = arguments.Has("--json");
        return ForEachSet(
            arguments.plain,
            [&](const std::string& set) { return CheckLookAlikes(set, distance, json); }, json);
    }

    // The author name to write: NAME, or none for --clear; nothing to write when neither.
    std::optional<std::string> AuthorToWrite(const TilArguments& arguments)
    {
        const bool clear = arguments.Has("--clear");
        if (clear && arguments.plain.size() == 2)
            TilUsage("a NAME and --clear exclude each other");
        if (arguments.plain.size() < 2)
            return clear ? std::optional<std::string>("") : std::nullopt;
        const std::string& name = arguments.plain[1];
        if (name.size() > size_t(kAuthorNameBytes))
            TilUsage("an author name has at most 21 characters");
        if (name.empty()
            || !std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; }))
            TilUsage("an author name is printable ASCII text (use --clear for none)");
        return name;
    }

} // namespace

int RunTilInfo(const TilArguments& arguments)
{
    arguments.ExpectPlain(1, size_t(-1));
    if (arguments.Has("--json"))
        return ForEachSet(arguments.plain, DescribeSetJson, true);
    return ForEachSet(arguments.plain, DescribeSet, false);
}

int RunTilCheck(const TilArguments& arguments)
{
    arguments.ExpectPlain(1, size_t(-1));
    if (arguments.Has("--look-alike"))
        return CheckLookAlike(arguments);
    if (arguments.Has("--json"))
        TilUsage("--json needs --look-alike");
    CheckOptions options;
    options.duplicates = arguments.Has("--duplicates");
    if (auto value = arguments.Value("--threshold")) {
        if (!options.duplicates)
            TilUsage("--threshold needs --duplicates");
        options.threshold = TilNumber(*value, 0, kTileSide * kTileSide, "--threshold");
    }
    return ForEachSet(
        arguments.plain, [&](const std::string& set) { return CheckSet(set, options); }, false);
}

int RunTilDiff(const TilArguments& arguments)
{
    arguments.ExpectPlain(2, 2);
    return FinishTil(
        DiffSets(arguments.plain[0], arguments.plain[1], arguments.Value("--png").value_or("")));
}

int RunTilNew(const TilArguments& arguments)
{
    arguments.ExpectPlain(1, 1);
    return FinishTil(NewSet(arguments.plain[0], arguments.Number("--tiles").value_or(1)));
}

int RunTilSwap(const TilArguments& arguments)
{
    arguments.ExpectPlain(3, 3);
    const int a = TilPosition(arguments.plain[1]);
    const int b = TilPosition(arguments.plain[2]);
    return FinishTil(SwapTiles(arguments.plain[0], a, b, VersioningOf(arguments)));
}

int RunTilMove(const TilArguments& arguments)
{
    arguments.ExpectPlain(3, 3);
    const int from = TilPosition(arguments.plain[1]);
    const int to = TilPosition(arguments.plain[2]);
    return FinishTil(MoveTile(arguments.plain[0], from, to, VersioningOf(arguments)));
}

int RunTilClear(const TilArguments& arguments)
{
    arguments.ExpectPlain(2, 2);
    return FinishTil(
        ClearTile(arguments.plain[0], TilPosition(arguments.plain[1]), VersioningOf(arguments)));
}

int RunTilAuthor(const TilArguments& arguments)
{
    arguments.ExpectPlain(1, 2);
    const std::optional<std::string> name = AuthorToWrite(arguments);
    if (!name && arguments.Has("--no-version"))
        TilUsage("--no-version needs a NAME or --clear: showing the name writes nothing");
    return FinishTil(Author(arguments.plain[0], name, VersioningOf(arguments)));
}

int RunTilRecolour(const TilArguments& arguments)
{
    arguments.ExpectPlain(2, size_t(-1));
    std::vector<ColourPair> pairs;
    const std::string problem = ParseColourPairs(
        std::vector<std::string>(arguments.plain.begin() + 1, arguments.plain.end()), pairs);
    if (!problem.empty())
        TilUsage(problem);
    std::vector<int> tiles;
    if (auto value = arguments.Value("--tiles"))
        tiles = TilTileList(*value);
    return FinishTil(RecolourSet(arguments.plain[0], pairs, tiles, VersioningOf(arguments)));
}

int RunTilVersions(const TilArguments& arguments)
{
    arguments.ExpectPlain(1, 1);
    return FinishTil(ListVersions(arguments.plain[0]));
}

int RunTilRestore(const TilArguments& arguments)
{
    arguments.ExpectPlain(1, 1);
    return FinishTil(
        RestoreVersion(arguments.plain[0], arguments.Number("--version"), VersioningOf(arguments)));
}

} // namespace kivrel
