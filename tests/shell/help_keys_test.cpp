// The help file's key pages against the command table: every key and click the main screen
// binds is on them with its command's name, and they name no key the table does not bind.
#include "shell/commands.h"

#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kivrel::testing {
namespace {

    struct KeyEntry {
        std::string line;
        std::vector<std::string> keys;
        std::string rest; // after the keys: the command's name and more
    };

    // The entries of the pages whose title begins with "Keys": lines "KEY, KEY: Name ...".
    std::vector<KeyEntry> KeyEntries()
    {
        std::vector<KeyEntry> entries;
        TextFile file;
        EXPECT_EQ(
            file.Reset(KIVREL_SOURCE_DIR "/data/kivrel.hlp", TextLineEnds::DosOrUnix), kDosOk);
        int pages = 0;
        EXPECT_EQ(file.ReadInt(pages), kDosOk);
        EXPECT_EQ(file.NextLine(), kDosOk);
        for (int page = 0; page < pages; ++page) {
            int lines = 0;
            EXPECT_EQ(file.ReadInt(lines), kDosOk);
            EXPECT_EQ(file.NextLine(), kDosOk);
            bool keyPage = false;
            for (int i = 0; i < lines; ++i) {
                std::string line;
                EXPECT_EQ(file.ReadLine(line), kDosOk);
                if (i == 0)
                    keyPage = line.starts_with("!") && line.substr(2).starts_with("Keys");
                const size_t colon = line.find(": ");
                if (i == 0 || !keyPage || colon == std::string::npos)
                    continue;
                KeyEntry entry { line, {}, line.substr(colon + 2) };
                const std::string keys = line.substr(0, colon);
                for (size_t start = 0; start <= keys.size();) {
                    size_t end = keys.find(", ", start);
                    if (end == std::string::npos)
                        end = keys.size();
                    entry.keys.push_back(keys.substr(start, end - start));
                    start = end + 2;
                }
                entries.push_back(entry);
            }
        }
        return entries;
    }

    // The command whose name the text starts with, as a whole word; the longest such name.
    const Command* NamedCommand(const std::string& text)
    {
        const Command* found = nullptr;
        for (const Command& command : Commands()) {
            const std::string name = command.name;
            if (!text.starts_with(name))
                continue;
            const bool whole = text.size() == name.size()
                || !std::isalnum(static_cast<unsigned char>(text[name.size()]));
            if (whole && (found == nullptr || name.size() > std::string(found->name).size()))
                found = &command;
        }
        return found;
    }

    TEST(HelpFileKeys, KeyPagesMatchTheBindings)
    {
        const std::vector<KeyEntry> entries = KeyEntries();
        ASSERT_FALSE(entries.empty());
        std::set<std::pair<std::string, CommandId>> inHelp;
        for (const KeyEntry& entry : entries) {
            const Command* command = NamedCommand(entry.rest);
            ASSERT_NE(command, nullptr)
                << "kivrel.hlp: no command named in \"" << entry.line << "\"";
            for (const std::string& key : entry.keys) {
                inHelp.insert({ key, command->id });
                bool bound = false;
                for (const Binding& binding : Bindings())
                    bound = bound || (binding.place == key && binding.command == command->id);
                EXPECT_TRUE(bound) << "kivrel.hlp: " << key << " does not run " << command->name;
            }
        }
        for (const Binding& binding : Bindings()) {
            EXPECT_TRUE(inHelp.contains({ binding.place, binding.command }))
                << "kivrel.hlp: no key page tells " << binding.place << " ("
                << CommandName(binding.command) << ")";
        }
    }

} // namespace
} // namespace kivrel::testing
