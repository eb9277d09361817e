// The browser's key names (the DOM's `code`) to physical keys, and on through the window's key
// map to DOS codes.
#include "platform/keys.h"
#include "platform/web/browser.h"

#include <gtest/gtest.h>

namespace kivrel {
namespace {

    TEST(WebKeys, DomCodesNameThePhysicalKeys)
    {
        const struct {
            const char* code;
            PhysicalKey key;
        } kCases[] = {
            { "KeyA", PhysicalKey::A },
            { "KeyZ", PhysicalKey::Z },
            { "Digit0", PhysicalKey::Digit0 },
            { "Digit9", PhysicalKey::Digit9 },
            { "Numpad0", PhysicalKey::Keypad0 },
            { "Numpad7", PhysicalKey::Keypad7 },
            { "F1", PhysicalKey::F1 },
            { "F10", PhysicalKey::F10 },
            { "F12", PhysicalKey::F12 },
            { "ArrowLeft", PhysicalKey::Left },
            { "PageDown", PhysicalKey::PageDown },
            { "NumpadEnter", PhysicalKey::KeypadEnter },
            { "NumpadDecimal", PhysicalKey::KeypadPeriod },
            { "Enter", PhysicalKey::Enter },
            { "Space", PhysicalKey::Space },
            // Keys that only modify others mean nothing by themselves.
            { "ControlLeft", PhysicalKey::None },
            { "AltRight", PhysicalKey::None },
            { "ShiftLeft", PhysicalKey::None },
            { "MetaLeft", PhysicalKey::None },
            { "CapsLock", PhysicalKey::None },
            // Everything else types what the layout makes of it; near-misses of the names
            // above are not taken for them.
            { "Minus", PhysicalKey::OtherPrintable },
            { "IntlBackslash", PhysicalKey::OtherPrintable },
            { "F13", PhysicalKey::OtherPrintable },
            { "F0", PhysicalKey::OtherPrintable },
            { "Digit10", PhysicalKey::OtherPrintable },
            { "Key1", PhysicalKey::OtherPrintable },
            { "Keya", PhysicalKey::OtherPrintable },
            { "NumpadAdd", PhysicalKey::KeypadPlus },
            { "", PhysicalKey::OtherPrintable },
        };
        for (const auto& c : kCases)
            EXPECT_EQ(PhysicalKeyFromDomCode(c.code), c.key) << c.code;
    }

    // The browser's keys reach the program as the window's do: the translator is shared.
    TEST(WebKeys, BrowserKeysGiveTheWindowsDosCodes)
    {
        KeyModifiers ctrl;
        ctrl.leftCtrl = true;
        KeyModifiers alt;
        alt.leftAlt = true;
        EXPECT_EQ(KeyMeaning(PhysicalKeyFromDomCode("KeyZ"), ctrl),
            (DosKey { false, uint8_t(CtrlLetterKey('Z')) }));
        EXPECT_EQ(KeyMeaning(PhysicalKeyFromDomCode("KeyS"), alt),
            (DosKey { true, uint8_t(AltLetterScanCode('S')) }));
        EXPECT_EQ(KeyMeaning(PhysicalKeyFromDomCode("F1"), {}), (DosKey { true, kScanF1 }));
    }

} // namespace
} // namespace kivrel
