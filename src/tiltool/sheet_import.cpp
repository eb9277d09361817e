#include "tiltool/sheet_import.h"

#include "tileset/set_update.h"
#include "tiltool/files.h"
#include "tiltool/versions.h"

namespace kivrel {

TilOutcome ImportSheet(
    const std::string& sheetPath, const std::string& setPath, const ImportOptions& options)
{
    PngRgba picture;
    FileIdentity sheetIdentity;
    std::string error;
    if (!ReadPicture(sheetPath, picture, sheetIdentity, error))
        return Failed(error);
    if (std::string problem = OutputIsInput(setPath, { sheetIdentity }); !problem.empty())
        return Failed(problem);
    SheetCells cells;
    const std::string shown = ShownArgument(sheetPath);
    if (std::string problem
        = CutSheet(picture, shown, options.layout, options.columns, options.remap, cells);
        !problem.empty())
        return Failed(problem);
    if (options.strict && !cells.note.empty())
        return Failed(cells.note + "; not imported (--strict)");
    const int count = int(cells.tiles.size());
    if (count == 0)
        return Failed(shown + ": holds no tile, only transparent cells");

    std::vector<int> positions = options.tiles;
    if (positions.empty()) {
        if (options.at + count - 1 > kMaxTiles) {
            return Failed(shown + ": " + TileCountText(count) + " from position "
                + std::to_string(options.at) + " would reach position "
                + std::to_string(options.at + count - 1) + ", past 42");
        }
        for (int i = 0; i < count; ++i)
            positions.push_back(options.at + i);
    } else if (int(positions.size()) != count) {
        return Failed(shown + ": holds " + TileCountText(count) + ", but "
            + std::to_string(positions.size()) + " positions are listed");
    }

    std::vector<RecordWrite> writes;
    for (int i = 0; i < count; ++i) {
        if (!cells.empty[size_t(i)]) {
            writes.push_back({ positions[size_t(i)], PackPixels(cells.tiles[size_t(i)].data()) });
            continue;
        }
        if (!options.skipEmpty && options.remap == Remap::Exact) {
            return Failed(shown + ": cell " + std::to_string(i + 1)
                + " is empty (--skip-empty leaves such cells out)");
        }
        if (!options.skipEmpty) {
            cells.moved += kTileSide * kTileSide; // transparent pixels become colour 0
            writes.push_back({ positions[size_t(i)], PackPixels(cells.tiles[size_t(i)].data()) });
        }
    }
    if (writes.empty())
        return Failed(shown + ": every cell is empty, nothing to write");

    SetWriteOutcome written;
    const DosResult result = WriteSetRecords(setPath, writes,
        options.replaceName ? NameField::Overwrite : NameField::Keep, MissingSet::Create, &written,
        options.versioning);
    TilOutcome outcome = SetWritten(setPath, result, written.version);
    if (result.Failed())
        return outcome;
    if (!cells.note.empty())
        outcome.message += (outcome.message.empty() ? "" : "\nkivrel-til: ") + cells.note;
    if (options.remap == Remap::Nearest) {
        outcome.output = std::to_string(cells.moved)
            + (cells.moved == 1 ? " pixel moved" : " pixels moved")
            + " to the nearest of the editor's colours\n";
    }
    return outcome;
}

} // namespace kivrel
