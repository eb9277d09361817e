// Turning a window system's key events into the codes a DOS keyboard buffer holds.
//
// A key's identity comes from the physical key, its character from text input: the window
// system knows the layout, so "#", "@" or "|" come out right whatever key makes them. A key-down
// that may produce a character is held until its text arrives; if the next key event or the end
// of the event batch comes first, the key's own meaning (if any) is delivered instead. Keys with
// a fixed meaning (function, cursor, Enter, Ctrl- and left-Alt combinations) are delivered at
// once and the text the window system may still send for them is dropped, so nothing arrives
// twice.
//
// Text is delivered as single bytes: ASCII as it is, Latin-1 characters as their code page 437
// byte where that code page has them. Anything else (Cyrillic, CJK, emoji, ...) has no byte the
// program could show and is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivrel {

enum class PhysicalKey : uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Enter,
    Escape,
    Backspace,
    Tab,
    Space,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadEnter,
    KeypadPlus,
    KeypadMinus,
    KeypadMultiply,
    KeypadDivide,
    // Any other key that types a character (punctuation, the ISO key next to left Shift, ...):
    // its character comes only from text input.
    OtherPrintable,
};

struct KeyModifiers {
    bool leftCtrl = false;
    bool rightCtrl = false;
    bool leftAlt = false;
    bool rightAlt = false;
    bool shift = false;
    bool numLock = false;

    bool Ctrl() const { return leftCtrl || rightCtrl; }
};

struct KeyEvent {
    enum class Kind { KeyDown, Text };
    Kind kind = Kind::KeyDown;
    PhysicalKey key = PhysicalKey::None; // KeyDown only
    std::string text; // Text only: UTF-8
    KeyModifiers modifiers; // the state when the event happened, for both kinds
    bool repeat = false; // KeyDown only: made by the keyboard's auto-repeat
};

// One entry for the keyboard buffer: a plain code, or 0 followed by a scan code.
struct DosKey {
    bool extended = false;
    uint8_t code = 0;
    bool repeat = false; // from an auto-repeated key-down (and the text it made)
    bool operator==(const DosKey&) const = default;
};

class KeyTranslator {
public:
    // Appends the keys the event completes to `out`.
    void Feed(const KeyEvent& event, std::vector<DosKey>& out);
    // The event batch ended: a key still waiting for its text gets its own meaning.
    void Flush(std::vector<DosKey>& out);

private:
    std::optional<KeyEvent> held;
    bool dropNextText = false;
};

// The meaning of a key-down that is not waiting for text, or the fallback of one that waited in
// vain; nothing for keys without a DOS meaning.
std::optional<DosKey> KeyMeaning(PhysicalKey key, const KeyModifiers& modifiers);
// Whether a key-down with these modifiers waits for its text.
bool KeyWaitsForText(PhysicalKey key, const KeyModifiers& modifiers);
// UTF-8 text as keyboard bytes (see above for what is dropped).
void TextToDosKeys(const std::string& utf8, std::vector<DosKey>& out);
// A Unicode code point as a code page 437 byte, 0 when there is none in 1..255.
uint8_t CodePointToCp437(uint32_t codePoint);

} // namespace kivrel
