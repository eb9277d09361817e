// kivrel-til versions and restore: what each change kept, put back byte for byte.
#include "kivrel_til_fixture.h"

#include <sstream>

namespace kivrel_til_test {
namespace {

    using KivrelTilVersions = KivrelTil;
    constexpr auto npos = std::string::npos;

    TEST_F(KivrelTilVersions, ChangesKeepVersionsThatRestoreBringsBack)
    {
        const Bytes first = PatternedSet(3);
        WriteBytes(At("SET.TIL"), first);
        ASSERT_EQ(Run({ "author", "SET.TIL", "Ann" }).status, 0);
        ASSERT_EQ(Run({ "swap", "SET.TIL", "2", "3" }).status, 0);
        const Bytes swapped = ReadBytes(At("SET.TIL"));

        const Outcome listed = Run({ "versions", "SET.TIL" });
        ASSERT_EQ(listed.status, 0) << listed.err;
        // Oldest first: number, date, time, size, tiles; the second was named by then.
        std::istringstream lines(listed.out);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(line.find("   1  20") == 0 && line.find("2400 bytes  3 tiles") != npos) << line;
        EXPECT_EQ(line.find("Ann"), npos) << line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(line.find("   2  20") == 0 && line.find("3 tiles  Ann") != npos) << line;
        EXPECT_FALSE(std::getline(lines, line)) << line;

        // --version N names one; without it the newest comes back.
        ASSERT_EQ(Run({ "restore", "SET.TIL", "--version", "1" }).status, 0);
        EXPECT_EQ(ReadBytes(At("SET.TIL")), first);
        ASSERT_EQ(Run({ "restore", "SET.TIL" }).status, 0);
        EXPECT_EQ(ReadBytes(At("SET.TIL")), swapped) << "the restore itself was kept";
        EXPECT_EQ(Snapshot().size(), 1u) << "nothing left beside the set";

        const Outcome missing = Run({ "restore", "SET.TIL", "--version", "9" });
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(missing.err.find("no version 9"), npos) << missing.err;
        EXPECT_EQ(ReadBytes(At("SET.TIL")), swapped);
    }

    TEST_F(KivrelTilVersions, ALimitOfZeroKeepsNoneAndAFullDiskChangesNothing)
    {
        WriteBytes(At("SET.TIL"), PatternedSet(2));
        ASSERT_EQ(Run({ "clear", "SET.TIL", "1" }, "KIVREL_KEEP_VERSIONS=0 ").status, 0);
        EXPECT_EQ(Run({ "versions", "SET.TIL" }).out, "SET.TIL: no versions kept\n");
        EXPECT_FALSE(fs::exists(base_ / "state/kivrel/versions"));

        // A file-size limit below the set's size: the version cannot be written, so the set is
        // not either.
        const Bytes before = ReadBytes(At("SET.TIL"));
        const Outcome full = Run({ "clear", "SET.TIL", "2" }, "ulimit -f 1 && ");
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("SET.TIL: cannot write the set"), npos) << full.err;
        EXPECT_EQ(ReadBytes(At("SET.TIL")), before);
        EXPECT_EQ(Snapshot().size(), 1u);
        EXPECT_EQ(Run({ "versions", "SET.TIL" }).out, "SET.TIL: no versions kept\n");
    }

    TEST_F(KivrelTilVersions, NamesakesInOtherFoldersAreKeptApart)
    {
        fs::create_directories(At("a"));
        fs::create_directories(At("b"));
        WriteBytes(At("a/SET.TIL"), PatternedSet(1));
        WriteBytes(At("b/SET.TIL"), PatternedSet(2));
        ASSERT_EQ(Run({ "clear", "a/SET.TIL", "1" }).status, 0);
        ASSERT_EQ(Run({ "clear", "b/SET.TIL", "1" }).status, 0);
        ASSERT_EQ(Run({ "restore", "a/SET.TIL" }).status, 0);
        ASSERT_EQ(Run({ "restore", "b/SET.TIL" }).status, 0);
        EXPECT_EQ(ReadBytes(At("a/SET.TIL")), PatternedSet(1));
        EXPECT_EQ(ReadBytes(At("b/SET.TIL")), PatternedSet(2));
    }

} // namespace
} // namespace kivrel_til_test
