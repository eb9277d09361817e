// The script runner: a Host with no window that plays a user's input from a script.
//
// A script is one step a line; "#" lines and blank lines are ignored:
//   key K            one key: a printable character or a name (Enter, F1, Alt-S, Ctrl-Left, ...)
//   code N / ext N   the plain key N / the extended key 0, N
//   type TEXT        every character after the first blank, as plain keys
//   move X Y         the mouse moves (clamped to the driver's range)
//   press [B]        a button goes down: left (default), right or both
//   release          all buttons go up
//   click X Y [B]    move, press, release
//   wait MS          the virtual clock advances
//   shot FILE        the visible page is kept (and written as a PNG of colour indices)
//   close            the window's close button
//   wheel N          the mouse wheel turns N notches: positive towards the user (down),
//                    negative away (up)
//   drop FILE        a file is dropped on the window (the rest of the line is its host path)
//   clip FILE        another program puts the file's bytes on the clipboard as a PNG picture
//                    (the rest of the line is its host path; a file that cannot be read puts
//                    something there that is no picture)
//
// Steps reach the program the way a slow user would give them: the next one comes only once the
// program has seen the one before and is waiting for input again, that is, when it blocks on a
// key or has polled several times in a row with nothing new. Time is virtual: Delay and wait
// advance a clock, nothing ever sleeps. When the script is used up and the program waits for
// input again, the program ends through Halt(0).
#pragma once

#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keys.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

enum class StepKind { Key, Move, Press, Release, Wait, Shot, Close, Wheel, Drop, Clip };

using ScriptKey = KeyCode;

struct ScriptStep {
    StepKind kind = StepKind::Key;
    int line = 0; // where the step stands in the script, from 1
    ScriptKey key; // Key
    int x = 0, y = 0; // Move
    int buttons = 0; // Press: bit 0 left, bit 1 right
    int ms = 0; // Wait
    int notches = 0; // Wheel
    std::string file; // Shot, Drop, Clip
};

struct Script {
    std::vector<ScriptStep> steps;
};

// Answers false with "line N: ..." in `error` for the first line that is not a valid step.
// `click` and `type` become several steps.
bool ParseScript(const std::string& text, Script& script, std::string& error);

// The key a name of the `key` step stands for (a single printable character is itself).
bool LookUpKeyName(const std::string& name, ScriptKey& key);

struct ScriptShot {
    std::string name; // the file name as the script gives it
    std::vector<uint8_t> pixels; // kScreenWidth * kScreenHeight colour indices, rows top first
    std::array<Rgb, 16> palette {}; // the colours shown for them, the colour-vision view's
};

// What the program did with the speaker, for tests.
struct SpeakerEvent {
    enum class Kind { Sound, NoSound, Click };
    Kind kind = Kind::Click;
    int hertz = 0; // Sound only
    uint64_t at_ms = 0; // virtual time
};

// A program counts as waiting for input after this many polls in a row with nothing new.
constexpr int kIdlePollCount = 3;
// A key is not given to a loop that reads only the mouse, unless it goes on this long.
constexpr int kMouseOnlyIdlePollCount = 50;
// A delivered key that is never read, or a mouse step that is never read back, holds the script
// back for at most this many polls; then the script goes on regardless.
constexpr int kUnseenPollLimit = 100000;

class ScriptHost final : public Host {
public:
    // Relative shot files are written under `shotDirectory`; with an empty `shotDirectory`
    // nothing is written. `keepShots` keeps each shot's page in memory (for tests in the same
    // process). `mouse` says whether a mouse is present.
    ScriptHost(Script script, std::string shotDirectory, bool keepShots, bool mouse);

    bool OpenDisplay() override { return true; }
    void CloseDisplay() override { }
    void Poll(PollKind kind) override;
    void WaitForKey() override;
    void Delay(int ms) override;
    uint64_t Now_ms() override { return clock_ms; }
    void Sound(int hz) override;
    void NoSound() override;
    void Click() override;
    bool MouseAvailable() override { return mouse; }
    // The driver's own state is the virtual mouse: moving or confining it needs nothing more.
    void WarpPointer(int, int) override { }
    void ConfinePointer(int, int, int, int) override { }
    // A stand-in for the desktop's clipboard: the program's offer is kept as it was given, and
    // a `clip` step plays another program copying a picture after it.
    void OfferClipboardPicture(const ClipboardPicture& picture) override;
    bool NewerClipboardPicture(std::vector<uint8_t>& png) override;

    const std::vector<ScriptShot>& Shots() const { return shots; }
    // One line for each shot that could not be written.
    const std::vector<std::string>& ShotErrors() const { return shotErrors; }
    const std::vector<SpeakerEvent>& Speaker() const { return speaker; }
    // How many steps have been delivered so far.
    size_t StepsDelivered() const { return next; }
    // The program's latest offer to the clipboard; width 0 when it made none.
    const ClipboardPicture& OfferedPicture() const { return offered; }

private:
    enum class Pending { None, Key, Mouse };
    // Where the program is when a step may be delivered: in a mouse read (which follows at
    // once), in a look at the keyboard, or blocked until a key comes.
    enum class Moment { MousePoll, KeyboardPoll, Blocked };

    void CheckPending(PollKind kind);
    void MarkSeen();
    // Delivers steps up to and including the next input step. Ends the program when the script
    // is used up.
    void DeliverNext(Moment moment);
    void ApplyMouseStep(const ScriptStep& step);
    void TakeShot(const ScriptStep& step);
    bool MouseStepsAreSeen() const;

    Script script;
    std::string shotDirectory;
    bool keepShots;
    bool mouse;
    size_t next = 0;
    uint64_t clock_ms = 0;
    Pending pending = Pending::None;
    int unseenPolls = 0;
    int quietPolls = 0; // polls of either kind since something new
    int quietKeyboardPolls = 0; // keyboard polls in a row since something new
    bool keyboardPolled = false; // the keyboard was looked at since something new
    int exhaustedPolls = 0; // polls after the script ended with keys left unread
    std::vector<ScriptShot> shots;
    std::vector<std::string> shotErrors;
    std::vector<SpeakerEvent> speaker;
    ClipboardPicture offered;
    // What another program copied after the program's last offer; none while ours is newest.
    bool foreignNewer = false;
    std::vector<uint8_t> foreignBytes;
};

} // namespace kivrel
