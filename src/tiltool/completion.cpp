#include "tiltool/completion.h"

#include "tiltool/command_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kivrel {

namespace {

    bool SameCompletion(const TilCompletion& a, const TilCompletion& b)
    {
        return a.kind == b.kind && std::strcmp(a.list, b.list) == 0;
    }

    // Each option taking a value, by name in the order of first use, with what its value
    // completes to; "" or why two commands disagree on an option: the word after an option is
    // completed alike whatever the command.
    std::string ValueOptions(std::vector<const TilOption*>& options)
    {
        std::vector<const TilOption*> seen; // every option's first row
        for (const TilCommand& command : TilCommands()) {
            for (const TilOption& option : command.options) {
                const auto known
                    = std::find_if(seen.begin(), seen.end(), [&](const TilOption* other) {
                          return std::strcmp(other->name, option.name) == 0;
                      });
                if (known == seen.end()) {
                    seen.push_back(&option);
                    if (option.value)
                        options.push_back(&option);
                } else if (((*known)->value == nullptr) != (option.value == nullptr)
                    || !SameCompletion((*known)->completes, option.completes)) {
                    return std::string(option.name) + " of " + command.name
                        + " is completed unlike the same option of another command";
                }
            }
        }
        return "";
    }

    // What an arm does with the word after the option.
    std::string ValueAction(const TilCompletion& completes)
    {
        switch (completes.kind) {
        case TilCompletion::Kind::Words:
            return std::string("            COMPREPLY=($(compgen -W \"") + completes.list
                + "\" -- \"$cur\"))\n";
        case TilCompletion::Kind::Files:
            return std::string("            _kivrel_til_files ") + completes.list + "\n";
        case TilCompletion::Kind::Nothing:
            break;
        }
        return "";
    }

    // One arm for each way of completing a value, naming all the options completed that way.
    std::string OptionValueArms(const std::vector<const TilOption*>& options)
    {
        std::vector<bool> done(options.size(), false);
        std::string arms;
        for (size_t i = 0; i < options.size(); ++i) {
            if (done[i])
                continue;
            std::string pattern;
            for (size_t j = i; j < options.size(); ++j) {
                if (!done[j] && SameCompletion(options[i]->completes, options[j]->completes)) {
                    if (!pattern.empty())
                        pattern += " | ";
                    pattern += options[j]->name;
                    done[j] = true;
                }
            }
            if (!arms.empty())
                arms += '\n';
            arms += "        " + pattern + ")\n" + ValueAction(options[i]->completes)
                + "            return ;;";
        }
        return arms;
    }

    std::string CommandArms()
    {
        std::string arms;
        for (const TilCommand& command : TilCommands()) {
            std::string words;
            for (const TilOption& option : command.options) {
                if (FindTilOption(command, option.name) == &option)
                    words += std::string(" ") + option.name;
            }
            if (!arms.empty())
                arms += '\n';
            arms += std::string("        ") + command.name + ")";
            if (!words.empty())
                arms += "\n            options+=\"" + words + "\"";
            if (std::strcmp(command.files, "til") != 0)
                arms += std::string("\n            files=\"") + command.files + "\"";
            arms += " ;;";
        }
        return arms;
    }

    bool Fill(std::string& script, const std::string& mark, const std::string& text)
    {
        const size_t at = script.find(mark);
        if (at == std::string::npos)
            return false;
        script.replace(at, mark.size(), text);
        return true;
    }

} // namespace

std::string TilBashCompletion(const std::string& script, std::string& problem)
{
    std::vector<const TilOption*> options;
    problem = ValueOptions(options);
    if (!problem.empty())
        return "";
    std::string names;
    for (const TilCommand& command : TilCommands()) {
        if (!names.empty())
            names += ' ';
        names += command.name;
    }
    std::string filled = script;
    for (const auto& [mark, text] : { std::pair { "@COMMANDS@", names },
             std::pair { "@OPTION_VALUES@", OptionValueArms(options) },
             std::pair { "@COMMAND_WORDS@", CommandArms() } }) {
        if (!Fill(filled, mark, text)) {
            problem = std::string("the script has no mark ") + mark;
            return "";
        }
    }
    return filled;
}

} // namespace kivrel
