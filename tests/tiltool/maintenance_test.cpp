// Set maintenance: which records each change writes, where the author name goes, and that a
// refused change leaves the set as it was.
#include "tiltool/maintenance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace kivrel {
namespace {

    using Bytes = std::vector<uint8_t>;

    // Record r filled with the byte 0x10 + r: unprintable, so the set has no name.
    Bytes Records(int count)
    {
        Bytes bytes;
        for (int r = 0; r < count; ++r)
            bytes.insert(bytes.end(), 800, uint8_t(0x10 + r));
        return bytes;
    }

    Bytes Record(const Bytes& set, int position)
    {
        return Bytes(set.begin() + (position - 1) * 800, set.begin() + position * 800);
    }

    // The set with the given records (1-based positions of `from`) in order.
    Bytes Arranged(const Bytes& from, std::initializer_list<int> order)
    {
        Bytes bytes;
        for (const int position : order) {
            const Bytes record = Record(from, position);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        return bytes;
    }

    class Maintenance : public ::testing::Test {
    protected:
        void SetUp() override
        {
            dir = fs::temp_directory_path() / ("kivrel-maintenance-" + std::to_string(getpid()));
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        void TearDown() override { fs::remove_all(dir); }
        std::string At(const std::string& name) const { return (dir / name).string(); }
        void Write(const Bytes& bytes) const
        {
            std::ofstream(dir / "SET.TIL", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        Bytes Read() const
        {
            std::ifstream in(dir / "SET.TIL", std::ios::binary);
            return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        fs::path dir;
    };

    TEST_F(Maintenance, SwapAndMoveRearrangeRecordsAndNothingElse)
    {
        const Bytes set = Records(12);
        const struct {
            const char* what;
            TilOutcome (*run)(const std::string&, int, int, Versioning);
            int a, b;
            std::initializer_list<int> order;
        } cases[] = {
            { "swap 3 10", SwapTiles, 3, 10, { 1, 2, 10, 4, 5, 6, 7, 8, 9, 3, 11, 12 } },
            { "swap 5 5", SwapTiles, 5, 5, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
            { "move 2 5", MoveTile, 2, 5, { 1, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12 } },
            { "move 5 2", MoveTile, 5, 2, { 1, 5, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12 } },
            { "move 1 12", MoveTile, 1, 12, { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1 } },
            { "swap 1 4 (no name)", SwapTiles, 1, 4, { 4, 2, 3, 1, 5, 6, 7, 8, 9, 10, 11, 12 } },
        };
        for (const auto& c : cases) {
            Write(set);
            const TilOutcome outcome = c.run(At("SET.TIL"), c.a, c.b, Versioning::Keep);
            EXPECT_EQ(outcome.status, 0) << c.what << ": " << outcome.message;
            EXPECT_EQ(Read(), Arranged(set, c.order)) << c.what;
        }
    }

    TEST_F(Maintenance, TheAuthorNameStaysWithTheSet)
    {
        Bytes set = Records(4);
        const std::string ann = "Ann";
        std::fill(set.begin(), set.begin() + 21, 0);
        std::copy(ann.begin(), ann.end(), set.begin());

        Write(set);
        ASSERT_EQ(SwapTiles(At("SET.TIL"), 1, 3).status, 0);
        Bytes expected = Arranged(set, { 3, 2, 1, 4 });
        std::copy(set.begin(), set.begin() + 21, expected.begin()); // the name stays at 0..20
        std::fill(expected.begin() + 1600, expected.begin() + 1621, 0); // old tile 1, name black
        EXPECT_EQ(Read(), expected);

        Write(set);
        ASSERT_EQ(MoveTile(At("SET.TIL"), 4, 1).status, 0);
        expected = Arranged(set, { 4, 1, 2, 3 });
        std::copy(set.begin(), set.begin() + 21, expected.begin());
        std::fill(expected.begin() + 800, expected.begin() + 821, 0);
        EXPECT_EQ(Read(), expected);

        Write(set);
        ASSERT_EQ(ClearTile(At("SET.TIL"), 1).status, 0);
        expected = set;
        const TileRecord blank = PackPixels(BlankTile().data());
        std::copy(blank.begin() + 21, blank.end(), expected.begin() + 21);
        EXPECT_EQ(Read(), expected);
    }

    TEST_F(Maintenance, NewSetsHoldBlankTilesAndNeverReplaceAFile)
    {
        const TilePixels blank = BlankTile();
        const auto at = [&](int x, int y) { return int(blank[size_t(y) * 40 + size_t(x)]); };
        EXPECT_EQ(at(5, 1), 7);
        EXPECT_EQ(at(38, 34), 7);
        EXPECT_EQ(at(1, 4), 8);
        EXPECT_EQ(at(4, 36), 8);
        EXPECT_EQ(at(0, 0), 0);
        EXPECT_EQ(at(39, 39), 0);
        EXPECT_EQ(at(1, 3), 0);

        ASSERT_EQ(NewSet(At("SET.TIL"), 3).status, 0);
        const TileRecord record = PackPixels(blank.data());
        Bytes expected;
        for (int i = 0; i < 3; ++i)
            std::copy(record.begin(), record.end(), std::back_inserter(expected));
        EXPECT_EQ(Read(), expected);

        const TilOutcome again = NewSet(At("SET.TIL"), 1);
        EXPECT_EQ(again.status, 1);
        EXPECT_NE(again.message.find("exists already"), std::string::npos) << again.message;
        EXPECT_EQ(Read(), expected);
    }

    TEST_F(Maintenance, AuthorIsWrittenShownAndCleared)
    {
        Write(Records(2));
        EXPECT_EQ(Author(At("SET.TIL"), std::nullopt).output, "(none)\n");
        ASSERT_EQ(Author(At("SET.TIL"), "Ann").status, 0);
        Bytes expected = Records(2);
        std::fill(expected.begin(), expected.begin() + 21, 0);
        std::copy_n("Ann", 3, expected.begin());
        EXPECT_EQ(Read(), expected);
        EXPECT_EQ(Author(At("SET.TIL"), std::nullopt).output, "Ann\n");
        ASSERT_EQ(Author(At("SET.TIL"), "").status, 0);
        std::fill(expected.begin(), expected.begin() + 3, 0);
        EXPECT_EQ(Read(), expected);
    }

    TEST_F(Maintenance, PositionsOutsideTheSetChangeNothing)
    {
        const Bytes set = Records(3);
        const struct {
            TilOutcome outcome;
            const char* says;
        } cases[] = {
            { (Write(set), SwapTiles(At("SET.TIL"), 2, 4)), "has 3 tiles, no tile 4" },
            { (Write(set), MoveTile(At("SET.TIL"), 9, 1)), "has 3 tiles, no tile 9" },
            { (Write(set), ClearTile(At("SET.TIL"), 4)), "has 3 tiles, no tile 4" },
            { SwapTiles(At("NONE.TIL"), 1, 2), "NONE.TIL" },
            { Author(At("NONE.TIL"), "Ann"), "NONE.TIL" },
        };
        for (const auto& c : cases) {
            EXPECT_EQ(c.outcome.status, 1) << c.says;
            EXPECT_NE(c.outcome.message.find(c.says), std::string::npos) << c.outcome.message;
        }
        EXPECT_EQ(Read(), set);
        EXPECT_FALSE(fs::exists(dir / "NONE.TIL"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }

} // namespace
} // namespace kivrel
