// Finding the help file: the current directory, the program's folder and the data installed
// beside it, the built-in data directory, PATH, and the start directory.
#include "help/help_lookup.h"

#include "platform/devices.h"
#include "platform/dos/dos_test_support.h"

#include <cstdlib>

namespace kivrel {
namespace {

    class HelpLookupTest : public DosTempDirTest {
    protected:
        void SetUp() override
        {
            DosTempDirTest::SetUp();
            const char* path = std::getenv("PATH");
            savedPath = path ? path : "";
            ResetDeviceState();
            ResetHelpState();
        }
        void TearDown() override
        {
            setenv("PATH", savedPath.c_str(), 1);
            ResetDeviceState();
            ResetHelpState();
            DosTempDirTest::TearDown();
        }
        std::string At(const std::string& relative) const { return (root_ / relative).string(); }

        std::string savedPath;
    };

    TEST_F(HelpLookupTest, PlacesInOrder)
    {
        SetProgramDirectory("/opt/kivrel/bin");
        setenv("PATH", "/usr/bin::/opt/kivrel/bin:/sbin/", 1);
        SetStartDirectory("C:\\home\\user");
        EXPECT_EQ(HelpFilePlaces(),
            (std::vector<std::string> { "kivrel.hlp", "/opt/kivrel/bin/kivrel.hlp",
                "/opt/kivrel/bin/../share/kivrel/kivrel.hlp",
                std::string(kHelpDataDirectory) + "/kivrel.hlp", "/usr/bin/kivrel.hlp",
                "/sbin/kivrel.hlp", "C:\\home\\user\\kivrel.hlp" }));
    }

    TEST_F(HelpLookupTest, FirstPlaceHoldingTheFileWins)
    {
        // A PATH directory with a name long enough that a path cut to 79 characters would miss.
        const std::string longDir = "path-" + std::string(90, 'd');
        for (const char* dir : { "cwd", "prefix/bin", "prefix/share/kivrel", "path1", "start" })
            MakeDir(dir);
        MakeDir(longDir);

        struct Case {
            std::vector<std::string> holders; // directories holding a kivrel.hlp
            std::string found; // helpFileName afterwards
        } cases[] = {
            { { "cwd", "prefix/bin", "path1", "start" }, "kivrel.hlp" },
            { { "prefix/bin", "prefix/share/kivrel", "path1" }, At("prefix/bin/kivrel.hlp") },
            { { "prefix/share/kivrel", "path1" }, At("prefix/bin/../share/kivrel/kivrel.hlp") },
            { { longDir, "start" }, At(longDir + "/kivrel.hlp") },
            { { "start" }, DosRoot() + "\\start\\kivrel.hlp" },
        };
        for (const Case& c : cases) {
            for (const std::string& dir :
                { std::string("cwd"), std::string("prefix/bin"), std::string("prefix/share/kivrel"),
                    std::string("path1"), longDir, std::string("start") })
                std::filesystem::remove(root_ / dir / "kivrel.hlp");
            for (const std::string& dir : c.holders)
                MakeFile(dir + "/kivrel.hlp", "1\r\n0\r\n");
            ResetHelpState();
            SetStartDirectory(DosRoot() + "\\start");
            SetProgramDirectory(At("prefix/bin"));
            setenv("PATH", (At("path1") + ":" + At(longDir)).c_str(), 1);
            ASSERT_EQ(ChDir(DosRoot() + "\\cwd"), kDosOk);

            TextFile file;
            EXPECT_EQ(OpenHelpFile(file), kDosOk) << c.found;
            EXPECT_TRUE(file.IsOpen());
            EXPECT_EQ(help.helpFileName, c.found);
        }
    }

    TEST_F(HelpLookupTest, ANameFoundInTheCurrentDirectoryIsLookedForInTheNextOne)
    {
        MakeDir("a");
        MakeDir("b");
        MakeFile("a/kivrel.hlp", "1\r\n1\r\nfrom a\r\n");
        MakeFile("b/KIVREL.HLP", "1\r\n1\r\nfrom b\r\n");
        setenv("PATH", "", 1);
        SetProgramDirectory(At("nowhere"));
        ASSERT_EQ(ChDir("a"), kDosOk);
        TextFile file;
        ASSERT_EQ(OpenHelpFile(file), kDosOk);
        EXPECT_EQ(help.helpFileName, "kivrel.hlp");
        ASSERT_EQ(file.Close(), kDosOk);
        // A dialog moved the current directory: the bare name is found there.
        ASSERT_EQ(ChDir("..\\b"), kDosOk);
        ASSERT_EQ(OpenHelpFile(file), kDosOk);
        std::string line;
        int number = 0;
        ASSERT_EQ(file.ReadInt(number), kDosOk);
        ASSERT_EQ(file.NextLine(), kDosOk);
        ASSERT_EQ(file.NextLine(), kDosOk);
        ASSERT_EQ(file.ReadLine(line), kDosOk);
        EXPECT_EQ(line, "from b");
    }

    TEST_F(HelpLookupTest, AFailedSearchIsNotRepeated)
    {
        setenv("PATH", At("empty").c_str(), 1);
        SetProgramDirectory(At("nowhere"));
        SetStartDirectory(DosRoot() + "\\nowhere");
        TextFile file;
        EXPECT_EQ(OpenHelpFile(file), kFileNotFound);
        EXPECT_EQ(help.helpFileName, "");
        MakeFile("kivrel.hlp", "1\r\n0\r\n");
        EXPECT_EQ(OpenHelpFile(file), kFileNotFound) << "the file came too late";
        EXPECT_FALSE(file.IsOpen());
        ResetHelpState();
        EXPECT_EQ(OpenHelpFile(file), kDosOk) << "a new run looks again";
    }

} // namespace
} // namespace kivrel
