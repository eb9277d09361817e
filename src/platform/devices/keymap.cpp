#include "platform/devices/keymap.h"

#include "platform/keys.h"

#include <array>

namespace kivrel {

namespace {

    bool IsLetter(PhysicalKey key) { return key >= PhysicalKey::A && key <= PhysicalKey::Z; }
    bool IsDigit(PhysicalKey key)
    {
        return key >= PhysicalKey::Digit0 && key <= PhysicalKey::Digit9;
    }
    bool IsKeypadDigit(PhysicalKey key)
    {
        return key >= PhysicalKey::Keypad0 && key <= PhysicalKey::Keypad9;
    }
    int Offset(PhysicalKey key, PhysicalKey first)
    {
        return static_cast<int>(key) - static_cast<int>(first);
    }

    // Keypad keys with NumLock off act as the cursor block; shift inverts NumLock as on a PC.
    bool KeypadTypesDigits(const KeyModifiers& modifiers)
    {
        return modifiers.numLock != modifiers.shift;
    }

    PhysicalKey KeypadAsCursorKey(PhysicalKey key)
    {
        switch (key) {
        case PhysicalKey::Keypad8:
            return PhysicalKey::Up;
        case PhysicalKey::Keypad2:
            return PhysicalKey::Down;
        case PhysicalKey::Keypad4:
            return PhysicalKey::Left;
        case PhysicalKey::Keypad6:
            return PhysicalKey::Right;
        case PhysicalKey::Keypad7:
            return PhysicalKey::Home;
        case PhysicalKey::Keypad1:
            return PhysicalKey::End;
        case PhysicalKey::Keypad9:
            return PhysicalKey::PageUp;
        case PhysicalKey::Keypad3:
            return PhysicalKey::PageDown;
        case PhysicalKey::Keypad0:
            return PhysicalKey::Insert;
        case PhysicalKey::KeypadPeriod:
            return PhysicalKey::Delete;
        default:
            return key; // Keypad5 stays itself
        }
    }

    std::optional<DosKey> Plain(int code) { return DosKey { false, static_cast<uint8_t>(code) }; }
    std::optional<DosKey> Extended(int code) { return DosKey { true, static_cast<uint8_t>(code) }; }

    // Cursor block: plain scan code and the Ctrl variant.
    std::optional<DosKey> CursorKey(PhysicalKey key, const KeyModifiers& modifiers)
    {
        struct Codes {
            PhysicalKey key;
            uint8_t plain, ctrl;
        };
        static constexpr Codes kCodes[] = {
            { PhysicalKey::Up, kScanUp, kScanCtrlUp },
            { PhysicalKey::Down, kScanDown, kScanCtrlDown },
            { PhysicalKey::Left, kScanLeft, kScanCtrlLeft },
            { PhysicalKey::Right, kScanRight, kScanCtrlRight },
            { PhysicalKey::Home, kScanHome, kScanCtrlHome },
            { PhysicalKey::End, kScanEnd, kScanCtrlEnd },
            { PhysicalKey::PageUp, kScanPgUp, kScanCtrlPgUp },
            { PhysicalKey::PageDown, kScanPgDn, kScanCtrlPgDn },
            { PhysicalKey::Insert, kScanIns, kScanCtrlIns },
            { PhysicalKey::Delete, kScanDel, kScanCtrlDel },
            { PhysicalKey::Keypad5, kScanCenter, kScanCtrlCenter },
        };
        if (modifiers.leftAlt || modifiers.rightAlt)
            return std::nullopt;
        for (const Codes& c : kCodes) {
            if (c.key == key)
                return Extended(modifiers.Ctrl() ? c.ctrl : c.plain);
        }
        return std::nullopt;
    }

    std::optional<DosKey> FunctionKey(PhysicalKey key, const KeyModifiers& modifiers)
    {
        const bool alt = modifiers.leftAlt || modifiers.rightAlt;
        if (key >= PhysicalKey::F1 && key <= PhysicalKey::F10) {
            const int n = Offset(key, PhysicalKey::F1);
            if (alt)
                return Extended(kScanAltF1 + n);
            if (modifiers.Ctrl())
                return Extended(kScanCtrlF1 + n);
            if (modifiers.shift)
                return Extended(kScanShiftF1 + n);
            return Extended(kScanF1 + n);
        }
        const int n = Offset(key, PhysicalKey::F11); // 0 or 1
        if (alt)
            return Extended(kScanAltF11 + n);
        if (modifiers.Ctrl())
            return Extended(kScanCtrlF11 + n);
        if (modifiers.shift)
            return Extended(kScanShiftF11 + n);
        return Extended(kScanF11 + n);
    }

} // namespace

bool KeyWaitsForText(PhysicalKey key, const KeyModifiers& modifiers)
{
    if (modifiers.leftCtrl || modifiers.leftAlt)
        return false;
    if (IsLetter(key) || IsDigit(key) || key == PhysicalKey::Space
        || key == PhysicalKey::OtherPrintable)
        return true;
    switch (key) {
    case PhysicalKey::KeypadPlus:
    case PhysicalKey::KeypadMinus:
    case PhysicalKey::KeypadMultiply:
    case PhysicalKey::KeypadDivide:
        return true;
    default:
        break;
    }
    if (IsKeypadDigit(key) || key == PhysicalKey::KeypadPeriod)
        return KeypadTypesDigits(modifiers);
    return false;
}

std::optional<DosKey> KeyMeaning(PhysicalKey key, const KeyModifiers& modifiers)
{
    const bool alt = modifiers.leftAlt || modifiers.rightAlt;
    if (IsLetter(key)) {
        const int n = Offset(key, PhysicalKey::A);
        if (modifiers.Ctrl())
            return Plain(CtrlLetterKey(static_cast<char>('A' + n)));
        if (alt)
            return Extended(AltLetterScanCode(static_cast<char>('A' + n)));
        return Plain((modifiers.shift ? 'A' : 'a') + n);
    }
    if (IsDigit(key)) {
        const int digit = Offset(key, PhysicalKey::Digit0);
        if (alt)
            return Extended(AltDigitScanCode(digit));
        if (modifiers.Ctrl() || modifiers.shift)
            return std::nullopt; // shifted digits are symbols that only text can tell
        return Plain('0' + digit);
    }
    if (key >= PhysicalKey::F1 && key <= PhysicalKey::F12)
        return FunctionKey(key, modifiers);
    if (IsKeypadDigit(key) || key == PhysicalKey::KeypadPeriod) {
        if (!KeypadTypesDigits(modifiers))
            return CursorKey(KeypadAsCursorKey(key), modifiers);
        if (modifiers.Ctrl() || alt)
            return std::nullopt;
        return Plain(
            key == PhysicalKey::KeypadPeriod ? '.' : '0' + Offset(key, PhysicalKey::Keypad0));
    }
    switch (key) {
    case PhysicalKey::Enter:
    case PhysicalKey::KeypadEnter:
        if (alt)
            return std::nullopt;
        return Plain(modifiers.Ctrl() ? kKeyCtrlEnter : kKeyEnter);
    case PhysicalKey::Escape:
        return Plain(kKeyEsc);
    case PhysicalKey::Backspace:
        return Plain(modifiers.Ctrl() ? kKeyCtrlBackspace : kKeyBackspace);
    case PhysicalKey::Tab:
        if (modifiers.Ctrl() || alt)
            return std::nullopt;
        return modifiers.shift ? Extended(kScanShiftTab) : Plain(kKeyTab);
    case PhysicalKey::Space:
        return Plain(kKeySpace);
    case PhysicalKey::KeypadPlus:
        return Plain('+');
    case PhysicalKey::KeypadMinus:
        return Plain('-');
    case PhysicalKey::KeypadMultiply:
        return Plain('*');
    case PhysicalKey::KeypadDivide:
        return Plain('/');
    default:
        return CursorKey(key, modifiers);
    }
}

uint8_t CodePointToCp437(uint32_t codePoint)
{
    if (codePoint >= 1 && codePoint < 0x80)
        return static_cast<uint8_t>(codePoint);
    // Latin-1 U+00A0..U+00FF to code page 437, 0 where that code page has no such character.
    static constexpr std::array<uint8_t, 96> kLatin1 = {
        0xFF, 0xAD, 0x9B, 0x9C, 0x00, 0x9D, 0x00, 0x00, // A0 nbsp ¡ ¢ £ ¤ ¥ ¦ §
        0x00, 0x00, 0xA6, 0xAE, 0xAA, 0x00, 0x00, 0x00, // A8 ¨ © ª « ¬ shy ® ¯
        0xF8, 0xF1, 0xFD, 0x00, 0x00, 0xE6, 0x00, 0xFA, // B0 ° ± ² ³ ´ µ ¶ ·
        0x00, 0x00, 0xA7, 0xAF, 0xAC, 0xAB, 0x00, 0xA8, // B8 ¸ ¹ º » ¼ ½ ¾ ¿
        0x00, 0x00, 0x00, 0x00, 0x8E, 0x8F, 0x92, 0x80, // C0 À Á Â Ã Ä Å Æ Ç
        0x00, 0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // C8 È É Ê Ë Ì Í Î Ï
        0x00, 0xA5, 0x00, 0x00, 0x00, 0x00, 0x99, 0x00, // D0 Ð Ñ Ò Ó Ô Õ Ö ×
        0x00, 0x00, 0x00, 0x00, 0x9A, 0x00, 0x00, 0xE1, // D8 Ø Ù Ú Û Ü Ý Þ ß
        0x85, 0xA0, 0x83, 0x00, 0x84, 0x86, 0x91, 0x87, // E0 à á â ã ä å æ ç
        0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B, // E8 è é ê ë ì í î ï
        0x00, 0xA4, 0x95, 0xA2, 0x93, 0x00, 0x94, 0xF6, // F0 ð ñ ò ó ô õ ö ÷
        0x00, 0x97, 0xA3, 0x96, 0x81, 0x00, 0x00, 0x98, // F8 ø ù ú û ü ý þ ÿ
    };
    if (codePoint >= 0xA0 && codePoint <= 0xFF)
        return kLatin1[codePoint - 0xA0];
    return 0;
}

void TextToDosKeys(const std::string& utf8, std::vector<DosKey>& out)
{
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        int length = 1;
        uint32_t codePoint = lead;
        if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            codePoint = lead & 0x07;
        } else if (lead >= 0x80) {
            ++i; // a stray continuation byte or an invalid lead byte
            continue;
        }
        bool valid = i + length <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        i += length;
        if (const uint8_t byte = CodePointToCp437(codePoint); byte != 0)
            out.push_back(DosKey { false, byte });
    }
}

void KeyTranslator::Feed(const KeyEvent& event, std::vector<DosKey>& out)
{
    if (event.kind == KeyEvent::Kind::KeyDown) {
        Flush(out);
        if (KeyWaitsForText(event.key, event.modifiers)) {
            held = event;
            return;
        }
        if (auto meaning = KeyMeaning(event.key, event.modifiers)) {
            meaning->repeat = event.repeat;
            out.push_back(*meaning);
        }
        dropNextText = true;
        return;
    }
    // Left Ctrl and left Alt make keys into commands; the window system's text for them (if
    // any) is not meant as typing. Right Alt is AltGr and keeps its text.
    if (event.modifiers.leftCtrl || event.modifiers.leftAlt)
        return;
    if (held) {
        const size_t first = out.size();
        TextToDosKeys(event.text, out);
        for (size_t i = first; i < out.size(); ++i)
            out[i].repeat = held->repeat;
        held.reset();
        return;
    }
    if (dropNextText) {
        dropNextText = false;
        return;
    }
    TextToDosKeys(event.text, out); // text with no key of its own: an input method composed it
}

void KeyTranslator::Flush(std::vector<DosKey>& out)
{
    if (held) {
        if (auto meaning = KeyMeaning(held->key, held->modifiers)) {
            meaning->repeat = held->repeat;
            out.push_back(*meaning);
        }
        held.reset();
    }
    dropNextText = false;
}

} // namespace kivrel
