// Shared set-up for the file dialog tests: a fresh temporary directory tree as the working
// directory, a clean machine, and a small test command that runs SelectFile under the script
// runner and keeps what it answered and what the screen looked like.
#pragma once

#include "filedialog/file_list.h"
#include "filedialog/select_file.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/dos/dos_test_support.h"
#include "platform/script/runtime.h"
#include "ui/ui_test_support.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kivrel {

// A choice in test messages: the name shown and the file it stands for.
inline void PrintTo(const FileChoice& choice, std::ostream* out)
{
    if (choice.cancelled)
        *out << "cancelled";
    else
        *out << '"' << choice.name << "\" for \"" << choice.exactName << '"';
}

} // namespace kivrel

namespace kivrel::testing {

// The dialog's window on the screen, inclusive.
constexpr int kWinX1 = 100, kWinY1 = 90, kWinX2 = 356, kWinY2 = 280;

inline bool InsideWindow(int x, int y)
{
    return x >= kWinX1 && x <= kWinX2 && y >= kWinY1 && y <= kWinY2;
}

// What one run of the test command left behind.
struct DialogRun {
    int exitCode = -1;
    ScriptRunReport report;
    bool finished = false; // SelectFile returned
    FileChoice choice;
    std::string dirAfter; // GetDir() when it returned
    int lastButtonsAfter = -1; // the buttons the dialog saw last
    int buttonsAfter = -1; // the buttons held when it returned
    std::vector<uint8_t> screenBefore; // the whole screen before it opened, pointer off
    std::vector<uint8_t> screenAfter; // after it closed, pointer off

    int Beeps() const
    {
        return static_cast<int>(std::count_if(report.speaker.begin(), report.speaker.end(),
            [](const SpeakerEvent& e) { return e.kind == SpeakerEvent::Kind::Sound; }));
    }

    const std::vector<uint8_t>& Shot(const std::string& name) const
    {
        for (const auto& shot : report.shots)
            if (shot.name == name)
                return shot.pixels;
        ADD_FAILURE() << "no shot named " << name;
        static const std::vector<uint8_t> none(kPageBytes, 0xFF);
        return none;
    }

    // The pixels of a screen rectangle in a shot, row by row.
    std::vector<uint8_t> ShotArea(const std::string& name, int x1, int y1, int x2, int y2) const
    {
        const std::vector<uint8_t>& pixels = Shot(name);
        std::vector<uint8_t> area;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                area.push_back(pixels[static_cast<std::size_t>(y) * kScreenWidth
                    + static_cast<std::size_t>(x)]);
        return area;
    }
};

struct DialogArgs {
    std::string mask = "*.TIL";
    std::string defaultName;
    std::string title = "Select tile set file name:";
    std::string offeredFile;
};

namespace detail {
    inline std::vector<uint8_t> Screen()
    {
        const uint8_t* page = PagePixels(GetActivePage());
        return std::vector<uint8_t>(page, page + kPageBytes);
    }

    inline DialogArgs args;
    inline DialogRun* run = nullptr;

    // The editor's set-up around the dialog: a patterned screen standing for the user's work,
    // the mouse confined as at start-up, the open hand drawn at (10, 10).
    inline void DialogBody()
    {
        StartGraphics();
        PatternScreen();
        if (MouseReset() == -1) {
            MouseLimit(0, 624, 0, 334);
            MouseMoveTo(10, 10);
        }
        AllocatePointerSave();
        pointer.pointerX = 10;
        pointer.pointerY = 10;
        run->screenBefore = Screen();
        PointerShow(10, 10, OpenHandPointer);
        run->choice = SelectFile(args.mask, args.defaultName, args.title, args.offeredFile);
        run->dirAfter = GetDir();
        run->lastButtonsAfter = pointer.lastButtons;
        run->buttonsAfter = MouseDriver().buttons;
        PointerHide(pointer.pointerX, pointer.pointerY);
        run->screenAfter = Screen();
        run->finished = true;
    }
} // namespace detail

// Opens the dialog with `args` and plays `script` to it.
inline DialogRun RunDialog(
    const std::string& script, const DialogArgs& args = {}, bool mouse = true)
{
    ResetPointerState();
    ResetSaveSlots();
    ResetFileDialogState();
    ResetDosState();
    DialogRun run;
    detail::args = args;
    detail::run = &run;
    run.exitCode = RunScriptText(script, {}, detail::DialogBody, !mouse, run.report);
    detail::run = nullptr;
    EXPECT_TRUE(run.report.error.empty()) << run.report.error;
    return run;
}

// The screen position of list row `row` (0 = the window's first), for a click on it.
inline int RowX() { return 150; }
inline int RowY(int row) { return 145 + 10 * row; }

class FileDialogTest : public DosTempDirTest {
protected:
    void SetUp() override
    {
        DosTempDirTest::SetUp();
        ResetMachine();
        ResetFileDialogState();
    }
    void TearDown() override
    {
        CloseGraph();
        ResetMachine();
        ResetFileDialogState();
        DosTempDirTest::TearDown();
    }

    // Whether the working directory is `relative` under the temporary root.
    bool InDir(const std::string& relative) const
    {
        return std::filesystem::equivalent(
            std::filesystem::current_path(), root_ / std::filesystem::path(relative));
    }
};

} // namespace kivrel::testing
