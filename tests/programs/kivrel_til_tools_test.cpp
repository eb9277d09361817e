// kivrel-til's palettes, its JSON beside its lines, checks, comparisons, and the bad input
// that every command refuses with one line and every file as it was.
#include "kivrel_til_fixture.h"

#include <sys/stat.h>

#include <sstream>

using namespace kivrel_til_test;

namespace {

std::vector<Rgb> Triples(std::istream& in)
{
    std::vector<Rgb> colours;
    int r = 0;
    int g = 0;
    int b = 0;
    while (in >> r >> g >> b) {
        colours.push_back({ uint8_t(r), uint8_t(g), uint8_t(b) });
        in.ignore(1000, '\n');
    }
    return colours;
}

class KivrelTilTools : public KivrelTil {
protected:
    void ExpectEditorColours(const std::vector<Rgb>& colours, const std::string& format) const
    {
        ASSERT_EQ(colours.size(), 16u) << format;
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(colours[i].r, palette_[i].r) << format << " " << i;
            EXPECT_EQ(colours[i].g, palette_[i].g) << format << " " << i;
            EXPECT_EQ(colours[i].b, palette_[i].b) << format << " " << i;
        }
    }

    std::string Jq(const std::string& filter, const std::string& json) const
    {
        WriteBytes(base_ / "in.json", Bytes(json.begin(), json.end()));
        const std::string command = "jq -r " + ShellQuoted(filter) + " "
            + ShellQuoted((base_ / "in.json").string()) + " > "
            + ShellQuoted((base_ / "jq.out").string());
        EXPECT_EQ(std::system(command.c_str()), 0) << filter;
        return ReadText(base_ / "jq.out");
    }
};

TEST_F(KivrelTilTools, EveryPaletteFormatReadsBackAsTheEditorColours)
{
    for (const char* name : { "p.gpl", "p.hex", "p.pal", "p.act", "p.png" })
        ASSERT_EQ(Run({ "palette", name }).status, 0) << name;

    // GIMP: a header, then "R G B<tab>name" lines.
    std::istringstream gimp(ReadText(At("p.gpl")));
    std::string line;
    std::getline(gimp, line);
    EXPECT_EQ(line, "GIMP Palette");
    while (gimp.peek() != EOF && !std::isdigit(gimp.peek()) && gimp.peek() != ' ')
        std::getline(gimp, line);
    ExpectEditorColours(Triples(gimp), "gpl");

    std::vector<Rgb> hex;
    std::istringstream hexText(ReadText(At("p.hex")));
    while (std::getline(hexText, line)) {
        ASSERT_EQ(line.size(), 6u) << line;
        const unsigned long value = std::stoul(line, nullptr, 16);
        hex.push_back({ uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) });
    }
    ExpectEditorColours(hex, "hex");

    const std::string jasc = ReadText(At("p.pal"));
    EXPECT_EQ(jasc.rfind("JASC-PAL\r\n0100\r\n16\r\n", 0), 0u);
    std::istringstream jascBody(jasc.substr(std::string("JASC-PAL\r\n0100\r\n16\r\n").size()));
    ExpectEditorColours(Triples(jascBody), "pal");

    const Bytes act = ReadBytes(At("p.act"));
    ASSERT_EQ(act.size(), 772u);
    std::vector<Rgb> table;
    for (size_t i = 0; i < 16; ++i)
        table.push_back({ act[3 * i], act[3 * i + 1], act[3 * i + 2] });
    ExpectEditorColours(table, "act");
    EXPECT_EQ(act[768] << 8 | act[769], 16);
    EXPECT_EQ(act[770] << 8 | act[771], 0xFFFF);

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, At("p.png").c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    Bytes swatch(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, swatch.data(), 0, nullptr), 0);
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 1u);
    std::vector<Rgb> strip;
    for (size_t i = 0; i < 16; ++i)
        strip.push_back({ swatch[3 * i], swatch[3 * i + 1], swatch[3 * i + 2] });
    ExpectEditorColours(strip, "png");
}

TEST_F(KivrelTilTools, JsonSaysWhatTheLinesSay)
{
    Bytes set = PatternedSet(5);
    std::fill(set.begin(), set.begin() + 21, 0);
    std::copy_n("Ann \"A\"", 7, set.begin());
    std::fill(set.begin() + 800, set.begin() + 1600, 0x33); // tile 2 all cyan
    std::fill(set.begin() + 21, set.begin() + 800, 0); // tile 1 black but for its name
    set.resize(set.size() + 30, 0xAB);
    WriteBytes(At("A.TIL"), set);
    WriteBytes(At("B.TIL"), Bytes(43 * 800, 0x12));

    const Outcome lines = Run({ "info", "A.TIL", "B.TIL" });
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_NE(lines.out.find("author: Ann \"A\"\n"), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("empty tiles: 1-2\n"), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("empty tiles: none\n"), std::string::npos) << lines.out;
    // A set that cannot be read has its line; the others are told all the same.
    const Outcome partly = Run({ "info", "A.TIL", "NONE.TIL" });
    EXPECT_EQ(partly.status, 1);
    EXPECT_EQ(partly.out.rfind("file: A.TIL\n", 0), 0u) << partly.out;
    EXPECT_EQ(partly.err, "kivrel-til: NONE.TIL: No such file or directory\n");

    const Outcome json = Run({ "info", "A.TIL", "B.TIL", "--json" });
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(Jq(".[] | [.file, .tiles, .author, .size, .trailingBytes, .recordsBeyond42] "
                 "| @csv",
                  json.out),
        "\"A.TIL\",5,\"Ann \"\"A\"\"\",4030,30,0\n\"B.TIL\",42,,34400,0,1\n");
    EXPECT_EQ(Jq(".[0].emptyTiles | @csv", json.out), "1,2\n");
    EXPECT_EQ(Jq(".[0].tileInfo[1] | [.position, .empty, (.colours | @csv)] | @csv", json.out),
        "2,true,\"3\"\n");
    EXPECT_EQ(Jq(".[1].tileInfo[0].colours | @csv", json.out), "1,2\n");
    EXPECT_EQ(Jq(".[1].tileInfo | length", json.out), "42\n");
    // The keys in their documented order, the same for every set.
    const std::string keys = "\"file\",\"tiles\",\"author\",\"size\",\"trailingBytes\","
                             "\"recordsBeyond42\",\"emptyTiles\",\"tileInfo\"\n";
    EXPECT_EQ(Jq(".[] | keys_unsorted | @csv", json.out), keys + keys);
}

TEST_F(KivrelTilTools, CheckAndDiffReportWhatTheyFind)
{
    Bytes clean = PatternedSet(6);
    std::fill(clean.begin(), clean.begin() + 21, 0);
    WriteBytes(At("CLEAN.TIL"), clean);
    Outcome result = Run({ "check", "CLEAN.TIL", "--duplicates" });
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "");

    Bytes odd = PatternedSet(45);
    std::copy_n("wwww\x01", 5, odd.begin()); // printable, then a byte that ends no name
    std::copy(odd.begin() + 800, odd.begin() + 1600, odd.begin() + 4000); // 6 = 2
    std::copy(odd.begin() + 800, odd.begin() + 1600, odd.begin() + 8000); // 11 = 2
    std::copy(odd.begin() + 2400, odd.begin() + 3200, odd.begin() + 4800); // 7 = 4 ...
    odd[4800] ^= 0x11; // ... but for two pixels
    std::fill(odd.begin() + 7200, odd.begin() + 8000, 0x99); // 10 empty
    odd.resize(odd.size() + 7, 1);
    WriteBytes(At("ODD.TIL"), odd);
    result = Run({ "check", "ODD.TIL", "CLEAN.TIL", "--duplicates", "--threshold", "2" });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
        "ODD.TIL: length 36007 is not whole 800-byte records (7 trailing bytes)\n"
        "ODD.TIL: 45 records, more than 42: 3 are never used\n"
        "ODD.TIL: the author field (the first 21 bytes) is not printable text followed by "
        "zero bytes; it reads as \"wwww\"\n"
        "ODD.TIL: empty tile: 10\n"
        "ODD.TIL: identical tiles: 2, 6, 11\n"
        "ODD.TIL: tiles 4 and 7 differ in 2 pixels\n");
    result = Run({ "check", "ODD.TIL", "--duplicates" });
    EXPECT_EQ(result.out.find("tiles 4 and 7"), std::string::npos) << result.out;
    result = Run({ "check", "NONE.TIL", "CLEAN.TIL" });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("NONE.TIL"), std::string::npos);

    Bytes other = clean;
    other.resize(8 * 800, 0x22);
    other[800 * 2 + 5] ^= 0x10;
    std::copy_n("Bob", 3, other.begin());
    WriteBytes(At("OTHER.TIL"), other);
    result = Run({ "diff", "CLEAN.TIL", "CLEAN.TIL" });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    result = Run({ "diff", "CLEAN.TIL", "OTHER.TIL", "--png", "d.png" });
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "") << "a difference is the finding, not an error";
    EXPECT_EQ(result.out,
        "author: (none) / \"Bob\"\n"
        "tile 3: 1 pixel differs\n"
        "tile 7: only in OTHER.TIL\n"
        "tile 8: only in OTHER.TIL\n");
    // Three rows of three cells 4 pixels apart: A, B and the difference in white.
    int w = 0;
    int h = 0;
    Bytes indices;
    std::vector<Rgb> palette;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(At("d.png").string(), w, h, indices, palette, error)) << error;
    EXPECT_EQ(w, 3 * 40 + 2 * 4);
    EXPECT_EQ(h, 3 * 40 + 2 * 4);
    EXPECT_EQ(indices[size_t(88 + 10)], 15); // pixel (10, 0) of tile 3 differs
    EXPECT_EQ(indices[size_t(88 + 11)], 0);
    EXPECT_EQ(indices[size_t(44 * w + 20)], 16); // tile 7 is not in the first set
}

// Maintenance from the command line, one step after another on one set.
TEST_F(KivrelTilTools, MaintenanceCommandsChangeTheSetInPlace)
{
    ASSERT_EQ(Run({ "new", "SET.TIL", "--tiles", "4" }).status, 0);
    const Bytes blank = ReadBytes(At("SET.TIL"));
    ASSERT_EQ(blank.size(), 4u * 800u);
    WriteRgbPng(At("red.png"), 40, 40, PNG_FORMAT_RGB, [&] {
        Bytes rgb;
        for (int i = 0; i < 1600; ++i)
            rgb.insert(rgb.end(), { palette_[12].r, palette_[12].g, palette_[12].b });
        return rgb;
    }());
    ASSERT_EQ(Run({ "import", "red.png", "SET.TIL", "--at", "4" }).status, 0);
    ASSERT_EQ(Run({ "author", "SET.TIL", "Ann" }).status, 0);
    ASSERT_EQ(Run({ "swap", "SET.TIL", "1", "4" }).status, 0);
    Outcome result = Run({ "author", "SET.TIL" });
    EXPECT_EQ(result.out, "Ann\n");
    Bytes set = ReadBytes(At("SET.TIL"));
    EXPECT_EQ(Bytes(set.begin() + 21, set.begin() + 800), Bytes(779, 0xCC));

    ASSERT_EQ(Run({ "move", "SET.TIL", "1", "3" }).status, 0);
    set = ReadBytes(At("SET.TIL"));
    EXPECT_EQ(Bytes(set.begin() + 1600, set.begin() + 1621), Bytes(21, 0)); // the name stayed
    EXPECT_EQ(Bytes(set.begin() + 1621, set.begin() + 2400), Bytes(779, 0xCC));
    EXPECT_EQ(std::string(set.begin(), set.begin() + 3), "Ann");

    ASSERT_EQ(Run({ "clear", "SET.TIL", "3" }).status, 0);
    ASSERT_EQ(Run({ "author", "SET.TIL", "--clear" }).status, 0);
    EXPECT_EQ(ReadBytes(At("SET.TIL")), blank);
    result = Run({ "check", "SET.TIL", "--duplicates" });
    EXPECT_EQ(result.out, "SET.TIL: identical tiles: 1-4\n");
}

TEST_F(KivrelTilTools, BadInputGetsOneLineAndChangesNoFile)
{
    WriteBytes(At("SET.TIL"), PatternedSet(3));
    const Bytes sheet(80 * 40 * 3, 0);
    WriteRgbPng(At("two.png"), 80, 40, PNG_FORMAT_RGB, sheet);
    WriteRgbPng(At("odd.png"), 81, 40, PNG_FORMAT_RGB, Bytes(81 * 40 * 3, 0));
    Bytes grey(1600, 0);
    grey[41] = 128;
    WriteRgbPng(At("grey.png"), 40, 40, PNG_FORMAT_GRAY, grey);
    std::vector<uint16_t> deep(1600 * 3, 0);
    deep[3 * 2] = 0x00AB; // 16 bits that no 8-bit colour makes
    {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 40;
        image.height = 40;
        image.format = PNG_FORMAT_LINEAR_RGB;
        ASSERT_NE(
            png_image_write_to_file(&image, At("deep.png").c_str(), 0, deep.data(), 0, nullptr), 0);
    }
    Bytes many(1600 * 3);
    for (size_t i = 0; i < 1600; ++i)
        many[i * 3] = many[i * 3 + 1] = many[i * 3 + 2] = uint8_t(i % 40 * 6);
    WriteRgbPng(At("many.png"), 40, 40, PNG_FORMAT_RGB, many);
    ASSERT_EQ(mkfifo(At("fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(At("FIFO.TIL").c_str(), 0600), 0);

    const RefusedCase cases[] = {
        { { "import", "odd.png", "SET.TIL" }, 1, "81 x 40 pixels is not a whole number" },
        { { "import", "two.png", "SET.TIL", "--spacing", "1" }, 1, "with margin 0 and spacing 1" },
        { { "import", "two.png", "SET.TIL", "--columns", "3" }, 1, "2 columns of cells, not 3" },
        { { "import", "two.png", "SET.TIL", "--at", "42" }, 1, "would reach position 43, past 42" },
        { { "import", "two.png", "SET.TIL", "--tiles", "1-3" }, 1,
            "holds 2 tiles, but 3 positions" },
        { { "import", "grey.png", "SET.TIL" }, 1, "pixel (1, 1) has colour #808080, not one" },
        { { "import", "deep.png", "SET.TIL" }, 1,
            "pixel (2, 0) has colour rgba16(171, 0, 0, 65535), not one" },
        { { "import", "many.png", "SET.TIL" }, 1, "pixel (1, 0) has colour #060606, not one" },
        { { "import", "two.png", "SET.TIL", "--remap", "close" }, 2, "exact or nearest" },
        { { "import", "two.png", "SET.TIL", "--tiles", "1,x" }, 2, "\"x\" is not a position" },
        { { "import", "two.png", "SET.TIL", "--at", "43" }, 2, "outside 1..42" },
        { { "import", "two.png", "two.png" }, 1, "two.png: is one of the inputs" },
        { { "import", "fifo.png", "SET.TIL" }, 1, "fifo.png: not a regular file" },
        { { "info", "FIFO.TIL" }, 1, "FIFO.TIL: not a regular file" },
        { { "export", "SET.TIL", "SET.TIL", "--tiles", "1" }, 1, "is one of the inputs" },
        { { "export", "SET.TIL", "s.png", "--data", "SET.TIL" }, 1, "is one of the inputs" },
        { { "export", "SET.TIL", "s.png", "--data", "s.png" }, 1, "named for two outputs" },
        { { "export", "SET.TIL", "s.png", "--data", "./s.png" }, 1, "named for two outputs" },
        { { "export", "SET.TIL", "s.tsx", "--data", "s.png" }, 1, "named for two outputs" },
        { { "export", "SET.TIL", "--split", "SET.TIL{n:}" }, 2, "--split needs" },
        { { "export", "SET.TIL", "s.png", "--tiles", "2-4" }, 1, "has 3 tiles, no tile 4" },
        { { "export", "SET.TIL", "s.png", "--tiles", "4-2" }, 2, "runs backwards" },
        { { "export", "SET.TIL", "s.png", "--scale", "17" }, 2, "outside 1..16" },
        { { "export", "SET.TIL", "s.png", "--grid", "--scale", "2" }, 2, "--grid takes no" },
        { { "export", "FIFO.TIL", "s.png" }, 1, "not a regular file" },
        { { "diff", "SET.TIL", "SET.TIL", "--png", "SET.TIL" }, 2, "is one of the inputs" },
        { { "diff", "SET.TIL" }, 2, "missing argument" },
        { { "palette", "p.txt" }, 2, "must end in .gpl" },
        { { "check", "SET.TIL", "--threshold", "3" }, 2, "needs --duplicates" },
        { { "new", "SET.TIL" }, 1, "exists already" },
        { { "new", "FIFO.TIL" }, 1, "exists already" },
        { { "new", "N.TIL", "--tiles", "43" }, 2, "outside 1..42" },
        { { "swap", "SET.TIL", "1", "4" }, 1, "no tile 4" },
        { { "swap", "FIFO.TIL", "1", "2" }, 1, "not a regular file" },
        { { "move", "SET.TIL", "0", "2" }, 2, "outside 1..42" },
        { { "clear", "SET.TIL" }, 2, "missing argument" },
        { { "author", "SET.TIL", "a\tb" }, 2, "printable ASCII" },
        { { "author", "SET.TIL", std::string(22, 'a') }, 2, "at most 21" },
        { { "author", "SET.TIL", "Ann", "--clear" }, 2, "exclude each other" },
        { { "info", "SET.TIL", "--json=yes" }, 2, "--json takes no value" },
        { { "export", "SET.TIL", "s.png", "--margin", "1", "--margin", "2" }, 2, "given twice" },
    };
    ExpectRefusals(cases);
}

} // namespace
