// Pieces of the SDL window backend shared between its files.
#pragma once

#include "platform/keymap.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace kivrel {

// None for keys that only modify others (Shift, Ctrl, Alt, the locks, the system keys).
PhysicalKey PhysicalKeyFromScancode(SDL_Scancode scancode);
KeyModifiers ModifiersFromSdl(Uint16 mod);

// The PC speaker as an audio stream: a square wave while a tone is on, a short pulse for a
// click. The audio device is opened on first use; without one the speaker stays silent.
class SdlSpeaker {
public:
    ~SdlSpeaker();
    void Tone(int hertz);
    void Silence();
    void Click();
    // Stops the stream once it has nothing left to play, so an idle program wakes nobody.
    void Idle(uint64_t now_ms);

private:
    bool EnsureOpen();
    static void Fill(void* self, Uint8* stream, int length);

    bool tried = false;
    SDL_AudioDeviceID device = 0;
    int sampleRate = 0;
    bool running = false;
    uint64_t clickEnds_ms = 0;
    std::atomic<int> toneHertz { 0 };
    std::atomic<int> clickRequested { 0 };
    // Touched only by the audio callback.
    double phase = 0;
    int clickSamplesLeft = 0;
};

} // namespace kivrel
