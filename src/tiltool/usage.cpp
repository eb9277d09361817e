#include "tiltool/usage.h"

#include <cstring>

namespace kivrel {

namespace {

    struct CommandHelp {
        const char* name;
        const char* usage; // the lines after "Usage: "
        const char* text;
    };

    const CommandHelp kCommands[] = {
        { "info", "kivrel-til info SET... [--json]",
            R"(Shows each set's number of tiles, author name, file size, the size of a trailing
piece shorter than one tile, and which tiles are empty (all one colour; tile 1's
name field counts as black when it holds a name). Only the first 42 tiles are used.

  --json   one JSON array with an object a set; its keys are always present, in
           this order: file, tiles, author (null for none), size, trailingBytes,
           recordsBeyond42, emptyTiles, tileInfo (per tile: position, empty,
           colours, the colour indices it uses)
)" },
        { "export",
            "kivrel-til export SET OUT.png [--tiles LIST] [--columns N] [--margin M]\n"
            "                  [--spacing S] [--scale K] [--data OUT.json]\n"
            "       kivrel-til export SET OUT.tsx|OUT.tsj [the same options]\n"
            "       kivrel-til export SET --split 'tile-{n:02}.png' [--tiles LIST] [--scale K]\n"
            "       kivrel-til export SET OUT.png --grid\n"
            "       kivrel-til export SET OUT.png [...] --embed | --aspect",
            R"(Writes the chosen tiles, exactly as stored (tile 1's author name bytes included
as pixels), as one 16-colour indexed PNG sheet: N tiles a row (default 7; fewer
when there are fewer tiles), row after row in the order of LIST.

  --tiles LIST    positions like 1-12,15 (default: every tile); --tile N is one
  --columns N     tiles a row (default 7)
  --margin M      pixels around the tiles (default 0)
  --spacing S     pixels between tiles (default 0)
  --scale K       each pixel as K x K pixels, 1..16 (default 1)
  --data FILE     also write where each tile lies in the sheet, as JSON
  --split PATTERN one picture a tile instead; {n} or {n:02} in PATTERN is the
                  tile's number (zero-padded to 2 digits)
  --grid          the whole set as the editor's grid shows it (286 x 295)
  --embed         the sheet also carries the set's file, byte for byte, in a
                  private PNG chunk (kvST); import gives the set back whole
  --aspect        the game's pixel shape: each pixel K wide and K x 48/35 tall
                  (rounded), K the --scale (2..16, default 3: 3 x 4 blocks);
                  not with --embed, --data or a Tiled tileset

The margin, the spacing and unused cells of the last row are a 17th palette entry,
fully transparent (its colour #800080 is none of the 16). OUT.tsx or OUT.tsj
writes a Tiled tileset, XML or JSON, with its sheet beside it as OUT.png.
A sheet is at most 16384 pixels wide and high: a larger one is refused before
anything is written. A picture that another Tiled tileset (.tsx, .tsj) in its
folder names is replaced only by one that tileset cuts as before: the same size,
tile size, margin, spacing and tile count.
)" },
        { "import",
            "kivrel-til import SHEET.png SET [--tiles LIST | --at N] [--columns N]\n"
            "                  [--margin M] [--spacing S] [--scale K]\n"
            "                  [--remap exact|nearest] [--replace-name]\n"
            "                  [--skip-empty] [--strict]",
            R"(Writes every 40 x 40 cell of a sheet into the set in one update, row by row into
consecutive positions from N (default 1) or into the positions of LIST. The
sheet, a PNG of any type, must be a whole number of cells with the given margin,
spacing and scale. A missing set is made; a shorter one is extended with all-zero
tiles. Export then import with the same options gives back the same bytes (of
whole tiles: a trailing piece and records past 42 are never exported).

  --tiles LIST    the positions, one a cell (--tile N is --at N)
  --at N          the first position (default 1)
  --columns N     check that the sheet has N cells across
  --margin M, --spacing S, --scale K   as for export
  --remap exact   every pixel must be one of the 16 colours, fully opaque;
                  the first one that is not is named (the default)
  --remap nearest each colour becomes the nearest of the 16 by the CIE76
                  distance (in CIELAB, colours taken as sRGB); a transparent
                  pixel becomes black; tells how many pixels moved
  --replace-name  tile 1 also overwrites the set's 21-byte author name field,
                  which is otherwise kept
  --skip-empty    an empty cell leaves its position as it was
  --strict        refuses a sheet whose margin or spacing is another colour
  --no-version    keep no version of what the set held (see kivrel-til versions)

A cell is empty when it is wholly transparent or wholly #800080, the fill of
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
)" },
        { "palette", "kivrel-til palette OUT.gpl|OUT.hex|OUT.pal|OUT.act|OUT.png",
            R"(Writes the editor's 16 colours as a GIMP palette (.gpl), a hex list (.hex), a
JASC palette (.pal), an Adobe colour table (.act) or a 16 x 1 swatch (.png).
A picture drawn in any of them imports exactly.
)" },
        { "check",
            "kivrel-til check SET... [--duplicates [--threshold K]]\n"
            "       kivrel-til check SET... --look-alike [--threshold D] [--json]",
            R"(Reports, one line each, what the game would stumble over or what looks like a
slip: a length that is not whole records, more than 42 records, an author field
that is not printable text followed by zero bytes, and empty tiles.

  --duplicates    also pairs of tiles that are identical
  --threshold K   or that differ in at most K pixels (default 0)
  --look-alike    instead, pairs of faces players may confuse: the same face
                  flipped or turned, faces differing in at most 12 pixels, and
                  faces whose colours merge under protanopia, deuteranopia or
                  tritanopia (two of the 16 within a CIE76 distance there)
  --threshold D   with --look-alike: that distance (default 10)
  --json          with --look-alike: one JSON object a set

Exit status: 0 when nothing is found, 1 when something is, 2 for trouble.
)" },
        { "diff", "kivrel-til diff A B [--png OUT.png]",
            R"(Tells which tiles differ between two sets and in how many pixels, which
positions only one set holds, and a different author name.

  --png OUT.png   draws each differing tile: A's, B's, and the pixels that
                  differ in white on black (written only when a tile differs)

Exit status: 0 when the sets hold the same, 1 when they differ, 2 for trouble.
)" },
        { "board",
            "kivrel-til board SET OUT.png [--board NAME|FILE] [--seed N] [--scale K]\n"
            "                 [--vision KIND] [--aspect]",
            R"(Writes the set dealt on a board, as the editor's board view (V) shows it for
the same deal: a 640 x 350 picture, every face dealt an even number of times.

  --board NAME|FILE  a board file, or a board by its name or file name among
                     those the editor offers (default: the first of them)
  --seed N           the deal, 0..999999, as the view's title numbers it
                     (default 0)
  --scale K          each pixel as K x K pixels, 1..16 (default 1)
  --vision KIND      normal, protanopia, deuteranopia, tritanopia or greyscale:
                     the colours as the editor's colour-vision view shows them
  --aspect           the game's pixel shape, as for export
)" },
        { "new", "kivrel-til new SET [--tiles N]",
            R"(Makes a new set of N (1..42, default 1) blank tiles, as the editor's New draws
them. An existing file is never replaced.
)" },
        { "swap", "kivrel-til swap SET A B [--no-version]",
            R"(Exchanges tiles A and B. The author name stays with the set: the tile that comes
to position 1 gives up its first 21 bytes to it.

  --no-version    keep no version of what the set held
)" },
        { "move", "kivrel-til move SET FROM TO [--no-version]",
            R"(Moves tile FROM to position TO; the tiles between shift by one, as a tile
dragged along a list. The author name stays with the set, as for swap.

  --no-version    keep no version of what the set held
)" },
        { "clear", "kivrel-til clear SET N [--no-version]",
            R"(Makes tile N the blank tile, as the editor's New draws it. Tile 1 keeps the
author name.

  --no-version    keep no version of what the set held
)" },
        { "author", "kivrel-til author SET [NAME | --clear] [--no-version]",
            R"(Shows the set's author name, or writes NAME (printable ASCII, at most 21
characters) into its first 21 bytes as the editor's Add Name does; --clear
writes 21 zero bytes (no name).

  --no-version    keep no version of what the set held
)" },
        { "recolour",
            "kivrel-til recolour SET FROM TO [--tiles LIST] [--no-version]\n"
            "       kivrel-til recolour SET FROM:TO [FROM:TO...] [--tiles LIST] [--no-version]",
            R"(Gives every pixel of colour FROM (0 to 15) colour TO, in the tiles of --tiles LIST
(every tile of the set without it). All pairs apply at once to the pixels as they
were, so 4:12 12:4 swaps the two colours; a colour may be a FROM only once. Tells
the pixels changed in each tile and in all; a set in which nothing would change is
not written. The author name in the first 21 bytes of a named set stays as it is.

  --no-version    keep no version of what the set held
)" },
        { "versions", "kivrel-til versions SET",
            R"(Lists the versions of the set kept before each change to it (by the editor's
saves, swaps and Add Name, and by kivrel-til), oldest first: the version's number,
when it was kept, its size, its tile count and its author name. They are kept in
$XDG_STATE_HOME/kivrel/versions (~/.local/state/kivrel/versions when unset), the
last 10 of each set; KIVREL_KEEP_VERSIONS sets how many, 0 to 1000 (0 keeps
none; any other setting is not used: a version is kept of every change and
none is removed). Deleting a set in the editor keeps a version of it too.
)" },
        { "restore", "kivrel-til restore SET [--version N] [--no-version]",
            R"(Puts back the kept version N of the set (see kivrel-til versions), the newest
when none is named. What the set holds is kept as a version first, so a restore
can be taken back too. A set that is gone is made again.

  --no-version    keep no version of what the set held
)" },
    };

    const char kCommon[] = R"(
Every change to a set is one update under the lock the editor uses, through a copy
beside the set that replaces it when complete: a failure leaves every file as it
was. What the set held is kept as a version first (see kivrel-til versions); when
no version can be kept, the set is not changed unless --no-version is given. On
a full disk the set's own oldest versions make room for the new one. No output
may be one of the command's inputs. Inputs must be regular files.
Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line.
)";

    const char kOverview[] = R"(Usage: kivrel-til COMMAND [ARGUMENTS] [OPTIONS]
Tile sets (.TIL) on the command line.

  info SET... [--json]                 what sets hold
  export SET OUT.png|.tsx|.tsj [...]   tiles as a sheet, pictures or a Tiled tileset
  import SHEET.png SET [...]           a sheet's cells into a set
  palette OUT.gpl|.hex|.pal|.act|.png  the editor's 16 colours
  check SET... [--duplicates]          what looks wrong in sets
  check SET... --look-alike            faces players may confuse
  board SET OUT.png [...]              the set dealt on a board, as a picture
  diff A B [--png OUT.png]             tiles that differ between sets
  new SET [--tiles N]                  a set of blank tiles
  swap SET A B                         two tiles exchanged
  move SET FROM TO                     a tile moved, those between shifted
  clear SET N                          a tile made blank
  author SET [NAME | --clear]          the author name shown or written
  recolour SET FROM:TO... [--tiles L]  colours changed across tiles
  versions SET                         the kept versions of a set
  restore SET [--version N]            a kept version put back
  -h, --help                           this text; COMMAND --help for one command
  -V, --version                        the version

Every change to a set is one update under the lock the editor uses, through a copy
beside the set that replaces it when complete: a failure leaves every file as it
was. No output may be one of the command's inputs.
Exit status: 0 on success, 1 when the work failed (check and diff: something was
found), 2 for a wrong command line (check and diff: also a file that cannot be
read). See kivrel-til(1).
)";

    const CommandHelp* Find(const std::string& command)
    {
        for (const CommandHelp& help : kCommands) {
            if (command == help.name)
                return &help;
        }
        return nullptr;
    }

} // namespace

const char* TilOverview() { return kOverview; }

const char* TilCommandHelp(const std::string& command)
{
    static std::string texts[std::size(kCommands)];
    const CommandHelp* help = Find(command);
    if (help == nullptr)
        return nullptr;
    std::string& text = texts[size_t(help - kCommands)];
    if (text.empty()) {
        text = std::string("Usage: ") + help->usage + "\n\n" + help->text;
        if (std::strcmp(help->name, "check") != 0 && std::strcmp(help->name, "diff") != 0)
            text += kCommon;
    }
    return text.c_str();
}

std::string TilUsageLine(const std::string& command)
{
    const CommandHelp* help = Find(command);
    if (help == nullptr)
        return "";
    const std::string usage = help->usage;
    return usage.substr(0, usage.find('\n'));
}

} // namespace kivrel
