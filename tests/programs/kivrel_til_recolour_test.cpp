// kivrel-til recolour: pairs applied at once (a swap is a swap), chosen tiles only, the author
// name left alone, the pixels counted per tile, one version kept per change and none when
// nothing changes, and every wrong command line or set refused with the set unchanged.
#include "kivrel_til_fixture.h"

#include <map>

#include <sys/stat.h>

namespace kivrel_til_test {
namespace {

    class KivrelTilRecolour : public KivrelTil {
    protected:
        // Three tiles of many colours, the set named "Ann".
        void SetUp() override
        {
            KivrelTil::SetUp();
            set = PatternedSet(3);
            const std::string name = "Ann";
            std::copy(name.begin(), name.end(), set.begin());
            std::fill(set.begin() + 3, set.begin() + 21, 0);
            WriteBytes(At("SET.TIL"), set);
        }

        // The set with the colour map applied to the chosen tiles (all when none), the name
        // field kept, and the lines the command prints for it.
        std::pair<Bytes, std::string> Model(const std::map<int, int>& map, std::vector<int> tiles)
        {
            if (tiles.empty())
                tiles = { 1, 2, 3 };
            Bytes out = set;
            std::string lines;
            int total = 0;
            for (const int tile : tiles) {
                Bytes pixels = Unpack(set.data() + size_t(tile - 1) * 800);
                int changed = 0;
                for (size_t i = 0; i < pixels.size(); ++i) {
                    const bool name = tile == 1 && i < 42;
                    if (!name && map.contains(pixels[i])) {
                        changed += map.at(pixels[i]) != pixels[i] ? 1 : 0;
                        pixels[i] = uint8_t(map.at(pixels[i]));
                    }
                }
                Bytes record = Pack(pixels);
                if (tile == 1)
                    std::copy(set.begin(), set.begin() + 21, record.begin());
                std::copy(record.begin(), record.end(), out.begin() + (tile - 1) * 800);
                lines += "tile " + std::to_string(tile) + ": " + std::to_string(changed)
                    + (changed == 1 ? " pixel\n" : " pixels\n");
                total += changed;
            }
            return { out, lines + std::to_string(total) + " pixels changed\n" };
        }

        int Versions()
        {
            const Outcome listed = Run({ "versions", "SET.TIL" });
            if (listed.out.find("no versions kept") != std::string::npos)
                return 0;
            return int(std::count(listed.out.begin(), listed.out.end(), '\n'));
        }

        Bytes set;
    };

    TEST_F(KivrelTilRecolour, PairsApplyAtOnceToTheChosenTiles)
    {
        struct Case {
            std::vector<std::string> arguments;
            std::map<int, int> map;
            std::vector<int> tiles;
        };
        const Case cases[] = {
            { { "4:12", "12:4" }, { { 4, 12 }, { 12, 4 } }, {} },
            { { "3", "9" }, { { 3, 9 } }, {} },
            { { "1:2", "2:3", "3:1", "--tiles", "2-3" }, { { 1, 2 }, { 2, 3 }, { 3, 1 } },
                { 2, 3 } },
            { { "0:15", "--tiles", "1" }, { { 0, 15 } }, { 1 } },
        };
        int versions = 0;
        for (const Case& c : cases) {
            WriteBytes(At("SET.TIL"), set);
            std::vector<std::string> arguments = { "recolour", "SET.TIL" };
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const Outcome outcome = Run(arguments);
            const auto [bytes, lines] = Model(c.map, c.tiles);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(ReadBytes(At("SET.TIL")), bytes) << c.arguments[0];
            EXPECT_EQ(outcome.out, lines) << c.arguments[0];
            EXPECT_EQ(Versions(), ++versions) << "one version kept by each change";
        }
        EXPECT_EQ(Run({ "author", "SET.TIL" }).out, "Ann\n");
    }

    TEST_F(KivrelTilRecolour, NothingToChangeWritesNothing)
    {
        const Outcome outcome = Run({ "recolour", "SET.TIL", "5:5", "--tiles", "2" });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "tile 2: 0 pixels\nno pixel changed; the set is left as it was\n");
        EXPECT_EQ(ReadBytes(At("SET.TIL")), set);
        EXPECT_EQ(Versions(), 0);
    }

    TEST_F(KivrelTilRecolour, WrongCommandLinesAndSetsChangeNothing)
    {
        struct Case {
            std::vector<std::string> arguments;
            int status;
            std::string message;
        };
        const Case cases[] = {
            { { "SET.TIL" }, 2, "missing argument" },
            { { "SET.TIL", "4" }, 2, "a colour pair is FROM:TO" },
            { { "SET.TIL", "16", "3" }, 2, "colours are numbers from 0 to 15" },
            { { "SET.TIL", "4:5", "4:6" }, 2, "colour 4 is given twice" },
            { { "SET.TIL", "4:x" }, 2, "a colour pair is FROM:TO" },
            { { "SET.TIL", "4", "5", "6" }, 2, "a colour pair is FROM:TO" },
            { { "SET.TIL", "4:5", "--tiles", "2,9" }, 1, "has 3 tiles, no tile 9" },
            { { "NONE.TIL", "4:5" }, 1, "NONE.TIL" },
            { { "RO.TIL", "4:5" }, 1, "cannot write the set" },
        };
        WriteBytes(At("RO.TIL"), set);
        chmod(At("RO.TIL").c_str(), 0444);
        for (const Case& c : cases) {
            std::vector<std::string> arguments = { "recolour" };
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const Outcome outcome = Run(arguments);
            EXPECT_EQ(outcome.status, c.status) << c.arguments.back();
            EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        }
        EXPECT_EQ(ReadBytes(At("SET.TIL")), set);
        EXPECT_EQ(ReadBytes(At("RO.TIL")), set);
        EXPECT_EQ(Versions(), 0);
    }

} // namespace
} // namespace kivrel_til_test
