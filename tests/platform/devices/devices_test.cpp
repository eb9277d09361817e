// Keyboard buffer, mouse driver, command line, file search and the program's end.
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace kivrel {
namespace {

    // A host that records what the device services ask of it and runs a hook on each poll.
    class RecordingHost final : public Host {
    public:
        bool OpenDisplay() override { return true; }
        void CloseDisplay() override { }
        void Poll(PollKind kind) override
        {
            polls.push_back(kind);
            if (onPoll)
                onPoll(kind);
        }
        void WaitForKey() override
        {
            ++waits;
            KeyboardPushPlain('w');
        }
        void Delay(int ms) override { clock_ms += static_cast<uint64_t>(ms); }
        uint64_t Now_ms() override { return clock_ms; }
        void Sound(int) override { }
        void NoSound() override { }
        void Click() override { ++clicks; }
        bool MouseAvailable() override { return mouse; }
        void WarpPointer(int x, int y) override { warps.push_back({ x, y }); }
        void ConfinePointer(int xMin, int xMax, int yMin, int yMax) override
        {
            confines.push_back({ xMin, xMax, yMin, yMax });
        }
        void TextEntryAt(int x1, int y1, int x2, int y2) override
        {
            entries.push_back({ x1, y1, x2, y2 });
        }

        bool mouse = true;
        std::vector<PollKind> polls;
        std::function<void(PollKind)> onPoll;
        int waits = 0;
        int clicks = 0;
        uint64_t clock_ms = 0;
        std::vector<std::vector<int>> warps;
        std::vector<std::vector<int>> confines;
        std::vector<std::vector<int>> entries;
    };

    class DevicesTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ResetDeviceState();
            SetHost(&host);
        }
        void TearDown() override
        {
            SetHost(nullptr);
            ResetDeviceState();
        }
        RecordingHost host;
    };

    TEST_F(DevicesTest, KeyboardBufferKeepsOrderAndSplitsExtendedKeys)
    {
        KeyboardPushPlain('a');
        KeyboardPushExtended(59);
        KeyboardPushPlain(27);
        std::vector<int> codes;
        while (KeyPressed())
            codes.push_back(ReadKey());
        EXPECT_EQ(codes, (std::vector<int> { 'a', 0, 59, 27 }));
        EXPECT_TRUE(KeyboardBufferEmpty());
        EXPECT_EQ(host.waits, 0);
        // Each KeyPressed looked for input first.
        EXPECT_EQ(host.polls, std::vector<PollKind>(5, PollKind::Keyboard));
    }

    TEST_F(DevicesTest, KeyPressedSeesWhatTheHostDeliversDuringThePoll)
    {
        host.onPoll = [](PollKind) { KeyboardPushPlain('k'); };
        EXPECT_TRUE(KeyPressed());
        EXPECT_EQ(ReadKey(), 'k');
    }

    TEST_F(DevicesTest, ReadKeyWaitsOnlyWhenTheBufferIsEmpty)
    {
        KeyboardPushPlain('x');
        EXPECT_EQ(ReadKey(), 'x');
        EXPECT_EQ(host.waits, 0);
        EXPECT_EQ(ReadKey(), 'w');
        EXPECT_EQ(host.waits, 1);
    }

    TEST_F(DevicesTest, BufferHoldsFifteenKeysAndClicksForLostOnesAtMostEach100ms)
    {
        // A burst of 40 keys, every tenth one extended, 10 ms apart.
        std::vector<int> taken;
        for (int i = 0; i < 40; ++i) {
            const bool extended = i % 10 == 0;
            if (KeyboardKeyArrives(extended, uint8_t(60 + i), false, uint64_t(i) * 10)) {
                if (extended)
                    taken.push_back(0);
                taken.push_back(60 + i);
            }
        }
        std::vector<int> read;
        while (!KeyboardBufferEmpty())
            read.push_back(ReadKey());
        EXPECT_EQ(read, taken) << "the first 15 keys, in order";
        EXPECT_EQ(read.size(), size_t(kKeyboardBufferKeys + 2)) << "two of them extended";
        // Keys 15..39 were lost between 150 and 390 ms: a click at 150, 250 and 350.
        EXPECT_EQ(host.clicks, 3);
    }

    TEST_F(DevicesTest, RepeatsAreTakenOnlyIntoAnEmptyBuffer)
    {
        EXPECT_TRUE(KeyboardKeyArrives(false, 'a', true, 0));
        EXPECT_FALSE(KeyboardKeyArrives(false, 'a', true, 30));
        EXPECT_TRUE(KeyboardKeyArrives(true, 72, false, 40)) << "a typed key still goes in";
        EXPECT_EQ(ReadKey(), 'a');
        EXPECT_EQ(ReadKey(), 0);
        EXPECT_FALSE(KeyboardKeyArrives(false, 'a', true, 60)) << "half an extended key waits";
        EXPECT_EQ(ReadKey(), 72);
        EXPECT_TRUE(KeyboardKeyArrives(false, 'a', true, 90));
        EXPECT_EQ(host.clicks, 0);
    }

    // A program that beeps 250 ms for every key, while a key is held for 2 s with the
    // keyboard's repeat at 30 a second: when it is let go, the key typed next is read after at
    // most the beep under way and one more, not after a backlog of beeps.
    TEST_F(DevicesTest, HeldKeyLeavesNoBacklog)
    {
        constexpr uint64_t kBeep_ms = 250;
        constexpr uint64_t kRelease_ms = 2000;
        uint64_t busyUntil = 0;
        uint64_t quitRead_ms = 0;
        for (uint64_t now = 0; now < 10000 && quitRead_ms == 0; ++now) {
            if (now < kRelease_ms && now % 33 == 0)
                KeyboardKeyArrives(false, 'k', now > 0, now);
            if (now == kRelease_ms)
                KeyboardKeyArrives(false, 'q', false, now);
            if (now >= busyUntil && !KeyboardBufferEmpty()) {
                if (ReadKey() == 'q')
                    quitRead_ms = now;
                busyUntil = now + kBeep_ms;
            }
        }
        ASSERT_GT(quitRead_ms, kRelease_ms);
        EXPECT_LE(quitRead_ms, kRelease_ms + 2 * kBeep_ms);
    }

    TEST_F(DevicesTest, CloseRequestIsTakenIntoAFullBufferAndRemembered)
    {
        for (int i = 0; i < kKeyboardBufferKeys; ++i)
            KeyboardPushPlain('x');
        EXPECT_FALSE(KeyboardPushPlain('y'));
        KeyboardCloseRequest();
        KeyboardCloseRequest();
        std::vector<int> tail;
        while (!KeyboardBufferEmpty())
            tail.push_back(ReadKey());
        ASSERT_EQ(tail.size(), size_t(kKeyboardBufferKeys + 2)) << "one F10 beyond the 15";
        EXPECT_EQ(tail[tail.size() - 2], 0);
        EXPECT_EQ(tail.back(), 68);
        EXPECT_TRUE(TakeCloseRequest());
        EXPECT_FALSE(TakeCloseRequest());
    }

    TEST_F(DevicesTest, SpeakerAndClockGoToTheHost)
    {
        Delay(250);
        Delay(-5);
        SpeakerClick();
        EXPECT_EQ(host.Now_ms(), 250u);
        EXPECT_EQ(host.clicks, 1);
    }

    TEST_F(DevicesTest, MouseDriverAbsentWithoutMouseOrWhenDisabled)
    {
        host.mouse = false;
        EXPECT_FALSE(MouseDriverInstalled());
        EXPECT_EQ(MouseFn0Reset(), 0);
        EXPECT_FALSE(MouseDriver().installed);

        host.mouse = true;
        SetMouseDriverDisabled(true);
        EXPECT_FALSE(MouseDriverInstalled());
        EXPECT_EQ(MouseFn0Reset(), 0);

        SetMouseDriverDisabled(false);
        EXPECT_EQ(MouseFn0Reset(), -1);
        EXPECT_TRUE(MouseDriver().installed);
    }

    // Presses in a row make a double click only soon enough after one another and at the same
    // place; a host that knows the desktop's count gives it, and that count wins.
    TEST_F(DevicesTest, PressesCountAsADoubleClickByTimeAndPlace)
    {
        struct Press {
            uint64_t after_ms; // since the press before
            int x, y;
            int hostClicks; // 0: the driver counts
            int clicks;
        };
        struct Case {
            const char* name;
            std::vector<Press> presses;
        } cases[] = {
            { "one press", { { 0, 100, 100, 0, 1 } } },
            { "double", { { 0, 100, 100, 0, 1 }, { 80, 100, 100, 0, 2 } } },
            { "triple", { { 0, 100, 100, 0, 1 }, { 80, 100, 100, 0, 2 }, { 80, 100, 100, 0, 3 } } },
            { "at the limit", { { 0, 100, 100, 0, 1 }, { 500, 104, 96, 0, 2 } } },
            { "too late", { { 0, 100, 100, 0, 1 }, { 501, 100, 100, 0, 1 } } },
            { "too far right", { { 0, 100, 100, 0, 1 }, { 80, 105, 100, 0, 1 } } },
            { "too far up", { { 0, 100, 100, 0, 1 }, { 80, 100, 95, 0, 1 } } },
            { "late, then a double",
                { { 0, 100, 100, 0, 1 }, { 900, 100, 100, 0, 1 }, { 100, 101, 100, 0, 2 } } },
            { "the desktop says", { { 0, 100, 100, 1, 1 }, { 900, 300, 100, 2, 2 } } },
            { "the desktop says not", { { 0, 100, 100, 1, 1 }, { 80, 100, 100, 1, 1 } } },
        };
        for (const Case& c : cases) {
            ResetDeviceState();
            ASSERT_EQ(MouseFn0Reset(), -1);
            EXPECT_EQ(MouseClickCount(), 0) << c.name;
            for (const Press& press : c.presses) {
                host.clock_ms += press.after_ms;
                MouseDriverMotion(press.x, press.y);
                MouseDriverButtons(1, press.hostClicks);
                // Holding on, moving, or adding a button is no new press.
                MouseDriverMotion(press.x + 50, press.y);
                MouseDriverButtons(3);
                EXPECT_EQ(MouseClickCount(), press.clicks) << c.name;
                MouseDriverButtons(0);
                EXPECT_EQ(MouseClickCount(), press.clicks) << c.name;
            }
        }
    }

    TEST_F(DevicesTest, ResetPutsPointerInTheMiddleWithTheWholeScreenAsRange)
    {
        MouseFn7HorizontalRange(10, 20);
        MouseDriverButtons(3);
        ASSERT_EQ(MouseFn0Reset(), -1);
        const MouseDriverState& state = MouseDriver();
        EXPECT_EQ(state.x, 320);
        EXPECT_EQ(state.y, 175);
        EXPECT_EQ(state.buttons, 0);
        EXPECT_EQ(state.xMin, 0);
        EXPECT_EQ(state.xMax, 639);
        EXPECT_EQ(state.yMin, 0);
        EXPECT_EQ(state.yMax, 349);
        EXPECT_EQ(host.confines.back(), (std::vector<int> { 0, 639, 0, 349 }));
    }

    TEST_F(DevicesTest, RangesSwapReversedBoundsAndClampThePosition)
    {
        ASSERT_EQ(MouseFn0Reset(), -1);
        MouseFn7HorizontalRange(200, 100); // reversed: taken as 100..200
        MouseFn8VerticalRange(50, 60);
        const MouseDriverState& state = MouseDriver();
        EXPECT_EQ(state.xMin, 100);
        EXPECT_EQ(state.xMax, 200);
        EXPECT_EQ(state.x, 200); // 320 pulled into the new range
        EXPECT_EQ(state.y, 60); // 175 likewise
        EXPECT_EQ(host.confines.back(), (std::vector<int> { 100, 200, 50, 60 }));

        MouseFn4SetPosition(-7, 1000);
        EXPECT_EQ(state.x, 100);
        EXPECT_EQ(state.y, 60);
        EXPECT_EQ(host.warps.back(), (std::vector<int> { 100, 60 }));

        MouseDriverMotion(150, 0);
        EXPECT_EQ(state.x, 150);
        EXPECT_EQ(state.y, 50);
    }

    TEST_F(DevicesTest, Function3PollsTheHostBeforeAnswering)
    {
        ASSERT_EQ(MouseFn0Reset(), -1);
        host.onPoll = [](PollKind kind) {
            if (kind == PollKind::Mouse) {
                MouseDriverMotion(12, 34);
                MouseDriverButtons(2);
            }
        };
        int buttons = -1, x = -1, y = -1;
        MouseFn3GetState(buttons, x, y);
        EXPECT_EQ(buttons, 2);
        EXPECT_EQ(x, 12);
        EXPECT_EQ(y, 34);
        EXPECT_EQ(host.polls, std::vector<PollKind> { PollKind::Mouse });
    }

    TEST_F(DevicesTest, WheelNotchesAddUpUntilReadAndDropsQueueInOrder)
    {
        EXPECT_EQ(MouseWheelCounter(), 0);
        MouseDriverWheel(2);
        MouseDriverWheel(-3);
        MouseDriverWheel(4);
        EXPECT_EQ(MouseWheelCounter(), 3);
        EXPECT_EQ(MouseWheelCounter(), 0) << "a read clears the counter";
        for (int i = 0; i < 3; ++i)
            MouseDriverWheel(std::numeric_limits<int>::max());
        EXPECT_GT(MouseWheelCounter(), 0) << "a wheel spun unread saturates, never wraps";

        std::string path;
        EXPECT_FALSE(TakeDroppedFile(path));
        FileDropArrives("/a/one.til");
        FileDropArrives("");
        FileDropArrives("/b/two.png");
        EXPECT_EQ(DroppedFilesWaiting(), 2);
        ASSERT_TRUE(TakeDroppedFile(path));
        EXPECT_EQ(path, "/a/one.til");
        ASSERT_TRUE(TakeDroppedFile(path));
        EXPECT_EQ(path, "/b/two.png");
        EXPECT_FALSE(TakeDroppedFile(path));
        // A flood of drops keeps its first 64; a reset forgets them and the wheel.
        for (int i = 0; i < 100; ++i)
            FileDropArrives("/f" + std::to_string(i));
        EXPECT_EQ(DroppedFilesWaiting(), 64);
        MouseDriverWheel(5);
        ResetDeviceState();
        EXPECT_EQ(DroppedFilesWaiting(), 0);
        EXPECT_EQ(MouseWheelCounter(), 0);
    }

    TEST_F(DevicesTest, TextEntriesNestAndTheOneBeforeCountsAgain)
    {
        {
            const TextEntryShown dialog(164, 260, 340, 270);
            {
                const TextEntryShown box(110, 120, 150, 140);
            }
        }
        const std::vector<std::vector<int>> expected = { { 164, 260, 340, 270 },
            { 110, 120, 150, 140 }, { 164, 260, 340, 270 }, { 0, 0, -1, -1 } };
        EXPECT_EQ(host.entries, expected);
    }

    TEST_F(DevicesTest, CommandLineLeavesOutRuntimeOptions)
    {
        SetCommandLine({ "SET1", "--no-mouse", "B.TIL", "--scale=2" });
        EXPECT_EQ(ParamCount(), 2);
        EXPECT_EQ(ParamStr(0), "kivrel");
        EXPECT_EQ(ParamStr(1), "SET1");
        EXPECT_EQ(ParamStr(2), "B.TIL");
        EXPECT_EQ(ParamStr(3), "");
        EXPECT_EQ(ParamStr(-1), "");
        ResetDeviceState();
        EXPECT_EQ(ParamCount(), 0);
    }

    TEST_F(DevicesTest, ProgramDirectoryIsWhereTheRunningFileLies)
    {
        const std::filesystem::path running = std::filesystem::canonical("/proc/self/exe");
        EXPECT_EQ(ProgramDirectory(), running.parent_path().string());
        SetProgramDirectory("/opt/elsewhere");
        EXPECT_EQ(ProgramDirectory(), "/opt/elsewhere");
        ResetDeviceState();
        EXPECT_EQ(ProgramDirectory(), running.parent_path().string());
    }

    TEST(EnvironmentTest, GetEnvAnswersTheValueOrNothing)
    {
        ::setenv("KIVREL_TEST_VARIABLE", "a;b", 1);
        EXPECT_EQ(GetEnv("KIVREL_TEST_VARIABLE"), "a;b");
        ::unsetenv("KIVREL_TEST_VARIABLE");
        EXPECT_EQ(GetEnv("KIVREL_TEST_VARIABLE"), "");
    }

    TEST(FSearchTest, LooksInTheCurrentDirectoryFirstThenAlongTheList)
    {
        namespace fs = std::filesystem;
        const fs::path root
            = fs::temp_directory_path() / ("kivrel-fsearch-" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const char* dir : { "cwd", "one", "two", "three/kivrel.hlp" })
            fs::create_directories(root / dir);
        auto touch = [](const fs::path& path) { std::ofstream(path) << "x"; };
        touch(root / "cwd" / "here.hlp");
        touch(root / "one" / "here.hlp");
        touch(root / "two" / "kivrel.hlp");
        touch(root / "one" / "only.hlp");

        const fs::path saved = fs::current_path();
        fs::current_path(root / "cwd");
        const std::string one = (root / "one").string();
        const std::string two = (root / "two").string();
        const std::string three = (root / "three").string();
        EXPECT_EQ(FSearch("here.hlp", one), "here.hlp");
        // A directory of the searched name is not a find; empty list entries are skipped.
        EXPECT_EQ(FSearch("kivrel.hlp", three + ";;" + one + "/;" + two), two + "/kivrel.hlp");
        EXPECT_EQ(FSearch("only.hlp", two + ";" + one + "/"), one + "/only.hlp");
        EXPECT_EQ(FSearch("missing.hlp", one + ";" + two), "");
        EXPECT_EQ(FSearch("kivrel.hlp", ""), "");
        fs::current_path(saved);
        fs::remove_all(root);
    }

    // --- Program end ----------------------------------------------------------------------

    std::vector<std::string> endLog;
    ExitProc previousOfSecond = nullptr;

    void FirstExitProc() { endLog.push_back("first"); }
    void SecondExitProc()
    {
        endLog.push_back("second");
        SetExitProc(previousOfSecond);
    }
    void InstallBoth()
    {
        SetExitProc(FirstExitProc);
        previousOfSecond = GetExitProc();
        SetExitProc(SecondExitProc);
    }

    class ProgramEndTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ResetDeviceState();
            endLog.clear();
        }
        void TearDown() override { ResetDeviceState(); }
    };

    TEST_F(ProgramEndTest, ChainRunsNewestFirstOnEveryKindOfEnd)
    {
        struct Case {
            const char* what;
            void (*body)();
            int exitCode;
        };
        const Case cases[] = {
            { "body returns", [] { InstallBoth(); }, 0 },
            { "Halt",
                [] {
                    InstallBoth();
                    Halt(3);
                },
                3 },
            { "RunError",
                [] {
                    InstallBoth();
                    RunError(5);
                },
                5 },
            { "Guard",
                [] {
                    InstallBoth();
                    Guard(0);
                    Guard(101);
                    endLog.push_back("after");
                },
                101 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            endLog.clear();
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(RunProgramBody(c.body), c.exitCode);
            ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(endLog, (std::vector<std::string> { "second", "first" }));
            EXPECT_EQ(GetExitProc(), nullptr);
        }
    }

    void StderrExitProc()
    {
        std::fputs("closing\n", stderr);
        std::fflush(stderr);
    }

    TEST_F(ProgramEndTest, RunErrorReportsAfterTheExitProceduresRan)
    {
        struct Case {
            int code;
            const char* message;
        };
        const Case cases[] = {
            { 2, "closing\nRuntime error 2: File not found.\n" },
            { 162, "closing\nRuntime error 162: Hardware failure.\n" },
            { 204, "closing\nRuntime error 204: Unknown.\n" },
        };
        for (const Case& c : cases) {
            static int code;
            code = c.code;
            ::testing::internal::CaptureStderr();
            const int exitCode = RunProgramBody([] {
                SetExitProc(StderrExitProc);
                RunError(code);
            });
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
            EXPECT_EQ(exitCode, c.code);
        }
    }

    TEST_F(ProgramEndTest, FailedAllocationIsARunErrorAfterTheExitProcedures)
    {
        ::testing::internal::CaptureStderr();
        const int exitCode = RunProgramBody([] {
            SetExitProc(StderrExitProc);
            throw std::bad_alloc();
        });
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "closing\nRuntime error 203: Heap overflow error.\n");
        EXPECT_EQ(exitCode, kHeapOverflow);
    }

    void HaltingExitProc()
    {
        endLog.push_back("halting");
        SetExitProc(previousOfSecond);
        Halt(7);
    }
    void ReinstallingExitProc()
    {
        endLog.push_back("again");
        SetExitProc(ReinstallingExitProc);
    }
    void ReinstallingHaltingExitProc()
    {
        SetExitProc(ReinstallingHaltingExitProc);
        RunError(3);
    }

    TEST_F(ProgramEndTest, StopsInsideExitProceduresEndTheProgram)
    {
        // A Halt inside an exit procedure still runs the rest of the chain, once.
        int exitCode = RunProgramBody([] {
            SetExitProc(FirstExitProc);
            previousOfSecond = GetExitProc();
            SetExitProc(HaltingExitProc);
            Halt(1);
        });
        EXPECT_EQ(exitCode, 7);
        EXPECT_EQ(endLog, (std::vector<std::string> { "halting", "first" }));

        // Procedures that keep putting themselves back end all the same.
        exitCode = RunProgramBody([] { SetExitProc(ReinstallingExitProc); });
        EXPECT_EQ(exitCode, 0);
        EXPECT_GT(endLog.size(), 2u);

        ::testing::internal::CaptureStderr();
        exitCode = RunProgramBody([] { SetExitProc(ReinstallingHaltingExitProc); });
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, 3);
    }

    TEST_F(ProgramEndTest, SilentHostEndsAProgramThatWaitsForAKey)
    {
        SetHost(nullptr);
        const int exitCode = RunProgramBody([] {
            SetExitProc(FirstExitProc);
            EXPECT_FALSE(KeyPressed());
            ReadKey();
            endLog.push_back("not reached");
        });
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(endLog, std::vector<std::string> { "first" });
        EXPECT_FALSE(MouseDriverInstalled());
        const uint64_t before = CurrentHost().Now_ms();
        Delay(40);
        EXPECT_EQ(CurrentHost().Now_ms(), before + 40);
    }

    TEST(DosErrorTextTest, ExactTextsAndUnknownForTheRest)
    {
        const std::pair<int, const char*> cases[] = {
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
            { 103, "File not open" },
            { 105, "File not open for output" },
            { 151, "Unknown unit" },
            { 154, "CRC error in data" },
            { 156, "Disk seek" },
            { 158, "Sector not found" },
            { 162, "Hardware failure" },
            { kAmbiguousName, "Ambiguous file name" },
            { 0, "Unknown" },
            { 7, "Unknown" },
            { 18, "Unknown" },
            { 106, "Unknown" },
            { 155, "Unknown" },
            { 157, "Unknown" },
            { 163, "Unknown" },
            { -2, "Unknown" },
            { 65535, "Unknown" },
        };
        for (const auto& [code, text] : cases)
            EXPECT_EQ(DosErrorText(code), text) << "code " << code;
    }

} // namespace
} // namespace kivrel
