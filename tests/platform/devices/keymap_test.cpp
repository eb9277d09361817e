#include "platform/devices/keymap.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace kivrel {
namespace {

    using K = PhysicalKey;

    KeyModifiers Mods(const std::string& names)
    {
        KeyModifiers m;
        m.leftCtrl = names.find("lctrl") != std::string::npos;
        m.rightCtrl = names.find("rctrl") != std::string::npos;
        m.leftAlt = names.find("lalt") != std::string::npos;
        m.rightAlt = names.find("ralt") != std::string::npos;
        m.shift = names.find("shift") != std::string::npos;
        m.numLock = names.find("num") != std::string::npos;
        return m;
    }

    KeyEvent Down(PhysicalKey key, const std::string& mods = "")
    {
        KeyEvent e;
        e.kind = KeyEvent::Kind::KeyDown;
        e.key = key;
        e.modifiers = Mods(mods);
        return e;
    }

    KeyEvent Text(const std::string& utf8, const std::string& mods = "")
    {
        KeyEvent e;
        e.kind = KeyEvent::Kind::Text;
        e.text = utf8;
        e.modifiers = Mods(mods);
        return e;
    }

    // One event batch, ending with the flush at the end of the pump; the keyboard buffer bytes.
    std::vector<int> Translate(std::initializer_list<KeyEvent> events)
    {
        KeyTranslator translator;
        std::vector<DosKey> keys;
        for (const KeyEvent& e : events)
            translator.Feed(e, keys);
        translator.Flush(keys);
        std::vector<int> bytes;
        for (const DosKey& k : keys) {
            if (k.extended)
                bytes.push_back(0);
            bytes.push_back(k.code);
        }
        return bytes;
    }

    struct Case {
        const char* name;
        std::initializer_list<KeyEvent> events;
        std::vector<int> bytes;
    };

    TEST(KeyTranslator, EventSequencesGiveKeyboardBytes)
    {
        const Case cases[] = {
            // A held key-down is released by its text, by the next key, or by the flush.
            { "letter with its text", { Down(K::A), Text("a") }, { 'a' } },
            { "letter, text, next letter, text", { Down(K::A), Text("a"), Down(K::B), Text("b") },
                { 'a', 'b' } },
            { "next key releases a held key", { Down(K::A), Down(K::B), Text("b") }, { 'a', 'b' } },
            { "flush releases a held key", { Down(K::A, "shift") }, { 'A' } },
            { "held key without a meaning gives nothing", { Down(K::OtherPrintable) }, {} },
            { "repeat: each key-down with its text",
                { Down(K::X), Text("x"), Down(K::X), Text("x") }, { 'x', 'x' } },
            // The character comes from the text, not from the key.
            { "# on a layout where it is an unshifted key", { Down(K::OtherPrintable), Text("#") },
                { '#' } },
            { "# typed with shift on the 3 key", { Down(K::Digit3, "shift"), Text("#") }, { '#' } },
            { "@ typed as AltGr+Q", { Down(K::Q, "ralt"), Text("@") }, { '@' } },
            { "| as AltGr on the ISO key", { Down(K::OtherPrintable, "ralt"), Text("|") },
                { '|' } },
            { "Z key on a QWERTZ layout types y", { Down(K::Z), Text("y") }, { 'y' } },
            { "plain symbols",
                { Down(K::OtherPrintable), Text("+"), Down(K::OtherPrintable, "shift"), Text(">"),
                    Down(K::OtherPrintable), Text("<"), Down(K::OtherPrintable, "shift"),
                    Text("^") },
                { '+', '>', '<', '^' } },
            { "space", { Down(K::Space), Text(" ") }, { ' ' } },
            // Keys with fixed meanings are delivered at once; stray text after them is dropped.
            { "Enter, Esc, Backspace, Tab",
                { Down(K::Enter), Down(K::Escape), Down(K::Backspace), Down(K::Tab) },
                { 13, 27, 8, 9 } },
            { "Esc with text from the window system", { Down(K::Escape), Text("\x1b") }, { 27 } },
            { "F1 and F10", { Down(K::F1), Down(K::F10) }, { 0, 59, 0, 68 } },
            { "cursor block",
                { Down(K::Up), Down(K::Down), Down(K::Left), Down(K::Right), Down(K::Home),
                    Down(K::End), Down(K::PageUp), Down(K::PageDown), Down(K::Insert),
                    Down(K::Delete) },
                { 0, 72, 0, 80, 0, 75, 0, 77, 0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83 } },
            { "Ctrl with the cursor block",
                { Down(K::Left, "lctrl"), Down(K::Right, "rctrl"), Down(K::End, "lctrl"),
                    Down(K::PageDown, "lctrl"), Down(K::Home, "lctrl"), Down(K::PageUp, "lctrl") },
                { 0, 115, 0, 116, 0, 117, 0, 118, 0, 119, 0, 132 } },
            // Left Ctrl and left Alt: commands, whatever text the window system sends.
            { "left Ctrl+letters", { Down(K::A, "lctrl"), Text("a", "lctrl"), Down(K::Z, "lctrl") },
                { 1, 26 } },
            { "right Ctrl+letter without text", { Down(K::C, "rctrl") }, { 3 } },
            { "left Alt+letters",
                { Down(K::Q, "lalt"), Text("q", "lalt"), Down(K::S, "lalt"), Down(K::M, "lalt"),
                    Down(K::A, "lalt") },
                { 0, 16, 0, 31, 0, 50, 0, 30 } },
            { "right Alt without text is Alt", { Down(K::X, "ralt") }, { 0, 45 } },
            { "left Alt+symbol key has no meaning", { Down(K::OtherPrintable, "lalt") }, {} },
            // Keypad: NumLock read from each event.
            { "keypad 5, NumLock on", { Down(K::Keypad5, "num"), Text("5", "num") }, { '5' } },
            { "keypad 5, NumLock off", { Down(K::Keypad5), Text("5") }, { 0, 76 } },
            { "NumLock changes between keys",
                { Down(K::Keypad8, "num"), Text("8", "num"), Down(K::Keypad8),
                    Down(K::Keypad8, "num"), Text("8", "num") },
                { '8', 0, 72, '8' } },
            { "keypad as cursor block",
                { Down(K::Keypad2), Down(K::Keypad4), Down(K::Keypad6), Down(K::Keypad7),
                    Down(K::Keypad1), Down(K::Keypad9), Down(K::Keypad3), Down(K::Keypad0),
                    Down(K::KeypadPeriod) },
                { 0, 80, 0, 75, 0, 77, 0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83 } },
            { "keypad Enter and operators",
                { Down(K::KeypadEnter), Down(K::KeypadPlus), Text("+"),
                    Down(K::KeypadMinus, "num") },
                { 13, '+', '-' } },
            // Text that no key announced comes from an input method; it is typed once.
            { "composed text", { Text("ab") }, { 'a', 'b' } },
            { "dead key then letter", { Down(K::OtherPrintable), Down(K::E), Text("\xC3\xA9") },
                { 0x82 } },
            { "text outside code page 437 is dropped", { Down(K::D), Text("\xD0\xB4") }, {} },
        };
        for (const Case& c : cases)
            EXPECT_EQ(Translate(c.events), c.bytes) << c.name;
    }

    TEST(KeyTranslator, FunctionKeysWithModifiers)
    {
        EXPECT_EQ(Translate({ Down(K::F1, "shift"), Down(K::F1, "lctrl"), Down(K::F1, "lalt"),
                      Down(K::F12) }),
            (std::vector<int> { 0, 84, 0, 94, 0, 104, 0, 134 }));
    }

    TEST(KeyTranslator, TextBytes)
    {
        struct TextCase {
            const char* utf8;
            std::vector<uint8_t> codes;
        };
        const TextCase cases[] = {
            { "Az~", { 'A', 'z', '~' } },
            { "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", { 0x84, 0x94, 0x81, 0xE1 } }, // äöüß
            { "\xC3\x87\xC2\xA3\xC2\xB0\xC2\xBD", { 0x80, 0x9C, 0xF8, 0xAB } }, // Ç£°½
            { "\xC3\x83\xC2\xA7", {} }, // Ã and §: Latin-1 without a code page 437 byte
            { "\xE2\x82\xAC\xF0\x9F\x98\x80", {} }, // euro sign and an emoji
            { "a\x80"
              "b\xC3",
                { 'a', 'b' } }, // stray continuation, truncated sequence
            { "\xC0\xAF\xF8\x88", {} }, // overlong and out-of-range leads
        };
        for (const TextCase& c : cases) {
            std::vector<DosKey> keys;
            TextToDosKeys(c.utf8, keys);
            std::vector<uint8_t> codes;
            for (const DosKey& k : keys) {
                EXPECT_FALSE(k.extended);
                codes.push_back(k.code);
            }
            EXPECT_EQ(codes, c.codes) << c.utf8;
        }
    }

    // A repeated key-down marks what it makes, whether its meaning comes at once, from its text
    // or from the fallback at the end of the batch; the first press and stray text do not.
    TEST(KeyTranslator, RepeatsAreMarkedWhereverTheirKeysComeFrom)
    {
        auto repeated = [](KeyEvent down) {
            down.repeat = true;
            return down;
        };
        KeyTranslator translator;
        std::vector<DosKey> keys;
        translator.Feed(Down(K::Up), keys);
        translator.Feed(repeated(Down(K::Up)), keys);
        translator.Feed(repeated(Down(K::A)), keys);
        translator.Feed(Text("a"), keys);
        translator.Feed(repeated(Down(K::Enter)), keys);
        translator.Feed(repeated(Down(K::Digit5)), keys);
        translator.Flush(keys);
        translator.Feed(Text("\xc3\xa9"), keys);
        const std::vector<DosKey> expected { { true, 72, false }, { true, 72, true },
            { false, 'a', true }, { false, 13, true }, { false, '5', true },
            { false, 130, false } };
        EXPECT_EQ(keys, expected);
    }

} // namespace
} // namespace kivrel
