#include "tiltool/sheet_export.h"

#include "tiltool/carried_set_files.h"
#include "tiltool/json.h"
#include "tiltool/tiled_uses.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace kivrel {

namespace {

    // The editor's grid without its screen offset.
    constexpr int kGridWidth = kGridStepX * (kGridColumns - 1) + kTileSide; // 286
    constexpr int kGridHeight = kGridStepY * (kGridRows - 1) + kTileSide; // 295
    constexpr uint8_t kEmptyCellOutline = 6;

    // The whole set as the editor's grid shows it: tile 1's name field black, positions past
    // the end black with a brown outline, black between the cells.
    std::vector<uint8_t> GridPicture(const TileSetContents& set)
    {
        std::vector<uint8_t> sheet(size_t(kGridWidth * kGridHeight), 0);
        for (int position = 1; position <= kMaxTiles; ++position) {
            const CellOrigin cell = GridCellOffset(position);
            TilePixels tile {};
            if (position <= set.tileCount) {
                TileRecord record = set.records[size_t(position - 1)];
                if (position == 1)
                    std::fill_n(record.begin(), kAuthorNameBytes, 0);
                UnpackRecord(record.data(), tile.data());
            } else {
                for (int y = 0; y < kTileSide; ++y) {
                    for (int x = 0; x < kTileSide; ++x) {
                        const bool edge
                            = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
                        tile[size_t(y) * kTileSide + size_t(x)] = edge ? kEmptyCellOutline : 0;
                    }
                }
            }
            for (int y = 0; y < kTileSide; ++y)
                std::copy_n(tile.data() + y * kTileSide, kTileSide,
                    sheet.begin() + (cell.y + y) * kGridWidth + cell.x);
        }
        return sheet;
    }

    bool EndsWith(const std::string& text, const std::string& end)
    {
        if (text.size() < end.size())
            return false;
        return std::equal(end.rbegin(), end.rend(), text.rbegin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    }

    std::string BaseName(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::string Stem(const std::string& path)
    {
        const std::string base = BaseName(path);
        const size_t dot = base.rfind('.');
        return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    }

    std::string XmlText(const std::string& text)
    {
        std::string escaped;
        for (const char c : text) {
            switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
            }
        }
        return escaped;
    }

    struct TilesetFacts {
        std::string name;
        std::string image; // as the tileset names it: beside the tileset
        SheetGeometry geometry;
        SheetLayout layout;
        int count = 0;
    };

    // A Tiled tileset (TSX): a single image, cut by tile size, margin and spacing.
    std::string TsxText(const TilesetFacts& facts)
    {
        const auto number = [](int value) { return '"' + std::to_string(value) + '"'; };
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        xml += "<tileset version=\"1.10\" name=\"" + XmlText(facts.name) + "\" tilewidth="
            + number(facts.geometry.cell) + " tileheight=" + number(facts.geometry.cell)
            + " spacing=" + number(facts.layout.spacing) + " margin=" + number(facts.layout.margin)
            + " tilecount=" + number(facts.count) + " columns=" + number(facts.geometry.columns)
            + ">\n";
        xml += " <image source=\"" + XmlText(facts.image) + "\" width="
            + number(facts.geometry.width) + " height=" + number(facts.geometry.height) + "/>\n";
        xml += "</tileset>\n";
        return xml;
    }

    // The same as Tiled's JSON tileset (TSJ).
    std::string TsjText(const TilesetFacts& facts)
    {
        const auto field = [](const char* key, const std::string& value) {
            return std::string("  \"") + key + "\": " + value;
        };
        std::string json = "{\n";
        json += field("type", "\"tileset\"") + ",\n";
        json += field("version", "\"1.10\"") + ",\n";
        json += field("name", JsonString(facts.name)) + ",\n";
        json += field("tilewidth", std::to_string(facts.geometry.cell)) + ",\n";
        json += field("tileheight", std::to_string(facts.geometry.cell)) + ",\n";
        json += field("tilecount", std::to_string(facts.count)) + ",\n";
        json += field("columns", std::to_string(facts.geometry.columns)) + ",\n";
        json += field("margin", std::to_string(facts.layout.margin)) + ",\n";
        json += field("spacing", std::to_string(facts.layout.spacing)) + ",\n";
        json += field("image", JsonString(facts.image)) + ",\n";
        json += field("imagewidth", std::to_string(facts.geometry.width)) + ",\n";
        json += field("imageheight", std::to_string(facts.geometry.height)) + "\n";
        json += "}\n";
        return json;
    }

    // Where each tile lies in the sheet.
    std::string SheetData(const std::string& image, const std::vector<int>& positions,
        const SheetLayout& layout, const SheetGeometry& geometry)
    {
        std::string json = "{\"image\": " + JsonString(image);
        json += ", \"width\": " + std::to_string(geometry.width);
        json += ", \"height\": " + std::to_string(geometry.height);
        json += ", \"tileSize\": " + std::to_string(geometry.cell);
        json += ", \"columns\": " + std::to_string(geometry.columns);
        json += ", \"rows\": " + std::to_string(geometry.rows);
        json += ", \"margin\": " + std::to_string(layout.margin);
        json += ", \"spacing\": " + std::to_string(layout.spacing);
        json += ", \"scale\": " + std::to_string(layout.scale);
        json += ", \"tiles\": [";
        for (size_t i = 0; i < positions.size(); ++i) {
            const CellOrigin cell = SheetCell(geometry, layout, int(i));
            json += i ? ",\n  " : "\n  ";
            json += "{\"tile\": " + std::to_string(positions[i])
                + ", \"x\": " + std::to_string(cell.x) + ", \"y\": " + std::to_string(cell.y) + "}";
        }
        json += "\n]}\n";
        return json;
    }

    // Refuses outputs that are an input or that name one another.
    std::string CheckOutputs(const std::vector<std::string>& outputs, const FileIdentity& set)
    {
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (std::string problem = OutputIsInput(outputs[i], { set }); !problem.empty())
                return problem;
            for (size_t j = 0; j < i; ++j) {
                if (SamePlace(outputs[i], outputs[j]))
                    return ShownArgument(outputs[i]) + ": named for two outputs, not written";
            }
        }
        return "";
    }

    // Refuses to replace a picture that a Tiled tileset beside it, other than `own`, uses and
    // would no longer cut as it did.
    std::string CheckTiledUses(
        const std::vector<std::pair<std::string, PictureShape>>& pictures, const std::string& own)
    {
        std::map<std::string, std::vector<TiledImageUse>> byFolder;
        for (const auto& [picture, shape] : pictures) {
            const std::string folder = std::filesystem::path(picture).parent_path().string();
            auto uses = byFolder.find(folder);
            if (uses == byFolder.end())
                uses = byFolder.emplace(folder, TiledImageUses(folder)).first;
            if (std::string problem = BrokenTiledUse(picture, shape, uses->second, own);
                !problem.empty())
                return problem;
        }
        return "";
    }

    // The picture as written: the sheet with each pixel a block of `shape` (--aspect).
    PictureShape ShapeOf(
        const SheetGeometry& geometry, const SheetLayout& layout, int count, PixelShape shape)
    {
        return { geometry.width * shape.width, geometry.height * shape.height, geometry.cell,
            layout.margin, layout.spacing, count };
    }

    // The picture with each pixel as a block of the shape.
    TilOutcome WriteShapedPicture(const std::string& path, int width, int height,
        const std::vector<uint8_t>& pixels, PixelShape shape, const std::vector<PngChunk>& chunks)
    {
        return WriteTilePicture(path, width * shape.width, height * shape.height,
            ShapePixels(pixels, width, height, shape), chunks);
    }

    // The whole set as the editor's grid shows it, in one picture.
    TilOutcome ExportGrid(const std::string& outPath, const SetFile& set)
    {
        if (std::string problem = CheckOutputs({ outPath }, set.identity); !problem.empty())
            return Failed(problem);
        // The grid is cut by no tile size: a tileset that cuts the picture would not fit it.
        if (std::string problem
            = CheckTiledUses({ { outPath, { kGridWidth, kGridHeight, 0, 0, 0, 0 } } }, "");
            !problem.empty())
            return Failed(problem);
        return WriteTilePicture(outPath, kGridWidth, kGridHeight, GridPicture(set.contents));
    }

    // The positions to export, in sheet order: the chosen ones, or every tile of the set. Says
    // why when the set has none of them.
    std::string ExportedPositions(const std::string& setPath, const TileSetContents& contents,
        const std::vector<int>& chosen, std::vector<int>& positions)
    {
        positions = chosen;
        if (positions.empty()) {
            for (int p = 1; p <= contents.tileCount; ++p)
                positions.push_back(p);
        }
        if (positions.empty())
            return ShownArgument(setPath) + ": has no tile to export";
        for (const int position : positions) {
            if (position > contents.tileCount) {
                return ShownArgument(setPath) + ": has " + TileCountText(contents.tileCount)
                    + ", no tile " + std::to_string(position);
            }
        }
        return "";
    }

    // What one export writes: its tiles in sheet order and the sheet (or each split picture)
    // they make.
    struct ExportedTiles {
        std::vector<int> positions;
        std::vector<TilePixels> tiles;
        SheetGeometry geometry;
    };

    // One picture a tile, each named by the template.
    TilOutcome ExportSplit(
        const SetFile& set, const ExportedTiles& exported, const ExportOptions& options)
    {
        std::vector<std::string> names;
        names.reserve(exported.positions.size());
        for (const int position : exported.positions)
            names.push_back(FileForTile(options.splitTemplate, position));
        if (std::string problem = CheckOutputs(names, set.identity); !problem.empty())
            return Failed(problem);
        std::vector<std::pair<std::string, PictureShape>> pictures;
        pictures.reserve(names.size());
        for (const std::string& name : names)
            pictures.emplace_back(
                name, ShapeOf(exported.geometry, options.layout, 1, options.shape));
        if (std::string problem = CheckTiledUses(pictures, ""); !problem.empty())
            return Failed(problem);
        const SheetGeometry& geometry = exported.geometry;
        for (size_t i = 0; i < exported.tiles.size(); ++i) {
            TilOutcome written = WriteShapedPicture(names[i], geometry.width, geometry.height,
                ComposeSheet({ exported.tiles[i] }, options.layout, geometry), options.shape, {});
            if (written.status != 0)
                return written;
        }
        return {};
    }

    // The Tiled tileset and the sheet's data, written once the sheet is.
    std::string WriteSheetCompanions(const std::string& setPath, const std::string& outPath,
        const std::string& sheetPath, const ExportedTiles& exported, const ExportOptions& options)
    {
        const bool tsx = EndsWith(outPath, ".tsx");
        if (tsx || EndsWith(outPath, ".tsj")) {
            const TilesetFacts facts { ShownArgument(Stem(setPath)), BaseName(sheetPath),
                exported.geometry, options.layout, int(exported.tiles.size()) };
            if (std::string problem
                = WriteWholeFile(outPath, tsx ? TsxText(facts) : TsjText(facts));
                !problem.empty())
                return problem;
        }
        if (!options.dataPath.empty()) {
            const std::string data = SheetData(
                BaseName(sheetPath), exported.positions, options.layout, exported.geometry);
            return WriteWholeFile(options.dataPath, data);
        }
        return "";
    }

    // One sheet, with a Tiled tileset naming it when the output is one, and its data.
    TilOutcome ExportSheet(const std::string& setPath, const std::string& outPath,
        const SetFile& set, const ExportedTiles& exported, const ExportOptions& options)
    {
        const bool tiled = EndsWith(outPath, ".tsx") || EndsWith(outPath, ".tsj");
        const std::string sheetPath
            = tiled ? outPath.substr(0, outPath.size() - 4) + ".png" : outPath;
        std::vector<std::string> outputs { sheetPath };
        if (tiled)
            outputs.push_back(outPath);
        if (!options.dataPath.empty())
            outputs.push_back(options.dataPath);
        if (std::string problem = CheckOutputs(outputs, set.identity); !problem.empty())
            return Failed(problem);
        const SheetGeometry& geometry = exported.geometry;
        const PictureShape shape
            = ShapeOf(geometry, options.layout, int(exported.tiles.size()), options.shape);
        if (std::string problem = CheckTiledUses({ { sheetPath, shape } }, tiled ? outPath : "");
            !problem.empty())
            return Failed(problem);

        const std::vector<uint8_t> sheet = ComposeSheet(exported.tiles, options.layout, geometry);
        std::vector<PngChunk> chunks(options.embed ? 1 : 0);
        if (options.embed) {
            if (std::string problem = CarriedSetChunk(setPath, sheet, geometry.width,
                    geometry.height, options.layout, exported.positions, chunks[0]);
                !problem.empty())
                return Failed(problem);
        }
        TilOutcome written = WriteShapedPicture(
            sheetPath, geometry.width, geometry.height, sheet, options.shape, chunks);
        if (written.status != 0)
            return written;
        if (std::string problem
            = WriteSheetCompanions(setPath, outPath, sheetPath, exported, options);
            !problem.empty())
            return Failed(problem);
        return {};
    }

} // namespace

TilOutcome ExportSet(
    const std::string& setPath, const std::string& outPath, const ExportOptions& options)
{
    SetFile set;
    std::string error;
    if (!ReadSet(setPath, set, error))
        return Failed(error);
    if (options.grid)
        return ExportGrid(outPath, set);

    ExportedTiles exported;
    if (std::string problem
        = ExportedPositions(setPath, set.contents, options.tiles, exported.positions);
        !problem.empty())
        return Failed(problem);
    const bool split = !options.splitTemplate.empty();
    exported.geometry = PlanSheet(split ? 1 : int(exported.positions.size()), options.layout);
    SheetGeometry shaped = exported.geometry;
    shaped.width *= options.shape.width;
    shaped.height *= options.shape.height;
    if (std::string problem = SheetSizeProblem(shaped); !problem.empty())
        return Failed(ShownArgument(split ? options.splitTemplate : outPath) + ": " + problem);
    exported.tiles.reserve(exported.positions.size());
    for (const int position : exported.positions)
        exported.tiles.push_back(TileOf(set.contents, position, false));
    if (split)
        return ExportSplit(set, exported, options);
    return ExportSheet(setPath, outPath, set, exported, options);
}

std::string FileForTile(const std::string& pattern, int position)
{
    const size_t open = pattern.find("{n");
    if (open == std::string::npos)
        return "";
    const size_t close = pattern.find('}', open);
    if (close == std::string::npos)
        return "";
    const std::string format = pattern.substr(open + 2, close - open - 2);
    std::string number = std::to_string(position);
    if (!format.empty()) {
        if (format.size() != 3 || format[0] != ':' || format[1] != '0' || format[2] < '1'
            || format[2] > '9')
            return "";
        const size_t width = size_t(format[2] - '0');
        if (number.size() < width)
            number.insert(0, width - number.size(), '0');
    }
    return pattern.substr(0, open) + number + pattern.substr(close + 1);
}

} // namespace kivrel
