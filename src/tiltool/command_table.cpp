#include "tiltool/command_table.h"

#include "tileset/tilerecord.h"
#include "tiltool/command_runs.h"

#include <algorithm>

namespace kivrel {

namespace {

    using Kind = TilCompletion::Kind;

    constexpr TilRange kTileNumber { 1, kMaxTiles, "tile number" };
    constexpr TilRange kColumns { 1, kMaxTiles };
    constexpr TilRange kBorder { 0, 256 }; // the margin and the spacing, in pixels
    constexpr TilRange kScale { 1, 16 };

    const TilOption kNoVersion {
        .name = "--no-version",
        .help = "keep no version of what the set held",
    };

    const TilOption kScaleOption {
        .name = "--scale",
        .value = "K",
        .help = "each pixel as K x K pixels, 1..16 (default 1)",
        .range = kScale,
    };

    const TilCommand kInfo {
        .name = "info",
        .usage = "kivrel-til info SET... [--json]",
        .summary = { { "SET... [--json]", "what sets hold" } },
        .about = R"(Shows each set's number of tiles, author name, file size, the size of a trailing
piece shorter than one tile, and which tiles are empty (all one colour; tile 1's
name field counts as black when it holds a name). Only the first 42 tiles are used.
)",
        .options = { {
            .name = "--json",
            .help = "one JSON array with an object a set; its keys are always present, in\n"
                    "this order: file, tiles, author (null for none), size, trailingBytes,\n"
                    "recordsBeyond42, emptyTiles, tileInfo (per tile: position, empty,\n"
                    "colours, the colour indices it uses)",
        } },
        .column = 11,
        .run = RunTilInfo,
    };

    const TilCommand kExport {
        .name = "export",
        .usage = "kivrel-til export SET OUT.png [--tiles LIST] [--columns N] [--margin M]\n"
                 "                  [--spacing S] [--scale K] [--data OUT.json]\n"
                 "       kivrel-til export SET OUT.tsx|OUT.tsj [the same options]\n"
                 "       kivrel-til export SET --split 'tile-{n:02}.png' [--tiles LIST] "
                 "[--scale K]\n"
                 "       kivrel-til export SET OUT.png --grid\n"
                 "       kivrel-til export SET OUT.png [...] --embed | --aspect",
        .summary = { { "SET OUT.png|.tsx|.tsj [...]",
            "tiles as a sheet, pictures or a Tiled tileset" } },
        .about = R"(Writes the chosen tiles, exactly as stored (tile 1's author name bytes included
as pixels), as one 16-colour indexed PNG sheet: N tiles a row (default 7; fewer
when there are fewer tiles), row after row in the order of LIST.
)",
        .options = {
            { .name = "--tiles",
                .value = "LIST",
                .help = "positions like 1-12,15 (default: every tile); --tile N is one" },
            { .name = "--tile", .value = "N", .range = kTileNumber },
            { .name = "--columns",
                .value = "N",
                .help = "tiles a row (default 7)",
                .range = kColumns },
            { .name = "--margin",
                .value = "M",
                .help = "pixels around the tiles (default 0)",
                .range = kBorder },
            { .name = "--spacing",
                .value = "S",
                .help = "pixels between tiles (default 0)",
                .range = kBorder },
            kScaleOption,
            { .name = "--data",
                .value = "FILE",
                .help = "also write where each tile lies in the sheet, as JSON",
                .completes = { Kind::Files, "json" } },
            { .name = "--split",
                .value = "PATTERN",
                .help = "one picture a tile instead; {n} or {n:02} in PATTERN is the\n"
                        "tile's number (zero-padded to 2 digits)",
                .completes = { Kind::Files, "png" } },
            { .name = "--grid",
                .help = "the whole set as the editor's grid shows it (286 x 295)" },
            { .name = "--embed",
                .help = "the sheet also carries the set's file, byte for byte, in a\n"
                        "private PNG chunk (kvST); import gives the set back whole" },
            { .name = "--aspect",
                .help = "the game's pixel shape: each pixel K wide and K x 48/35 tall\n"
                        "(rounded), K the --scale (2..16, default 3: 3 x 4 blocks);\n"
                        "not with --embed, --data or a Tiled tileset" },
        },
        .more =
            R"(The margin, the spacing and unused cells of the last row are a 17th palette entry,
fully transparent (its colour #800080 is none of the 16). OUT.tsx or OUT.tsj
writes a Tiled tileset, XML or JSON, with its sheet beside it as OUT.png.
A sheet is at most 16384 pixels wide and high: a larger one is refused before
anything is written. A picture that another Tiled tileset (.tsx, .tsj) in its
folder names is replaced only by one that tileset cuts as before: the same size,
tile size, margin, spacing and tile count.
)",
        .files = "til|png|tsx|tsj",
        .run = RunTilExport,
    };

    const TilCompletion kRemapWords { Kind::Words, "exact nearest" };

    const TilCommand kImport {
        .name = "import",
        .usage = "kivrel-til import SHEET.png SET [--tiles LIST | --at N] [--columns N]\n"
                 "                  [--margin M] [--spacing S] [--scale K]\n"
                 "                  [--remap exact|nearest] [--replace-name]\n"
                 "                  [--skip-empty] [--strict]",
        .summary = { { "SHEET.png SET [...]", "a sheet's cells into a set" } },
        .about = R"(Writes every 40 x 40 cell of a sheet into the set in one update, row by row into
consecutive positions from N (default 1) or into the positions of LIST. The
sheet, a PNG of any type, must be a whole number of cells with the given margin,
spacing and scale. A missing set is made; a shorter one is extended with all-zero
tiles. Export then import with the same options gives back the same bytes (of
whole tiles: a trailing piece and records past 42 are never exported).
)",
        .options = {
            { .name = "--tiles",
                .value = "LIST",
                .help = "the positions, one a cell (--tile N is --at N)" },
            { .name = "--tile", .value = "N", .range = kTileNumber },
            { .name = "--at",
                .value = "N",
                .help = "the first position (default 1)",
                .range = kTileNumber },
            { .name = "--columns",
                .value = "N",
                .help = "check that the sheet has N cells across",
                .range = kColumns },
            { .name = "--margin",
                .value = "M",
                .help = "as for export",
                .range = kBorder,
                .shown = "--margin M, --spacing S, --scale K" },
            { .name = "--spacing", .value = "S", .range = kBorder },
            { .name = "--scale", .value = "K", .range = kScale },
            { .name = "--remap",
                .value = "exact",
                .help = "every pixel must be one of the 16 colours, fully opaque;\n"
                        "the first one that is not is named (the default)",
                .completes = kRemapWords },
            { .name = "--remap",
                .value = "nearest",
                .help = "each colour becomes the nearest of the 16 by the CIE76\n"
                        "distance (in CIELAB, colours taken as sRGB); a transparent\n"
                        "pixel becomes black; tells how many pixels moved",
                .completes = kRemapWords },
            { .name = "--replace-name",
                .help = "tile 1 also overwrites the set's 21-byte author name field,\n"
                        "which is otherwise kept" },
            { .name = "--skip-empty", .help = "an empty cell leaves its position as it was" },
            { .name = "--strict",
                .help = "refuses a sheet whose margin or spacing is another colour" },
            { .name = "--no-version",
                .help = "keep no version of what the set held (see kivrel-til versions)" },
        },
        .more = R"(A cell is empty when it is wholly transparent or wholly #800080, the fill of
exported sheets. Empty cells at the end of the sheet (an unfilled last row) are
never tiles. A margin or spacing of another colour (a sheet whose transparency
was flattened, to white say) is told on one line; when it is all one colour,
cells wholly that colour that end the last row, after its first, are left out
as unused too.

A sheet written with export --embed gives back the set it carries byte for byte
(author name and trailing bytes included), replacing what SET held, unless
--at, --tile or --tiles choose places: then its pixels are read. A sheet whose
pixels changed since (or whose chunk is damaged) is read by its pixels, cut as
it was exported, with a note.
)",
        .files = "til|png",
        .keepsVersions = true,
        .run = RunTilImport,
    };

    const TilCommand kPalette {
        .name = "palette",
        .usage = "kivrel-til palette OUT.gpl|OUT.hex|OUT.pal|OUT.act|OUT.png",
        .summary = { { "OUT.gpl|.hex|.pal|.act|.png", "the editor's 16 colours" } },
        .about = R"(Writes the editor's 16 colours as a GIMP palette (.gpl), a hex list (.hex), a
JASC palette (.pal), an Adobe colour table (.act) or a 16 x 1 swatch (.png).
A picture drawn in any of them imports exactly.
)",
        .files = "gpl|hex|pal|act|png",
        .run = RunTilPalette,
    };

    const TilCommand kCheck {
        .name = "check",
        .usage = "kivrel-til check SET... [--duplicates [--threshold K]]\n"
                 "       kivrel-til check SET... --look-alike [--threshold D] [--json]",
        .summary = { { "SET... [--duplicates]", "what looks wrong in sets" },
            { "SET... --look-alike", "faces players may confuse" } },
        .about = R"(Reports, one line each, what the game would stumble over or what looks like a
slip: a length that is not whole records, more than 42 records, an author field
that is not printable text followed by zero bytes, and empty tiles.
)",
        // --threshold is a number of pixels, or with --look-alike a colour distance: the
        // command checks it.
        .options = {
            { .name = "--duplicates", .help = "also pairs of tiles that are identical" },
            { .name = "--threshold",
                .value = "K",
                .help = "or that differ in at most K pixels (default 0)" },
            { .name = "--look-alike",
                .help = "instead, pairs of faces players may confuse: the same face\n"
                        "flipped or turned, faces differing in at most 12 pixels, and\n"
                        "faces whose colours merge under protanopia, deuteranopia or\n"
                        "tritanopia (two of the 16 within a CIE76 distance there)" },
            { .name = "--threshold",
                .value = "D",
                .help = "with --look-alike: that distance (default 10)" },
            { .name = "--json", .help = "with --look-alike: one JSON object a set" },
        },
        .more = "Exit status: 0 when nothing is found, 1 when something is, 2 for trouble.\n",
        .ownExitStatus = true,
        .run = RunTilCheck,
    };

    const TilCommand kBoard {
        .name = "board",
        .usage = "kivrel-til board SET OUT.png [--board NAME|FILE] [--seed N] [--scale K]\n"
                 "                 [--vision KIND] [--aspect]",
        .summary = { { "SET OUT.png [...]", "the set dealt on a board, as a picture" } },
        .about = R"(Writes the set dealt on a board, as the editor's board view (V) shows it for
the same deal: a 640 x 350 picture, every face dealt an even number of times.
)",
        .options = {
            { .name = "--board",
                .value = "NAME|FILE",
                .help = "a board file, or a board by its name or file name among\n"
                        "those the editor offers (default: the first of them)",
                .completes = { Kind::Files, "board" } },
            { .name = "--seed",
                .value = "N",
                .help = "the deal, 0..999999, as the view's title numbers it\n(default 0)",
                .range = { 0, 999999 } },
            kScaleOption,
            { .name = "--vision",
                .value = "KIND",
                .help = "normal, protanopia, deuteranopia, tritanopia or greyscale:\n"
                        "the colours as the editor's colour-vision view shows them",
                .completes
                = { Kind::Words, "normal protanopia deuteranopia tritanopia greyscale" } },
            { .name = "--aspect", .help = "the game's pixel shape, as for export" },
        },
        .column = 21,
        .files = "til|png",
        .run = RunTilBoard,
    };

    const TilCommand kDiff {
        .name = "diff",
        .usage = "kivrel-til diff A B [--png OUT.png]",
        .summary = { { "A B [--png OUT.png]", "tiles that differ between sets" } },
        .about = R"(Tells which tiles differ between two sets and in how many pixels, which
positions only one set holds, and a different author name.
)",
        .options = { {
            .name = "--png",
            .value = "OUT.png",
            .help = "draws each differing tile: A's, B's, and the pixels that\n"
                    "differ in white on black (written only when a tile differs)",
            .completes = { Kind::Files, "png" },
        } },
        .more = "Exit status: 0 when the sets hold the same, 1 when they differ, 2 for trouble.\n",
        .ownExitStatus = true,
        .run = RunTilDiff,
    };

    const TilCommand kNew {
        .name = "new",
        .usage = "kivrel-til new SET [--tiles N]",
        .summary = { { "SET [--tiles N]", "a set of blank tiles" } },
        .about = R"(Makes a new set of N (1..42, default 1) blank tiles, as the editor's New draws
them. An existing file is never replaced.
)",
        .options = { { .name = "--tiles", .value = "N", .range = { 1, kMaxTiles } } },
        .run = RunTilNew,
    };

    const TilCommand kSwap {
        .name = "swap",
        .usage = "kivrel-til swap SET A B [--no-version]",
        .summary = { { "SET A B", "two tiles exchanged" } },
        .about = R"(Exchanges tiles A and B. The author name stays with the set: the tile that comes
to position 1 gives up its first 21 bytes to it.
)",
        .options = { kNoVersion },
        .keepsVersions = true,
        .run = RunTilSwap,
    };

    const TilCommand kMove {
        .name = "move",
        .usage = "kivrel-til move SET FROM TO [--no-version]",
        .summary = { { "SET FROM TO", "a tile moved, those between shifted" } },
        .about = R"(Moves tile FROM to position TO; the tiles between shift by one, as a tile
dragged along a list. The author name stays with the set, as for swap.
)",
        .options = { kNoVersion },
        .keepsVersions = true,
        .run = RunTilMove,
    };

    const TilCommand kClear {
        .name = "clear",
        .usage = "kivrel-til clear SET N [--no-version]",
        .summary = { { "SET N", "a tile made blank" } },
        .about = R"(Makes tile N the blank tile, as the editor's New draws it. Tile 1 keeps the
author name.
)",
        .options = { kNoVersion },
        .keepsVersions = true,
        .run = RunTilClear,
    };

    const TilCommand kAuthor {
        .name = "author",
        .usage = "kivrel-til author SET [NAME | --clear] [--no-version]",
        .summary = { { "SET [NAME | --clear]", "the author name shown or written" } },
        .about = R"(Shows the set's author name, or writes NAME (printable ASCII, at most 21
characters) into its first 21 bytes as the editor's Add Name does; --clear
writes 21 zero bytes (no name).
)",
        .options = { { .name = "--clear" }, kNoVersion },
        .keepsVersions = true,
        .run = RunTilAuthor,
    };

    const TilCommand kRecolour {
        .name = "recolour",
        .usage = "kivrel-til recolour SET FROM TO [--tiles LIST] [--no-version]\n"
                 "       kivrel-til recolour SET FROM:TO [FROM:TO...] [--tiles LIST] "
                 "[--no-version]",
        .summary = { { "SET FROM:TO... [--tiles L]", "colours changed across tiles" } },
        .about
        = R"(Gives every pixel of colour FROM (0 to 15) colour TO, in the tiles of --tiles LIST
(every tile of the set without it). All pairs apply at once to the pixels as they
were, so 4:12 12:4 swaps the two colours; a colour may be a FROM only once. Tells
the pixels changed in each tile and in all; a set in which nothing would change is
not written. The author name in the first 21 bytes of a named set stays as it is.
)",
        .options = { { .name = "--tiles", .value = "LIST" }, kNoVersion },
        .keepsVersions = true,
        .run = RunTilRecolour,
    };

    const TilCommand kVersions {
        .name = "versions",
        .usage = "kivrel-til versions SET",
        .summary = { { "SET", "the kept versions of a set" } },
        .about = R"(Lists the versions of the set kept before each change to it (by the editor's
saves, swaps and Add Name, and by kivrel-til), oldest first: the version's number,
when it was kept, its size, its tile count and its author name. They are kept in
$XDG_STATE_HOME/kivrel/versions (~/.local/state/kivrel/versions when unset), the
last 10 of each set; KIVREL_KEEP_VERSIONS sets how many, 0 to 1000 (0 keeps
none; any other setting is not used: a version is kept of every change and
none is removed). Deleting a set in the editor keeps a version of it too.
)",
        .keepsVersions = true,
        .run = RunTilVersions,
    };

    const TilCommand kRestore {
        .name = "restore",
        .usage = "kivrel-til restore SET [--version N] [--no-version]",
        .summary = { { "SET [--version N]", "a kept version put back" } },
        .about = R"(Puts back the kept version N of the set (see kivrel-til versions), the newest
when none is named. What the set holds is kept as a version first, so a restore
can be taken back too. A set that is gone is made again.
)",
        // Its own --version names a kept version: here it does not ask for the program's.
        .options = { { .name = "--version", .value = "N", .range = { 1, 999999 } }, kNoVersion },
        .keepsVersions = true,
        .run = RunTilRestore,
    };

    const TilCommand kTilCommands[] = { kInfo, kExport, kImport, kPalette, kCheck, kBoard, kDiff,
        kNew, kSwap, kMove, kClear, kAuthor, kRecolour, kVersions, kRestore };

} // namespace

std::span<const TilCommand> TilCommands() { return kTilCommands; }

const TilCommand* FindTilCommand(const std::string& name)
{
    const auto found = std::find_if(std::begin(kTilCommands), std::end(kTilCommands),
        [&](const TilCommand& command) { return name == command.name; });
    return found == std::end(kTilCommands) ? nullptr : &*found;
}

const TilOption* FindTilOption(const TilCommand& command, const std::string& name)
{
    const auto found = std::find_if(command.options.begin(), command.options.end(),
        [&](const TilOption& option) { return name == option.name; });
    return found == command.options.end() ? nullptr : &*found;
}

} // namespace kivrel
