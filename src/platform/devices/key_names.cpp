#include "platform/keys.h"

#include <cctype>

namespace kivrel {

namespace {

    bool EqualNoCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i]))
                != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    constexpr std::string_view kCtrlPrefix = "Ctrl-";

} // namespace

std::optional<KeyCode> KeyByName(std::string_view name)
{
    if (name.size() == 1) {
        const auto ch = static_cast<unsigned char>(name[0]);
        if (ch <= kKeySpace || ch >= 127)
            return std::nullopt;
        return PlainKey(ch);
    }
    for (const KeyName& row : kKeyNames)
        if (EqualNoCase(name, row.name))
            return row.key;
    if (name.size() == kCtrlPrefix.size() + 1
        && EqualNoCase(name.substr(0, kCtrlPrefix.size()), kCtrlPrefix)) {
        const char letter
            = static_cast<char>(std::toupper(static_cast<unsigned char>(name[kCtrlPrefix.size()])));
        if (letter >= 'A' && letter <= 'Z')
            return PlainKey(CtrlLetterKey(letter));
    }
    return std::nullopt;
}

std::string KeyNameOf(KeyCode key)
{
    for (const KeyName& row : kKeyNames)
        if (row.key == key)
            return row.name;
    if (key.extended)
        return "";
    if (key.code >= 1 && key.code <= 26)
        return std::string(kCtrlPrefix) + static_cast<char>('A' + key.code - 1);
    if (key.code > kKeySpace && key.code < 127)
        return std::string(1, static_cast<char>(key.code));
    return "";
}

} // namespace kivrel
