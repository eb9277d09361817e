#include "tiltool/usage.h"

#include "tiltool/command_table.h"

#include <map>

namespace kivrel {

namespace {

    // Where the overview's descriptions start.
    constexpr size_t kOverviewColumn = 39;

    const char kOverviewTop[] = R"(Usage: kivrel-til COMMAND [ARGUMENTS] [OPTIONS]
Tile sets (.TIL) on the command line.

)";

    const char kOverviewBottom[] = R"(
Every change to a set is one update under the lock the editor uses, through a copy
beside the set that replaces it when complete: a failure leaves every file as it
was. No output may be one of the command's inputs.
Exit status: 0 on success, 1 when the work failed (check and diff: something was
found), 2 for a wrong command line (check and diff: also a file that cannot be
read). See kivrel-til(1).
)";

    // Said after each command's own help, except by those telling their own exit status.
    const char kCommon[] = R"(
Every change to a set is one update under the lock the editor uses, through a copy
beside the set that replaces it when complete: a failure leaves every file as it
was. What the set held is kept as a version first (see kivrel-til versions); when
no version can be kept, the set is not changed unless --no-version is given. On
a full disk the set's own oldest versions make room for the new one. No output
may be one of the command's inputs. Inputs must be regular files.
Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line.
)";

    // A row of two columns: `left` indented by two, then `text` from `column` on, each of
    // its further lines indented to that column. A left side too long for the column runs
    // past it, three spaces from the text.
    std::string Row(const std::string& left, const std::string& text, size_t column)
    {
        std::string row = "  " + left;
        row += row.size() < column ? std::string(column - row.size(), ' ') : "   ";
        for (const char c : text) {
            row += c;
            if (c == '\n')
                row += std::string(column, ' ');
        }
        return row + '\n';
    }

    std::string OptionRows(const TilCommand& command)
    {
        std::string rows;
        for (const TilOption& option : command.options) {
            if (option.help == nullptr)
                continue;
            std::string left = option.shown ? option.shown : option.name;
            if (option.value && !option.shown)
                left += std::string(" ") + option.value;
            rows += Row(left, option.help, size_t(command.column));
        }
        return rows;
    }

    std::string CommandHelp(const TilCommand& command)
    {
        std::string text = std::string("Usage: ") + command.usage + "\n\n" + command.about;
        if (const std::string rows = OptionRows(command); !rows.empty())
            text += "\n" + rows;
        if (command.more)
            text += std::string("\n") + command.more;
        if (!command.ownExitStatus)
            text += kCommon;
        return text;
    }

    std::string Overview()
    {
        std::string text = kOverviewTop;
        for (const TilCommand& command : TilCommands()) {
            for (const TilSummary& summary : command.summary)
                text += Row(std::string(command.name) + " " + summary.arguments, summary.text,
                    kOverviewColumn);
        }
        text += Row("-h, --help", "this text; COMMAND --help for one command", kOverviewColumn);
        text += Row("-V, --version", "the version", kOverviewColumn);
        return text + kOverviewBottom;
    }

} // namespace

const char* TilOverview()
{
    static const std::string text = Overview();
    return text.c_str();
}

const char* TilCommandHelp(const std::string& command)
{
    static std::map<std::string, std::string> texts;
    const TilCommand* found = FindTilCommand(command);
    if (found == nullptr)
        return nullptr;
    auto text = texts.find(command);
    if (text == texts.end())
        text = texts.emplace(command, CommandHelp(*found)).first;
    return text->second.c_str();
}

std::string TilUsageLine(const std::string& command)
{
    const TilCommand* found = FindTilCommand(command);
    if (found == nullptr)
        return "";
    const std::string usage = found->usage;
    return usage.substr(0, usage.find('\n'));
}

} // namespace kivrel
