// The keys of a DOS keyboard by name: the codes its buffer holds and the one table of key names
// that scripts, the key bindings, the cursor moves, the dialogs and the menus' key text share.
//
// A plain key is one code in the buffer; an extended key is 0 followed by its BIOS scan code.
// To name a new key, add its code below and, if scripts or listings should know it by name, its
// row to kKeyNames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace kivrel {

// --- Plain keys ------------------------------------------------------------------------------
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyCtrlEnter = 10;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeySpace = 32;
constexpr uint8_t kKeyCtrlBackspace = 127;

// Ctrl with a letter types the letter's place in the alphabet: Ctrl-A is 1, Ctrl-Z 26.
constexpr uint8_t CtrlLetterKey(char letter)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
    return static_cast<uint8_t>(upper - 'A' + 1);
}

// --- Extended keys: scan codes ---------------------------------------------------------------
constexpr uint8_t kScanShiftTab = 15;

constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanF2 = 60;
constexpr uint8_t kScanF3 = 61;
constexpr uint8_t kScanF4 = 62;
constexpr uint8_t kScanF5 = 63;
constexpr uint8_t kScanF6 = 64;
constexpr uint8_t kScanF7 = 65;
constexpr uint8_t kScanF8 = 66;
constexpr uint8_t kScanF9 = 67;
constexpr uint8_t kScanF10 = 68;
// F1..F10 with Shift, Ctrl or Alt run on from these in order.
constexpr uint8_t kScanShiftF1 = 84;
constexpr uint8_t kScanCtrlF1 = 94;
constexpr uint8_t kScanAltF1 = 104;
// F11 and F12 come in pairs: plain, Shift, Ctrl, Alt.
constexpr uint8_t kScanF11 = 133;
constexpr uint8_t kScanF12 = 134;
constexpr uint8_t kScanShiftF11 = 135;
constexpr uint8_t kScanCtrlF11 = 137;
constexpr uint8_t kScanAltF11 = 139;

constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPgUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanCenter = 76; // keypad 5 with NumLock off
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPgDn = 81;
constexpr uint8_t kScanIns = 82;
constexpr uint8_t kScanDel = 83;

constexpr uint8_t kScanCtrlLeft = 115;
constexpr uint8_t kScanCtrlRight = 116;
constexpr uint8_t kScanCtrlEnd = 117;
constexpr uint8_t kScanCtrlPgDn = 118;
constexpr uint8_t kScanCtrlHome = 119;
constexpr uint8_t kScanCtrlPgUp = 132;
constexpr uint8_t kScanCtrlUp = 141;
constexpr uint8_t kScanCtrlCenter = 143;
constexpr uint8_t kScanCtrlDown = 145;
constexpr uint8_t kScanCtrlIns = 146;
constexpr uint8_t kScanCtrlDel = 147;

// Alt with a digit: Alt-1..Alt-9 are 120..128, Alt-0 is 129.
constexpr uint8_t kScanAlt1 = 120;
constexpr uint8_t kScanAlt0 = 129;
constexpr uint8_t AltDigitScanCode(int digit)
{
    return static_cast<uint8_t>(digit == 0 ? kScanAlt0 : kScanAlt1 + digit - 1);
}

// Alt with a letter gives the letter key's own scan code.
constexpr uint8_t kScanAltQ = 16;
constexpr uint8_t kScanAltW = 17;
constexpr uint8_t kScanAltE = 18;
constexpr uint8_t kScanAltR = 19;
constexpr uint8_t kScanAltT = 20;
constexpr uint8_t kScanAltY = 21;
constexpr uint8_t kScanAltU = 22;
constexpr uint8_t kScanAltI = 23;
constexpr uint8_t kScanAltO = 24;
constexpr uint8_t kScanAltP = 25;
constexpr uint8_t kScanAltA = 30;
constexpr uint8_t kScanAltS = 31;
constexpr uint8_t kScanAltD = 32;
constexpr uint8_t kScanAltF = 33;
constexpr uint8_t kScanAltG = 34;
constexpr uint8_t kScanAltH = 35;
constexpr uint8_t kScanAltJ = 36;
constexpr uint8_t kScanAltK = 37;
constexpr uint8_t kScanAltL = 38;
constexpr uint8_t kScanAltZ = 44;
constexpr uint8_t kScanAltX = 45;
constexpr uint8_t kScanAltC = 46;
constexpr uint8_t kScanAltV = 47;
constexpr uint8_t kScanAltB = 48;
constexpr uint8_t kScanAltN = 49;
constexpr uint8_t kScanAltM = 50;

// --- Key names ---------------------------------------------------------------------------------
struct KeyCode {
    bool extended = false; // 0 then `code` in the keyboard buffer
    uint8_t code = 0;
    bool operator==(const KeyCode&) const = default;
};

constexpr KeyCode PlainKey(uint8_t code) { return { false, code }; }
constexpr KeyCode ExtendedKey(uint8_t scanCode) { return { true, scanCode }; }

struct KeyName {
    const char* name;
    KeyCode key;
};

// Every key known by a name of its own, one row per key. Printable characters are named by
// themselves and Ctrl-letters as "Ctrl-A".."Ctrl-Z" without rows here (see KeyByName).
inline constexpr KeyName kKeyNames[] = {
    { "Enter", PlainKey(kKeyEnter) },
    { "Esc", PlainKey(kKeyEsc) },
    { "Backspace", PlainKey(kKeyBackspace) },
    { "Tab", PlainKey(kKeyTab) },
    { "Space", PlainKey(kKeySpace) },
    { "Up", ExtendedKey(kScanUp) },
    { "Down", ExtendedKey(kScanDown) },
    { "Left", ExtendedKey(kScanLeft) },
    { "Right", ExtendedKey(kScanRight) },
    { "Home", ExtendedKey(kScanHome) },
    { "End", ExtendedKey(kScanEnd) },
    { "PgUp", ExtendedKey(kScanPgUp) },
    { "PgDn", ExtendedKey(kScanPgDn) },
    { "Ins", ExtendedKey(kScanIns) },
    { "Del", ExtendedKey(kScanDel) },
    { "Center", ExtendedKey(kScanCenter) },
    { "Ctrl-Left", ExtendedKey(kScanCtrlLeft) },
    { "Ctrl-Right", ExtendedKey(kScanCtrlRight) },
    { "Ctrl-End", ExtendedKey(kScanCtrlEnd) },
    { "Ctrl-PgDn", ExtendedKey(kScanCtrlPgDn) },
    { "Ctrl-Home", ExtendedKey(kScanCtrlHome) },
    { "Ctrl-PgUp", ExtendedKey(kScanCtrlPgUp) },
    { "F1", ExtendedKey(kScanF1) },
    { "F2", ExtendedKey(kScanF2) },
    { "F3", ExtendedKey(kScanF3) },
    { "F4", ExtendedKey(kScanF4) },
    { "F5", ExtendedKey(kScanF5) },
    { "F6", ExtendedKey(kScanF6) },
    { "F7", ExtendedKey(kScanF7) },
    { "F8", ExtendedKey(kScanF8) },
    { "F9", ExtendedKey(kScanF9) },
    { "F10", ExtendedKey(kScanF10) },
    // The Alt-letters in alphabetical order: AltLetterScanCode reads them from here.
    { "Alt-A", ExtendedKey(kScanAltA) },
    { "Alt-B", ExtendedKey(kScanAltB) },
    { "Alt-C", ExtendedKey(kScanAltC) },
    { "Alt-D", ExtendedKey(kScanAltD) },
    { "Alt-E", ExtendedKey(kScanAltE) },
    { "Alt-F", ExtendedKey(kScanAltF) },
    { "Alt-G", ExtendedKey(kScanAltG) },
    { "Alt-H", ExtendedKey(kScanAltH) },
    { "Alt-I", ExtendedKey(kScanAltI) },
    { "Alt-J", ExtendedKey(kScanAltJ) },
    { "Alt-K", ExtendedKey(kScanAltK) },
    { "Alt-L", ExtendedKey(kScanAltL) },
    { "Alt-M", ExtendedKey(kScanAltM) },
    { "Alt-N", ExtendedKey(kScanAltN) },
    { "Alt-O", ExtendedKey(kScanAltO) },
    { "Alt-P", ExtendedKey(kScanAltP) },
    { "Alt-Q", ExtendedKey(kScanAltQ) },
    { "Alt-R", ExtendedKey(kScanAltR) },
    { "Alt-S", ExtendedKey(kScanAltS) },
    { "Alt-T", ExtendedKey(kScanAltT) },
    { "Alt-U", ExtendedKey(kScanAltU) },
    { "Alt-V", ExtendedKey(kScanAltV) },
    { "Alt-W", ExtendedKey(kScanAltW) },
    { "Alt-X", ExtendedKey(kScanAltX) },
    { "Alt-Y", ExtendedKey(kScanAltY) },
    { "Alt-Z", ExtendedKey(kScanAltZ) },
};

namespace key_names_detail {
    constexpr size_t RowOf(const char* name)
    {
        for (size_t i = 0; i < std::size(kKeyNames); ++i)
            if (std::string_view(kKeyNames[i].name) == name)
                return i;
        return std::size(kKeyNames);
    }
    constexpr size_t kAltA = RowOf("Alt-A");
    static_assert(kAltA + 26 == std::size(kKeyNames), "the Alt-letters end the table");
}

// The scan code Alt with a letter (either case) delivers.
constexpr uint8_t AltLetterScanCode(char letter)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
    return kKeyNames[key_names_detail::kAltA + static_cast<size_t>(upper - 'A')].key.code;
}
static_assert(AltLetterScanCode('q') == kScanAltQ && AltLetterScanCode('Z') == kScanAltZ);

// The key a name stands for, in any case: a row of kKeyNames, "Ctrl-A".."Ctrl-Z", or a single
// printable character other than the space (itself). Nothing for any other text.
std::optional<KeyCode> KeyByName(std::string_view name);

// The name of a key as KeyByName reads it back: the row's name, "Ctrl-" and a capital for the
// other codes 1..26, the character itself for 33..126; empty for a key without a name.
std::string KeyNameOf(KeyCode key);

} // namespace kivrel
