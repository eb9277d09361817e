// kivrel-til: tile sets on the command line. This file reads the command line; the work itself
// is tiltool's.
#include "tileset/tilerecord.h"
#include "tiltool/tiltool.h"

#include <csignal>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace kivrel;

namespace {

constexpr int kExitUsage = 2;

const char kHelp[] = R"(Usage:
  kivrel-til info SET.TIL
  kivrel-til export SET.TIL OUT.png [--tile N]
  kivrel-til import IN.png SET.TIL --tile N [--replace-name]
  kivrel-til -h | --help | -V | --version

info     Shows the number of tiles, the author name, the file size and the size of a
         trailing piece shorter than one tile. Only the first 42 tiles are used.
export   Writes the set as one 16-colour indexed PNG of 286 x 295 pixels laid out like the
         editor's grid: 7 columns and 6 rows of 40 x 40 cells, 1 pixel apart across and 11
         down. As in the editor, the 21 bytes of the author name field show as black in
         tile 1 and positions past the end of the set are black with a brown outline.
         With --tile N (1..42) it writes only tile N as a 40 x 40 PNG, exactly as stored
         in the file: for tile 1 the author name bytes are included as pixels.
import   Writes a 40 x 40 PNG (any PNG type) as tile N (1..42). Every pixel must be one of
         the editor's 16 colours exactly, fully opaque. A missing file is created; a short
         one is extended with all-black tiles up to N. Writing tile 1 of a file that holds
         at least one tile keeps its first 21 bytes (the author name field) unless
         --replace-name is given.

Pictures are written to a temporary file beside the output and renamed over it once
complete; an output that exists and is not a regular file, or that is the set itself, is
refused. Import changes the set the way the editor saves: under a lock that keeps two
writers from losing each other's tiles, copying the set beside it and renaming the copy over
it, so a set of any length is never held in memory and never left half written. Symbolic
links are followed to the file they name.

Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line. On any error
no file is changed.
)";

struct UsageError {
    std::string message;
};

[[noreturn]] void Usage(const std::string& message) { throw UsageError { message }; }

// The command line after the command word: plain arguments and the options this tool knows.
struct Arguments {
    std::vector<std::string> plain;
    std::optional<int> tile;
    bool replaceName = false;
};

int ParseTileNumber(const std::string& text)
{
    if (text.empty() || text.size() > 4
        || text.find_first_not_of("0123456789") != std::string::npos)
        Usage("tile number must be a number from 1 to 42, not \"" + ShownArgument(text) + "\"");
    const int number = std::stoi(text);
    if (number < 1 || number > kMaxTiles)
        Usage("tile number " + text + " is outside 1..42");
    return number;
}

Arguments ParseArguments(int argc, char** argv, bool allowTile, bool allowReplaceName)
{
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.plain.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (allowTile && (word == "--tile" || word.rfind("--tile=", 0) == 0)) {
            std::string value;
            if (word == "--tile") {
                if (i + 1 >= argc)
                    Usage("--tile needs a tile number");
                value = argv[++i];
            } else {
                value = word.substr(7);
            }
            arguments.tile = ParseTileNumber(value);
        } else if (allowReplaceName && word == "--replace-name") {
            arguments.replaceName = true;
        } else {
            Usage("unknown option " + ShownArgument(word) + " (see --help)");
        }
    }
    return arguments;
}

void ExpectPlain(const Arguments& arguments, size_t count, const char* usage)
{
    if (arguments.plain.size() < count)
        Usage(std::string("missing argument; usage: ") + usage);
    if (arguments.plain.size() > count)
        Usage("unexpected argument " + ShownArgument(arguments.plain[count]) + "; usage: " + usage);
}

TilOutcome Run(int argc, char** argv)
{
    if (argc < 2)
        Usage("missing command; usage: kivrel-til info|export|import ... (see --help)");
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        if (word == "--help" || word == "-h") {
            std::cout << kHelp;
            return {};
        }
        if (word == "--version" || word == "-V") {
            std::cout << "kivrel-til " << KIVREL_VERSION << '\n';
            return {};
        }
    }
    const std::string command = argv[1];
    if (command == "info") {
        const Arguments arguments = ParseArguments(argc, argv, false, false);
        ExpectPlain(arguments, 1, "kivrel-til info SET.TIL");
        std::string report;
        TilOutcome outcome = DescribeSet(arguments.plain[0], report);
        if (outcome.status == 0) {
            std::cout << report << std::flush;
            if (!std::cout)
                outcome = TilOutcome { 1, "cannot write to standard output" };
        }
        return outcome;
    }
    if (command == "export") {
        const Arguments arguments = ParseArguments(argc, argv, true, false);
        ExpectPlain(arguments, 2, "kivrel-til export SET.TIL OUT.png [--tile N]");
        return ExportSet(arguments.plain[0], arguments.plain[1], arguments.tile.value_or(0));
    }
    if (command == "import") {
        const Arguments arguments = ParseArguments(argc, argv, true, true);
        const char* usage = "kivrel-til import IN.png SET.TIL --tile N [--replace-name]";
        ExpectPlain(arguments, 2, usage);
        if (!arguments.tile)
            Usage(std::string("missing --tile N; usage: ") + usage);
        return ImportTile(
            arguments.plain[0], arguments.plain[1], *arguments.tile, arguments.replaceName);
    }
    Usage("unknown command " + ShownArgument(command) + " (see --help)");
}

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) then fails a write with EFBIG, which is reported, and the
    // temporary file is removed, instead of the signal ending the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const TilOutcome outcome = Run(argc, argv);
        if (outcome.status != 0)
            std::cerr << "kivrel-til: " << outcome.message << '\n';
        return outcome.status;
    } catch (const UsageError& error) {
        std::cerr << "kivrel-til: " << error.message << '\n';
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << "kivrel-til: out of memory\n";
        return 1;
    }
}
