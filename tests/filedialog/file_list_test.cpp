// The list side of the dialog, called directly on temporary directory trees.
#include "file_dialog_test_support.h"

#include <cctype>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivrel {
namespace {

    using Names = std::vector<std::string>;

    // The lists as the dialog reads them when it opens.
    void OpenLists(const std::string& mask = "*.TIL")
    {
        fileDialog.currentDrive = GetCurrentDrive();
        fileDialog.fileMask = mask;
        fileDialog.showingDrives = false;
        fileDialog.changeDirOnOk = false;
        fileDialog.nameField.clear();
        fileDialog.listTop = 0;
        ListDirectory("*.*", true, fileDialog.dirNames);
        ListDirectory(mask, false, fileDialog.fileNames);
    }

    Names Numbered(const std::string& prefix, int count)
    {
        Names names;
        for (int i = 0; i < count; ++i) {
            std::ostringstream name;
            name << prefix << (i < 10 ? "00" : i < 100 ? "0" : "") << i;
            names.push_back(name.str());
        }
        return names;
    }

    // Runs fn in a child process that file permissions bind (as root it becomes nobody), so
    // that a directory can be made unreadable. Answers fn's result, or -1.
    int WithoutPrivileges(int (*fn)())
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(255);
            _exit(fn());
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    class FileListTest : public testing::FileDialogTest {
    protected:
        void SetUp() override
        {
            FileDialogTest::SetUp();
            testing::StartGraphics();
        }

        // A tree with directories sorting on both sides of "." and files that are not listed.
        void MakeTree()
        {
            MakeDir("$DOLLAR");
            MakeDir("-DASH");
            MakeDir("TILES/DEEP");
            MakeDir("x.til"); // a directory is no file, whatever its name
            MakeDir(".git");
            MakeFile("TILES/SET1.TIL", "");
            MakeFile("B.TIL", "");
            MakeFile("a.til", "");
            MakeFile("c.pcx", "");
            MakeFile(".hidden.til", "");
            MakeFile("c:x.til", ""); // would read as drive C:
            MakeFile("a\\b.til", ""); // would read as a directory a
        }
    };

    TEST_F(FileListTest, ListsAreSortedByCharacterCodesWhateverTheCase)
    {
        MakeTree();
        OpenLists();
        EXPECT_EQ(fileDialog.dirNames, (Names { "$DOLLAR", "-DASH", ".", "..", "TILES", "x.til" }));
        EXPECT_EQ(fileDialog.fileNames, (Names { "a.til", "B.TIL" }));
        // Names alike but for case stay together, in byte order; "_" sorts after the letters,
        // as it does after capitals.
        for (const char* name :
            { "set.til", "SET.TIL", "Set.til", "_A.TIL", "seta.til", "sev.TIL" })
            MakeFile(name, "");
        ListDirectory("*.TIL", false, fileDialog.fileNames);
        EXPECT_EQ(fileDialog.fileNames,
            (Names { "a.til", "B.TIL", "SET.TIL", "Set.til", "set.til", "seta.til", "sev.TIL",
                "_A.TIL" }));
        Names pictures;
        ListDirectory("*.PCX", false, pictures);
        EXPECT_EQ(pictures, Names { "c.pcx" });
        ListDirectory("*.XYZ", false, pictures);
        EXPECT_TRUE(pictures.empty());
    }

    TEST_F(FileListTest, ListsStopAt400Names)
    {
        for (const std::string& name : Numbered("f", 401))
            MakeFile(name + ".til", "");
        MakeDir("zdir");
        OpenLists();
        ASSERT_EQ(fileDialog.fileNames.size(), 400u);
        EXPECT_EQ(fileDialog.fileNames.front(), "f000.til");
        EXPECT_EQ(fileDialog.fileNames.back(), "f399.til"); // find answers in name order
        // Plain files that the directory search also returns do not count against it.
        EXPECT_EQ(fileDialog.dirNames, (Names { ".", "..", "zdir" }));
    }

    TEST_F(FileListTest, PathCaptionAndCurrentDirText)
    {
        MakeDir("tiles/a-very-long-directory-name");
        ASSERT_EQ(ChDir("tiles"), kDosOk);
        fileDialog.currentDrive = GetCurrentDrive();
        fileDialog.fileMask = "*.TIL";
        std::string expected = DosRoot().substr(3) + "\\TILES"; // without "C:\"
        for (char& c : expected)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(CurrentDirText(), expected);
        ASSERT_EQ(ChDir("C:\\"), kDosOk);
        EXPECT_EQ(CurrentDirText(), "");
        EXPECT_EQ(PathCaption(), "C:\\*.TIL");
        fileDialog.currentDrive = 0;
        EXPECT_EQ(PathCaption(), "A:\\*.TIL");
    }

    // The path line holds 28 characters. A longer path loses whole directories from its left,
    // so that the folder listed and the mask always show; a last folder too long for that loses
    // its start instead.
    TEST_F(FileListTest, APathTooLongForTheLineIsShortenedFromTheLeft)
    {
        MakeDir("tiles/with space");
        MakeDir("tiles/a-very-long-directory-name");
        ASSERT_GT(DosRoot().size(), 20u); // the temporary folder alone nearly fills the line
        struct Case {
            std::string dir; // "" for the root
            std::string mask;
            std::string caption;
        } cases[] = {
            { "tiles/with space", "*.TIL", "...\\TILES\\WITH SPACE\\*.TIL" },
            { "tiles/with space", "*.PCX", "...\\TILES\\WITH SPACE\\*.PCX" },
            { "tiles/with space", "*.T", "...\\TILES\\WITH SPACE\\*.T" },
            { "tiles/a-very-long-directory-name", "*.TIL", "...LONG-DIRECTORY-NAME\\*.TIL" },
            { "", std::string(25, 'M'), "C:\\" + std::string(25, 'M') }, // just fits
            { "", std::string(30, 'M'), "..." + std::string(25, 'M') },
        };
        for (const Case& c : cases) {
            ASSERT_EQ(ChDir(c.dir.empty() ? "C:\\" : DosRoot() + "\\" + c.dir), kDosOk) << c.dir;
            fileDialog.currentDrive = GetCurrentDrive();
            fileDialog.fileMask = c.mask;
            EXPECT_EQ(PathCaption(), c.caption) << c.dir << " " << c.mask;
            EXPECT_LE(PathCaption().size(), 28u);
        }
    }

    // Where the thumb lies on the track: its first and last row as offsets from the dialog's
    // top, found by the blue outline on the track's left edge; {-1, -1} for none.
    std::pair<int, int> ThumbRows()
    {
        int first = -1, last = -1;
        for (int dy = 40; dy <= 160; ++dy) {
            if (GetPixel(246, 90 + dy) == 1) {
                if (first < 0)
                    first = dy;
                last = dy;
            }
        }
        return { first, last };
    }

    TEST_F(FileListTest, ThumbLengthAndPlace)
    {
        struct Case {
            int dirs, files, listTop;
            std::pair<int, int> rows;
        } cases[] = {
            { 0, 0, 0, { -1, -1 } }, // nothing listed: no thumb
            { 0, 3, 0, { 50, 150 } }, // 1000 div 3 is cut to 100
            { 2, 8, 0, { 50, 150 } },
            { 10, 10, 0, { 50, 100 } },
            { 10, 10, 10, { 100, 150 } },
            { 400, 0, 0, { 50, 52 } },
            // 790 x 100 does not fit 16 bits; the thumb still ends at the track's foot.
            { 400, 400, 790, { 148, 149 } },
        };
        for (const Case& c : cases) {
            fileDialog.dirNames = Numbered("d", c.dirs);
            fileDialog.fileNames = Numbered("f", c.files);
            fileDialog.listTop = c.listTop;
            ClearDevice();
            DrawFileList();
            EXPECT_EQ(ThumbRows(), c.rows) << c.dirs << " " << c.files << " " << c.listTop;
        }
    }

    TEST_F(FileListTest, LongNamesStayInTheListWindow)
    {
        fileDialog.dirNames = { ".", "..", std::string(40, 'D') };
        fileDialog.fileNames = { std::string(200, 'F'), "SHORT" };
        ClearDevice();
        DrawFileList();
        // Only the list window (+24..+136) and the track (+146..+158) changed.
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool list = x >= 124 && x <= 236 && y >= 140 && y <= 240;
                const bool track = x >= 246 && x <= 258 && y >= 140 && y <= 240;
                if (!list && !track) {
                    ASSERT_EQ(GetPixel(x, y), 0) << x << "," << y;
                }
            }
        }
        // The directory row shows 12 characters and its backslash, the file row 13 characters:
        // both reach the window's last column and no further.
        const auto inkUpTo = [](int row) {
            int last = 0;
            for (int x = 132; x <= 236; ++x) {
                for (int y = 133 + 10 * row; y <= 140 + 10 * row; ++y) {
                    if (GetPixel(x, y) == 1)
                        last = x;
                }
            }
            return last;
        };
        EXPECT_GE(inkUpTo(3), 232); // the backslash
        EXPECT_GE(inkUpTo(4), 232);
        EXPECT_LT(inkUpTo(5), 180); // SHORT
    }

    TEST_F(FileListTest, ScrollToAPlaceOnTheTrack)
    {
        struct Case {
            int total, listTop, pointerDy, after;
        } cases[] = {
            { 110, 7, 150, 7 }, // past the end: the view stays
            { 110, 7, 146, 7 },
            { 110, 7, 145, 100 }, // the last place
            { 110, 7, 95, 50 },
            { 110, 7, 50, 5 },
            { 20, 3, 150, 10 },
            { 10, 0, 100, 0 }, // ten rows or fewer: nothing moves
            { 5, 0, 100, 0 },
        };
        for (const Case& c : cases) {
            fileDialog.dirNames.clear();
            fileDialog.fileNames = Numbered("f", c.total);
            fileDialog.listTop = c.listTop;
            pointer.pointerY = 90 + c.pointerDy;
            ListScrollTo();
            EXPECT_EQ(fileDialog.listTop, c.after) << c.total << " at +" << c.pointerDy;
        }
    }

    TEST_F(FileListTest, ScrollByRowsStopsAtBothEnds)
    {
        fileDialog.fileNames = Numbered("f", 12);
        ListScrollUp();
        EXPECT_EQ(fileDialog.listTop, 0);
        ListScrollDown();
        ListScrollDown();
        ListScrollDown();
        EXPECT_EQ(fileDialog.listTop, 2);
        ListScrollUp();
        EXPECT_EQ(fileDialog.listTop, 1);
    }

    // A list row as the pointer picks it: 0 is the window's first row.
    bool Pick(int row)
    {
        pointer.pointerY = 140 + 10 * row + 3;
        return PickRow();
    }

    TEST_F(FileListTest, PicksAndTheNameField)
    {
        MakeTree();
        // Rows: 0 $DOLLAR, 1 -DASH, 2 ., 3 .., 4 TILES, 5 x.til, 6 a.til, 7 B.TIL.
        struct Case {
            std::vector<int> picks; // rows picked in turn; -1 acts on the field (OK)
            bool accepted; // what the last step answered
            std::string field;
            bool changeDirOnOk;
            std::string dir; // where the working directory is then, under the tree
        } cases[] = {
            { { 4 }, false, "TILES", true, "" },
            { { 4, 4 }, false, "", true, "TILES" }, // a second pick enters
            { { 4, -1 }, false, "", true, "TILES" }, // so does OK
            { { 6 }, false, "a.til", false, "" },
            { { 6, 6 }, true, "a.til", false, "" }, // a second pick accepts
            { { 6, -1 }, true, "a.til", false, "" },
            { { 6, 7 }, false, "B.TIL", false, "" }, // another file only shows
            { { 4, 6 }, false, "a.til", false, "" },
            { { 9 }, false, "", false, "" }, // below the last row
            { { 9, 9 }, false, "", false, "" }, // empty is never the same row again
            { { 0, 0 }, false, "", true, "$DOLLAR" },
            { { 2, 2 }, false, "", true, "" }, // "." is the same directory
            { { 3, 3 }, false, "", true, ".." },
        };
        for (const Case& c : cases) {
            std::filesystem::current_path(root_);
            OpenLists();
            bool answer = false;
            for (int row : c.picks)
                answer = row < 0 ? ApplyName() : Pick(row);
            std::string where;
            for (int row : c.picks)
                where += std::to_string(row) + " ";
            EXPECT_EQ(answer, c.accepted) << where;
            EXPECT_EQ(fileDialog.nameField, c.field) << where;
            EXPECT_EQ(fileDialog.changeDirOnOk, c.changeDirOnOk) << where;
            EXPECT_TRUE(InDir(c.dir)) << where << "in " << std::filesystem::current_path();
        }
    }

    TEST_F(FileListTest, ClickOnTheWindowsBottomEdgeGivesTheRowBelow)
    {
        fileDialog.fileNames = Numbered("f", 12);
        pointer.pointerY = 90 + 150;
        EXPECT_FALSE(PickRow());
        EXPECT_EQ(fileDialog.nameField, "f010"); // row 10: the eleventh name
    }

    TEST_F(FileListTest, GoingUpThroughADollarNameAndFailedChanges)
    {
        MakeTree();
        ASSERT_EQ(ChDir("TILES"), kDosOk);
        OpenLists();
        GoUp();
        EXPECT_TRUE(InDir(""));
        EXPECT_EQ(fileDialog.dirNames.front(), "$DOLLAR");
        fileDialog.nameField = "$DOLLAR";
        EXPECT_EQ(ActOnName(), NameAction::Entered);
        GoUp(); // ".." sorts after "$DOLLAR" and is still found
        EXPECT_TRUE(InDir(""));

        fileDialog.nameField = "NOSUCH";
        fileDialog.changeDirOnOk = true;
        EXPECT_EQ(ActOnName(), NameAction::Missed);
        EXPECT_TRUE(InDir(""));
        EXPECT_EQ(fileDialog.nameField, "");
        EXPECT_EQ(fileDialog.fileNames, (Names { "a.til", "B.TIL" }));
    }

    TEST_F(FileListTest, DriveListAtARoot)
    {
        ASSERT_EQ(ChDir("C:\\"), kDosOk);
        OpenLists();
        GoUp();
        EXPECT_TRUE(fileDialog.showingDrives);
        EXPECT_EQ(fileDialog.driveCount, 3);
        EXPECT_FALSE(fileDialog.changeDirOnOk);
        GoUp(); // the drive list again
        EXPECT_TRUE(fileDialog.showingDrives);

        EXPECT_FALSE(ApplyName()); // OK on an empty field in the drive list does nothing
        EXPECT_TRUE(fileDialog.showingDrives);
        EXPECT_FALSE(Pick(3)); // below the drives
        EXPECT_EQ(fileDialog.nameField, "");
        EXPECT_FALSE(Pick(0));
        EXPECT_EQ(fileDialog.nameField, "A:");
        EXPECT_FALSE(Pick(0)); // a second pick goes to that drive's root
        EXPECT_FALSE(fileDialog.showingDrives);
        EXPECT_TRUE(fileDialog.changeDirOnOk);
        EXPECT_EQ(fileDialog.currentDrive, 0);
        EXPECT_EQ(GetCurrentDrive(), 0);
        EXPECT_TRUE(fileDialog.dirNames.empty() && fileDialog.fileNames.empty());
        EXPECT_EQ(PathCaption(), "A:\\*.TIL");

        GoUp();
        fileDialog.nameField = "Q:"; // typed: no such drive
        EXPECT_EQ(ActOnName(), NameAction::Ignored);
        EXPECT_TRUE(fileDialog.showingDrives);
        EXPECT_EQ(GetCurrentDrive(), 0);
        fileDialog.nameField = "c:";
        EXPECT_EQ(ActOnName(), NameAction::Entered);
        EXPECT_EQ(GetCurrentDrive(), 2);
        EXPECT_TRUE(InDir("/"));
    }

    // Child side: lists an unreadable directory and one that cannot be entered. The answer's
    // bits tell what went wrong.
    int ListLockedDirectories()
    {
        int faults = 0;
        fileDialog.currentDrive = GetCurrentDrive();
        fileDialog.fileMask = "*.TIL";
        fileDialog.nameField = "UNREADABLE";
        fileDialog.changeDirOnOk = true;
        if (ActOnName() != NameAction::Entered)
            faults |= 1;
        if (!fileDialog.dirNames.empty() || !fileDialog.fileNames.empty())
            faults |= 2;
        GoUp(); // no "..": the parent all the same
        std::string dir;
        // One that cannot be read leaves `dir` empty, which the check below tells as well.
        static_cast<void>(GetCurrentDir(0, dir));
        if (fileDialog.showingDrives || dir.find("UNREADABLE") != std::string::npos)
            faults |= 4;
        fileDialog.nameField = "CLOSED";
        fileDialog.changeDirOnOk = true;
        if (ActOnName() != NameAction::Missed || fileDialog.fileNames != Names { "top.til" })
            faults |= 8;
        return faults;
    }

    TEST_F(FileListTest, DirectoriesThatCannotBeReadListEmpty)
    {
        MakeFile("top.til", "");
        MakeDir("unreadable/sub");
        MakeFile("unreadable/in.til", "");
        MakeDir("closed");
        chmod(root_.c_str(), 0755);
        chmod((root_ / "unreadable").c_str(), 0311);
        chmod((root_ / "closed").c_str(), 0);
        EXPECT_EQ(WithoutPrivileges(ListLockedDirectories), 0);
        chmod((root_ / "unreadable").c_str(), 0755);
        chmod((root_ / "closed").c_str(), 0755);
    }

} // namespace
} // namespace kivrel
