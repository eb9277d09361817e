// Taking a tile face out of a PNG: every colour type and bit depth matched to the editor's
// colours, a sheet far larger than the screen scrolled by keys and mouse, files recognised by
// their content, and PNGs that cannot be read.
#include "shell/import_picture.h"

#include "shell/import_fixture.h"

#include "editor/editor_fixture.h"
#include "editor/new_tile.h"
#include "import/pcx_encoder.h"
#include "import/pcx_fixture.h"
#include "platform/host.h"
#include "platform/script/runtime.h"
#include "shell/kivrel_run.h"
#include "shell/main_screen.h"
#include "shell/png_writer.h"
#include "shell/shell_commands.h"
#include "tileset/palette.h"
#include "ui/pointer.h"

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kivrel::testing {
namespace {

    using test::PngPicture;

    std::string importName;
    bool finished;
    Tile blankTile, tileBefore, tileAfter;
    std::vector<uint8_t> page0Before, page0After;
    std::string setFileAfter;
    int visualPageAfter;

    std::vector<uint8_t> Page0() { return { PagePixels(0), PagePixels(0) + kPageBytes }; }

    void ImportBody()
    {
        finished = false;
        blankTile = StartImportScreen(290, 125);
        PutTilePixel(20, 3, 10);
        RenderCanvas();
        editor.tileSetFile = { "SET1.TIL", "C:\\SET1.TIL" };
        editor.currentTileNumber = 7;
        editor.tileDirty = true;
        tileBefore = ReadTile();
        page0Before = Page0();
        PointerShowForRegion();

        ImportPictureFile(importName);

        PointerHide(pointer.pointerX, pointer.pointerY);
        tileAfter = ReadTile();
        page0After = Page0();
        setFileAfter = editor.tileSetFile.name;
        visualPageAfter = GetVisualPage();
        finished = true;
    }

    ScriptRunReport RunImport(const std::string& name, const std::string& script, bool mouse)
    {
        importName = name;
        ScriptRunReport report;
        RunScriptText(script, {}, ImportBody, !mouse, report);
        return report;
    }

    // The colour index each picture pixel should become; the picture's size.
    struct Indices {
        int width = 0, height = 0;
        std::function<int(int x, int y)> at;
    };

    // The blank tile with the picture's block from (left, top) as its face, black past the
    // picture's edges.
    Tile Expected(const Indices& picture, int left, int top)
    {
        Tile tile = blankTile;
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x) {
                const int px = left + x, py = top + y;
                tile[1 + y][5 + x] = px < picture.width && py < picture.height
                    ? static_cast<uint8_t>(picture.at(px, py))
                    : 0;
            }
        return tile;
    }

    std::string Difference(const Tile& a, const Tile& b)
    {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (a[y][x] != b[y][x])
                    return std::to_string(x) + "," + std::to_string(y) + ": "
                        + std::to_string(a[y][x]) + " " + std::to_string(b[y][x]);
        return "";
    }

    int ShotPixel(const ScriptRunReport& report, int x, int y)
    {
        return report.shots.at(0).pixels[size_t(y) * kScreenWidth + size_t(x)];
    }

    // --- Colour types ----------------------------------------------------------------------------

    // One pixel value as the file holds it (its channels) and the index it should become.
    struct Sample {
        std::vector<uint16_t> value;
        int index;
    };

    std::vector<uint16_t> Rgb8(int index, int alpha = -1)
    {
        const Rgb c = EditorColour(index);
        std::vector<uint16_t> value { c.r, c.g, c.b };
        if (alpha >= 0)
            value.push_back(uint16_t(alpha));
        return value;
    }

    // A colour three steps from one of the 16 in every channel: not one of them, but far nearer
    // to it than to any other.
    std::vector<uint16_t> Near8(int index, int alpha = -1)
    {
        std::vector<uint16_t> value = Rgb8(index, alpha);
        for (size_t i = 0; i < 3; ++i)
            value[i] = uint16_t(value[i] >= 128 ? value[i] - 3 : value[i] + 3);
        return value;
    }

    // 8-bit samples scaled to 16 bits; `off` moves each one step away, towards the middle.
    std::vector<uint16_t> Wide(std::vector<uint16_t> value, bool off = false)
    {
        for (uint16_t& sample : value) {
            sample = uint16_t(sample * 257);
            if (off)
                sample = uint16_t(sample >= 0x8000 ? sample - 1 : sample + 1);
        }
        return value;
    }

    png_color PaletteEntry(const std::vector<uint16_t>& rgb)
    {
        return { uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]) };
    }

    struct ColourCase {
        const char* name;
        int colourType;
        int bitDepth;
        std::vector<Sample> samples;
        bool matched; // some pixel is not one of the 16: the box says so first
        std::vector<png_color> palette = {};
        std::vector<uint8_t> paletteAlpha = {};
    };

    std::vector<ColourCase> ColourCases()
    {
        std::vector<ColourCase> cases = {
            { "grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1, { { { 0 }, 0 }, { { 1 }, 15 } }, false },
            // Grey levels 0x55 and 0xAA are the dark and light grey.
            { "grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2,
                { { { 0 }, 0 }, { { 1 }, 8 }, { { 2 }, 7 }, { { 3 }, 15 } }, false },
            { "grey, 8 bits", PNG_COLOR_TYPE_GRAY, 8,
                { { { 0 }, 0 }, { { 0x58 }, 8 }, { { 0xA7 }, 7 }, { { 0xFF }, 15 } }, true },
            // 0xAAAB is not 0xAA scaled to 16 bits: a colour next to light grey, not it.
            { "grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16,
                { { { 0 }, 0 }, { { 0xAAAA }, 7 }, { { 0xAAAB }, 7 }, { { 0xFFFF }, 15 } }, true },
            { "grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8,
                { { { 0xFF, 0xFF }, 15 }, { { 0xFF, 0 }, 0 }, { { 0x55, 0x80 }, 8 } }, true },
            { "RGB, the 16 colours", PNG_COLOR_TYPE_RGB, 8, {}, false },
            { "RGB, other colours", PNG_COLOR_TYPE_RGB, 8, {}, true },
            { "RGB, 16 bits", PNG_COLOR_TYPE_RGB, 16, {}, true },
            { "RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, true },
            { "RGBA, 16 bits, the 16 colours", PNG_COLOR_TYPE_RGB_ALPHA, 16, {}, false },
            { "palette, the 16 colours", PNG_COLOR_TYPE_PALETTE, 8, {}, false },
            { "palette, 4 bits, other colours and a transparent entry", PNG_COLOR_TYPE_PALETTE, 4,
                {}, true },
        };
        for (int i = 0; i < 16; ++i) {
            cases[5].samples.push_back({ Rgb8(i), i });
            cases[6].samples.push_back({ Near8(i), i });
            cases[7].samples.push_back({ Wide(Rgb8(i), i % 2 == 1), i });
            cases[8].samples.push_back({ Rgb8(i, 0xFF), i });
            cases[8].samples.push_back({ Near8(i, 0x80), i }); // half transparent: its colour
            cases[9].samples.push_back({ Wide(Rgb8(i, 0xFF)), i });
            cases[10].palette.push_back(PaletteEntry(Rgb8(15 - i)));
            cases[10].samples.push_back({ { uint16_t(i) }, 15 - i });
            cases[11].palette.push_back(PaletteEntry(Near8(i)));
            cases[11].paletteAlpha.push_back(i == 15 ? 0 : 0xFF);
            cases[11].samples.push_back({ { uint16_t(i) }, i == 15 ? 0 : i });
        }
        cases[8].samples.push_back({ { 0x55, 0x55, 0xFF, 0 }, 0 }); // wholly transparent
        return cases;
    }

    class ImportPng : public ::testing::Test {
    protected:
        void SetUp() override { ASSERT_TRUE(dir.Ok()); }
        test::ScratchDir dir;
    };

    TEST_F(ImportPng, EveryColourTypeBecomesTheEditorsColours)
    {
        for (const ColourCase& c : ColourCases()) {
            // Every sample around the frame's first place, in a pattern that shows a block
            // taken one pixel off.
            const int count = int(c.samples.size());
            auto sampleAt = [&](int x, int y) { return size_t((x + 7 * y) % count); };
            PngPicture png { 200, 120, c.colourType, c.bitDepth, {}, c.palette, c.paletteAlpha };
            for (int y = 0; y < png.height; ++y)
                for (int x = 0; x < png.width; ++x) {
                    const Sample& sample = c.samples[sampleAt(x, y)];
                    png.samples.insert(png.samples.end(), sample.value.begin(), sample.value.end());
                }
            ASSERT_TRUE(test::WritePng("PIC.PNG", png)) << c.name;
            const Indices expected { png.width, png.height,
                [&](int x, int y) { return c.samples[sampleAt(x, y)].index; } };

            const ScriptRunReport report = RunImport("PIC.PNG",
                c.matched ? "shot first\nkey Enter\nkey Enter" : "shot first\nkey Enter", true);
            ASSERT_TRUE(finished) << c.name;
            EXPECT_EQ(Difference(tileAfter, Expected(expected, 133, 63)), "") << c.name;
            EXPECT_EQ(setFileAfter, "") << c.name;
            EXPECT_EQ(visualPageAfter, 0) << c.name;
            ASSERT_EQ(report.shots.size(), 1u) << c.name;
            if (c.matched) {
                // "Colours matched to the nearest of the 16." in a message box.
                EXPECT_EQ(ShotPixel(report, 120, 42), 8) << c.name;
                EXPECT_EQ(ShotPixel(report, 120 + 8 * 41 + 20, 42), 8) << c.name;
            } else {
                // No box: the picture itself, in its colour indices.
                for (int x = 0; x < png.width; ++x)
                    ASSERT_EQ(ShotPixel(report, x, 10), expected.at(x, 10)) << c.name << " " << x;
            }
        }
    }

    // --- Pictures larger than the screen ---------------------------------------------------------

    // A palette PNG in the editor's 16 colours, random pixels: read exactly, no box.
    struct Sheet {
        PngPicture png;
        Indices indices;
    };

    Sheet NoiseSheet(int width, int height)
    {
        Sheet sheet;
        sheet.png = { width, height, PNG_COLOR_TYPE_PALETTE, 8, {}, {}, {} };
        for (int i = 0; i < 16; ++i)
            sheet.png.palette.push_back(PaletteEntry(Rgb8(i)));
        std::mt19937 random(uint32_t(width * 7 + height));
        sheet.png.samples.resize(size_t(width) * size_t(height));
        for (uint16_t& sample : sheet.png.samples)
            sample = uint16_t(random() % 16);
        const std::vector<uint16_t>* samples = &sheet.png.samples;
        sheet.indices = { width, height,
            [samples, width](int x, int y) { return int((*samples)[size_t(y) * width + x]); } };
        return sheet;
    }

    TEST_F(ImportPng, ABigSheetScrollsSoThatAnyBlockCanBeTaken)
    {
        const Sheet sheet = NoiseSheet(2000, 1500);
        ASSERT_TRUE(test::WritePng("SHEET.PNG", sheet.png));
        struct Case {
            const char* name;
            std::string script;
            bool mouse;
            int left, top; // of the block, in the picture
        } cases[] = {
            { "shown from the top-left corner", "key Enter", true, 133, 63 },
            // Each push past the bottom-right corner scrolls 16 pixels each way, until the
            // picture's own corner is on the screen; further pushes change nothing.
            { "the mouse pushed to the far corner", Repeat("move 639 349", 100) + "key Enter", true,
                1966, 1466 },
            { "the arrows to the far corner",
                Repeat("key Right", 480 + 1360 + 3) + Repeat("key Down", 260 + 1150 + 3)
                    + "key Enter",
                false, 1966, 1466 },
            { "the arrows back from the far corner",
                Repeat("move 639 349", 100) + Repeat("key Left", 606 + 5) + "key Up\nkey Enter",
                true, 1966 - 606 - 5, 1465 },
            { "pushed, then moved inside the screen", "move 639 80\nmove 300 80\nkey Enter", true,
                16 + 283, 63 },
            { "pushed back by the mouse", "move 639 80\nmove 639 80\nmove 5 80\nkey Enter", true,
                32 - 12, 63 },
            { "pushed at the start, nothing to scroll", "move 0 0\nkey Enter", true, 0, 0 },
            // PgDn, PgUp, Ctrl-Right and Ctrl-Left scroll a tile at a time; the frame stays.
            { "a tile at a time by keys",
                Repeat("key PgDn", 3) + "key PgUp\n" + Repeat("key Ctrl-Right", 5)
                    + "key Ctrl-Left\nkey Enter",
                false, 133 + 160, 63 + 80 },
            { "by keys to the far corner",
                Repeat("key PgDn", 40) + Repeat("key Ctrl-Right", 40) + "key Enter", false,
                133 + 1360, 63 + 1150 },
        };
        for (const Case& c : cases) {
            RunImport("SHEET.PNG", c.script, c.mouse);
            ASSERT_TRUE(finished) << c.name;
            EXPECT_EQ(Difference(tileAfter, Expected(sheet.indices, c.left, c.top)), "") << c.name;
            EXPECT_EQ(visualPageAfter, 0) << c.name;
            if (c.mouse) {
                EXPECT_EQ(MouseDriver().xMin, 0) << c.name << ": the mouse range put back";
                EXPECT_EQ(MouseDriver().xMax, kPointerMaxX) << c.name;
                EXPECT_EQ(MouseDriver().yMax, kPointerMaxY) << c.name;
            }
        }
    }

    TEST_F(ImportPng, APictureAsWideAsTheScreenScrollsOnlyDown)
    {
        const Sheet sheet = NoiseSheet(640, 800);
        ASSERT_TRUE(test::WritePng("TALL.PNG", sheet.png));
        const ScriptRunReport report
            = RunImport("TALL.PNG", Repeat("move 639 349", 40) + "shot pushed\nkey Enter", true);
        ASSERT_TRUE(finished);
        EXPECT_EQ(Difference(tileAfter, Expected(sheet.indices, 606, 800 - 34)), "");
        // The screen shows the picture's bottom rows, the frame drawn over them by XOR.
        ASSERT_EQ(report.shots.size(), 1u);
        for (int x = 0; x < 600; ++x)
            ASSERT_EQ(ShotPixel(report, x, 349), sheet.indices.at(x, 799)) << x;
    }

    // --- Files ----------------------------------------------------------------------------------

    TEST_F(ImportPng, AFileIsReadByItsContentWhateverItsName)
    {
        const Sheet png = NoiseSheet(100, 100);
        ASSERT_TRUE(test::WritePng("PNG.PCX", png.png));
        ASSERT_TRUE(test::EncoderAvailable()) << "ppmtopcx (netpbm) must be on PATH";
        const test::Picture pcx = test::MakePicture(320, 200, test::Pattern::Noise);
        ASSERT_TRUE(test::Encode(pcx, "PCX"));
        std::filesystem::rename("PCX.pcx", "PCX.PNG");
        const Indices pcxIndices { pcx.width, pcx.height,
            [&](int x, int y) { return pcx.At(x, y); } };

        RunImport("PNG.PCX", "key Enter", true);
        ASSERT_TRUE(finished);
        EXPECT_EQ(Difference(tileAfter, Expected(png.indices, 133, 63)), "");
        RunImport("PCX.PNG", "key Enter", true);
        ASSERT_TRUE(finished);
        EXPECT_EQ(Difference(tileAfter, Expected(pcxIndices, 133, 63)), "");

        // In the whole editor, by the P key, the name typed into the file dialog.
        blankTile = [] {
            const KivrelRun start = RunKivrel("shot blank\n", true);
            Tile tile {};
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    tile[y][x] = uint8_t(start.Pixel("blank", kTileAreaX + x, kTileAreaY + y));
            return tile;
        }();
        // Also by a whole path far longer than the Name field shows.
        std::filesystem::create_directories("pictures/from-the-scanner");
        std::filesystem::copy_file("PNG.PCX", "pictures/from-the-scanner/sheet.png");
        const std::string longPath
            = (std::filesystem::current_path() / "pictures/from-the-scanner/sheet.png").string();
        ASSERT_GT(longPath.size(), 40u);
        for (const std::string& typed : { std::string("PNG.PCX"), longPath }) {
            const KivrelRun run
                = RunKivrel("key P\ntype " + typed + "\nkey Enter\nkey Enter\nshot after\n", true);
            Tile after {};
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    after[y][x] = uint8_t(run.Pixel("after", kTileAreaX + x, kTileAreaY + y));
            EXPECT_EQ(Difference(after, Expected(png.indices, 133, 63)), "") << typed;
        }
    }

    // Hands every call on to the host of the run, and at each Delay notes whether the screen
    // shows the watch where the pointer stands while the editor's page is still in sight.
    class WatchSpy final : public Host {
    public:
        explicit WatchSpy(Host& watched)
            : run(watched)
        {
        }
        bool OpenDisplay() override { return run.OpenDisplay(); }
        void CloseDisplay() override { run.CloseDisplay(); }
        void Poll(PollKind kind) override { run.Poll(kind); }
        void WaitForKey() override { run.WaitForKey(); }
        void Delay(int ms) override
        {
            watchShown = watchShown || WatchInSight();
            run.Delay(ms);
        }
        uint64_t Now_ms() override { return run.Now_ms(); }
        void Sound(int hz) override { run.Sound(hz); }
        void NoSound() override { run.NoSound(); }
        void Click() override { run.Click(); }
        bool MouseAvailable() override { return run.MouseAvailable(); }
        void WarpPointer(int x, int y) override { run.WarpPointer(x, y); }
        void ConfinePointer(int x1, int x2, int y1, int y2) override
        {
            run.ConfinePointer(x1, x2, y1, y2);
        }
        void KeepPointerInWindow(bool keep) override { run.KeepPointerInWindow(keep); }
        void SetCaption(const std::string& text) override { run.SetCaption(text); }

        bool watchShown = false;

    private:
        bool WatchInSight() const
        {
            if (GetVisualPage() != 0)
                return false;
            const PointerPicture& watch = PointerPictures[WatchPointer - 1];
            const uint8_t* page = PagePixels(0);
            for (int y = 0; y < kPointerSize; ++y)
                for (int x = 0; x < kPointerSize; ++x) {
                    const uint8_t colour = watch[size_t(y)][size_t(x)];
                    const int at = (pointer.pointerY + y) * kScreenWidth + pointer.pointerX + x;
                    if (colour != 0 && page[at] != colour)
                        return false;
                }
            return true;
        }
        Host& run;
    };

    bool watchShownDuringImport;

    void WatchedImportBody()
    {
        StartImportScreen(290, 125);
        PointerShowForRegion();
        Host& run = CurrentHost();
        WatchSpy spy(run);
        SetHost(&spy);
        ImportPictureFile(importName);
        SetHost(&run);
        watchShownDuringImport = spy.watchShown;
    }

    // Reading, decoding and matching a big picture takes a while: the watch is on the screen
    // before that work starts, whatever the file turns out to be (here one that is missing).
    TEST_F(ImportPng, TheWatchShowsWhileThePictureIsRead)
    {
        ASSERT_TRUE(test::WritePng("SHEET.PNG", NoiseSheet(700, 400).png));
        for (const std::string name : { "SHEET.PNG", "NOPE.PNG" }) {
            importName = name;
            watchShownDuringImport = false;
            ScriptRunReport report;
            RunScriptText("key Enter", {}, WatchedImportBody, false, report);
            EXPECT_TRUE(watchShownDuringImport) << name;
        }
    }

    TEST_F(ImportPng, APngThatCannotBeReadIsReportedAndNothingChanges)
    {
        const Sheet sheet = NoiseSheet(100, 100);
        ASSERT_TRUE(test::WritePng("GOOD.PNG", sheet.png));
        const auto good = std::filesystem::file_size("GOOD.PNG");
        std::filesystem::copy_file("GOOD.PNG", "CUT.PNG");
        std::filesystem::resize_file("CUT.PNG", good / 2);
        test::Bytes garbage { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
        garbage.resize(300, 'x');
        test::WriteFile(dir.Path() / "BAD.PNG", garbage);
        // Past the reader's 16 million pixels: refused from its header.
        PngPicture huge { 5000, 5000, PNG_COLOR_TYPE_GRAY, 1, {}, {}, {} };
        huge.samples.resize(size_t(5000) * 5000);
        ASSERT_TRUE(test::WritePng("HUGE.PNG", huge));

        for (const char* file : { "CUT.PNG", "BAD.PNG", "HUGE.PNG" }) {
            const ScriptRunReport report = RunImport(file, "shot report\nkey Enter", true);
            ASSERT_TRUE(finished) << file;
            EXPECT_EQ(Difference(tileAfter, tileBefore), "") << file;
            EXPECT_TRUE(page0After == page0Before) << file;
            EXPECT_EQ(setFileAfter, "SET1.TIL") << file;
            EXPECT_EQ(visualPageAfter, 0) << file;
            ASSERT_EQ(report.shots.size(), 1u) << file;
            // "Not a readable PNG picture." in a message box.
            EXPECT_EQ(ShotPixel(report, 120, 42), 8) << file;
            EXPECT_EQ(ShotPixel(report, 120 + 8 * 27 + 20, 42), 8) << file;
            EXPECT_NE(ShotPixel(report, 120 + 8 * 27 + 21, 42), 8) << file;
        }
    }

} // namespace
} // namespace kivrel::testing
