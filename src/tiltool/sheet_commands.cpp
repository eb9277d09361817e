// The command lines of the commands on pictures: export, import, palette and board.
#include "tiltool/board_picture.h"
#include "tiltool/carried_set_files.h"
#include "tiltool/command_line.h"
#include "tiltool/command_runs.h"
#include "tiltool/palette_files.h"
#include "tiltool/sheet_export.h"
#include "tiltool/sheet_import.h"

#include <algorithm>
#include <cctype>

namespace kivrel {

namespace {

    SheetLayout Layout(const TilArguments& arguments)
    {
        SheetLayout layout;
        if (auto columns = arguments.Number("--columns"))
            layout.columns = *columns;
        if (auto margin = arguments.Number("--margin"))
            layout.margin = *margin;
        if (auto spacing = arguments.Number("--spacing"))
            layout.spacing = *spacing;
        if (auto scale = arguments.Number("--scale"))
            layout.scale = *scale;
        return layout;
    }

    // --tiles LIST, or --tile N as a list of one.
    std::vector<int> ChosenTiles(const TilArguments& arguments)
    {
        if (arguments.Has("--tiles") && arguments.Has("--tile"))
            TilUsage("--tile and --tiles exclude each other");
        if (auto value = arguments.Value("--tiles"))
            return TilTileList(*value);
        if (auto tile = arguments.Number("--tile"))
            return { *tile };
        return {};
    }

    // --aspect: the game's pixel shape at --scale K (3 when not given); the picture's pixels
    // are then composed one to one and shaped as a whole.
    PixelShape Aspect(const TilArguments& arguments, SheetLayout& layout)
    {
        const int scale = arguments.Has("--scale") ? layout.scale : kAspectDefaultScale;
        if (scale < kAspectMinScale)
            TilUsage("--aspect needs --scale " + std::to_string(kAspectMinScale) + " or more");
        layout.scale = 1;
        return AspectShape(scale);
    }

    bool EndsWithLowered(const std::string& text, const char* end)
    {
        const size_t length = std::char_traits<char>::length(end);
        return text.size() >= length
            && std::equal(text.end() - long(length), text.end(), end,
                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    }

    // The options that shape the picture, which both a sheet and split pictures take.
    ExportOptions ExportChoices(const TilArguments& arguments)
    {
        ExportOptions options;
        options.grid = arguments.Has("--grid");
        if (options.grid && arguments.options.size() > 1)
            TilUsage("--grid takes no other option");
        options.tiles = ChosenTiles(arguments);
        options.layout = Layout(arguments);
        options.embed = arguments.Has("--embed");
        if (options.embed && arguments.Has("--split"))
            TilUsage("--embed puts the set in one sheet: --split does not apply");
        if (arguments.Has("--aspect")) {
            if (options.embed)
                TilUsage("--aspect and --embed exclude each other: a sheet that carries its set "
                         "keeps square pixels, so that they can be read back");
            if (arguments.Has("--data"))
                TilUsage(
                    "--aspect and --data exclude each other: the data describes square pixels");
            options.shape = Aspect(arguments, options.layout);
        }
        return options;
    }

} // namespace

int RunTilExport(const TilArguments& arguments)
{
    ExportOptions options = ExportChoices(arguments);
    if (auto value = arguments.Value("--split")) {
        if (FileForTile(*value, 1).empty())
            TilUsage("--split needs a name holding {n} or {n:0W} (W 1..9), not \""
                + ShownArgument(*value) + "\"");
        if (arguments.Has("--data") || arguments.Has("--columns") || arguments.Has("--margin")
            || arguments.Has("--spacing"))
            TilUsage("--split writes one picture a tile: --columns, --margin, --spacing and "
                     "--data do not apply");
        options.splitTemplate = *value;
        arguments.ExpectPlain(1, 1);
        return FinishTil(ExportSet(arguments.plain[0], "", options));
    }
    options.dataPath = arguments.Value("--data").value_or("");
    arguments.ExpectPlain(2, 2);
    const std::string& out = arguments.plain[1];
    if (arguments.Has("--aspect") && (EndsWithLowered(out, ".tsx") || EndsWithLowered(out, ".tsj")))
        TilUsage("--aspect and a Tiled tileset exclude each other: Tiled's tiles are cut square");
    return FinishTil(ExportSet(arguments.plain[0], out, options));
}

int RunTilImport(const TilArguments& arguments)
{
    arguments.ExpectPlain(2, 2);
    ImportOptions options;
    options.tiles = ChosenTiles(arguments);
    if (arguments.Has("--at") && !options.tiles.empty())
        TilUsage("--at and --tiles exclude each other");
    if (arguments.Has("--tile")) {
        options.at = options.tiles[0];
        options.tiles.clear();
    }
    if (auto at = arguments.Number("--at"))
        options.at = *at;
    options.layout = Layout(arguments);
    if (arguments.Has("--columns"))
        options.columns = options.layout.columns;
    if (auto value = arguments.Value("--remap")) {
        if (*value == "exact")
            options.remap = Remap::Exact;
        else if (*value == "nearest")
            options.remap = Remap::Nearest;
        else
            TilUsage("--remap must be exact or nearest, not \"" + ShownArgument(*value) + "\"");
    }
    options.replaceName = arguments.Has("--replace-name");
    options.skipEmpty = arguments.Has("--skip-empty");
    options.strict = arguments.Has("--strict");
    options.versioning = arguments.Has("--no-version") ? Versioning::Skip : Versioning::Keep;
    ImportChoices choices;
    choices.place = arguments.Has("--at") || arguments.Has("--tile") || arguments.Has("--tiles");
    choices.layout = arguments.Has("--columns") || arguments.Has("--margin")
        || arguments.Has("--spacing") || arguments.Has("--scale");
    return FinishTil(
        ImportSheetOrCarriedSet(arguments.plain[0], arguments.plain[1], options, choices));
}

int RunTilPalette(const TilArguments& arguments)
{
    arguments.ExpectPlain(1, 1);
    if (!KnownPaletteFormat(arguments.plain[0]))
        TilUsage(ShownArgument(arguments.plain[0])
            + ": the name must end in .gpl, .hex, .pal, .act or .png");
    return FinishTil(WritePaletteFile(arguments.plain[0]));
}

int RunTilBoard(const TilArguments& arguments)
{
    arguments.ExpectPlain(2, 2);
    BoardPictureOptions options;
    options.board = arguments.Value("--board").value_or("");
    if (auto seed = arguments.Number("--seed"))
        options.seed = uint32_t(*seed);
    SheetLayout layout;
    if (auto scale = arguments.Number("--scale"))
        layout.scale = *scale;
    options.shape
        = arguments.Has("--aspect") ? Aspect(arguments, layout) : SquareShape(layout.scale);
    if (auto value = arguments.Value("--vision")) {
        const auto vision = ColourVisionNamed(*value);
        if (!vision)
            TilUsage("--vision must be normal, protanopia, deuteranopia, tritanopia or "
                     "greyscale, not \""
                + ShownArgument(*value) + "\"");
        options.vision = *vision;
    }
    return FinishTil(WriteBoardPicture(arguments.plain[0], arguments.plain[1], options));
}

} // namespace kivrel
