// Taking a tile face out of a PCX picture: pictures written by netpbm's ppmtopcx, the frame moved
// by keys and mouse under the script runner, and files that cannot be shown.
#include "shell/import_picture.h"

#include "shell/import_fixture.h"

#include "editor/editor_fixture.h"
#include "editor/new_tile.h"
#include "editor/undo.h"
#include "import/pcx_encoder.h"
#include "import/pcx_fixture.h"
#include "platform/script/runtime.h"
#include "shell/kivrel_run.h"
#include "shell/main_screen.h"
#include "shell/shell_commands.h"
#include "tileset/palette.h"
#include "ui/pointer.h"

#include <set>
#include <string>
#include <vector>

namespace kivrel::testing {
namespace {

    using test::Encode;
    using test::EncoderAvailable;
    using test::MakePicture;
    using test::Pattern;
    using test::Picture;

    std::vector<std::string> importNames; // imported one after the other
    bool finished;
    Tile blankTile, tileBefore, tileAfter;
    std::array<Tile, 3> undoBefore, undoAfter;
    std::vector<uint8_t> page0Before, page0After;
    std::string setFileAfter;
    int tileNumberAfter;
    bool dirtyAfter;
    int activePageAfter, visualPageAfter;
    MouseDriverState driverAfter;

    std::vector<uint8_t> Page0() { return { PagePixels(0), PagePixels(0) + kPageBytes }; }

    void ImportBody()
    {
        finished = false;
        blankTile = StartImportScreen(290, 125);
        // A tile of a set with undo copies behind it, so that what the import leaves shows.
        for (int x = 0; x < 40; ++x)
            PutTilePixel(x, x, 12);
        PushUndo();
        PutTilePixel(20, 3, 10);
        RenderCanvas();
        editor.tileSetFile = { "SET1.TIL", "C:\\SET1.TIL" };
        editor.currentTileNumber = 7;
        editor.tileDirty = true;
        tileBefore = ReadTile();
        for (int slot = 1; slot <= 3; ++slot)
            undoBefore[slot - 1] = ReadUndoSlot(slot);
        page0Before = Page0();
        PointerShowForRegion();

        for (const std::string& name : importNames)
            ImportPictureFile(name);

        PointerHide(pointer.pointerX, pointer.pointerY);
        tileAfter = ReadTile();
        for (int slot = 1; slot <= 3; ++slot)
            undoAfter[slot - 1] = ReadUndoSlot(slot);
        page0After = Page0();
        setFileAfter = editor.tileSetFile.name;
        tileNumberAfter = editor.currentTileNumber;
        dirtyAfter = editor.tileDirty;
        activePageAfter = GetActivePage();
        visualPageAfter = GetVisualPage();
        driverAfter = MouseDriver();
        finished = true;
    }

    ScriptRunReport RunImport(
        const std::vector<std::string>& names, const std::string& script, bool mouse = true)
    {
        importNames = names;
        ScriptRunReport report;
        RunScriptText(script, {}, ImportBody, !mouse, report);
        return report;
    }

    // The tile the import should leave: the blank tile with the block of the picture (or black
    // where the picture does not reach) as its face.
    Tile Expected(const Picture& picture, int left, int top)
    {
        Tile tile = blankTile;
        // A picture 640 pixels wide shows its first 624 columns; the rest of page 1 is cleared.
        const int shownWidth = std::min(picture.width, 8 * ((picture.width + 7) / 8 - 2));
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 34; ++x) {
                const int px = left + x, py = top + y;
                tile[1 + y][5 + x] = px < shownWidth && py < picture.height
                    ? static_cast<uint8_t>(picture.At(px, py))
                    : 0;
            }
        return tile;
    }

    // The first pixel where two tiles differ, as "x,y: a b", or "" when they are equal.
    std::string Difference(const Tile& a, const Tile& b)
    {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (a[y][x] != b[y][x])
                    return std::to_string(x) + "," + std::to_string(y) + ": "
                        + std::to_string(a[y][x]) + " " + std::to_string(b[y][x]);
        return "";
    }

    // A full-page picture small enough to be read whole: runs of one colour, with noise where the
    // tests take blocks (around the frame's start and in two corners), so that a block taken one
    // pixel off shows.
    Picture TestPicture()
    {
        Picture picture = MakePicture(640, 350, Pattern::Patches);
        test::Lcg random { 42 };
        auto noiseIn = [&](int x1, int y1, int x2, int y2) {
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x)
                    picture.pixels[static_cast<size_t>(y) * picture.width + x]
                        = static_cast<uint8_t>(random.Next() % 16);
        };
        noiseIn(100, 40, 340, 230);
        noiseIn(0, 0, 40, 40);
        noiseIn(590, 300, 639, 349);
        return picture;
    }

    // Page 0 pixels that differ outside the tile, the canvas and the image line.
    int ChangedOutsideTheNewTile()
    {
        int count = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool redrawn = (x >= 2 && x <= 41 && y >= 21 && y <= 60)
                    || (x >= 51 && x <= 251 && y >= 21 && y <= 221)
                    || (x >= 50 && x <= 295 && y >= 294 && y <= 312);
                const size_t i = static_cast<size_t>(y) * kScreenWidth + x;
                count += !redrawn && page0Before[i] != page0After[i];
            }
        return count;
    }

    class ImportPicture : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(EncoderAvailable()) << "ppmtopcx (netpbm) must be on PATH";
            ASSERT_TRUE(dir.Ok());
            ASSERT_TRUE(Encode(noise, "PIC"));
            ASSERT_LE(std::filesystem::file_size("PIC.pcx"), size_t(kPcxMaxFileBytes));
            ASSERT_TRUE(Encode(small, "SMALL"));
        }

        test::ScratchDir dir;
        const Picture noise = TestPicture();
        const Picture small = MakePicture(100, 50, Pattern::Noise);
    };

    TEST_F(ImportPicture, TheFramedBlockBecomesTheFaceOfANewTile)
    {
        struct Case {
            const char* name;
            std::string script;
            bool mouse;
            int left, top; // of the block
        } cases[] = {
            { "Enter at once", "key Enter", true, 133, 63 },
            { "arrows", "key Right\nkey Right\nkey Right\nkey Down\nkey Down\nkey Enter", true, 136,
                65 },
            { "arrows, no mouse", "key Left\nkey Up\nkey Enter", false, 132, 62 },
            { "top left limit", Repeat("key Left", 140) + Repeat("key Up", 70) + "key Enter", false,
                0, 0 },
            { "bottom right limit",
                Repeat("key Right", 480) + Repeat("key Down", 260) + "key Enter", true, 606, 316 },
            { "left button", "click 300 200", true, 283, 183 },
            { "mouse held inside the page", "move 3 600\nclick 3 600", true, 0, 316 },
            { "right button takes nothing", "click 300 200 right\nmove 310 200\nkey Enter", true,
                293, 183 },
        };
        for (const Case& c : cases) {
            RunImport({ "PIC.PCX" }, c.script, c.mouse);
            ASSERT_TRUE(finished) << c.name;
            EXPECT_EQ(Difference(tileAfter, Expected(noise, c.left, c.top)), "") << c.name;
            EXPECT_TRUE(undoAfter == undoBefore) << c.name << ": no undo copy";
            EXPECT_EQ(setFileAfter, "") << c.name;
            EXPECT_EQ(tileNumberAfter, 0) << c.name;
            EXPECT_TRUE(dirtyAfter) << c.name << ": the face is saved nowhere";
            EXPECT_EQ(activePageAfter, 0) << c.name;
            EXPECT_EQ(visualPageAfter, 0) << c.name;
            EXPECT_EQ(ChangedOutsideTheNewTile(), 0) << c.name;
            EXPECT_EQ(CanvasMismatch(), "") << c.name;
            if (c.mouse) {
                EXPECT_EQ(driverAfter.xMax, kPointerMaxX) << c.name << ": mouse range back";
                EXPECT_EQ(driverAfter.yMin, 0) << c.name;
                EXPECT_EQ(driverAfter.buttons, 0) << c.name << ": the press was waited out";
            }
        }
    }

    TEST_F(ImportPicture, TheFrameIsDrawnOnThePictureByXor)
    {
        const ScriptRunReport report = RunImport({ "PIC.PCX" }, "shot framed\nkey Esc");
        ASSERT_TRUE(finished);
        ASSERT_EQ(report.shots.size(), 1u);
        const std::vector<uint8_t>& shot = report.shots[0].pixels;
        auto at = [&](int x, int y) { return static_cast<int>(shot[y * kScreenWidth + x]); };
        // The frame (133, 63)-(166, 96): corners XORed twice keep the picture's colour.
        for (const auto& [x, y] : { std::pair { 133, 63 }, { 166, 63 }, { 133, 96 }, { 166, 96 } })
            EXPECT_EQ(at(x, y), noise.At(x, y)) << x << "," << y;
        for (const auto& [x, y] : { std::pair { 150, 63 }, { 150, 96 }, { 133, 80 }, { 166, 80 } })
            EXPECT_EQ(at(x, y), noise.At(x, y) ^ 14) << x << "," << y;
        EXPECT_EQ(at(150, 80), noise.At(150, 80)) << "inside the frame";
        EXPECT_EQ(at(300, 300), noise.At(300, 300));
        EXPECT_EQ(at(630, 10), 0) << "beyond the picture's 624 columns page 1 is cleared";
    }

    TEST_F(ImportPicture, EscLeavesEverythingAsItWas)
    {
        RunImport({ "PIC.PCX" }, "key Right\nkey Esc");
        ASSERT_TRUE(finished);
        EXPECT_EQ(Difference(tileAfter, tileBefore), "");
        EXPECT_TRUE(page0After == page0Before);
        EXPECT_EQ(setFileAfter, "SET1.TIL");
        EXPECT_EQ(tileNumberAfter, 7);
        EXPECT_TRUE(dirtyAfter);
        EXPECT_EQ(visualPageAfter, 0);
    }

    TEST_F(ImportPicture, ASmallerPictureShowsNoneOfTheOlderOne)
    {
        RunImport({ "PIC.PCX", "SMALL.PCX" }, "key Enter\nkey Enter");
        ASSERT_TRUE(finished);
        // The block (133, 63)-(166, 96) lies right of the 100-pixel picture: all black.
        EXPECT_EQ(Difference(tileAfter, Expected(small, 133, 63)), "");
        EXPECT_EQ(tileAfter[1][5], 0);
    }

    TEST_F(ImportPicture, FilesThatCannotBeShownAreReported)
    {
        test::WriteFile(dir.Path() / "SHORT.PCX", test::Bytes(100, 0x0A));
        test::WriteFile(dir.Path() / "TEXT.PCX", test::Bytes(300, 'x'));
        std::filesystem::create_directory(dir.Path() / "FOLDER.PCX");
        // The header alone, then the end of the file: cut short before any picture data.
        test::Bytes header(kPcxHeaderBytes, 0);
        header[0] = 0x0A; // a 16-colour planar picture of 640 pixels a line
        header[3] = 1;
        header[65] = 4;
        header[66] = 80;
        test::WriteFile(dir.Path() / "CUT.PCX", header);

        struct Case {
            const char* file;
            int boxRight; // the message box's right edge; 0 for the disk error box
        } cases[] = {
            { "NOPE.PCX", 0 }, // missing
            { "FOLDER.PCX", 0 }, // opened but not readable
            { "SHORT.PCX", 120 + 8 * 24 + 20 }, // "No picture in this file."
            { "CUT.PCX", 120 + 8 * 24 + 20 },
            { "TEXT.PCX", 120 + 8 * 35 + 20 }, // "Not a 16-colour planar PCX picture."
        };
        for (const Case& c : cases) {
            const ScriptRunReport report = RunImport({ c.file }, "shot report\nkey Enter");
            ASSERT_TRUE(finished) << c.file;
            EXPECT_EQ(Difference(tileAfter, tileBefore), "") << c.file;
            EXPECT_TRUE(undoAfter == undoBefore) << c.file;
            EXPECT_TRUE(page0After == page0Before) << c.file;
            EXPECT_EQ(setFileAfter, "SET1.TIL") << c.file;
            EXPECT_EQ(visualPageAfter, 0) << c.file;
            ASSERT_EQ(report.shots.size(), 1u) << c.file;
            const std::vector<uint8_t>& shot = report.shots[0].pixels;
            auto at = [&](int x, int y) { return static_cast<int>(shot[y * kScreenWidth + x]); };
            if (c.boxRight == 0) {
                EXPECT_EQ(at(100, 100), 8) << c.file << ": the disk error box";
                EXPECT_EQ(at(326, 143), 8) << c.file;
            } else {
                EXPECT_EQ(at(120, 42), 8) << c.file << ": a message box";
                EXPECT_EQ(at(c.boxRight, 42), 8) << c.file;
                EXPECT_NE(at(c.boxRight + 1, 42), 8) << c.file;
            }
        }
    }

    // --- The command in the whole editor ---------------------------------------------------------

    Tile TileOfShot(const KivrelRun& run, const std::string& shot)
    {
        Tile tile {};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                tile[y][x] = static_cast<uint8_t>(run.Pixel(shot, kTileAreaX + x, kTileAreaY + y));
        return tile;
    }

    TEST_F(ImportPicture, ByTheKeyAndTheFileMenu)
    {
        // The blank tile as the editor starts with it, for the expected results.
        const KivrelRun start = RunKivrel("shot blank\n", true);
        blankTile = TileOfShot(start, "blank");
        struct Case {
            const char* name;
            const char* steps;
            int left, top;
        } cases[] = {
            { "P", "key P\ntype PIC.PCX\nkey Enter\nkey Enter\n", 133, 63 },
            { "File 5", "key F3\nkey 5\ntype pic\nkey Enter\nkey Right\nkey Enter\n", 134, 63 },
            // Unsaved: the question first, answered Y.
            { "dirty, Y", "key Space\nkey P\nkey y\ntype PIC.PCX\nkey Enter\nkey Enter\n", 133,
                63 },
        };
        for (const Case& c : cases) {
            const KivrelRun run = RunKivrel(std::string(c.steps) + "shot after\n", true);
            EXPECT_EQ(Difference(TileOfShot(run, "after"), Expected(noise, c.left, c.top)), "")
                << c.name;
        }
    }

    TEST_F(ImportPicture, StoppedBeforeThePictureNothingChanges)
    {
        const char* cases[] = {
            "key P\nkey Esc\n", // the dialog cancelled
            "key Space\nkey P\nkey Esc\n", // the unsaved tile kept
            "key Space\nkey P\nkey y\nkey Esc\n", // kept, then cancelled
            "key P\ntype PIC.PCX\nkey Enter\nkey Esc\n", // the frame abandoned
            "key P\ntype NOPE.PCX\nkey Enter\nkey Enter\n", // reported
        };
        for (const char* steps : cases) {
            const bool drawn = std::string(steps).starts_with("key Space");
            const KivrelRun run = RunKivrel(std::string(drawn ? "key Space\n" : "")
                    + "shot before\n" + (drawn ? std::string(steps).substr(10) : std::string(steps))
                    + "shot after\n",
                true);
            EXPECT_TRUE(run.Shot("before").pixels == run.Shot("after").pixels) << steps;
        }
    }

    TEST_F(ImportPicture, AnImportedTileIsSavedAsANewOne)
    {
        // A set read at start is the tile's set: Save offers its name. After an import the tile
        // belongs to no set, and the dialog's Name field (164, 260)-(340, 270) stays empty.
        test::WriteFile(dir.Path() / "SET1.TIL", test::Bytes(800, 0));
        auto nameField = [](const KivrelRun& run) {
            std::set<int> colours;
            for (int y = 260; y <= 270; ++y)
                for (int x = 164; x <= 340; ++x)
                    colours.insert(run.Pixel("dialog", x, y));
            return colours.size();
        };
        const KivrelRun ofTheSet = RunKivrel("key S\nshot dialog\nkey Esc\n", true, { "SET1.TIL" });
        EXPECT_GT(nameField(ofTheSet), 1U) << "the set's name offered";
        const KivrelRun imported
            = RunKivrel("key P\ntype PIC.PCX\nkey Enter\nkey Enter\nkey S\nshot dialog\nkey Esc\n",
                true, { "SET1.TIL" });
        EXPECT_EQ(nameField(imported), 1U) << "no name offered";
    }

    // An import is one step of the tile's history: taking it back brings the tile before with
    // its set and unsaved mark, doing it again the imported face that belongs to no set.
    TEST_F(ImportPicture, AnImportIsTakenBackAndDoneAgain)
    {
        blankTile = TileOfShot(RunKivrel("shot blank\n", true), "blank");
        test::WriteFile(dir.Path() / "SET1.TIL", test::Bytes(800, 0));
        const std::string steps = "key 4\nkey Space\nshot drawn\nkey P\nkey y\ntype PIC.PCX\n"
                                  "key Enter\nkey Enter\nshot imported\nkey Ctrl-Z\nshot undone\n";
        const KivrelRun undone = RunKivrel(steps, true, { "SET1.TIL" });
        EXPECT_EQ(Difference(TileOfShot(undone, "imported"), Expected(noise, 133, 63)), "");
        EXPECT_EQ(Difference(TileOfShot(undone, "undone"), TileOfShot(undone, "drawn")), "");
        EXPECT_EQ(editor.tileSetFile.name, "SET1.TIL");
        EXPECT_TRUE(editor.tileDirty);
        const KivrelRun redone
            = RunKivrel(steps + "key Ctrl-Y\nshot redone\n", true, { "SET1.TIL" });
        EXPECT_EQ(Difference(TileOfShot(redone, "redone"), Expected(noise, 133, 63)), "");
        EXPECT_TRUE(editor.tileSetFile.empty());
        EXPECT_EQ(editor.currentTileNumber, 0);
        EXPECT_TRUE(editor.tileDirty);
    }

} // namespace
} // namespace kivrel::testing
