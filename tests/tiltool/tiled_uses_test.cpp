// Tiled tilesets' pictures: read from tilesets as Tiled writes them, matched against a new
// picture, and never broken by an export beside them.
#include "tiltool/sheet_export.h"
#include "tiltool/tiled_uses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace kivrel {
namespace {

    TEST(TiledUses, ATsxNamesItsOwnPictureAndEachTilesPicture)
    {
        // As Tiled writes it: margin and spacing left out when 0, tiles after the picture.
        const std::string sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="a" tilewidth="40" tileheight="40"
         tilecount="12" columns="4">
 <!-- <image source="old.png" width="1" height="1"/> -->
 <image source="art/R&amp;D &#233;.png" width='160' height="120"/>
 <tile id="3"><properties><property name="solid" type="bool" value="true"/></properties></tile>
</tileset>
)";
        auto uses = TsxImageUses("sets/a.tsx", sheet);
        ASSERT_EQ(uses.size(), 1u);
        EXPECT_EQ(uses[0].tileset, "sets/a.tsx");
        EXPECT_EQ(uses[0].image, "sets/art/R&D \xc3\xa9.png");
        EXPECT_TRUE(uses[0].whole);
        EXPECT_EQ(uses[0].width, 160);
        EXPECT_EQ(uses[0].height, 120);
        EXPECT_EQ(uses[0].tileWidth, 40);
        EXPECT_EQ(uses[0].tileCount, 12);
        EXPECT_EQ(uses[0].margin, 0);
        EXPECT_EQ(uses[0].spacing, 0);

        const std::string collection = R"(<tileset name="c" tilewidth="80" tileheight="80"
tilecount="2" columns="0"><grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0"><image source="t1.png" width="40" height="40"/></tile>
 <tile id="1"><image source="t2.png"/></tile>
</tileset>)";
        uses = TsxImageUses("c.tsx", collection);
        ASSERT_EQ(uses.size(), 2u);
        EXPECT_EQ(uses[0].image, "t1.png");
        EXPECT_FALSE(uses[0].whole);
        EXPECT_EQ(uses[0].width, 40);
        EXPECT_FALSE(uses[1].width.has_value());
        EXPECT_TRUE(TsxImageUses("x.tsx", "<map><image source=\"a.png\"/></map>").empty());
    }

    TEST(TiledUses, ATsjNamesItsOwnPictureAndEachTilesPicture)
    {
        const std::string sheet = R"({ "columns":4, "image":"art\/R&D \u00e9 \ud83d\ude00.png",
 "imageheight":122, "imagewidth":163, "margin":1, "name":"a \"b\"", "spacing":1,
 "tilecount":12, "tileheight":40, "tiles":[{"id":3, "properties":[{"name":"image",
 "type":"string", "value":"not.png"}]}], "tilewidth":40, "type":"tileset" })";
        auto uses = TsjImageUses("a.tsj", sheet);
        ASSERT_EQ(uses.size(), 1u);
        EXPECT_EQ(uses[0].image, "art/R&D \xc3\xa9 \xf0\x9f\x98\x80.png");
        EXPECT_TRUE(uses[0].whole);
        EXPECT_EQ(uses[0].width, 163);
        EXPECT_EQ(uses[0].height, 122);
        EXPECT_EQ(uses[0].tileHeight, 40);
        EXPECT_EQ(uses[0].tileCount, 12);
        EXPECT_EQ(uses[0].margin, 1);
        EXPECT_EQ(uses[0].spacing, 1);

        const std::string collection = R"({"name":"c","tilecount":2,"tiles":[
 {"id":0,"image":"t1.png","imageheight":40,"imagewidth":40},
 {"id":1,"image":"t2.png","imageheight":80,"imagewidth":80}],"tilewidth":80})";
        uses = TsjImageUses("c.tsj", collection);
        ASSERT_EQ(uses.size(), 2u);
        EXPECT_FALSE(uses[0].whole);
        EXPECT_EQ(uses[1].image, "t2.png");
        EXPECT_EQ(uses[1].width, 80);
        EXPECT_FALSE(uses[1].tileWidth.has_value());
    }

    // A tileset goes on using a new picture only if everything it records of it still holds.
    TEST(TiledUses, APictureFitsWhereEverythingRecordedHolds)
    {
        TiledImageUse sheet;
        sheet.whole = true;
        sheet.width = 163;
        sheet.height = 122;
        sheet.tileWidth = sheet.tileHeight = 40;
        sheet.tileCount = 12;
        sheet.margin = sheet.spacing = 1;
        const PictureShape same { 163, 122, 40, 1, 1, 12 };
        EXPECT_TRUE(UseFits(sheet, same));
        const PictureShape others[] = { { 164, 122, 40, 1, 1, 12 }, { 163, 121, 40, 1, 1, 12 },
            { 163, 122, 80, 1, 1, 12 }, { 163, 122, 40, 0, 1, 12 }, { 163, 122, 40, 1, 2, 12 },
            { 163, 122, 40, 1, 1, 11 } };
        for (const PictureShape& other : others)
            EXPECT_FALSE(UseFits(sheet, other)) << other.width << " " << other.tileCount;

        TiledImageUse unrecorded = sheet;
        unrecorded.width.reset();
        unrecorded.tileCount.reset();
        EXPECT_TRUE(UseFits(unrecorded, { 500, 122, 40, 1, 1, 3 }));
        unrecorded.tileWidth = -1; // recorded as no number
        EXPECT_FALSE(UseFits(unrecorded, { 500, 122, 40, 1, 1, 3 }));

        TiledImageUse tile; // a tile's own picture: only its size counts
        tile.width = tile.height = 40;
        EXPECT_TRUE(UseFits(tile, { 40, 40, 40, 0, 0, 1 }));
        EXPECT_FALSE(UseFits(tile, { 80, 80, 80, 0, 0, 1 }));
    }

    class TiledExport : public ::testing::Test {
    protected:
        void SetUp() override
        {
            dir = fs::temp_directory_path() / ("kivrel-tiled-" + std::to_string(getpid()));
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::ofstream(dir / "SET.TIL", std::ios::binary) << std::string(3 * 800, '\x5a');
        }
        void TearDown() override { fs::remove_all(dir); }
        std::string At(const std::string& name) const { return (dir / name).string(); }

        TilOutcome Export(const std::string& out, int scale = 1, const std::string& split = "")
        {
            ExportOptions options;
            options.layout.scale = scale;
            options.splitTemplate = split.empty() ? "" : At(split);
            return ExportSet(At("SET.TIL"), split.empty() ? At(out) : "", options);
        }

        std::map<std::string, std::string> Files() const
        {
            std::map<std::string, std::string> files;
            for (const auto& entry : fs::directory_iterator(dir)) {
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().filename().string()]
                    = std::string(std::istreambuf_iterator<char>(in), {});
            }
            return files;
        }

        fs::path dir;
    };

    TEST_F(TiledExport, APictureAnotherTilesetUsesIsReplacedOnlyByOneThatFitsIt)
    {
        ASSERT_EQ(Export("A.tsx").status, 0);
        // A.tsj's sheet is A.png as well: at another scale A.tsx would cut it wrong.
        auto before = Files();
        TilOutcome outcome = Export("A.tsj", 2);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.message,
            At("A.png") + ": the picture of the Tiled tileset " + At("A.tsx")
                + ", which the new one would not fit; not replaced (export under another name, "
                  "or move that tileset away first)");
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(Export("A.png", 3).status, 1) << "nor by a sheet alone";
        EXPECT_EQ(Files(), before);

        // The same layout fits both; a tileset's own sheet follows it while none other uses it.
        EXPECT_EQ(Export("A.tsj").status, 0);
        EXPECT_EQ(Export("A.png").status, 0);
        EXPECT_EQ(Export("A.tsx", 2).status, 1) << "A.tsj uses A.png too";
        fs::remove(dir / "A.tsj");
        EXPECT_EQ(Export("A.tsx", 2).status, 0);

        // One picture a tile, each a tile of a collection: another size would break it.
        std::ofstream(dir / "c.tsx")
            << "<tileset name=\"c\"><tile id=\"0\"><image source=\"t-2.png\" "
               "width=\"40\" height=\"40\"/></tile></tileset>";
        before = Files();
        outcome = Export("", 2, "t-{n}.png");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(
            outcome.message.rfind(At("t-2.png") + ": the picture of the Tiled tileset ", 0), 0u)
            << outcome.message;
        EXPECT_EQ(Files(), before) << "no tile's picture written";
        EXPECT_EQ(Export("", 1, "t-{n}.png").status, 0);
    }

} // namespace
} // namespace kivrel
