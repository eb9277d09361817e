// kivrel-til: tile sets on the command line. This file reads the command line; the work itself
// is tiltool's.
#include "platform/dos.h"
#include "tileset/look_alike.h"
#include "tileset/set_versions.h"
#include "tileset/tilerecord.h"
#include "tiltool/board_picture.h"
#include "tiltool/carried_set_files.h"
#include "tiltool/look_alike_check.h"
#include "tiltool/maintenance.h"
#include "tiltool/palette_files.h"
#include "tiltool/recolour.h"
#include "tiltool/set_check.h"
#include "tiltool/set_diff.h"
#include "tiltool/set_info.h"
#include "tiltool/sheet_export.h"
#include "tiltool/sheet_import.h"
#include "tiltool/tile_list.h"
#include "tiltool/usage.h"
#include "tiltool/versions.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace kivrel;

namespace {

constexpr int kExitUsage = 2;

struct UsageError {
    std::string message;
};

[[noreturn]] void Usage(const std::string& message) { throw UsageError { message }; }

struct OptionRule {
    const char* name; // with its dashes
    bool takesValue;
};

// The command line after the command word: plain arguments and the options given.
struct Arguments {
    std::string command;
    std::vector<std::string> plain;
    std::map<std::string, std::string> options; // a flag maps to ""

    bool Has(const std::string& name) const { return options.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const
    {
        const auto found = options.find(name);
        if (found == options.end())
            return std::nullopt;
        return found->second;
    }
};

Arguments ParseArguments(int argc, char** argv, const std::vector<OptionRule>& rules)
{
    Arguments arguments;
    arguments.command = argv[1];
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.plain.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const auto rule = std::find_if(
            rules.begin(), rules.end(), [&](const OptionRule& s) { return name == s.name; });
        if (rule == rules.end())
            Usage("unknown option " + ShownArgument(name) + " for " + arguments.command
                + " (see kivrel-til " + arguments.command + " --help)");
        std::string value;
        if (rule->takesValue) {
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else {
                if (i + 1 >= argc)
                    Usage(name + " needs a value");
                value = argv[++i];
            }
        } else if (equals != std::string::npos) {
            Usage(name + " takes no value");
        }
        if (arguments.options.count(name))
            Usage(name + " given twice");
        arguments.options[name] = value;
    }
    return arguments;
}

void ExpectPlain(const Arguments& arguments, size_t least, size_t most)
{
    const std::string usage = "; usage: " + TilUsageLine(arguments.command);
    if (arguments.plain.size() < least)
        Usage("missing argument" + usage);
    if (arguments.plain.size() > most)
        Usage("unexpected argument " + ShownArgument(arguments.plain[most]) + usage);
}

// --no-version: the set is written without a version of what it held.
constexpr OptionRule kNoVersion { "--no-version", false };

Versioning VersioningOf(const Arguments& arguments)
{
    return arguments.Has(kNoVersion.name) ? Versioning::Skip : Versioning::Keep;
}

int Number(const std::string& text, int low, int high, const std::string& what)
{
    if (text.empty() || text.size() > 6
        || text.find_first_not_of("0123456789") != std::string::npos)
        Usage(what + " must be a number from " + std::to_string(low) + " to " + std::to_string(high)
            + ", not \"" + ShownArgument(text) + "\"");
    const int number = std::stoi(text);
    if (number < low || number > high)
        Usage(
            what + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return number;
}

int Position(const std::string& text) { return Number(text, 1, kMaxTiles, "tile number"); }

std::vector<int> TileList(const std::string& text)
{
    std::vector<int> positions;
    if (std::string problem = ParseTileList(text, positions); !problem.empty())
        Usage(problem);
    return positions;
}

SheetLayout Layout(const Arguments& arguments)
{
    SheetLayout layout;
    if (auto value = arguments.Value("--columns"))
        layout.columns = Number(*value, 1, kMaxTiles, "--columns");
    if (auto value = arguments.Value("--margin"))
        layout.margin = Number(*value, 0, 256, "--margin");
    if (auto value = arguments.Value("--spacing"))
        layout.spacing = Number(*value, 0, 256, "--spacing");
    if (auto value = arguments.Value("--scale"))
        layout.scale = Number(*value, 1, 16, "--scale");
    return layout;
}

// --tiles LIST, or --tile N as a list of one.
std::vector<int> ChosenTiles(const Arguments& arguments)
{
    if (arguments.Has("--tiles") && arguments.Has("--tile"))
        Usage("--tile and --tiles exclude each other");
    if (auto value = arguments.Value("--tiles"))
        return TileList(*value);
    if (auto value = arguments.Value("--tile"))
        return { Position(*value) };
    return {};
}

const std::vector<OptionRule> kSheetOptions = { { "--columns", true }, { "--margin", true },
    { "--spacing", true }, { "--scale", true }, { "--tiles", true }, { "--tile", true } };

std::vector<OptionRule> With(std::vector<OptionRule> rules, const std::vector<OptionRule>& more)
{
    rules.insert(rules.end(), more.begin(), more.end());
    return rules;
}

// Runs a command over several sets: each one's output in turn, each failure on its own line;
// the worst status is the program's. JSON outputs are gathered into one array.
int ForEachSet(const std::vector<std::string>& sets,
    const std::function<TilOutcome(const std::string&)>& run, bool asJsonArray)
{
    int status = 0;
    bool first = true;
    if (asJsonArray)
        std::cout << "[";
    for (const std::string& set : sets) {
        const TilOutcome outcome = run(set);
        if (!outcome.message.empty())
            std::cerr << "kivrel-til: " << outcome.message << '\n';
        if (!outcome.output.empty()) {
            if (asJsonArray)
                std::cout << (first ? "\n" : ",\n");
            std::cout << outcome.output;
            first = false;
        }
        status = std::max(status, outcome.status);
    }
    if (asJsonArray)
        std::cout << (first ? "]\n" : "\n]\n");
    std::cout << std::flush;
    if (!std::cout) {
        std::cerr << "kivrel-til: cannot write to standard output\n";
        return std::max(status, 1);
    }
    return status;
}

int Info(const Arguments& arguments)
{
    ExpectPlain(arguments, 1, size_t(-1));
    if (arguments.Has("--json"))
        return ForEachSet(arguments.plain, DescribeSetJson, true);
    return ForEachSet(arguments.plain, DescribeSet, false);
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
        Usage(
            what + " must be a colour distance from 0 to 100, not \"" + ShownArgument(text) + "\"");
    return value;
}

// check --look-alike: faces players may confuse, instead of the set's format.
int CheckLookAlike(const Arguments& arguments)
{
    if (arguments.Has("--duplicates"))
        Usage("--look-alike and --duplicates exclude each other");
    double distance = kLookAlikeDistance;
    if (auto value = arguments.Value("--threshold"))
        distance = Distance(*value, "--threshold");
    const bool json = arguments.Has("--json");
    return ForEachSet(
        arguments.plain,
        [&](const std::string& set) { return CheckLookAlikes(set, distance, json); }, json);
}

int Check(const Arguments& arguments)
{
    ExpectPlain(arguments, 1, size_t(-1));
    if (arguments.Has("--look-alike"))
        return CheckLookAlike(arguments);
    if (arguments.Has("--json"))
        Usage("--json needs --look-alike");
    CheckOptions options;
    options.duplicates = arguments.Has("--duplicates");
    if (auto value = arguments.Value("--threshold")) {
        if (!options.duplicates)
            Usage("--threshold needs --duplicates");
        options.threshold = Number(*value, 0, kTileSide * kTileSide, "--threshold");
    }
    return ForEachSet(
        arguments.plain, [&](const std::string& set) { return CheckSet(set, options); }, false);
}

// --aspect: the game's pixel shape at --scale K (3 when not given); the picture's pixels are
// then composed one to one and shaped as a whole.
PixelShape Aspect(const Arguments& arguments, SheetLayout& layout)
{
    const int scale = arguments.Has("--scale") ? layout.scale : kAspectDefaultScale;
    if (scale < kAspectMinScale)
        Usage("--aspect needs --scale " + std::to_string(kAspectMinScale) + " or more");
    layout.scale = 1;
    return AspectShape(scale);
}

TilOutcome Export(const Arguments& arguments)
{
    ExportOptions options;
    options.grid = arguments.Has("--grid");
    if (options.grid && arguments.options.size() > 1)
        Usage("--grid takes no other option");
    options.tiles = ChosenTiles(arguments);
    options.layout = Layout(arguments);
    options.embed = arguments.Has("--embed");
    if (options.embed && arguments.Has("--split"))
        Usage("--embed puts the set in one sheet: --split does not apply");
    if (arguments.Has("--aspect")) {
        if (options.embed)
            Usage("--aspect and --embed exclude each other: a sheet that carries its set keeps "
                  "square pixels, so that they can be read back");
        if (arguments.Has("--data"))
            Usage("--aspect and --data exclude each other: the data describes square pixels");
        options.shape = Aspect(arguments, options.layout);
    }
    if (auto value = arguments.Value("--split")) {
        if (FileForTile(*value, 1).empty())
            Usage("--split needs a name holding {n} or {n:0W} (W 1..9), not \""
                + ShownArgument(*value) + "\"");
        if (arguments.Has("--data") || arguments.Has("--columns") || arguments.Has("--margin")
            || arguments.Has("--spacing"))
            Usage("--split writes one picture a tile: --columns, --margin, --spacing and "
                  "--data do not apply");
        options.splitTemplate = *value;
        ExpectPlain(arguments, 1, 1);
        return ExportSet(arguments.plain[0], "", options);
    }
    options.dataPath = arguments.Value("--data").value_or("");
    ExpectPlain(arguments, 2, 2);
    const std::string& out = arguments.plain[1];
    const auto endsWith = [&](const char* end) {
        return out.size() >= 4 && std::equal(out.end() - 4, out.end(), end, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    if (arguments.Has("--aspect") && (endsWith(".tsx") || endsWith(".tsj")))
        Usage("--aspect and a Tiled tileset exclude each other: Tiled's tiles are cut square");
    return ExportSet(arguments.plain[0], out, options);
}

TilOutcome Import(const Arguments& arguments)
{
    ExpectPlain(arguments, 2, 2);
    ImportOptions options;
    options.tiles = ChosenTiles(arguments);
    if (arguments.Has("--at") && !options.tiles.empty())
        Usage("--at and --tiles exclude each other");
    if (arguments.Has("--tile")) {
        options.at = options.tiles[0];
        options.tiles.clear();
    }
    if (auto value = arguments.Value("--at"))
        options.at = Position(*value);
    options.layout = Layout(arguments);
    if (arguments.Has("--columns"))
        options.columns = options.layout.columns;
    if (auto value = arguments.Value("--remap")) {
        if (*value == "exact")
            options.remap = Remap::Exact;
        else if (*value == "nearest")
            options.remap = Remap::Nearest;
        else
            Usage("--remap must be exact or nearest, not \"" + ShownArgument(*value) + "\"");
    }
    options.replaceName = arguments.Has("--replace-name");
    options.skipEmpty = arguments.Has("--skip-empty");
    options.strict = arguments.Has("--strict");
    options.versioning = VersioningOf(arguments);
    ImportChoices choices;
    choices.place = arguments.Has("--at") || arguments.Has("--tile") || arguments.Has("--tiles");
    choices.layout = arguments.Has("--columns") || arguments.Has("--margin")
        || arguments.Has("--spacing") || arguments.Has("--scale");
    return ImportSheetOrCarriedSet(arguments.plain[0], arguments.plain[1], options, choices);
}

TilOutcome BoardPicture(const Arguments& arguments)
{
    ExpectPlain(arguments, 2, 2);
    BoardPictureOptions options;
    options.board = arguments.Value("--board").value_or("");
    if (auto value = arguments.Value("--seed"))
        options.seed = uint32_t(Number(*value, 0, 999999, "--seed"));
    SheetLayout layout;
    if (auto value = arguments.Value("--scale"))
        layout.scale = Number(*value, 1, 16, "--scale");
    options.shape
        = arguments.Has("--aspect") ? Aspect(arguments, layout) : SquareShape(layout.scale);
    if (auto value = arguments.Value("--vision")) {
        const auto vision = ColourVisionNamed(*value);
        if (!vision)
            Usage("--vision must be normal, protanopia, deuteranopia, tritanopia or greyscale, "
                  "not \""
                + ShownArgument(*value) + "\"");
        options.vision = *vision;
    }
    return WriteBoardPicture(arguments.plain[0], arguments.plain[1], options);
}

TilOutcome Palette(const Arguments& arguments)
{
    ExpectPlain(arguments, 1, 1);
    if (!KnownPaletteFormat(arguments.plain[0]))
        Usage(ShownArgument(arguments.plain[0])
            + ": the name must end in .gpl, .hex, .pal, .act or .png");
    return WritePaletteFile(arguments.plain[0]);
}

TilOutcome Author(const Arguments& arguments)
{
    ExpectPlain(arguments, 1, 2);
    const bool clear = arguments.Has("--clear");
    if (clear && arguments.plain.size() == 2)
        Usage("a NAME and --clear exclude each other");
    std::optional<std::string> name;
    if (clear)
        name = "";
    if (arguments.plain.size() == 2) {
        name = arguments.plain[1];
        if (name->size() > size_t(kAuthorNameBytes))
            Usage("an author name has at most 21 characters");
        if (name->empty()
            || !std::all_of(name->begin(), name->end(), [](char c) { return c >= 32 && c <= 126; }))
            Usage("an author name is printable ASCII text (use --clear for none)");
    }
    if (!name && arguments.Has(kNoVersion.name))
        Usage("--no-version needs a NAME or --clear: showing the name writes nothing");
    return kivrel::Author(arguments.plain[0], name, VersioningOf(arguments));
}

// Prints a single outcome; the status is the program's. A status without a message is a
// finding (diff's "the sets differ"), said on standard output alone; a message with status 0
// tells of work done.
int Finish(const TilOutcome& outcome)
{
    if (!outcome.output.empty()) {
        std::cout << outcome.output << std::flush;
        if (!std::cout) {
            std::cerr << "kivrel-til: cannot write to standard output\n";
            return 1;
        }
    }
    if (!outcome.message.empty())
        std::cerr << "kivrel-til: " << outcome.message << '\n';
    return outcome.status;
}

int Run(int argc, char** argv)
{
    if (argc < 2)
        Usage("missing command (see kivrel-til --help)");
    const std::string command = argv[1];
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        if (word == "--help" || word == "-h") {
            const char* help = TilCommandHelp(command);
            std::cout << (help ? help : TilOverview());
            return 0;
        }
        // restore's own --version N names a kept version of the set.
        if ((word == "--version" && command != "restore") || word == "-V") {
            std::cout << "kivrel-til " << KIVREL_VERSION << '\n';
            return 0;
        }
    }
    // A version limit that is not used is said once, by the commands that keep or list
    // versions.
    static const char* const kKeepingVersions[]
        = { "import", "swap", "move", "clear", "author", "versions", "restore" };
    if (std::find(std::begin(kKeepingVersions), std::end(kKeepingVersions), command)
        != std::end(kKeepingVersions)) {
        if (const std::string note = UnusedVersionLimitNote(); !note.empty())
            std::cerr << "kivrel-til: " << note << '\n';
    }
    if (command == "info")
        return Info(ParseArguments(argc, argv, { { "--json", false } }));
    if (command == "check")
        return Check(ParseArguments(argc, argv,
            { { "--duplicates", false }, { "--threshold", true }, { "--look-alike", false },
                { "--json", false } }));
    if (command == "export")
        return Finish(Export(ParseArguments(argc, argv,
            With(kSheetOptions,
                { { "--data", true }, { "--split", true }, { "--grid", false },
                    { "--aspect", false }, { "--embed", false } }))));
    if (command == "board")
        return Finish(BoardPicture(ParseArguments(argc, argv,
            { { "--board", true }, { "--seed", true }, { "--scale", true }, { "--vision", true },
                { "--aspect", false } })));
    if (command == "import")
        return Finish(Import(ParseArguments(argc, argv,
            With(kSheetOptions,
                { { "--at", true }, { "--remap", true }, { "--replace-name", false },
                    { "--skip-empty", false }, { "--strict", false }, kNoVersion }))));
    if (command == "palette")
        return Finish(Palette(ParseArguments(argc, argv, {})));
    if (command == "diff") {
        const Arguments arguments = ParseArguments(argc, argv, { { "--png", true } });
        ExpectPlain(arguments, 2, 2);
        const TilOutcome outcome = DiffSets(
            arguments.plain[0], arguments.plain[1], arguments.Value("--png").value_or(""));
        return Finish(outcome);
    }
    if (command == "new") {
        const Arguments arguments = ParseArguments(argc, argv, { { "--tiles", true } });
        ExpectPlain(arguments, 1, 1);
        const int count = Number(arguments.Value("--tiles").value_or("1"), 1, kMaxTiles, "--tiles");
        return Finish(NewSet(arguments.plain[0], count));
    }
    if (command == "swap" || command == "move") {
        const Arguments arguments = ParseArguments(argc, argv, { kNoVersion });
        ExpectPlain(arguments, 3, 3);
        const int a = Position(arguments.plain[1]);
        const int b = Position(arguments.plain[2]);
        const Versioning versioning = VersioningOf(arguments);
        return Finish(command == "swap" ? SwapTiles(arguments.plain[0], a, b, versioning)
                                        : MoveTile(arguments.plain[0], a, b, versioning));
    }
    if (command == "clear") {
        const Arguments arguments = ParseArguments(argc, argv, { kNoVersion });
        ExpectPlain(arguments, 2, 2);
        return Finish(
            ClearTile(arguments.plain[0], Position(arguments.plain[1]), VersioningOf(arguments)));
    }
    if (command == "author")
        return Finish(Author(ParseArguments(argc, argv, { { "--clear", false }, kNoVersion })));
    if (command == "recolour") {
        const Arguments arguments = ParseArguments(argc, argv, { { "--tiles", true }, kNoVersion });
        ExpectPlain(arguments, 2, size_t(-1));
        std::vector<ColourPair> pairs;
        const std::string problem = ParseColourPairs(
            std::vector<std::string>(arguments.plain.begin() + 1, arguments.plain.end()), pairs);
        if (!problem.empty())
            Usage(problem);
        return Finish(RecolourSet(
            arguments.plain[0], pairs, ChosenTiles(arguments), VersioningOf(arguments)));
    }
    if (command == "versions") {
        const Arguments arguments = ParseArguments(argc, argv, {});
        ExpectPlain(arguments, 1, 1);
        return Finish(ListVersions(arguments.plain[0]));
    }
    if (command == "restore") {
        const Arguments arguments
            = ParseArguments(argc, argv, { { "--version", true }, kNoVersion });
        ExpectPlain(arguments, 1, 1);
        std::optional<int> number;
        if (auto value = arguments.Value("--version"))
            number = Number(*value, 1, 999999, "--version");
        return Finish(RestoreVersion(arguments.plain[0], number, VersioningOf(arguments)));
    }
    Usage("unknown command " + ShownArgument(command) + " (see kivrel-til --help)");
}

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) then fails a write with EFBIG, which is reported, and the
    // temporary file is removed, instead of the signal ending the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
    // What a command replaces in a set is kept as a version in the user's state directory.
    KeepSetVersionsIn(HostStateDirectory());
    try {
        return Run(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "kivrel-til: " << error.message << '\n';
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << "kivrel-til: out of memory\n";
        return 1;
    }
}
