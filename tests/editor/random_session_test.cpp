// A long session of random keys, clicks and drags with every tool, transform and undo slot. After
// every command the canvas must show the tile, and nothing may have been drawn outside the
// places the editor's commands draw into.
#include "editor/canvas.h"
#include "editor/cursor.h"
#include "editor/screen_layout.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/script/script.h"
#include "shell/startup.h"
#include "ui/pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kivrel::testing {
namespace {

    // --- The session ---------------------------------------------------------------------------

    // A script of primitive steps, and the steps that begin a command: before each of them the
    // editor is back in its main loop with the command before finished.
    struct Session {
        std::string script;
        std::set<size_t> commandStarts;
        size_t steps = 0;

        void Begin() { commandStarts.insert(steps); }
        void Step(const std::string& step)
        {
            script += step + "\n";
            ++steps;
        }
        void Move(int x, int y) { Step("move " + std::to_string(x) + " " + std::to_string(y)); }
        void Click(int x, int y, const std::string& button = "left")
        {
            Move(x, y);
            Step("press " + button);
            Step("release");
        }
        void Key(const std::string& name) { Step("key " + name); }

        // Steps first..last - 1, one a line.
        std::string Steps(size_t first, size_t last) const
        {
            size_t at = 0;
            for (size_t line = 0; line < first; ++line)
                at = script.find('\n', at) + 1;
            size_t end = at;
            for (size_t line = first; line < last; ++line)
                end = script.find('\n', end) + 1;
            return script.substr(at, end - at);
        }
    };

    class Generator {
    public:
        explicit Generator(uint32_t seed)
            : random(seed)
        {
        }

        Session Make(int commands)
        {
            session.Step("key Enter"); // the title screen
            for (int i = 0; i < commands; ++i) {
                session.Begin();
                Command();
            }
            session.Begin(); // the state after the last command is checked too
            session.Key("0");
            return session;
        }

    private:
        int Below(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }
        int Between(int low, int high) { return low + Below(high - low + 1); }
        int CanvasX() { return Between(51, 251); }
        int CanvasY() { return Between(22, 221); }
        int AnyX() { return Below(640); }
        int AnyY() { return Below(350); }

        void Command()
        {
            const int kind = Below(100);
            if (kind < 12)
                session.Key(std::string(1, "0123456789ABCDEF"[Below(16)]));
            else if (kind < 24)
                session.Key(kCursorKeys[Below(static_cast<int>(std::size(kCursorKeys)))]);
            else if (kind < 30)
                session.Key("Space");
            else if (kind < 40)
                session.Key(kTransformKeys[Below(static_cast<int>(std::size(kTransformKeys)))]);
            else if (kind < 44)
                session.Key(Below(2) == 0 ? "U" : "u");
            else if (kind < 48)
                session.Key(Below(2) == 0 ? "Z" : "z");
            else if (kind < 51)
                session.Key(kToggleKeys[Below(static_cast<int>(std::size(kToggleKeys)))]);
            else if (kind < 60)
                SelectTool();
            else if (kind < 85)
                CanvasPress();
            else if (kind < 91)
                session.Click(Between(2, 41), kUndoSlotTops[Below(3)] + Below(40));
            else if (kind < 94)
                session.Click(Between(294, 334), Between(25, 248));
            else if (kind < 96)
                session.Click(AnyX(), AnyY(), "right");
            else if (kind < 98) {
                session.Move(CanvasX(), CanvasY());
                session.Step("press both");
                session.Step("release");
            } else {
                session.Key("X");
                session.Key(Below(2) == 0 ? "y" : "n");
            }
        }

        void SelectTool()
        {
            tool = 1 + Below(9);
            session.Click(25 * tool - 15 + Below(24), Between(250, 274));
        }

        // A press on the canvas and what the selected tool needs to finish.
        void CanvasPress()
        {
            session.Move(CanvasX(), CanvasY());
            session.Step("press left");
            // Moves may go anywhere: the tools hold the mouse to the canvas.
            for (int moves = Below(4); moves > 0; --moves) {
                if (Below(3) == 0)
                    session.Move(AnyX(), AnyY());
                else
                    session.Move(CanvasX(), CanvasY());
            }
            session.Step("release");
            if (tool == 7) {
                for (int pick = 0; pick < 2; ++pick)
                    session.Click(AnyX(), AnyY(), Below(6) == 0 ? "right" : "left");
            } else if (tool == 9) {
                // A word, or the key that closes the box saying the cursor is too far out; the
                // keys left over beep in the main loop. Esc also ends a too-wide report.
                session.Key("A");
                session.Key("B");
                session.Key("Enter");
                session.Key("Esc");
            }
        }

        static constexpr const char* kCursorKeys[]
            = { "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Center", "Ctrl-Left",
                  "Ctrl-Right", "Ctrl-Home", "Ctrl-End", "Ctrl-PgUp", "Ctrl-PgDn" };
        static constexpr const char* kTransformKeys[] = { "<", ">", "@", "-", "+", "^", "|" };
        static constexpr const char* kToggleKeys[] = { "#", "M", "Alt-M" };
        static constexpr int kUndoSlotTops[] = { 71, 121, 171 };

        std::mt19937 random;
        Session session;
        int tool = 1;
    };

    // --- The checks ----------------------------------------------------------------------------

    struct Area {
        int x1, y1, x2, y2;
        bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    };

    // Where commands may draw on the main screen. The fill's stack warning ends right of the
    // canvas frame and stays there until that place is drawn again.
    constexpr Area kDrawingAreas[] = {
        { 2, 21, 41, 60 }, // tile
        { 2, 71, 41, 210 }, // undo slots
        { 51, 21, 251, 221 }, // canvas
        { 275, 256, 331, 264 }, // colour display
        { 0, 241, 245, 284 }, // tool panel
        { 283, 270, 340, 278 }, // readout values
        { 252, 23, 261, 30 }, // "STACK OVERFLOW" beyond the canvas
    };

    class Checker {
    public:
        // Answers a description of the first fault, or "".
        std::string Check()
        {
            const uint8_t* page = PagePixels(0);
            // What the pointer covers is not looked at; it is seen once the pointer moves on.
            const Area under { pointer.pointerX, pointer.pointerY, pointer.pointerX + 15,
                pointer.pointerY + 15 };
            auto covered = [&](int x, int y) { return pointer.pointerDrawn && under.Holds(x, y); };
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 40; ++x) {
                    if (covered(kTileAreaX + x, kTileAreaY + y))
                        continue;
                    const uint8_t tile = page[(kTileAreaY + y) * kScreenWidth + kTileAreaX + x];
                    for (int dy = 0; dy < 4; ++dy) {
                        for (int dx = 0; dx < 4; ++dx) {
                            const int cx = 52 + 5 * x + dx, cy = 22 + 5 * y + dy;
                            if (!covered(cx, cy) && page[cy * kScreenWidth + cx] != tile)
                                return "canvas cell " + std::to_string(x) + "," + std::to_string(y)
                                    + " differs from its tile pixel";
                        }
                    }
                }
            }
            if (reference.empty()) {
                reference.assign(page, page + kPageBytes);
                for (int y = under.y1; y <= under.y2 && pointer.pointerDrawn; ++y)
                    for (int x = under.x1; x <= under.x2; ++x)
                        unknown.insert(Index(x, y));
            }
            for (const Span& span : Spans()) {
                const size_t from = Index(span.x1, span.y);
                const auto length = static_cast<size_t>(span.x2 - span.x1) + 1;
                if (std::memcmp(page + from, reference.data() + from, length) == 0)
                    continue;
                for (int x = span.x1; x <= span.x2; ++x) {
                    const size_t i = Index(x, span.y);
                    if (page[i] == reference[i] || covered(x, span.y))
                        continue;
                    // What the pointer hid at the first look is learnt when first seen.
                    if (unknown.erase(i) > 0) {
                        reference[i] = page[i];
                        continue;
                    }
                    return "screen pixel " + std::to_string(x) + "," + std::to_string(span.y)
                        + " changed outside the drawing areas";
                }
            }
            return "";
        }

    private:
        static size_t Index(int x, int y)
        {
            return static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x);
        }

        // Runs of a row outside every drawing area.
        struct Span {
            int y, x1, x2;
        };
        static const std::vector<Span>& Spans()
        {
            static const std::vector<Span> spans = [] {
                std::vector<Span> all;
                for (int y = 0; y < kScreenHeight; ++y) {
                    int start = -1;
                    for (int x = 0; x <= kScreenWidth; ++x) {
                        const bool outside = x < kScreenWidth && !Drawable(x, y);
                        if (outside && start < 0)
                            start = x;
                        if (!outside && start >= 0) {
                            all.push_back({ y, start, x - 1 });
                            start = -1;
                        }
                    }
                }
                return all;
            }();
            return spans;
        }

        static bool Drawable(int x, int y)
        {
            for (const Area& area : kDrawingAreas)
                if (area.Holds(x, y))
                    return true;
            return false;
        }

        std::vector<uint8_t> reference;
        std::set<size_t> unknown;
    };

    // The script runner, checking the screen whenever it gives the editor the first step of a
    // command: the command before has ended and the step has not been seen yet.
    class CheckingHost final : public Host {
    public:
        CheckingHost(ScriptHost& scriptHost, const Session& played)
            : inner(scriptHost)
            , session(played)
        {
        }

        bool OpenDisplay() override { return inner.OpenDisplay(); }
        void CloseDisplay() override { inner.CloseDisplay(); }
        void Poll(PollKind kind) override
        {
            const size_t before = inner.StepsDelivered();
            inner.Poll(kind);
            CheckFrom(before);
        }
        void WaitForKey() override
        {
            const size_t before = inner.StepsDelivered();
            inner.WaitForKey();
            CheckFrom(before);
        }
        void Delay(int ms) override { inner.Delay(ms); }
        uint64_t Now_ms() override { return inner.Now_ms(); }
        void Sound(int hz) override { inner.Sound(hz); }
        void NoSound() override { inner.NoSound(); }
        void Click() override { inner.Click(); }
        bool MouseAvailable() override { return inner.MouseAvailable(); }
        void WarpPointer(int x, int y) override { inner.WarpPointer(x, y); }
        void ConfinePointer(int xMin, int xMax, int yMin, int yMax) override
        {
            inner.ConfinePointer(xMin, xMax, yMin, yMax);
        }

        int checks = 0;
        std::string fault;

    private:
        void CheckFrom(size_t before)
        {
            const size_t after = inner.StepsDelivered();
            if (!fault.empty() || after == before)
                return;
            const auto start = session.commandStarts.lower_bound(before);
            if (start == session.commandStarts.end() || *start >= after)
                return;
            ++checks;
            const std::string problem = checker.Check();
            if (!problem.empty()) {
                // The command that just ended is the one at fault.
                const size_t ended = start == session.commandStarts.begin() ? 0 : *std::prev(start);
                fault = problem + " after script lines " + std::to_string(ended + 1) + ".."
                    + std::to_string(*start) + ":\n" + session.Steps(ended, *start);
            }
        }

        ScriptHost& inner;
        const Session& session;
        Checker checker;
    };

    TEST(RandomSession, CanvasShowsTheTileAndNothingIsDrawnElsewhere)
    {
        constexpr int kCommands = 4000;
        const Session session = Generator(20240611).Make(kCommands);
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript(session.script, script, error)) << error;
        ASSERT_EQ(script.steps.size(), session.steps);

        ResetDeviceState();
        ResetGraphicsState();
        ResetDosState();
        SetCommandLine({});
        SetMouseDriverDisabled(false);
        ScriptHost inner(script, "", false, true);
        CheckingHost host(inner, session);
        SetHost(&host);
        const int exitCode = RunProgramBody(KivrelMain);
        SetHost(nullptr);

        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(host.fault, "");
        EXPECT_EQ(inner.StepsDelivered(), session.steps) << "the whole session was played";
        EXPECT_EQ(host.checks, kCommands + 1);
    }

} // namespace
} // namespace kivrel::testing
