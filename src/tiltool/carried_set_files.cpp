#include "tiltool/carried_set_files.h"

#include "tileset/carried_set.h"
#include "tileset/set_update.h"
#include "tiltool/files.h"
#include "tiltool/versions.h"

namespace kivrel {

namespace {

    // A sheet is read whole to find its chunk; a larger file is imported by its pixels alone.
    constexpr size_t kSheetMaxBytes = size_t(64) << 20;

    TilOutcome WithNote(TilOutcome outcome, const std::string& note)
    {
        outcome.output = note + "\n" + outcome.output;
        return outcome;
    }

} // namespace

std::string CarriedSetChunk(const std::string& setPath, const std::vector<uint8_t>& pixels,
    int width, int height, const SheetLayout& layout, const std::vector<int>& positions,
    PngChunk& chunk)
{
    CarriedSet carried;
    FileIdentity identity;
    std::string error;
    if (!ReadWholeFile(setPath, carried.set, identity, kCarriedSetMaxBytes, error))
        return error;
    carried.width = width;
    carried.height = height;
    carried.pixelHash = PixelHash(TilePictureRgba(pixels));
    carried.columns = layout.columns;
    carried.margin = layout.margin;
    carried.spacing = layout.spacing;
    carried.scale = layout.scale;
    carried.positions = positions;
    if (carried.positions.size() > 255)
        return ShownArgument(setPath) + ": too many tiles listed to carry the set";
    chunk.type = kCarriedSetChunk;
    chunk.data = EncodeCarriedSet(carried);
    return "";
}

TilOutcome ImportSheetOrCarriedSet(const std::string& sheetPath, const std::string& setPath,
    ImportOptions options, ImportChoices choices)
{
    std::vector<uint8_t> bytes;
    FileIdentity sheetIdentity;
    std::string error;
    PngRgba picture;
    // Whatever cannot be looked into here, ImportSheet reads and reports as for any sheet.
    if (!ReadWholeFile(sheetPath, bytes, sheetIdentity, kSheetMaxBytes, error)
        || !DecodePngRgba(bytes.data(), bytes.size(), ShownArgument(sheetPath), picture, error))
        return ImportSheet(sheetPath, setPath, options);
    const CarriedSetFound found = FindCarriedSet(bytes.data(), bytes.size(), picture);
    const std::string sheet = ShownArgument(sheetPath);
    switch (found.state) {
    case CarriedSetState::None:
        return ImportSheet(sheetPath, setPath, options);
    case CarriedSetState::Damaged:
        return WithNote(ImportSheet(sheetPath, setPath, options),
            sheet + ": the set it carries is damaged; its pixels are read instead");
    case CarriedSetState::Changed: {
        const CarriedSet& carried = found.carried;
        if (!choices.layout) {
            options.layout.columns = carried.columns;
            options.layout.margin = carried.margin;
            options.layout.spacing = carried.spacing;
            options.layout.scale = carried.scale;
        }
        if (!choices.place)
            options.tiles = carried.positions;
        return WithNote(ImportSheet(sheetPath, setPath, options),
            sheet
                + ": the picture changed after its set was put in it; its pixels are read "
                  "instead");
    }
    case CarriedSetState::Intact:
        break;
    }
    if (choices.place)
        return WithNote(ImportSheet(sheetPath, setPath, options),
            sheet + ": carries a whole set; its pixels are read, as the tiles' places were given");
    if (std::string problem = OutputIsInput(setPath, { sheetIdentity }); !problem.empty())
        return Failed(problem);
    const std::vector<uint8_t>& set = found.carried.set;
    SetWriteOutcome written;
    const DosResult result
        = WriteSetBytes(setPath, set, MissingSet::Create, &written, options.versioning);
    TilOutcome outcome = SetWritten(setPath, result, written.version);
    if (result.Failed())
        return outcome;
    outcome.output = ShownArgument(setPath) + ": the set " + sheet + " carries, "
        + std::to_string(set.size()) + " bytes, written whole\n";
    return outcome;
}

} // namespace kivrel
