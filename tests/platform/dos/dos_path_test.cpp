// Drives, directories, path resolution and wildcards of the DOS layer.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_test_support.h"

#include <vector>

namespace kivrel {
namespace {

    TEST(DosMaskTest, MatchesWholeNamesCaseInsensitively)
    {
        struct Case {
            const char* name;
            const char* mask;
            bool matches;
        };
        const Case cases[] = {
            { "tiles.til", "*.TIL", true },
            { "set1.tile", "*.TIL", false },
            { "README", "*.*", true }, // "*.*" takes names without a dot too
            { "a.b.c", "*.*", true },
            { ".", "*.*", true },
            { "SET1.TIL", "?ET1.TIL", true },
            { "ET1.TIL", "?ET1.TIL", false }, // "?" is exactly one character
            { "a-very-long-linux-name.til", "*.til", true },
            { "abcbd", "a*bd", true }, // the star must give back what it took
            { "abcbdx", "a*bd", false },
            { "aXbYc", "a*b*c", true },
            { "x", "", false },
            { "", "*", true },
        };
        for (const Case& c : cases)
            EXPECT_EQ(MatchDosMask(c.name, c.mask), c.matches) << c.name << " vs " << c.mask;
    }

    TEST(DosPathTest, ParsesDriveRootAndSeparators)
    {
        DosPath p = ParseDosPath("c:\\TILES/sub\\\\SET1.TIL");
        EXPECT_EQ(p.drive, 2);
        EXPECT_TRUE(p.absolute);
        EXPECT_EQ(p.components, (std::vector<std::string> { "TILES", "sub", "SET1.TIL" }));
        EXPECT_FALSE(p.trailingSeparator);

        p = ParseDosPath("..\\SET1");
        EXPECT_EQ(p.drive, -1);
        EXPECT_FALSE(p.absolute);
        EXPECT_EQ(p.components, (std::vector<std::string> { "..", "SET1" }));

        p = ParseDosPath("TILES\\");
        EXPECT_TRUE(p.trailingSeparator);
    }

    using DosDirectoryTest = DosTempDirTest;

    TEST_F(DosDirectoryTest, ChDirAndGetDirRoundTripWithRealNames)
    {
        MakeDir("Sub/Deeper");
        const std::string start = GetDir();
        EXPECT_EQ(start, DosRoot());

        ASSERT_EQ(ChDir("SUB\\deeper"), kDosOk); // each component found whatever its case
        std::string dir;
        ASSERT_EQ(GetCurrentDir(0, dir), kDosOk);
        EXPECT_EQ("C:\\" + dir, DosRoot() + "\\Sub\\Deeper");
        EXPECT_EQ(GetCurrentDir(3, dir), kDosOk); // drive 3 is C: by number
        EXPECT_EQ("C:\\" + dir, DosRoot() + "\\Sub\\Deeper");

        ASSERT_EQ(ChDir(".."), kDosOk);
        EXPECT_EQ(GetDir(), DosRoot() + "\\Sub");
        ASSERT_EQ(ChDir(start), kDosOk);
        EXPECT_EQ(std::filesystem::current_path(), root_);
    }

    TEST_F(DosDirectoryTest, ExactNameWinsOverOtherCasesAndSeveralOthersAreAmbiguous)
    {
        MakeDir("tiles");
        MakeDir("Tiles");
        MakeDir("TILES");
        MakeDir("Only");
        ASSERT_EQ(ChDir("Tiles"), kDosOk);
        EXPECT_EQ(std::filesystem::current_path(), root_ / "Tiles");
        ASSERT_EQ(ChDir("..\\only"), kDosOk); // one name differs only in case: it is the one
        EXPECT_EQ(std::filesystem::current_path(), root_ / "Only");
        ASSERT_EQ(ChDir(".."), kDosOk);
        // No exact match among several: no directory is taken, nor any of its files.
        EXPECT_EQ(ChDir("tILES"), kAmbiguousName);
        EXPECT_EQ(std::filesystem::current_path(), root_);
        std::string full;
        EXPECT_EQ(TrueName("tILES\\X.TIL", full), kAmbiguousName);
    }

    // Two sets whose names differ only in case are two files: each exact name opens, changes
    // and erases its own, and a name matching both only case-insensitively touches neither.
    TEST_F(DosDirectoryTest, FilesDifferingOnlyInCaseAreTakenExactlyOrNotAtAll)
    {
        MakeFile("SET.TIL", std::string(800, 'U'));
        MakeFile("set.til", std::string(800, 'l'));
        const auto unchanged = [&] {
            return Contents("SET.TIL") == std::string(800, 'U')
                && Contents("set.til") == std::string(800, 'l');
        };
        for (const char* name : { "Set.til", "sET.TIL", "set.TIL" }) {
            std::string full, host;
            EXPECT_EQ(TrueName(name, full), kAmbiguousName) << name;
            EXPECT_EQ(HostPathOf(name, host), kAmbiguousName) << name;
            ByteFile bytes;
            EXPECT_EQ(bytes.Reset(name), kAmbiguousName) << name;
            RecordFile records;
            EXPECT_EQ(records.Reset(name, 800), kAmbiguousName) << name;
            EXPECT_EQ(records.Rewrite(name, 800), kAmbiguousName) << name;
            EXPECT_EQ(Erase(name), kAmbiguousName) << name;
            EXPECT_TRUE(unchanged()) << name;
        }
        for (const char* name : { "SET.TIL", "set.til" }) {
            std::string full;
            ASSERT_EQ(TrueName(name, full), kDosOk);
            EXPECT_EQ(full, DosRoot() + "\\" + name);
            RecordFile records;
            ASSERT_EQ(records.Reset(name, 800), kDosOk);
            std::vector<uint8_t> record(800);
            ASSERT_EQ(records.Read(record.data()), kDosOk);
            EXPECT_EQ(record[0], name[0] == 'S' ? 'U' : 'l') << name;
        }
        ASSERT_EQ(Erase("set.til"), kDosOk);
        EXPECT_FALSE(Exists("set.til"));
        EXPECT_EQ(Contents("SET.TIL"), std::string(800, 'U'));
    }

    TEST_F(DosDirectoryTest, TrueNamesKeepNamingTheFileWhereverWeGo)
    {
        MakeDir("Sub/Deeper");
        MakeFile("Sub/Set1.til", "one");
        ASSERT_EQ(symlink("Sub", (root_ / "link").c_str()), 0);
        ASSERT_EQ(symlink("Set1.til", (root_ / "Sub/alias.til").c_str()), 0);
        ASSERT_EQ(ChDir("sub\\deeper"), kDosOk);
        struct Case {
            std::string name;
            DosCode result;
            std::string full;
        };
        const Case cases[] = {
            { "..\\SET1.TIL", kDosOk, DosRoot() + "\\Sub\\Set1.til" }, // the real name
            { "..\\new.til", kDosOk, DosRoot() + "\\Sub\\new.til" }, // a new name as given
            { "C:..\\..\\LINK\\set1.til", kDosOk, DosRoot() + "\\Sub\\Set1.til" },
            { "..\\alias.til", kDosOk,
                DosRoot() + "\\Sub\\alias.til" }, // the file's own link stays
            { DosRoot() + "\\sub", kDosOk, DosRoot() + "\\Sub" },
            { ".", kDosOk, DosRoot() + "\\Sub\\Deeper" },
            { "nodir\\x.til", kPathNotFound, "" },
            { "A:X.TIL", kPathNotFound, "" },
            { "", kFileNotFound, "" },
        };
        for (const Case& c : cases) {
            std::string full;
            EXPECT_EQ(TrueName(c.name, full), c.result) << c.name;
            EXPECT_EQ(full, c.full) << c.name;
        }

        // Away from where it was named, the true name still opens the file.
        std::string full;
        ASSERT_EQ(TrueName("..\\set1.til", full), kDosOk);
        ASSERT_EQ(ChDir("\\"), kDosOk);
        ByteFile file;
        ASSERT_EQ(file.Reset(full), kDosOk);
        std::string host;
        ASSERT_EQ(HostPathOf(full, host), kDosOk);
        EXPECT_EQ(host, (root_ / "Sub/Set1.til").string());
    }

    TEST_F(DosDirectoryTest, ChDirFailuresLeaveTheDirectory)
    {
        MakeFile("plain.til", "x");
        EXPECT_EQ(ChDir("nothere"), kPathNotFound);
        EXPECT_EQ(ChDir("nothere\\deeper"), kPathNotFound);
        EXPECT_EQ(ChDir("plain.til"), kPathNotFound);
        EXPECT_EQ(ChDir(""), kPathNotFound);
        EXPECT_EQ(ChDir("D:\\"), kPathNotFound);
        EXPECT_EQ(std::filesystem::current_path(), root_);
    }

    TEST_F(DosDirectoryTest, RootHasNothingAbove)
    {
        ASSERT_EQ(ChDir("\\"), kDosOk);
        std::string dir = "unchanged";
        ASSERT_EQ(GetCurrentDir(0, dir), kDosOk);
        EXPECT_EQ(dir, "");
        EXPECT_EQ(GetDir(), "C:\\");
        EXPECT_EQ(ChDir(".."), kPathNotFound);
        EXPECT_EQ(ChDir("C:\\..\\tmp"), kPathNotFound);
    }

    TEST_F(DosDirectoryTest, FloppyDrivesAreEmptyAndCannotBeEntered)
    {
        MakeFile("set1.til", std::string(800, '\0'));
        EXPECT_EQ(GetCurrentDrive(), 2);
        EXPECT_EQ(SelectDrive(0), 3);
        EXPECT_EQ(GetCurrentDrive(), 0);
        EXPECT_EQ(GetDir(), "A:\\");
        std::string dir = "x";
        EXPECT_EQ(GetCurrentDir(2, dir), kDosOk); // B:
        EXPECT_EQ(dir, "");

        EXPECT_EQ(ChDir("\\"), kPathNotFound);
        SearchRec rec;
        EXPECT_EQ(FindFirst("*.*", kAttrDirectory, rec), kNoMoreFiles);
        RecordFile file;
        EXPECT_EQ(file.Reset("set1.til", 800), kPathNotFound); // relative names are on A: now
        EXPECT_EQ(file.Rewrite("new.til", 800), kPathNotFound);
        EXPECT_EQ(Erase("set1.til"), kPathNotFound);
        EXPECT_FALSE(Exists("new.til"));

        // Drive C: kept its directory; an explicit C: path works from A: and selects C:.
        EXPECT_EQ(file.Reset(DosRoot() + "\\SET1.TIL", 800), kDosOk);
        EXPECT_EQ(ChDir(DosRoot()), kDosOk);
        EXPECT_EQ(GetCurrentDrive(), 2);
        EXPECT_EQ(GetDir(), DosRoot());
    }

    TEST(DosDriveTest, UnknownDrivesAreRefused)
    {
        ResetDosState();
        EXPECT_EQ(SelectDrive(7), 3);
        EXPECT_EQ(GetCurrentDrive(), 2); // DOS keeps its drive
        std::string dir;
        EXPECT_EQ(GetCurrentDir(4, dir), kInvalidDrive);
        SelectDrive(1);
        ResetDosState();
        EXPECT_EQ(GetCurrentDrive(), 2);
    }

} // namespace
} // namespace kivrel
