// kivrel-til for seeing a set as players will: board pictures, look-alike faces, sheets that
// carry their set, and the game's pixel shape.
#include "kivrel_til_fixture.h"

#include "tileset/carried_set.h"

using namespace kivrel_til_test;

namespace {

// A tile: black around a light grey face holding `motif` pixels (x, y of the face) in a colour.
Bytes FaceTile(const std::vector<std::pair<int, int>>& motif, uint8_t colour)
{
    Bytes pixels(1600, 0);
    for (int y = 1; y <= 34; ++y)
        for (int x = 5; x <= 38; ++x)
            pixels[size_t(y * 40 + x)] = 7;
    for (const auto& [x, y] : motif)
        pixels[size_t((1 + y) * 40 + 5 + x)] = colour;
    return pixels;
}

std::vector<std::pair<int, int>> Ell()
{
    std::vector<std::pair<int, int>> motif;
    for (int y = 3; y <= 25; ++y)
        for (int x = 3; x <= 8; ++x)
            motif.push_back({ x, y });
    for (int x = 9; x <= 18; ++x)
        motif.push_back({ x, 25 });
    return motif;
}

std::vector<std::pair<int, int>> Mirrored(std::vector<std::pair<int, int>> motif)
{
    for (auto& [x, y] : motif)
        x = 33 - x;
    return motif;
}

std::vector<std::pair<int, int>> Bar(int y1, int y2)
{
    std::vector<std::pair<int, int>> motif;
    for (int y = y1; y <= y2; ++y)
        for (int x = 4; x <= 29; ++x)
            motif.push_back({ x, y });
    return motif;
}

Bytes SetOf(const std::vector<Bytes>& tiles)
{
    Bytes set;
    for (const Bytes& tile : tiles) {
        const Bytes record = Pack(tile);
        set.insert(set.end(), record.begin(), record.end());
    }
    return set;
}

class KivrelTilBoard : public KivrelTil {
protected:
    // The picture's size and indices; its palette in `palette`.
    Bytes ReadPicture(
        const std::string& name, int& width, int& height, std::vector<Rgb>* palette = nullptr) const
    {
        Bytes indices;
        std::vector<Rgb> colours;
        std::string error;
        EXPECT_TRUE(ReadIndexedPng(At(name).string(), width, height, indices, colours, error))
            << error;
        if (palette != nullptr)
            *palette = colours;
        return indices;
    }

    // Every block of the shape in `shaped` is one colour, that of the pixel in `plain`.
    static void ExpectBlocks(const Bytes& plain, int width, int height, const Bytes& shaped,
        int blockWidth, int blockHeight)
    {
        ASSERT_EQ(shaped.size(), plain.size() * size_t(blockWidth * blockHeight));
        const int shapedWidth = width * blockWidth;
        for (int y = 0; y < height * blockHeight; ++y)
            for (int x = 0; x < shapedWidth; ++x)
                ASSERT_EQ(shaped[size_t(y * shapedWidth + x)],
                    plain[size_t((y / blockHeight) * width + x / blockWidth)])
                    << x << "," << y;
    }
};

TEST_F(KivrelTilBoard, BoardPicturesBySeedScaleShapeAndView)
{
    WriteBytes(At("SET.TIL"), PatternedSet(12));
    ASSERT_EQ(Run({ "board", "SET.TIL", "plain.png", "--seed", "17" }).status, 0);
    int width = 0, height = 0;
    std::vector<Rgb> palette;
    const Bytes plain = ReadPicture("plain.png", width, height, &palette);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 350);
    for (size_t i = 0; i < palette.size(); ++i)
        EXPECT_EQ(palette[i].r, palette_[i].r) << i;

    // The same deal again gives the same picture; another deal another.
    ASSERT_EQ(Run({ "board", "SET.TIL", "again.png", "--seed", "17" }).status, 0);
    EXPECT_EQ(ReadBytes(At("again.png")), ReadBytes(At("plain.png")));
    ASSERT_EQ(Run({ "board", "SET.TIL", "other.png", "--seed", "18" }).status, 0);
    EXPECT_NE(ReadPicture("other.png", width, height), plain);

    const struct {
        std::vector<std::string> options;
        int blockWidth, blockHeight;
    } shapes[] = {
        { { "--scale", "2" }, 2, 2 },
        { { "--aspect" }, 3, 4 },
        { { "--aspect", "--scale", "5" }, 5, 7 },
        { { "--scale", "6", "--aspect" }, 6, 8 },
    };
    for (const auto& shape : shapes) {
        std::vector<std::string> line { "board", "SET.TIL", "shaped.png", "--seed", "17" };
        line.insert(line.end(), shape.options.begin(), shape.options.end());
        ASSERT_EQ(Run(line).status, 0);
        const Bytes shaped = ReadPicture("shaped.png", width, height);
        EXPECT_EQ(width, 640 * shape.blockWidth);
        EXPECT_EQ(height, 350 * shape.blockHeight);
        ExpectBlocks(plain, 640, 350, shaped, shape.blockWidth, shape.blockHeight);
    }

    // A view changes the palette, never the indices.
    ASSERT_EQ(
        Run({ "board", "SET.TIL", "grey.png", "--seed", "17", "--vision", "GreyScale" }).status, 0);
    EXPECT_EQ(ReadPicture("grey.png", width, height, &palette), plain);
    for (const Rgb& colour : palette) {
        EXPECT_EQ(colour.r, colour.g);
        EXPECT_EQ(colour.g, colour.b);
    }
}

TEST_F(KivrelTilBoard, BoardRefusals)
{
    WriteBytes(At("SET.TIL"), PatternedSet(3));
    WriteBytes(At("EMPTY.TIL"), {});
    std::ofstream(At("odd.board")) << "layer\nX.X.X\n";
    ExpectRefusals({
        { { "board", "SET.TIL", "o.png", "--vision", "deutan" }, 2, "--vision must be" },
        { { "board", "SET.TIL", "o.png", "--seed", "1000000" }, 2,
            "--seed must be a number from 0 to 999999" },
        { { "board", "SET.TIL", "o.png", "--aspect", "--scale", "1" }, 2,
            "--aspect needs --scale 2" },
        { { "board", "SET.TIL" }, 2, "missing argument" },
        { { "board", "SET.TIL", "o.png", "--board", "nowhere" }, 1,
            "no board file or board named \"nowhere\" (the boards: Pyramid, Bridge, Citadel" },
        { { "board", "SET.TIL", "o.png", "--board", "odd.board" }, 1,
            "odd.board: holds 3 tiles: a board needs an even number" },
        { { "board", "EMPTY.TIL", "o.png" }, 1, "has no tile to lay out" },
        { { "board", "SET.TIL", "SET.TIL" }, 1, "is one of the inputs" },
    });
}

TEST_F(KivrelTilBoard, LookAlikeFacesNamedWithTheirReason)
{
    const Bytes ell = FaceTile(Ell(), 1);
    WriteBytes(At("LOOK.TIL"),
        SetOf({ ell, FaceTile(Mirrored(Ell()), 1), FaceTile(Bar(4, 9), 14),
            FaceTile(Bar(12, 20), 12), FaceTile(Bar(12, 20), 10) }));
    WriteBytes(At("CLEAN.TIL"), SetOf({ ell, FaceTile(Bar(4, 9), 14) }));

    const Outcome found = Run({ "check", "LOOK.TIL", "--look-alike" });
    EXPECT_EQ(found.status, 1) << found.err;
    EXPECT_EQ(found.out,
        "LOOK.TIL: tiles 1 and 2: the same face flipped left to right\n"
        "LOOK.TIL: tiles 4 and 5: the same under deuteranopia (green and bright red merge)\n");

    const Outcome json = Run({ "check", "LOOK.TIL", "CLEAN.TIL", "--look-alike", "--json" });
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out,
        "[\n{\"file\": \"LOOK.TIL\", \"lookAlikes\": [\n"
        "  {\"tiles\": [1, 2], \"turn\": \"flip-left-right\", \"pixelsApart\": 0, \"near\": true, "
        "\"visions\": []},\n"
        "  {\"tiles\": [4, 5], \"turn\": \"none\", \"pixelsApart\": 234, \"near\": false, "
        "\"visions\": [{\"vision\": \"deuteranopia\", \"colours\": [[10, 12]]}]}\n"
        "]},\n{\"file\": \"CLEAN.TIL\", \"lookAlikes\": []}\n]\n");

    // A smaller distance keeps bright red and green apart.
    const Outcome closer = Run({ "check", "LOOK.TIL", "--look-alike", "--threshold", "8.5" });
    EXPECT_EQ(closer.out, "LOOK.TIL: tiles 1 and 2: the same face flipped left to right\n");
    const Outcome clean = Run({ "check", "CLEAN.TIL", "--look-alike" });
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");

    ExpectRefusals({
        { { "check", "LOOK.TIL", "--look-alike", "--duplicates" }, 2, "exclude each other" },
        { { "check", "LOOK.TIL", "--json" }, 2, "--json needs --look-alike" },
        { { "check", "LOOK.TIL", "--look-alike", "--threshold", "1e3" }, 2,
            "must be a colour distance" },
        { { "check", "LOOK.TIL", "--look-alike", "--threshold", "101" }, 2,
            "must be a colour distance" },
        { { "check", "GONE.TIL", "--look-alike" }, 2, "GONE.TIL" },
    });
}

// A named set with a trailing piece, and the set exported as a sheet that carries it.
class CarriedSets : public KivrelTilBoard {
protected:
    void SetUp() override
    {
        KivrelTilBoard::SetUp();
        set = PatternedSet(5);
        std::fill(set.begin(), set.begin() + 21, 0);
        std::copy_n("Ann", 3, set.begin());
        set.insert(set.end(), { 0x55, 0x56, 0x57 });
        WriteBytes(At("ORIGIN.TIL"), set);
    }

    // The sheet written again with one tile pixel changed and its chunk kept, as an editor that
    // copied every chunk would; or, with `breakChunk`, with a byte of its chunk damaged.
    void Edit(const std::string& from, const std::string& to, bool breakChunk = false) const
    {
        const Bytes file = ReadBytes(At(from));
        PngChunkScan scan = FindPngChunks(file.data(), file.size(), kCarriedSetChunk);
        ASSERT_EQ(scan.found.size(), 1u);
        int width = 0, height = 0;
        std::vector<Rgb> palette;
        Bytes indices = ReadPicture(from, width, height, &palette);
        if (breakChunk) {
            // The pixels stay; the chunk's bytes are damaged (its CRC fails).
            Bytes damaged = file;
            const auto at = std::search(damaged.begin(), damaged.end(), scan.found[0].begin() + 40,
                scan.found[0].begin() + 60);
            ASSERT_NE(at, damaged.end());
            *at ^= 1;
            WriteBytes(At(to), damaged);
            return;
        }
        // One tile pixel of the sheet exported below (margin 2, scale 3): the block at 11..13.
        for (int y = 11; y <= 13; ++y)
            for (int x = 11; x <= 13; ++x)
                indices[size_t(width * y + x)] ^= 1;
        std::string error;
        ASSERT_TRUE(WriteIndexedPng(At(to).string(), width, height, indices.data(), palette.data(),
            int(palette.size()), 16, { PngChunk { kCarriedSetChunk, scan.found[0] } }, error))
            << error;
    }

    Bytes set;
};

TEST_F(CarriedSets, ASheetGivesItsSetBackByteForByte)
{
    for (const std::vector<std::string>& layout : { std::vector<std::string> {},
             { "--columns", "2", "--margin", "3", "--spacing", "1", "--scale", "2" } }) {
        std::vector<std::string> line { "export", "ORIGIN.TIL", "sheet.png", "--embed" };
        line.insert(line.end(), layout.begin(), layout.end());
        ASSERT_EQ(Run(line).status, 0);
        // The sheet is the same picture as without --embed.
        std::vector<std::string> plain { "export", "ORIGIN.TIL", "plain.png" };
        plain.insert(plain.end(), layout.begin(), layout.end());
        ASSERT_EQ(Run(plain).status, 0);
        int width = 0, height = 0, plainWidth = 0, plainHeight = 0;
        EXPECT_EQ(ReadPicture("sheet.png", width, height),
            ReadPicture("plain.png", plainWidth, plainHeight));

        fs::remove(At("NEW.TIL"));
        const Outcome made = Run({ "import", "sheet.png", "NEW.TIL" });
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out, "NEW.TIL: the set sheet.png carries, 4003 bytes, written whole\n");
        EXPECT_EQ(ReadBytes(At("NEW.TIL")), set);
    }
    // Over another set: replaced whole, what it held kept as a version.
    WriteBytes(At("OTHER.TIL"), PatternedSet(9));
    ASSERT_EQ(Run({ "import", "sheet.png", "OTHER.TIL" }).status, 0);
    EXPECT_EQ(ReadBytes(At("OTHER.TIL")), set);
    EXPECT_NE(Run({ "versions", "OTHER.TIL" }).out.find("7200"), std::string::npos);
}

TEST_F(CarriedSets, ChangedOrDamagedSheetsFallBackToTheirPixels)
{
    ASSERT_EQ(Run({ "export", "ORIGIN.TIL", "sheet.png", "--embed", "--margin", "2", "--scale", "3",
                      "--tiles", "2-4" })
                  .status,
        0);
    // Edited: read by its pixels, cut as it was exported, into the places its tiles came from.
    Edit("sheet.png", "edited.png");
    WriteBytes(At("SET.TIL"), PatternedSet(5));
    const Outcome edited = Run({ "import", "edited.png", "SET.TIL" });
    EXPECT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(edited.out,
        "edited.png: the picture changed after its set was put in it; its pixels are read "
        "instead\n");
    const Bytes written = ReadBytes(At("SET.TIL"));
    ASSERT_EQ(written.size(), 4000u);
    const Bytes patterned = PatternedSet(5);
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 800, patterned.begin()));
    EXPECT_TRUE(std::equal(written.begin() + 3200, written.end(), patterned.begin() + 3200));
    int differing = 0;
    for (size_t i = 800; i < 3200; ++i)
        differing += written[i] != set[i];
    EXPECT_EQ(differing, 1) << "tiles 2 to 4 from the picture: one pixel changed";

    // Damaged: read by its pixels as the command line says (here: as exported).
    Edit("sheet.png", "damaged.png", true);
    const Outcome damaged
        = Run({ "import", "damaged.png", "D.TIL", "--margin", "2", "--scale", "3", "--at", "2" });
    EXPECT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_EQ(damaged.out.find("damaged.png: the set it carries is damaged"), 0u) << damaged.out;
    const Bytes fromPixels = ReadBytes(At("D.TIL"));
    ASSERT_EQ(fromPixels.size(), 3200u);
    EXPECT_TRUE(std::equal(fromPixels.begin() + 800, fromPixels.end(), set.begin() + 800));

    // Intact, but places asked for: its pixels, with a note.
    const Outcome placed
        = Run({ "import", "sheet.png", "P.TIL", "--margin", "2", "--scale", "3", "--at", "10" });
    EXPECT_EQ(placed.status, 0) << placed.err;
    EXPECT_NE(placed.out.find("carries a whole set; its pixels are read"), std::string::npos);
    EXPECT_EQ(ReadBytes(At("P.TIL")).size(), 12u * 800);
}

TEST_F(CarriedSets, TheGamesPixelShape)
{
    WriteBytes(At("TWO.TIL"), PatternedSet(2));
    ASSERT_EQ(Run({ "export", "TWO.TIL", "plain.png", "--margin", "1" }).status, 0);
    ASSERT_EQ(Run({ "export", "TWO.TIL", "tall.png", "--margin", "1", "--aspect" }).status, 0);
    int width = 0, height = 0, tallWidth = 0, tallHeight = 0;
    const Bytes plain = ReadPicture("plain.png", width, height);
    const Bytes tall = ReadPicture("tall.png", tallWidth, tallHeight);
    EXPECT_EQ(width, 82);
    EXPECT_EQ(tallWidth, 3 * 82);
    EXPECT_EQ(tallHeight, 4 * 42);
    ExpectBlocks(plain, width, height, tall, 3, 4);

    ASSERT_EQ(
        Run({ "export", "TWO.TIL", "--split", "t{n}.png", "--aspect", "--scale", "5" }).status, 0);
    EXPECT_EQ(ReadPicture("t2.png", width, height).size(), size_t(200 * 280));
    EXPECT_EQ(width, 200);

    ExpectRefusals({
        { { "export", "TWO.TIL", "a.png", "--aspect", "--embed" }, 2, "exclude each other" },
        { { "export", "TWO.TIL", "a.png", "--aspect", "--data", "a.json" }, 2,
            "--aspect and --data" },
        { { "export", "TWO.TIL", "a.tsx", "--aspect" }, 2, "Tiled" },
        { { "export", "TWO.TIL", "--split", "t{n}.png", "--embed" }, 2, "--split does not apply" },
        { { "export", "TWO.TIL", "a.png", "--aspect", "--scale", "1" }, 2, "--scale 2 or more" },
    });
}

} // namespace
