#include "platform/sdl/sdl_internal.h"

namespace kivrel {

PhysicalKey PhysicalKeyFromScancode(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<PhysicalKey>(
            static_cast<int>(PhysicalKey::A) + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<PhysicalKey>(
            static_cast<int>(PhysicalKey::Digit1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<PhysicalKey>(
            static_cast<int>(PhysicalKey::F1) + (scancode - SDL_SCANCODE_F1));
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return static_cast<PhysicalKey>(
            static_cast<int>(PhysicalKey::Keypad1) + (scancode - SDL_SCANCODE_KP_1));
    switch (scancode) {
    case SDL_SCANCODE_0:
        return PhysicalKey::Digit0;
    case SDL_SCANCODE_RETURN:
        return PhysicalKey::Enter;
    case SDL_SCANCODE_ESCAPE:
        return PhysicalKey::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return PhysicalKey::Backspace;
    case SDL_SCANCODE_TAB:
        return PhysicalKey::Tab;
    case SDL_SCANCODE_SPACE:
        return PhysicalKey::Space;
    case SDL_SCANCODE_UP:
        return PhysicalKey::Up;
    case SDL_SCANCODE_DOWN:
        return PhysicalKey::Down;
    case SDL_SCANCODE_LEFT:
        return PhysicalKey::Left;
    case SDL_SCANCODE_RIGHT:
        return PhysicalKey::Right;
    case SDL_SCANCODE_HOME:
        return PhysicalKey::Home;
    case SDL_SCANCODE_END:
        return PhysicalKey::End;
    case SDL_SCANCODE_PAGEUP:
        return PhysicalKey::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return PhysicalKey::PageDown;
    case SDL_SCANCODE_INSERT:
        return PhysicalKey::Insert;
    case SDL_SCANCODE_DELETE:
        return PhysicalKey::Delete;
    case SDL_SCANCODE_KP_0:
        return PhysicalKey::Keypad0;
    case SDL_SCANCODE_KP_PERIOD:
        return PhysicalKey::KeypadPeriod;
    case SDL_SCANCODE_KP_ENTER:
        return PhysicalKey::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS:
        return PhysicalKey::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS:
        return PhysicalKey::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY:
        return PhysicalKey::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
        return PhysicalKey::KeypadDivide;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
        return PhysicalKey::None;
    default:
        // Punctuation, the ISO key beside Shift and keys SDL has no name for: whatever they
        // type arrives as text.
        return PhysicalKey::OtherPrintable;
    }
}

KeyModifiers ModifiersFromSdl(Uint16 mod)
{
    KeyModifiers m;
    m.leftCtrl = (mod & KMOD_LCTRL) != 0;
    m.rightCtrl = (mod & KMOD_RCTRL) != 0;
    m.leftAlt = (mod & KMOD_LALT) != 0;
    m.rightAlt = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.numLock = (mod & KMOD_NUM) != 0;
    return m;
}

} // namespace kivrel
