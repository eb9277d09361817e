// kivrel-til with whole sets: sheets out and back in, pictures a tile, Tiled tilesets, sheets
// made by other tools, and the colours brought to the editor's.
#include "kivrel_til_fixture.h"

using namespace kivrel_til_test;

namespace {

// A shell command's status and standard output, run in the work directory.
Outcome Shell(const fs::path& dir, const std::string& command)
{
    const fs::path out = dir.parent_path() / "shell-out";
    const std::string line = "cd " + ShellQuoted(dir.string()) + " && (" + command + ") >"
        + ShellQuoted(out) + " 2>&1";
    const int raw = std::system(line.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadText(out);
    return outcome;
}

// A 42-tile set, each tile its own pattern, named Ann.
Bytes NamedSet(int tiles)
{
    Bytes set = PatternedSet(tiles);
    std::fill(set.begin(), set.begin() + 21, 0);
    std::copy_n("Ann", 3, set.begin());
    return set;
}

class KivrelTilSheets : public KivrelTil {
protected:
    std::string Jq(const std::string& filter, const std::string& file) const
    {
        const Outcome result = Shell(dir_, "jq -r " + ShellQuoted(filter) + " " + file);
        EXPECT_EQ(result.status, 0) << result.out;
        return result.out;
    }
};

TEST_F(KivrelTilSheets, SheetsImportBackToTheSameBytesForEveryLayout)
{
    const Bytes full = NamedSet(42);
    const Bytes ten = PatternedSet(10);
    WriteBytes(At("FULL.TIL"), full);
    WriteBytes(At("TEN.TIL"), ten);
    const std::vector<std::vector<std::string>> layouts = {
        {},
        { "--columns", "5", "--margin", "3", "--spacing", "2" },
        { "--scale", "3" },
        { "--columns", "1", "--spacing", "1" },
        { "--columns", "4", "--margin", "1", "--scale", "2" },
    };
    for (const std::string set : { "FULL.TIL", "TEN.TIL" }) {
        for (const auto& layout : layouts) {
            std::string shown = set;
            for (const auto& word : layout)
                shown += " " + word;
            std::vector<std::string> exportLine { "export", set, "sheet.png" };
            exportLine.insert(exportLine.end(), layout.begin(), layout.end());
            Outcome result = Run(exportLine);
            ASSERT_EQ(result.status, 0) << shown << result.err;
            fs::remove(At("NEW.TIL"));
            std::vector<std::string> importLine { "import", "sheet.png", "NEW.TIL" };
            importLine.insert(importLine.end(), layout.begin(), layout.end());
            result = Run(importLine);
            ASSERT_EQ(result.status, 0) << shown << result.err;
            EXPECT_EQ(ReadBytes(At("NEW.TIL")), ReadBytes(At(set))) << shown;
        }
    }

    // Some tiles out, and back into a copy at the same places.
    ASSERT_EQ(Run({ "export", "FULL.TIL", "some.png", "--tiles", "9,2-4,40" }).status, 0);
    Bytes changed = full;
    for (const int tile : { 9, 2, 3, 4, 40 })
        std::fill(changed.begin() + (tile - 1) * 800, changed.begin() + tile * 800, 0x11);
    WriteBytes(At("COPY.TIL"), changed);
    const Outcome result
        = Run({ "import", "some.png", "COPY.TIL", "--tiles", "9,2-4,40", "--columns", "5" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(At("COPY.TIL")), full);
}

TEST_F(KivrelTilSheets, PicturesATileAndSheetDataSayWhereEachTileIs)
{
    const Bytes set = PatternedSet(12);
    WriteBytes(At("SET.TIL"), set);
    ASSERT_EQ(
        Run({ "export", "SET.TIL", "--split", "tile-{n:02}.png", "--tiles", "2,11" }).status, 0);
    EXPECT_EQ(ReadTilePixels("tile-02.png"), Unpack(set.data() + 800));
    EXPECT_EQ(ReadTilePixels("tile-11.png"), Unpack(set.data() + 8000));
    EXPECT_FALSE(fs::exists(At("tile-01.png")));

    const Outcome result = Run({ "export", "SET.TIL", "sheet.png", "--columns", "5", "--margin",
        "4", "--spacing", "2", "--data", "sheet.json" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Jq("[.image, .width, .height, .columns, .rows] | @csv", "sheet.json"),
        "\"sheet.png\",216,132,5,3\n");
    // Tile 7 is the second of the second row.
    EXPECT_EQ(Jq(".tiles[6] | [.tile, .x, .y] | @csv", "sheet.json"), "7,46,46\n");
    int w = 0;
    int h = 0;
    Bytes indices;
    std::vector<Rgb> palette;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(At("sheet.png").string(), w, h, indices, palette, error));
    const Bytes tile7 = Unpack(set.data() + 6 * 800);
    for (int i = 0; i < 1600; ++i)
        ASSERT_EQ(indices[size_t((46 + i / 40) * 216 + 46 + i % 40)], tile7[size_t(i)]) << i;
    // Margin, spacing and the unused cells: the 17th entry, fully transparent.
    ASSERT_EQ(palette.size(), 17u);
    for (const int at : { 0, 45 + 216 * 50, 215 + 216 * 131 })
        EXPECT_EQ(indices[size_t(at)], 16) << at;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, At("sheet.png").c_str()), 0);
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    png_image_free(&image);
}

TEST_F(KivrelTilSheets, TiledTilesetsDescribeTheirSheet)
{
    WriteBytes(At("SET.TIL"), PatternedSet(10));
    Outcome result = Run({ "export", "SET.TIL", "set.tsx", "--columns", "4", "--margin", "1",
        "--spacing", "2", "--scale", "2" });
    ASSERT_EQ(result.status, 0) << result.err;
    const auto attribute = [&](const std::string& path) {
        const Outcome x = Shell(dir_, "xmllint --xpath 'string(" + path + ")' set.tsx");
        EXPECT_EQ(x.status, 0) << x.out;
        return x.out.substr(0, x.out.find('\n'));
    };
    EXPECT_EQ(Shell(dir_, "xmllint --noout set.tsx").status, 0);
    EXPECT_EQ(attribute("/tileset/@tilewidth"), "80");
    EXPECT_EQ(attribute("/tileset/@tileheight"), "80");
    EXPECT_EQ(attribute("/tileset/@tilecount"), "10");
    EXPECT_EQ(attribute("/tileset/@columns"), "4");
    EXPECT_EQ(attribute("/tileset/@margin"), "1");
    EXPECT_EQ(attribute("/tileset/@spacing"), "2");
    EXPECT_EQ(attribute("/tileset/image/@source"), "set.png");
    EXPECT_EQ(attribute("/tileset/image/@width"), std::to_string(2 + 4 * 80 + 3 * 2));
    EXPECT_EQ(attribute("/tileset/image/@height"), std::to_string(2 + 3 * 80 + 2 * 2));
    int w = 0;
    int h = 0;
    Bytes indices;
    std::vector<Rgb> palette;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(At("set.png").string(), w, h, indices, palette, error));
    EXPECT_EQ(w, 2 + 4 * 80 + 3 * 2);
    EXPECT_EQ(h, 2 + 3 * 80 + 2 * 2);

    // set.tsj's sheet would be set.png too, in another layout: set.tsx would break.
    const auto before = Snapshot();
    result = Run({ "export", "SET.TIL", "set.tsj" });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
        "kivrel-til: set.png: the picture of the Tiled tileset set.tsx, which the new one would "
        "not fit; not replaced (export under another name, or move that tileset away first)\n");
    EXPECT_EQ(Snapshot(), before);

    result = Run({ "export", "SET.TIL", "plain.tsj" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Jq("[.type, .tilewidth, .tileheight, .tilecount, .columns, .margin, .spacing, "
                 ".image, .imagewidth, .imageheight] | @csv",
                  "plain.tsj"),
        "\"tileset\",40,40,10,7,0,0,\"plain.png\",280,80\n");
}

// Tiles drawn as separate PNGs, put side by side with netpbm, import into exactly them.
TEST_F(KivrelTilSheets, ASheetMadeByNetpbmImportsIntoExactlyThoseTiles)
{
    std::vector<Bytes> tiles;
    for (int t = 0; t < 5; ++t) {
        Bytes rgb;
        Bytes pixels(1600);
        for (size_t i = 0; i < 1600; ++i) {
            pixels[i] = uint8_t((i / 40 + t * 5 + i % 7) % 16);
            const Rgb c = palette_[pixels[i]];
            rgb.insert(rgb.end(), { c.r, c.g, c.b });
        }
        tiles.push_back(pixels);
        WriteRgbPng(At('t' + std::to_string(t) + ".png"), 40, 40, PNG_FORMAT_RGB, rgb);
    }
    // Rows of 3; netpbm fills the rest of the short last row with white.
    const Outcome made = Shell(dir_,
        "for i in 0 1 2 3 4; do pngtopnm t$i.png > t$i.ppm; done && "
        "pnmcat -lr -jtop t0.ppm t1.ppm t2.ppm > row1.ppm && "
        "pnmcat -lr t3.ppm t4.ppm > row2.ppm && "
        "pnmcat -white -tb -jleft row1.ppm row2.ppm | pamcut -width 120 -height 80 > sheet.ppm "
        "&& "
        "pnmtopng sheet.ppm > sheet.png");
    ASSERT_EQ(made.status, 0) << made.out;
    const Outcome result = Run({ "import", "sheet.png", "NEW.TIL", "--at", "3" });
    ASSERT_EQ(result.status, 0) << result.err;
    const Bytes set = ReadBytes(At("NEW.TIL"));
    ASSERT_EQ(set.size(), 8u * 800u);
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 1600), Bytes(1600, 0));
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(Unpack(set.data() + (t + 2) * 800), tiles[size_t(t)]) << t;
    EXPECT_EQ(Bytes(set.begin() + 7 * 800, set.end()), Bytes(800, 0xFF));
}

TEST_F(KivrelTilSheets, NearestColoursMoveAndSayHowMany)
{
    Bytes rgba(1600 * 4);
    for (size_t i = 0; i < 1600; ++i) {
        const Rgb c = palette_[7];
        rgba[i * 4] = c.r;
        rgba[i * 4 + 1] = c.g;
        rgba[i * 4 + 2] = c.b;
        rgba[i * 4 + 3] = 255;
    }
    for (const size_t i : { 0, 1, 2 }) // near white, and a bright blue seen as light blue
        std::copy_n((Bytes { 250, 250, 250 }).begin(), 3, rgba.begin() + long(i * 4));
    std::copy_n((Bytes { 0, 64, 224 }).begin(), 3, rgba.begin() + 12);
    rgba[4 * 4 + 3] = 0; // transparent
    WriteRgbPng(At("soft.png"), 40, 40, PNG_FORMAT_RGBA, rgba);

    Outcome result = Run({ "import", "soft.png", "SET.TIL" });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("pixel (0, 0) has colour #fafafa, not one"), std::string::npos);
    EXPECT_FALSE(fs::exists(At("SET.TIL")));

    result = Run({ "import", "soft.png", "SET.TIL", "--remap", "nearest" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "5 pixels moved to the nearest of the editor's colours\n");
    Bytes expected(1600, 7);
    expected[0] = expected[1] = expected[2] = 15;
    expected[3] = 9;
    expected[4] = 0;
    EXPECT_EQ(Unpack(ReadBytes(At("SET.TIL")).data()), expected);
}

// A sheet flattened onto white by another program: imported as it was exported, with one
// line that says what was taken as unused; --strict refuses it with nothing changed.
TEST_F(KivrelTilSheets, AFlattenedSheetIsToldOrRefusedWhenStrict)
{
    const Bytes set = PatternedSet(4);
    WriteBytes(At("SET.TIL"), set);
    const std::vector<std::string> layout = { "--columns", "3", "--margin", "2", "--spacing", "1" };
    const auto with = [&](std::vector<std::string> words, const std::string& more = "") {
        words.insert(words.end(), layout.begin(), layout.end());
        if (!more.empty())
            words.push_back(more);
        return words;
    };
    ASSERT_EQ(Run(with({ "export", "SET.TIL", "sheet.png" })).status, 0);
    const Outcome flattened = Shell(
        dir_, "pngtopnm -mix -background white sheet.png | pnmtopng > flat.png && rm sheet.png");
    ASSERT_EQ(flattened.status, 0) << flattened.out;
    const std::string note
        = "kivrel-til: flat.png: the margin and spacing are #ffffff, not transparent (a picture "
          "whose transparency was flattened?); the last 2 cells, wholly that colour, are left "
          "out as unused";

    const auto before = Snapshot();
    Outcome result = Run(with({ "import", "flat.png", "NEW.TIL" }, "--strict"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, note + "; not imported (--strict)\n");
    EXPECT_EQ(Snapshot(), before);

    result = Run(with({ "import", "flat.png", "NEW.TIL" }));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, note + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(At("NEW.TIL")), set);
}

TEST_F(KivrelTilSheets, EmptyCellsAreSkippedOnlyWhenAsked)
{
    const Bytes set = PatternedSet(4);
    WriteBytes(At("SET.TIL"), set);
    // Cell 2 of 3 wholly transparent, as the fill of an exported sheet.
    Bytes rgba(120 * 40 * 4, 0);
    const Rgb c = palette_[12];
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (x >= 40 && x < 80)
                continue;
            uint8_t* p = &rgba[(size_t(y) * 120 + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    WriteRgbPng(At("gap.png"), 120, 40, PNG_FORMAT_RGBA, rgba);
    Outcome result = Run({ "import", "gap.png", "SET.TIL", "--at", "2" });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cell 2 is empty"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(At("SET.TIL")), set);

    result = Run({ "import", "gap.png", "SET.TIL", "--at", "2", "--skip-empty" });
    ASSERT_EQ(result.status, 0) << result.err;
    Bytes expected = set;
    std::fill(expected.begin() + 800, expected.begin() + 1600, 0xCC);
    std::fill(expected.begin() + 2400, expected.begin() + 3200, 0xCC);
    EXPECT_EQ(ReadBytes(At("SET.TIL")), expected);
}

} // namespace
