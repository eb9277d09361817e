// Running the help and about commands in-process under the script runner, over a patterned
// screen, in a temporary current directory.
#pragma once

#include "help/help_lookup.h"
#include "platform/devices.h"
#include "platform/dos/dos_test_support.h"
#include "platform/graphics.h"
#include "platform/script/runtime.h"
#include "ui/panels.h"
#include "ui/pointer.h"
#include "ui/ui_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kivrel::testing {

// What a run of a command left behind.
struct CommandRun {
    int exitCode = -1;
    ScriptRunReport report;
    bool finished = false; // the command returned before the script ran out
    std::vector<int> screenBefore; // without the pointer
    std::vector<int> screenAfter; // without the pointer
    bool keyLeft = false; // a key was left in the keyboard buffer

    const std::vector<uint8_t>& Shot(const std::string& name) const
    {
        for (const auto& shot : report.shots)
            if (shot.name == name)
                return shot.pixels;
        ADD_FAILURE() << "no shot named " << name;
        static const std::vector<uint8_t> none(kPageBytes, 0xFF);
        return none;
    }
    int Pixel(const std::string& shot, int x, int y) const
    {
        return Shot(shot)[size_t(y * kScreenWidth + x)];
    }
    // How many pixels of colour `colour` lie in the rectangle of a shot.
    int Count(const std::string& shot, int colour, int x1, int y1, int x2, int y2) const
    {
        int count = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                count += Pixel(shot, x, y) == colour;
        return count;
    }
    int Clicks() const
    {
        return int(std::count_if(report.speaker.begin(), report.speaker.end(),
            [](const SpeakerEvent& e) { return e.kind == SpeakerEvent::Kind::Click; }));
    }
};

// The pointer's place before the command runs: off every box.
constexpr int kStartPointerX = 20;
constexpr int kStartPointerY = 300;

namespace detail {
    inline CommandRun* run = nullptr;
    inline void (*command)() = nullptr;
    inline std::string programDirectory;

    inline void Body()
    {
        // The program stands where no help file is beside it.
        SetProgramDirectory(programDirectory);
        StartGraphics();
        PatternScreen();
        if (MouseReset() == -1) {
            MouseLimit(0, 624, 0, 334);
            MouseMoveTo(kStartPointerX, kStartPointerY);
        }
        AllocatePointerSave();
        pointer.pointerX = kStartPointerX;
        pointer.pointerY = kStartPointerY;
        run->screenBefore = WholeScreen();
        PointerShow(kStartPointerX, kStartPointerY, OpenHandPointer);
        command();
        run->keyLeft = !KeyboardBufferEmpty();
        PointerHide(pointer.pointerX, pointer.pointerY);
        run->screenAfter = WholeScreen();
        run->finished = true;
    }
} // namespace detail

// Runs `command` under `script` in the current directory, with PATH and the program's
// directory pointing at `programDirectory`, where the test puts no help file.
inline CommandRun RunCommand(const std::string& script, void (*command)(),
    const std::string& programDirectory, bool mouse = true)
{
    CommandRun run;
    detail::run = &run;
    detail::command = command;
    detail::programDirectory = programDirectory;
    ResetPointerState();
    ResetSaveSlots();
    run.exitCode = RunScriptText(script, {}, detail::Body, !mouse, run.report);
    EXPECT_TRUE(run.report.error.empty()) << run.report.error;
    detail::run = nullptr;
    return run;
}

// A temporary current directory whose help file the test writes; PATH leads nowhere.
class HelpCommandTest : public DosTempDirTest {
protected:
    void SetUp() override
    {
        DosTempDirTest::SetUp();
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        MakeDir("nowhere");
        setenv("PATH", (root_ / "nowhere").c_str(), 1);
        ResetHelpState();
        SetStartDirectory(DosRoot() + "\\nowhere");
    }
    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        ResetHelpState();
        ResetDeviceState();
        DosTempDirTest::TearDown();
    }

    CommandRun Run(const std::string& script, void (*command)(), bool mouse = true)
    {
        return RunCommand(script, command, (root_ / "nowhere").string(), mouse);
    }

    std::string savedPath;
};

} // namespace kivrel::testing
