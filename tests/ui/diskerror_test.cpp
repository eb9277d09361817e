#include "ui/diskerror.h"

#include "platform/script/runtime.h"
#include "ui_test_support.h"

namespace kivrel {
namespace {

    using testing::PatternScreen;
    using testing::WholeScreen;

    unsigned errorCode;
    bool finished;
    bool keyLeft;
    std::vector<int> screenBefore;
    std::vector<int> screenAfter;

    // The pointer stands inside the box: it is covered and comes back with the screen.
    void DiskErrorBody()
    {
        finished = false;
        testing::StartGraphics();
        PatternScreen();
        ASSERT_EQ(MouseReset(), -1);
        MouseLimit(0, 624, 0, 334);
        AllocatePointerSave();
        pointer.pointerX = 200;
        pointer.pointerY = 120;
        MouseMoveTo(200, 120);
        PointerShow(200, 120, PointingHandPointer);
        screenBefore = WholeScreen();
        DiskErrorBox(errorCode);
        keyLeft = !KeyboardBufferEmpty();
        screenAfter = WholeScreen();
        finished = true;
    }

    // The three lines as they should read, on the box's light grey, in a band inside its frame.
    std::vector<int> ExpectedLines(const std::string& first, const std::string& second)
    {
        SetFillStyle(SolidFill, 7);
        Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, BottomText);
        SetColor(4);
        OutTextXY(110, 115, first);
        OutTextXY(110, 126, second);
        SetColor(1);
        OutTextXY(110, 137, "Hit any key to continue...");
        return testing::Pixels(105, 104, 320, 139);
    }

    std::vector<int> ShotBand(const ScriptShot& shot)
    {
        std::vector<int> band;
        for (int y = 104; y <= 139; ++y)
            for (int x = 105; x <= 320; ++x)
                band.push_back(shot.pixels[y * kScreenWidth + x]);
        return band;
    }

    TEST(DiskErrorBox, ShowsCodeAndTextUntilAKey)
    {
        struct Case {
            unsigned code;
            const char* first;
            const char* second;
        } cases[] = {
            { 2, "Error 2.", "File not found." },
            { 155, "Error 155.", "Unknown." },
            { 0, "Error 0.", "Unknown." },
            { 162, "Error 162.", "Hardware failure." },
            { 32, "Error 32.", "In use by another program." },
        };
        for (const Case& c : cases) {
            errorCode = c.code;
            ResetPointerState();
            ResetSaveSlots();
            ScriptRunReport report;
            // A click does not close the box and changes nothing; the arrow key does, whole.
            RunScriptText("shot box\nclick 200 120\nshot clicked\nkey Down", {}, DiskErrorBody,
                false, report);
            ASSERT_TRUE(finished) << c.code;
            ASSERT_EQ(report.shots.size(), 2u);
            EXPECT_TRUE(report.shots[0].pixels == report.shots[1].pixels) << c.code;
            EXPECT_EQ(report.shots[1].pixels[100 * kScreenWidth + 100], 8); // box still up
            EXPECT_FALSE(keyLeft) << c.code;
            EXPECT_TRUE(report.speaker.empty()) << c.code;
            EXPECT_TRUE(screenAfter == screenBefore) << c.code;
            EXPECT_FALSE(saveSlots.boxSave.Full());

            testing::StartGraphics();
            EXPECT_TRUE(ShotBand(report.shots[0]) == ExpectedLines(c.first, c.second)) << c.code;
            CloseGraph();
        }
    }

    // The box takes its texts from the platform's table; it must be exactly the disk error list.
    TEST(DiskErrorBox, TextTable)
    {
        struct Case {
            int code;
            const char* text;
        } cases[] = {
            { 1, "Invalid function number" },
            { 2, "File not found" },
            { 3, "Path not found" },
            { 4, "Too many open files" },
            { 5, "File access denied" },
            { 6, "Invalid file handle" },
            { 12, "Invalid file access code" },
            { 15, "Invalid drive number" },
            { 32, "In use by another program" },
            { 100, "Disk read error" },
            { 101, "Disk write error" },
            { 102, "File not assigned" },
            { 103, "File not open" },
            { 104, "File not open for input" },
            { 105, "File not open for output" },
            { 151, "Unknown unit" },
            { 152, "Printer not ready" },
            { 153, "Unknown command" },
            { 154, "CRC error in data" },
            { 156, "Disk seek" },
            { 158, "Sector not found" },
            { 159, "Printer out of paper" },
            { 160, "Device write fault" },
            { 161, "Device read fault" },
            { 162, "Hardware failure" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(DosErrorText(c.code), c.text) << c.code;
        for (int code : { 0, 7, 18, 106, 155, 157, 163, 200, 65535 })
            EXPECT_EQ(DosErrorText(code), "Unknown") << code;
    }

} // namespace
} // namespace kivrel
