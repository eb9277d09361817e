// Feeds arbitrary bytes to the reader of the user's keys file. Whatever the text, each line
// gives at most one key or one problem, no key the editor binds itself is taken, no key is
// taken twice, and every problem names its line.
#include "shell/commands.h"
#include "shell/user_keys.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const UserKeys keys = ParseUserKeys(text);
    int lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    if (!text.empty() && text.back() != '\n')
        ++lines;
    Check(keys.keys.size() + keys.problems.size() <= static_cast<size_t>(lines));

    std::set<std::pair<bool, uint8_t>> taken;
    int lastLine = 0;
    for (const UserKey& key : keys.keys) {
        Check(key.line > lastLine && key.line <= lines);
        lastLine = key.line;
        Check(taken.insert({ key.key.extended, key.key.code }).second);
        Check(
            !(key.key.extended ? ExtendedKeyCommand(key.key.code) : PlainKeyCommand(key.key.code)));
        Check(!KeyNameOf(key.key).empty());
        Check(key.command != CommandId::ChooseColour && key.command != CommandId::MoveCursor);
    }
    for (const std::string& problem : keys.problems) {
        Check(problem.rfind("line ", 0) == 0);
        for (const char c : problem)
            Check(c >= ' ' && c < 127);
    }
    return 0;
}
