// kivrel-til on single tiles, the grid picture, locking, links and messages.
#include "kivrel_til_fixture.h"

#include "tiltool/command_table.h"

#include <sys/stat.h>

using namespace kivrel_til_test;

namespace {

TEST_F(KivrelTil, InfoReportsCountNameSizeAndTrailingPiece)
{
    Bytes named = PatternedSet(3);
    const char ann[21] = "Ann";
    std::copy(ann, ann + 21, named.begin());
    named.resize(named.size() + 50, 0xEE);
    WriteBytes(At("ANN.TIL"), named);
    Outcome result = Run({ "info", "ANN.TIL" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("tiles: 3\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("author: Ann\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("size: 2450 bytes\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("trailing bytes: 50\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");

    WriteBytes(At("BIG.TIL"), Bytes(50 * 800, 0));
    result = Run({ "info", "BIG.TIL" });
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("tiles: 42\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("author: (none)\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("unused tiles beyond 42: 8\n"), std::string::npos) << result.out;

    // Printable bytes in a file too short for a tile are no name.
    WriteBytes(At("SHORT.TIL"), Bytes(799, 'A'));
    result = Run({ "info", "SHORT.TIL" });
    EXPECT_NE(result.out.find("tiles: 0\nauthor: (none)\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("trailing bytes: 799\n"), std::string::npos) << result.out;
}

TEST_F(KivrelTil, ExportedTileImportsBackToTheSameBytes)
{
    const Bytes set = PatternedSet(3);
    WriteBytes(At("SET.TIL"), set);
    for (int tile : { 1, 2, 3 }) {
        const std::string png = 't' + std::to_string(tile) + ".png";
        Outcome result = Run({ "export", "SET.TIL", png, "--tile", std::to_string(tile) });
        ASSERT_EQ(result.status, 0) << result.err;
        // Stored as in the file, the name field of tile 1 included.
        EXPECT_EQ(ReadTilePixels(png), Unpack(set.data() + (tile - 1) * 800)) << tile;

        WriteBytes(At("COPY.TIL"), set);
        result = Run({ "import", png, "COPY.TIL", "--tile=" + std::to_string(tile) });
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadBytes(At("COPY.TIL")), set) << tile;
    }
}

TEST_F(KivrelTil, WholeSetExportIsLaidOutLikeTheGrid)
{
    const Bytes set = PatternedSet(3);
    WriteBytes(At("SET.TIL"), set);
    const Outcome result = Run({ "export", "SET.TIL", "grid.png", "--grid" });
    ASSERT_EQ(result.status, 0) << result.err;
    const Bytes sheet = ReadTilePixels("grid.png", 286, 295);
    ASSERT_EQ(sheet.size(), 286u * 295u);
    auto pixel = [&](int x, int y) { return int(sheet[size_t(y * 286 + x)]); };
    auto cellMatches = [&](int left, int top, const Bytes& tile, int skip) {
        for (int i = skip; i < 1600; ++i) {
            if (pixel(left + i % 40, top + i / 40) != tile[size_t(i)])
                return false;
        }
        return true;
    };

    // Tile 1 with its 42 name-field pixels black, the rest as stored.
    const Bytes tile1 = Unpack(set.data());
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(pixel(i % 40, i / 40), 0) << i;
    EXPECT_TRUE(cellMatches(0, 0, tile1, 42));
    // The fixture would not show the blanking otherwise.
    EXPECT_TRUE(std::any_of(tile1.begin(), tile1.begin() + 42, [](uint8_t p) { return p != 0; }));
    // Tiles 2 and 3 in the first row.
    EXPECT_TRUE(cellMatches(41, 0, Unpack(set.data() + 800), 0));
    EXPECT_TRUE(cellMatches(82, 0, Unpack(set.data() + 1600), 0));
    // Position 4 and the last one are empty cells: black inside a brown outline.
    for (const auto& [left, top] : { std::pair { 123, 0 }, std::pair { 246, 255 } }) {
        EXPECT_EQ(pixel(left, top), 6);
        EXPECT_EQ(pixel(left + 39, top + 39), 6);
        EXPECT_EQ(pixel(left + 20, top), 6);
        EXPECT_EQ(pixel(left, top + 20), 6);
        EXPECT_EQ(pixel(left + 1, top + 1), 0);
        EXPECT_EQ(pixel(left + 38, top + 38), 0);
    }
    // Gaps between cells are colour 0.
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(pixel(40, y), 0);
    for (int y = 40; y < 51; ++y)
        EXPECT_EQ(pixel(10, y), 0);
}

TEST_F(KivrelTil, TileOneKeepsTheNameUnlessAskedToReplaceIt)
{
    Bytes set = PatternedSet(2);
    const char name[21] = "Ann";
    std::copy(name, name + 21, set.begin());
    WriteBytes(At("SET.TIL"), set);
    WriteTilePng("magenta.png", Bytes(1600, 5));

    Outcome result = Run({ "import", "magenta.png", "SET.TIL", "--tile", "1" });
    ASSERT_EQ(result.status, 0) << result.err;
    Bytes expected = set;
    std::fill(expected.begin() + 21, expected.begin() + 800, 0x55);
    EXPECT_EQ(ReadBytes(At("SET.TIL")), expected);

    result = Run({ "import", "--replace-name", "magenta.png", "SET.TIL", "--tile", "1" });
    ASSERT_EQ(result.status, 0) << result.err;
    std::fill(expected.begin(), expected.begin() + 21, 0x55);
    EXPECT_EQ(ReadBytes(At("SET.TIL")), expected);

    // A field whose first byte is 0 holds no name: the tile is written whole.
    Bytes nameless = PatternedSet(2);
    std::fill(nameless.begin(), nameless.begin() + 21, 0);
    WriteBytes(At("NONAME.TIL"), nameless);
    result = Run({ "import", "magenta.png", "NONAME.TIL", "--tile", "1" });
    ASSERT_EQ(result.status, 0) << result.err;
    std::fill(nameless.begin(), nameless.begin() + 800, 0x55);
    EXPECT_EQ(ReadBytes(At("NONAME.TIL")), nameless);
}

TEST_F(KivrelTil, ImportCreatesAndExtendsWithZeroRecords)
{
    Bytes pixels(1600);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 7 + i / 40) % 16);
    WriteTilePng("tile.png", pixels);
    const Bytes record = Pack(pixels);

    // A new file is exactly the record, its own first bytes included.
    Outcome result = Run({ "import", "tile.png", "NEW.TIL", "--tile", "1" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(At("NEW.TIL")), record);

    // Position 5 of a 3-record file: record 4 becomes zeros.
    const Bytes three = PatternedSet(3);
    WriteBytes(At("THREE.TIL"), three);
    result = Run({ "import", "tile.png", "THREE.TIL", "--tile", "5" });
    ASSERT_EQ(result.status, 0) << result.err;
    Bytes expected = three;
    expected.resize(3200, 0);
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(ReadBytes(At("THREE.TIL")), expected);

    // Position 3 of a 2000-byte file overwrites the trailing piece and completes the record.
    const Bytes partial = PatternedSet(3);
    WriteBytes(At("PART.TIL"), Bytes(partial.begin(), partial.begin() + 2000));
    result = Run({ "import", "tile.png", "PART.TIL", "--tile", "3" });
    ASSERT_EQ(result.status, 0) << result.err;
    expected.assign(partial.begin(), partial.begin() + 1600);
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(ReadBytes(At("PART.TIL")), expected);
}

TEST_F(KivrelTil, ImportAcceptsOtherPngTypesInTheEditorColours)
{
    Bytes rgb;
    Bytes pixels(1600);
    for (size_t i = 0; i < 1600; ++i) {
        pixels[i] = uint8_t(i % 16);
        const Rgb colour = palette_[pixels[i]];
        rgb.insert(rgb.end(), { colour.r, colour.g, colour.b });
    }
    WriteRgbPng(At("rgb.png"), 40, 40, PNG_FORMAT_RGB, rgb);
    Outcome result = Run({ "import", "rgb.png", "RGB.TIL", "--tile", "2" });
    ASSERT_EQ(result.status, 0) << result.err;
    Bytes expected(800, 0);
    const Bytes record = Pack(pixels);
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(ReadBytes(At("RGB.TIL")), expected);

    // White and black as a grey picture.
    Bytes grey(1600, 0);
    std::fill(grey.begin() + 800, grey.end(), 255);
    WriteRgbPng(At("grey.png"), 40, 40, PNG_FORMAT_GRAY, grey);
    result = Run({ "import", "grey.png", "GREY.TIL", "--tile", "1" });
    ASSERT_EQ(result.status, 0) << result.err;
    expected.assign(400, 0x00);
    expected.resize(800, 0xFF);
    EXPECT_EQ(ReadBytes(At("GREY.TIL")), expected);
}

TEST_F(KivrelTil, ErrorsChangeNoFileAndSayWhyOnOneLine)
{
    WriteBytes(At("SET.TIL"), PatternedSet(3));
    WriteBytes(At("out.png"), Bytes { 1, 2, 3 });
    WriteTilePng("good.png", Bytes(1600, 4));
    WriteBytes(At("text.png"), Bytes(100, 'x'));
    Bytes wide(41 * 40 * 3, 0);
    WriteRgbPng(At("wide.png"), 41, 40, PNG_FORMAT_RGB, wide);
    Bytes offColour(1600 * 3, 0);
    offColour[(5 * 40 + 3) * 3] = 1; // (3, 5) is #010000
    WriteRgbPng(At("off.png"), 40, 40, PNG_FORMAT_RGB, offColour);
    Bytes seeThrough(1600 * 4, 0);
    for (size_t i = 0; i < 1600; ++i)
        seeThrough[i * 4 + 3] = i == 77 ? 128 : 255;
    WriteRgbPng(At("alpha.png"), 40, 40, PNG_FORMAT_RGBA, seeThrough);
    {
        const Bytes good = ReadBytes(At("good.png"));
        WriteBytes(At("cut.png"), Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    }
    fs::create_directory(At("folder"));

    const RefusedCase cases[] = {
        { {}, 2, "missing command" },
        { { "list", "SET.TIL" }, 2, "unknown command" },
        { { "info" }, 2, "missing argument" },
        { { "swap", "SET.TIL", "1", "2", "3" }, 2, "unexpected argument" },
        { { "info", "NONE.TIL" }, 1, "NONE.TIL" },
        { { "info", "folder" }, 1, "not a regular file" },
        { { "info", "SET.TIL", "--tile", "1" }, 2, "unknown option" },
        { { "export", "SET.TIL", "out.png", "--tile", "0" }, 2, "outside 1..42" },
        { { "export", "SET.TIL", "out.png", "--tile", "43" }, 2, "outside 1..42" },
        { { "export", "SET.TIL", "out.png", "--tile", "x" }, 2, "tile number" },
        { { "export", "SET.TIL", "out.png", "--tile" }, 2, "--tile needs" },
        { { "export", "SET.TIL", "out.png", "--tile", "4" }, 1, "no tile 4" },
        { { "export", "SET.TIL", "out.png", "--big" }, 2, "unknown option --big" },
        { { "export", "NONE.TIL", "out.png" }, 1, "NONE.TIL" },
        { { "export", "SET.TIL", "missing/dir/x.png" }, 1, "missing/dir" },
        { { "import", "good.png", "SET.TIL", "--tiles", "1-3,2" }, 2, "tile 2 named twice" },
        { { "import", "good.png", "--tile", "2" }, 2, "missing argument" },
        { { "import", "none.png", "SET.TIL", "--tile", "2" }, 1, "none.png" },
        { { "import", "text.png", "SET.TIL", "--tile", "2" }, 1, "not a PNG file" },
        { { "import", "cut.png", "SET.TIL", "--tile", "2" }, 1, "cut.png" },
        { { "import", "wide.png", "SET.TIL", "--tile", "2" }, 1, "41 x 40" },
        { { "import", "off.png", "SET.TIL", "--tile", "2" }, 1,
            "pixel (3, 5) has colour #010000, not one of the editor's 16 colours" },
        { { "import", "alpha.png", "SET.TIL", "--tile", "2" }, 1,
            "pixel (37, 1) has colour #000000 with alpha 128, not fully opaque" },
        { { "import", "good.png", "SET.TIL", "--tile", "99" }, 2, "outside 1..42" },
        { { "import", "good.png", "folder", "--tile", "1" }, 1, "folder" },
        { { "import", "good.png", "no/such/dir/X.TIL", "--tile", "1" }, 1, "no/such/dir" },
    };
    ExpectRefusals(cases);
}

TEST_F(KivrelTil, ReadOnlySetIsNotReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    WriteBytes(At("RO.TIL"), PatternedSet(1));
    fs::permissions(At("RO.TIL"), fs::perms::owner_read);
    WriteTilePng("good.png", Bytes(1600, 4));
    const Outcome result = Run({ "import", "good.png", "RO.TIL", "--tile", "1" });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadBytes(At("RO.TIL")), PatternedSet(1));
    fs::permissions(At("RO.TIL"), fs::perms::owner_all);
}

// The folder lets the user make a copy beside the set, but the set itself is another user's and
// not writable for them: it is refused as the editor refuses it, and keeps its owner.
TEST_F(KivrelTil, AnotherUsersSetIsNotReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv (Debian package util-linux) is not installed";
    fs::permissions(dir_, fs::perms::all);
    WriteBytes(At("THEIRS.TIL"), PatternedSet(2));
    ASSERT_EQ(chown(At("THEIRS.TIL").c_str(), 54322, 54322), 0);
    fs::permissions(At("THEIRS.TIL"),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::others_read);
    WriteTilePng("good.png", Bytes(1600, 4));
    const auto before = Snapshot();
    const Outcome result = Run({ "import", "good.png", "THEIRS.TIL", "--tile", "2" },
        "setpriv --reuid=54321 --regid=54321 --clear-groups ");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("THEIRS.TIL: cannot write the set: access denied"), std::string::npos)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(Snapshot(), before);
    struct stat st { };
    ASSERT_EQ(stat(At("THEIRS.TIL").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 54322u);
}

// A file-size limit below the set's size fails the import with one line; the set and its
// folder stay as they were.
TEST_F(KivrelTil, AFileSizeLimitIsAnErrorNotAnEnd)
{
    WriteBytes(At("SET.TIL"), PatternedSet(3));
    WriteTilePng("good.png", Bytes(1600, 4));
    const auto before = Snapshot();
    // 2 blocks of 512 bytes, less than the set's 2400.
    const Outcome result
        = Run({ "import", "good.png", "SET.TIL", "--tile", "2" }, "ulimit -f 2 && ");
    EXPECT_EQ(result.status, 1) << "153 when the file-size signal ended it";
    // The version of the set, written first, meets the limit.
    EXPECT_NE(result.err.find("SET.TIL: no version of the set could be kept in"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("a file-size limit was reached"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(Snapshot(), before);
    // An export larger than the limit: no picture, and no piece of one.
    const Outcome exported = Run({ "export", "SET.TIL", "grid.png", "--grid" }, "ulimit -f 2 && ");
    EXPECT_EQ(exported.status, 1) << "153 when the file-size signal ended it";
    EXPECT_NE(exported.err.find("cannot write the picture"), std::string::npos) << exported.err;
    EXPECT_EQ(Snapshot(), before);
}

// A picture that is a FIFO would wait for a writer for ever: refused at once.
TEST_F(KivrelTil, AnInputThatIsNotARegularFileIsRefused)
{
    WriteBytes(At("SET.TIL"), PatternedSet(3));
    // Beside the work folder, whose snapshot would wait on it too.
    ASSERT_EQ(mkfifo((base_ / "pipe.png").c_str(), 0600), 0);
    fs::create_directory(At("dir.png"));
    const auto before = Snapshot();
    for (const char* input : { "../pipe.png", "dir.png" }) {
        const Outcome result = Run({ "import", input, "SET.TIL", "--tile", "2" }, "timeout 10 ");
        EXPECT_EQ(result.status, 1) << input << " (124: it waited)";
        EXPECT_EQ(result.err, "kivrel-til: " + std::string(input) + ": not a regular file\n");
        EXPECT_EQ(Snapshot(), before) << input;
    }
}

TEST_F(KivrelTil, HelpAndVersion)
{
    Outcome result = Run({ "--help" });
    EXPECT_EQ(result.status, 0);
    for (const kivrel::TilCommand& table : kivrel::TilCommands()) {
        const std::string command = table.name;
        EXPECT_NE(result.out.find("  " + command + " "), std::string::npos) << command;
        const Outcome own = Run({ command, "--help" });
        EXPECT_EQ(own.status, 0);
        EXPECT_TRUE(own.out.starts_with("Usage: kivrel-til " + command + " ")) << own.out;
        EXPECT_NE(own.out.find("Exit status"), std::string::npos) << command;
    }
    EXPECT_NE(Run({ "import", "--help" }).out.find("CIE76"), std::string::npos);
    result = Run({ "--version" });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string("kivrel-til ") + KIVREL_VERSION + "\n");
}

// 42 imports at once into one set, each its own tile: the lock keeps every one of them.
TEST_F(KivrelTil, ConcurrentImportsLoseNoTile)
{
    WriteBytes(At("SET.TIL"), Bytes(42 * 800, 0));
    std::string command = "cd " + ShellQuoted(dir_.string()) + " && for i in $(seq 1 42); do ";
    for (int colour = 1; colour <= 15; ++colour)
        WriteTilePng('c' + std::to_string(colour) + ".png", Bytes(1600, uint8_t(colour)));
    command += ShellQuoted(kTool)
        + " import c$(( (i - 1) % 15 + 1 )).png SET.TIL --tile $i --replace-name & done; wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes set = ReadBytes(At("SET.TIL"));
    ASSERT_EQ(set.size(), 42u * 800u);
    for (int tile = 1; tile <= 42; ++tile) {
        const uint8_t colour = uint8_t((tile - 1) % 15 + 1);
        EXPECT_EQ(Bytes(set.begin() + (tile - 1) * 800, set.begin() + tile * 800),
            Bytes(800, uint8_t(colour << 4 | colour)))
            << "tile " << tile;
    }
}

// A set far longer than any tile set (1 GiB, nearly all of it a hole) is patched, not read
// whole or written back dense.
TEST_F(KivrelTil, ImportIntoAHugeSparseSetPatchesOnlyTheRecord)
{
    const uint64_t size = uint64_t(1) << 30;
    WriteBytes(At("HUGE.TIL"), PatternedSet(1));
    fs::resize_file(At("HUGE.TIL"), size);
    WriteTilePng("red.png", Bytes(1600, 4));
    const Outcome result = Run({ "import", "red.png", "HUGE.TIL", "--tile", "3" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fs::file_size(At("HUGE.TIL")), size);
    struct stat info { };
    ASSERT_EQ(stat(At("HUGE.TIL").c_str(), &info), 0);
    EXPECT_LT(info.st_blocks * 512, 64 << 20) << "the holes stayed holes";
    std::ifstream in(At("HUGE.TIL"), std::ios::binary);
    Bytes start(3 * 800);
    in.read(reinterpret_cast<char*>(start.data()), std::streamsize(start.size()));
    EXPECT_EQ(Bytes(start.begin(), start.begin() + 800), PatternedSet(1));
    EXPECT_EQ(Bytes(start.begin() + 800, start.begin() + 1600), Bytes(800, 0));
    EXPECT_EQ(Bytes(start.begin() + 1600, start.end()), Bytes(800, 0x44));
}

TEST_F(KivrelTil, LinksAreFollowedAndWhatIsNotAFileIsLeftAlone)
{
    // Import through a dangling link creates the file it names; the link stays.
    WriteTilePng("red.png", Bytes(1600, 4));
    fs::create_directory(At("sets"));
    fs::create_symlink("sets/NEW.TIL", At("LINK.TIL"));
    Outcome result = Run({ "import", "red.png", "LINK.TIL", "--tile", "1" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(At("LINK.TIL")));
    EXPECT_EQ(ReadBytes(At("sets/NEW.TIL")), Bytes(800, 0x44));

    // Export onto a FIFO is refused at once and leaves it a FIFO; onto the set too.
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    result = Run({ "export", "LINK.TIL", "fifo" });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("fifo: not a regular file"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_fifo(At("fifo")));
    result = Run({ "export", "LINK.TIL", "sets/NEW.TIL", "--tile", "1" });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("is one of the inputs"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(At("sets/NEW.TIL")), Bytes(800, 0x44));
}

TEST_F(KivrelTil, ArgumentsInMessagesAreEscapedAndCut)
{
    const std::string longName(100000, 'n');
    std::string binary = "x";
    binary += '\x1b';
    binary += "[2J\xff";
    for (const auto& arguments : { std::vector<std::string> { "info", longName },
             std::vector<std::string> { "info", binary },
             std::vector<std::string> { "export", "A.TIL", "b.png", "--tile", longName },
             std::vector<std::string> { "import", "a.png", "B.TIL", "--tile", "1", binary } }) {
        const Outcome result = Run(arguments);
        EXPECT_NE(result.status, 0);
        EXPECT_LT(result.err.size(), 400u) << result.err.substr(0, 100);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\xff'), std::string::npos) << result.err;
    }
}

} // namespace
