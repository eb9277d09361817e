// The script runner: parsing scripts and playing them to the program as its host.
#include "platform/script/script.h"

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/hostfs.h"
#include "platform/keys.h"
#include "platform/present/png.h"

#include <array>
#include <charconv>
#include <sstream>
#include <utility>

namespace kivrel {

namespace {

    // What separates words, as the stream that splits them sees it: a line of form feeds is
    // blank too, and no word or shot name begins or ends with one.
    constexpr const char* kBlanks = " \t\v\f\r";

    bool ParseInt(const std::string& token, long long& value)
    {
        const char* end = token.data() + token.size();
        auto [ptr, ec] = std::from_chars(token.data(), end, value);
        return ec == std::errc() && ptr == end && !token.empty();
    }

    std::vector<std::string> SplitBlanks(const std::string& line)
    {
        std::vector<std::string> tokens;
        std::istringstream stream(line);
        std::string token;
        while (stream >> token)
            tokens.push_back(token);
        return tokens;
    }

    bool ParseButtons(const std::string& name, int& buttons)
    {
        if (name == "left")
            buttons = 1;
        else if (name == "right")
            buttons = 2;
        else if (name == "both")
            buttons = 3;
        else
            return false;
        return true;
    }

    // One step's line as its parser sees it: the whole line, its words, the step's name (the
    // first word) and the step that every step it makes starts from.
    struct StepLine {
        const std::string& text;
        const std::vector<std::string>& tokens;
        const std::string& name;
        size_t arguments;
        ScriptStep step;
    };

    // Each parser adds the step's steps and answers "", or answers the error text.
    using StepParser = std::string (*)(StepLine& line, std::vector<ScriptStep>& steps);

    std::string ParseKey(StepLine& line, std::vector<ScriptStep>& steps)
    {
        if (line.arguments != 1)
            return "'key' needs exactly one key";
        if (!LookUpKeyName(line.tokens[1], line.step.key))
            return "unknown key '" + line.tokens[1] + "'";
        steps.push_back(line.step);
        return "";
    }

    // `code` a plain key by its code; `ext` an extended one.
    std::string ParseCode(StepLine& line, std::vector<ScriptStep>& steps)
    {
        const bool extended = line.name == "ext";
        const long long lowest = extended ? 0 : 1;
        long long number = 0;
        if (line.arguments != 1 || !ParseInt(line.tokens[1], number) || number < lowest
            || number > 255)
            return "'" + line.name + "' needs one number from " + std::to_string(lowest)
                + " to 255";
        line.step.key = { extended, static_cast<uint8_t>(number) };
        steps.push_back(line.step);
        return "";
    }

    std::string ParseType(StepLine& line, std::vector<ScriptStep>& steps)
    {
        // Everything after the first blank, blanks included.
        const std::string& text = line.text;
        const size_t blank = text.find_first_of(kBlanks, text.find(line.name) + line.name.size());
        if (blank == std::string::npos || blank + 1 >= text.size())
            return "'type' needs text";
        for (char ch : text.substr(blank + 1)) {
            line.step.key = PlainKey(static_cast<unsigned char>(ch));
            steps.push_back(line.step);
        }
        return "";
    }

    // `move` the mouse; `click` moves it, presses and releases.
    std::string ParseMoveOrClick(StepLine& line, std::vector<ScriptStep>& steps)
    {
        const std::vector<std::string>& tokens = line.tokens;
        long long x = 0, y = 0;
        const bool isClick = line.name == "click";
        int buttons = 1;
        if (line.arguments < 2 || line.arguments > (isClick ? 3u : 2u) || !ParseInt(tokens[1], x)
            || !ParseInt(tokens[2], y) || x < -32768 || x > 32767 || y < -32768 || y > 32767)
            return "'" + line.name + "' needs X and Y"
                + (isClick ? " and optionally a button" : "");
        if (line.arguments == 3 && !ParseButtons(tokens[3], buttons))
            return "unknown button '" + tokens[3] + "'";
        ScriptStep& step = line.step;
        step.kind = StepKind::Move;
        step.x = static_cast<int>(x);
        step.y = static_cast<int>(y);
        steps.push_back(step);
        if (isClick) {
            step.kind = StepKind::Press;
            step.buttons = buttons;
            steps.push_back(step);
            step.kind = StepKind::Release;
            step.buttons = 0;
            steps.push_back(step);
        }
        return "";
    }

    std::string ParsePress(StepLine& line, std::vector<ScriptStep>& steps)
    {
        line.step.kind = StepKind::Press;
        line.step.buttons = 1;
        if (line.arguments > 1)
            return "'press' takes at most one button";
        if (line.arguments == 1 && !ParseButtons(line.tokens[1], line.step.buttons))
            return "unknown button '" + line.tokens[1] + "'";
        steps.push_back(line.step);
        return "";
    }

    // `close` and `release`, which take nothing.
    std::string ParseBare(StepLine& line, std::vector<ScriptStep>& steps)
    {
        if (line.arguments != 0)
            return "'" + line.name + "' takes nothing";
        line.step.kind = line.name == "close" ? StepKind::Close : StepKind::Release;
        steps.push_back(line.step);
        return "";
    }

    std::string ParseWait(StepLine& line, std::vector<ScriptStep>& steps)
    {
        long long number = 0;
        if (line.arguments != 1 || !ParseInt(line.tokens[1], number) || number < 0
            || number > 24LL * 3600 * 1000)
            return "'wait' needs milliseconds from 0 to 86400000";
        line.step.kind = StepKind::Wait;
        line.step.ms = static_cast<int>(number);
        steps.push_back(line.step);
        return "";
    }

    std::string ParseWheel(StepLine& line, std::vector<ScriptStep>& steps)
    {
        long long number = 0;
        if (line.arguments != 1 || !ParseInt(line.tokens[1], number) || number < -100
            || number > 100 || number == 0)
            return "'wheel' needs a number of notches from -100 to 100, not 0";
        line.step.kind = StepKind::Wheel;
        line.step.notches = static_cast<int>(number);
        steps.push_back(line.step);
        return "";
    }

    // `shot`, `drop` and `clip`, which name a file.
    std::string ParseFileStep(StepLine& line, std::vector<ScriptStep>& steps)
    {
        if (line.arguments == 0)
            return "'" + line.name + "' needs a file name";
        // The rest of the line, so that a name may hold blanks.
        const std::string& text = line.text;
        const size_t start
            = text.find_first_not_of(kBlanks, text.find(line.name) + line.name.size());
        const size_t end = text.find_last_not_of(kBlanks);
        line.step.kind = line.name == "shot" ? StepKind::Shot
            : line.name == "drop"            ? StepKind::Drop
                                             : StepKind::Clip;
        line.step.file = text.substr(start, end + 1 - start);
        steps.push_back(line.step);
        return "";
    }

    struct StepRow {
        const char* name;
        StepParser parse;
    };

    constexpr StepRow kStepRows[] = {
        { "key", ParseKey },
        { "code", ParseCode },
        { "ext", ParseCode },
        { "type", ParseType },
        { "move", ParseMoveOrClick },
        { "click", ParseMoveOrClick },
        { "press", ParsePress },
        { "close", ParseBare },
        { "release", ParseBare },
        { "wait", ParseWait },
        { "wheel", ParseWheel },
        { "shot", ParseFileStep },
        { "drop", ParseFileStep },
        { "clip", ParseFileStep },
    };

    // Parses one line that is neither blank nor a comment; answers the error text or "".
    std::string ParseLine(const std::string& text, int lineNumber, std::vector<ScriptStep>& steps)
    {
        const std::vector<std::string> tokens = SplitBlanks(text);
        StepLine line { text, tokens, tokens[0], tokens.size() - 1, {} };
        line.step.line = lineNumber;
        for (const StepRow& row : kStepRows)
            if (line.name == row.name)
                return row.parse(line, steps);
        return "unknown step '" + line.name + "'";
    }

    // Another program's picture for the stand-in clipboard: the file's bytes, at most as many
    // as a picture the import takes could need; none when it cannot be read.
    std::vector<uint8_t> ReadClipFile(const std::string& path)
    {
        constexpr std::size_t kMaxClipBytes = std::size_t(64) << 20;
        std::vector<uint8_t> bytes;
        ReadHostFile(path, kMaxClipBytes, LongerFile::Refused, bytes);
        return bytes;
    }

} // namespace

bool LookUpKeyName(const std::string& name, ScriptKey& key)
{
    const auto named = KeyByName(name);
    if (named)
        key = *named;
    return named.has_value();
}

bool ParseScript(const std::string& text, Script& script, std::string& error)
{
    std::vector<ScriptStep> steps;
    std::istringstream stream(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(stream, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string::npos || line[first] == '#')
            continue;
        // A NUL would be a key code that starts an extended key, or would cut a shot's name.
        const std::string problem = line.find('\0') != std::string::npos
            ? std::string("a NUL byte")
            : ParseLine(line, lineNumber, steps);
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
    }
    script.steps = std::move(steps);
    error.clear();
    return true;
}

// --- The host --------------------------------------------------------------------------------

ScriptHost::ScriptHost(Script script_, std::string shotDirectory_, bool keepShots_, bool mouse_)
    : script(std::move(script_))
    , shotDirectory(std::move(shotDirectory_))
    , keepShots(keepShots_)
    , mouse(mouse_)
{
}

// Without a driver that the program has reset, nothing will ever read the mouse back: a mouse
// step then counts as seen as soon as it is delivered.
bool ScriptHost::MouseStepsAreSeen() const
{
    return !MouseDriverInstalled() || !MouseDriver().installed;
}

void ScriptHost::MarkSeen()
{
    pending = Pending::None;
    quietPolls = 0;
    quietKeyboardPolls = 0;
    keyboardPolled = false;
}

void ScriptHost::CheckPending(PollKind kind)
{
    if (pending == Pending::None)
        return;
    const bool seen = pending == Pending::Key ? KeyboardBufferEmpty() : kind == PollKind::Mouse;
    if (seen || ++unseenPolls >= kUnseenPollLimit)
        MarkSeen();
}

void ScriptHost::Poll(PollKind kind)
{
    CheckPending(kind);
    ++quietPolls;
    if (kind == PollKind::Keyboard) {
        ++quietKeyboardPolls;
        keyboardPolled = true;
    } else {
        quietKeyboardPolls = 0;
    }
    if (pending != Pending::None)
        return;
    // A loop that reads the mouse is waiting once it has polled a few times with nothing new.
    // A loop that only looks at the keyboard must have done so a few times in a row: a loop
    // that merely empties the keyboard buffer looks once and leaves, and must not catch a key.
    if (kind == PollKind::Mouse && quietPolls >= kIdlePollCount)
        DeliverNext(Moment::MousePoll);
    else if (kind == PollKind::Keyboard && quietKeyboardPolls >= kIdlePollCount)
        DeliverNext(Moment::KeyboardPoll);
}

void ScriptHost::WaitForKey()
{
    // The program blocks until a key comes: the key before has been read, and a mouse step it
    // has not read back yet it cannot see any more.
    MarkSeen();
    while (KeyboardBufferEmpty()) {
        DeliverNext(Moment::Blocked);
        if (pending == Pending::Mouse)
            MarkSeen();
    }
}

void ScriptHost::DeliverNext(Moment moment)
{
    while (true) {
        if (next >= script.steps.size()) {
            // Keys left unread hold the end back for a while, in case the program reads them.
            if (KeyboardBufferEmpty() || ++exhaustedPolls >= kUnseenPollLimit)
                Halt(0);
            return;
        }
        const ScriptStep& step = script.steps[next];
        switch (step.kind) {
        case StepKind::Wait:
            clock_ms += static_cast<uint64_t>(step.ms);
            ++next;
            continue;
        case StepKind::Shot:
            TakeShot(step);
            ++next;
            continue;
        case StepKind::Key:
        case StepKind::Close:
            // A loop that has read only the mouse since the last input may be one that waits
            // for a button to come up before the command empties the keyboard buffer: the key
            // waits for a loop that also looks at the keyboard, unless the mouse loop goes on
            // for long (it may wait for input the script does not give).
            if (moment == Moment::MousePoll && !keyboardPolled
                && quietPolls < kMouseOnlyIdlePollCount)
                return;
            if (step.kind == StepKind::Close)
                KeyboardCloseRequest();
            else if (step.key.extended)
                KeyboardPushExtended(step.key.code);
            else
                KeyboardPushPlain(step.key.code);
            ++next;
            pending = Pending::Key;
            unseenPolls = 0;
            return;
        case StepKind::Drop:
            // The dropped file waits in the window's queue until the program takes it, which
            // it may do only later (after a box): the step counts as given at once.
            FileDropArrives(step.file);
            ++next;
            MarkSeen();
            return;
        case StepKind::Clip:
            // Another program copies at once; the program sees it at its next paste.
            foreignBytes = ReadClipFile(step.file);
            foreignNewer = true;
            ++next;
            MarkSeen();
            return;
        case StepKind::Move:
        case StepKind::Press:
        case StepKind::Release:
        case StepKind::Wheel:
            ApplyMouseStep(step);
            ++next;
            if (moment == Moment::MousePoll || MouseStepsAreSeen()) {
                MarkSeen();
            } else {
                pending = Pending::Mouse;
                unseenPolls = 0;
            }
            return;
        }
    }
}

void ScriptHost::ApplyMouseStep(const ScriptStep& step)
{
    switch (step.kind) {
    case StepKind::Move:
        MouseDriverMotion(step.x, step.y);
        break;
    case StepKind::Press:
        MouseDriverButtons(step.buttons);
        break;
    case StepKind::Wheel:
        MouseDriverWheel(step.notches);
        break;
    default:
        MouseDriverButtons(0);
        break;
    }
}

void ScriptHost::TakeShot(const ScriptStep& step)
{
    const uint8_t* page = PagePixels(GetVisualPage());
    // The colours as a window would show them, in the colour-vision view in force.
    const std::array<Rgb, 16> palette = ShownPalette();
    if (keepShots) {
        ScriptShot shot;
        shot.name = step.file;
        shot.pixels.assign(page, page + kPageBytes);
        shot.palette = palette;
        shots.push_back(std::move(shot));
    }
    if (shotDirectory.empty())
        return;

    const std::string path = step.file.front() == '/' ? step.file : shotDirectory + "/" + step.file;
    std::string error;
    if (!WriteIndexedPng(path, kScreenWidth, kScreenHeight, page, palette.data(), error))
        shotErrors.push_back("line " + std::to_string(step.line) + ": " + error);
}

void ScriptHost::OfferClipboardPicture(const ClipboardPicture& picture)
{
    offered = picture;
    foreignNewer = false;
    foreignBytes.clear();
}

bool ScriptHost::NewerClipboardPicture(std::vector<uint8_t>& png)
{
    if (!foreignNewer || !HasPngSignature(foreignBytes.data(), foreignBytes.size()))
        return false;
    png = foreignBytes;
    return true;
}

void ScriptHost::Delay(int ms)
{
    if (ms > 0)
        clock_ms += static_cast<uint64_t>(ms);
}

void ScriptHost::Sound(int hz) { speaker.push_back({ SpeakerEvent::Kind::Sound, hz, clock_ms }); }

void ScriptHost::NoSound() { speaker.push_back({ SpeakerEvent::Kind::NoSound, 0, clock_ms }); }

void ScriptHost::Click() { speaker.push_back({ SpeakerEvent::Kind::Click, 0, clock_ms }); }

} // namespace kivrel
