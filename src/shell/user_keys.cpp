#include "shell/user_keys.h"

#include "editor/canvas.h"
#include "platform/colours.h"
#include "platform/hostfs.h"
#include "ui/box.h"
#include "ui/pointer.h"

#include <algorithm>
#include <cctype>

namespace kivrel {

namespace {

    UserKeys& InForce()
    {
        static UserKeys keys;
        return keys;
    }

    // The file is a few lines typed by hand; more than this is not a keys file.
    constexpr size_t kMaxKeysFileBytes = 64 * 1024;
    constexpr size_t kMaxShownLength = 60;

    // Commands whose procedure reads which key or place ran them: another key cannot stand in.
    constexpr CommandId kTiedCommands[] = { CommandId::ChooseColour, CommandId::PickPaletteColour,
        CommandId::SelectTool, CommandId::CanvasPress, CommandId::MoveCursor,
        CommandId::RestoreUndoCopy, CommandId::LoadTileFromGrid };

    std::string_view Trim(std::string_view text)
    {
        const size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos)
            return {};
        const size_t last = text.find_last_not_of(" \t\r");
        return text.substr(first, last - first + 1);
    }

    bool SameName(std::string_view a, std::string_view b)
    {
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x))
                       == std::tolower(static_cast<unsigned char>(y));
               });
    }

    std::optional<CommandId> CommandNamed(std::string_view name)
    {
        for (const Command& command : Commands())
            if (SameName(name, command.name))
                return command.id;
        return std::nullopt;
    }

    bool BuiltIn(KeyCode key)
    {
        return key.extended ? ExtendedKeyCommand(key.code).has_value()
                            : PlainKeyCommand(key.code).has_value();
    }

    // What the editor shows of a text read from the file: printable and not too long.
    std::string Shown(std::string_view text)
    {
        std::string shown;
        for (const char c : text.substr(0, kMaxShownLength))
            shown += c >= ' ' && c < 127 ? c : '?';
        return text.size() > kMaxShownLength ? shown + "..." : shown;
    }

    // One line: nothing, a key, or why it cannot be one.
    std::string ParseLine(std::string_view line, int number, const std::vector<UserKey>& earlier,
        std::optional<UserKey>& key)
    {
        line = Trim(line);
        if (line.empty() || line.front() == '#')
            return "";
        // The key may be "=" itself: the separator is the first "=" after the key's first
        // character.
        const size_t equals = line.find('=', 1);
        if (equals == std::string_view::npos)
            return "no \"=\" between a key and a command";
        const std::string_view keyName = Trim(line.substr(0, equals));
        const std::string_view commandName = Trim(line.substr(equals + 1));
        std::optional<KeyCode> code = KeyByName(keyName);
        if (!code)
            return "unknown key \"" + Shown(keyName) + "\"";
        if (!code->extended && code->code >= 'a' && code->code <= 'z')
            code->code = static_cast<uint8_t>(code->code - 'a' + 'A');
        const std::optional<CommandId> command = CommandNamed(commandName);
        if (!command)
            return "unknown command \"" + Shown(commandName) + "\"";
        if (std::find(std::begin(kTiedCommands), std::end(kTiedCommands), *command)
            != std::end(kTiedCommands))
            return '"' + std::string(CommandName(*command)) + "\" keeps its own keys";
        const std::string name = KeyNameOf(*code);
        if (BuiltIn(*code))
            return name + " is taken by \""
                + std::string(CommandName(code->extended ? *ExtendedKeyCommand(code->code)
                                                         : *PlainKeyCommand(code->code)))
                + "\"";
        for (const UserKey& other : earlier)
            if (other.key == *code)
                return name + " is taken by line " + std::to_string(other.line);
        key = UserKey { *code, *command, number };
        return "";
    }

} // namespace

UserKeys ParseUserKeys(std::string_view text)
{
    UserKeys keys;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++number;
        std::optional<UserKey> key;
        const std::string problem
            = ParseLine(text.substr(start, end - start), number, keys.keys, key);
        if (!problem.empty())
            keys.problems.push_back("line " + std::to_string(number) + ": " + problem);
        else if (key)
            keys.keys.push_back(*key);
        start = end + 1;
    }
    return keys;
}

std::string UserKeysPath()
{
    const std::string folder = HostConfigDirectory();
    return folder.empty() ? "" : folder + "/keys";
}

UserKeys ReadUserKeys(const std::string& path)
{
    if (path.empty())
        return {};
    std::string text, error;
    switch (ReadConfigFile(path, kMaxKeysFileBytes, text, error)) {
    case ConfigRead::Missing:
        return {};
    case ConfigRead::Refused:
        return { {}, { "cannot be read: " + error } };
    case ConfigRead::Read:
        break;
    }
    return ParseUserKeys(text);
}

void SetUserKeys(UserKeys keys) { InForce() = std::move(keys); }

const UserKeys& CurrentUserKeys() { return InForce(); }

std::optional<CommandId> UserKeyCommand(KeyCode key)
{
    for (const UserKey& own : InForce().keys)
        if (own.key == key)
            return own.command;
    return std::nullopt;
}

void ReportUserKeyProblems()
{
    const std::vector<std::string>& problems = InForce().problems;
    if (problems.empty())
        return;
    // As many problems as the box holds; the rest are counted.
    constexpr size_t kShown = 4;
    constexpr int kLeft = 90, kTop = 110, kLineHeight = 12;
    const size_t shown = std::min(problems.size(), kShown);
    const int bottom = kTop + 28 + kLineHeight * static_cast<int>(shown + 1) + 20;
    Box box;
    box.x1 = kLeft;
    box.y1 = kTop;
    box.x2 = kLeft + 470;
    box.y2 = bottom;
    box.inBoxSlot = true;
    box.waits = Box::Waits::AnyInputAfterRelease;
    box.texts.push_back({ kLeft + 10, kTop + 18, Red, "Keys file: these lines are skipped" });
    for (size_t i = 0; i < shown; ++i)
        box.texts.push_back({ kLeft + 10, kTop + 18 + kLineHeight * static_cast<int>(i + 1), Blue,
            problems[i].substr(0, 56) });
    if (problems.size() > shown)
        box.texts.push_back({ kLeft + 10, kTop + 18 + kLineHeight * static_cast<int>(shown + 1),
            Blue, "and " + std::to_string(problems.size() - shown) + " more" });
    box.buttons.push_back(OkButtonAt((box.x1 + box.x2) / 2, bottom - 18, 1));
    box.pointerX = (box.x1 + box.x2) / 2;
    box.pointerY = bottom - 12;
    const PointerHidden hidden(PointerShowForRegion);
    RunBox(box);
}

} // namespace kivrel
