#include "platform/web/browser.h"

#include <array>
#include <string_view>

namespace kivrel {

namespace {

    struct NamedKey {
        std::string_view code;
        PhysicalKey key;
    };

    // The DOM's names of the keys that are not letters, digits or function keys.
    constexpr std::array kNamedKeys = {
        NamedKey { "Enter", PhysicalKey::Enter },
        NamedKey { "Escape", PhysicalKey::Escape },
        NamedKey { "Backspace", PhysicalKey::Backspace },
        NamedKey { "Tab", PhysicalKey::Tab },
        NamedKey { "Space", PhysicalKey::Space },
        NamedKey { "ArrowUp", PhysicalKey::Up },
        NamedKey { "ArrowDown", PhysicalKey::Down },
        NamedKey { "ArrowLeft", PhysicalKey::Left },
        NamedKey { "ArrowRight", PhysicalKey::Right },
        NamedKey { "Home", PhysicalKey::Home },
        NamedKey { "End", PhysicalKey::End },
        NamedKey { "PageUp", PhysicalKey::PageUp },
        NamedKey { "PageDown", PhysicalKey::PageDown },
        NamedKey { "Insert", PhysicalKey::Insert },
        NamedKey { "Delete", PhysicalKey::Delete },
        NamedKey { "NumpadDecimal", PhysicalKey::KeypadPeriod },
        NamedKey { "NumpadEnter", PhysicalKey::KeypadEnter },
        NamedKey { "NumpadAdd", PhysicalKey::KeypadPlus },
        NamedKey { "NumpadSubtract", PhysicalKey::KeypadMinus },
        NamedKey { "NumpadMultiply", PhysicalKey::KeypadMultiply },
        NamedKey { "NumpadDivide", PhysicalKey::KeypadDivide },
    };

    constexpr std::array<std::string_view, 16> kModifierCodes = { "ControlLeft", "ControlRight",
        "ShiftLeft", "ShiftRight", "AltLeft", "AltRight", "MetaLeft", "MetaRight", "OSLeft",
        "OSRight", "CapsLock", "NumLock", "ScrollLock", "AltGraph", "Fn", "FnLock" };

    PhysicalKey Nth(PhysicalKey first, int n)
    {
        return static_cast<PhysicalKey>(static_cast<int>(first) + n);
    }

    // The number after `prefix` in `code`, within 0..last; -1 otherwise.
    int NumberAfter(std::string_view code, std::string_view prefix, int last)
    {
        if (!code.starts_with(prefix) || code.size() == prefix.size()
            || code.size() > prefix.size() + 2)
            return -1;
        int n = 0;
        for (const char c : code.substr(prefix.size())) {
            if (c < '0' || c > '9')
                return -1;
            n = n * 10 + (c - '0');
        }
        return n <= last ? n : -1;
    }

} // namespace

PhysicalKey PhysicalKeyFromDomCode(const std::string& domCode)
{
    const std::string_view code = domCode;
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return Nth(PhysicalKey::A, code[3] - 'A');
    if (const int n = NumberAfter(code, "Digit", 9); n >= 0 && code.size() == 6)
        return Nth(PhysicalKey::Digit0, n);
    if (const int n = NumberAfter(code, "Numpad", 9); n >= 0 && code.size() == 7)
        return Nth(PhysicalKey::Keypad0, n);
    if (const int n = NumberAfter(code, "F", 12); n >= 1)
        return Nth(PhysicalKey::F1, n - 1);
    for (const NamedKey& named : kNamedKeys)
        if (named.code == code)
            return named.key;
    for (const std::string_view modifier : kModifierCodes)
        if (modifier == code)
            return PhysicalKey::None;
    // Punctuation, the ISO key beside Shift and the rest: whatever they type comes as text.
    return PhysicalKey::OtherPrintable;
}

} // namespace kivrel
