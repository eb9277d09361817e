#include "platform/sdl/sdl_internal.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace kivrel {

namespace {

    constexpr int kAmplitude = 3000; // of 32767: audible, not loud
    constexpr int kClick_ms = 2;

    // Audio libraries may complain on standard error when there is no sound device; a program
    // without sound runs silent and says nothing about it.
    class QuietStandardError {
    public:
        QuietStandardError()
        {
            saved = dup(2);
            const int null = open("/dev/null", O_WRONLY);
            if (saved >= 0 && null >= 0)
                dup2(null, 2);
            if (null >= 0)
                close(null);
        }
        ~QuietStandardError()
        {
            if (saved >= 0) {
                dup2(saved, 2);
                close(saved);
            }
        }

    private:
        int saved = -1;
    };

    // A square wave while a tone is on, a short pulse for a click, written by SDL's audio thread
    // into the device's stream.
    class SdlSpeaker final : public Speaker {
    public:
        ~SdlSpeaker() override;
        void Tone(int hertz) override;
        void Silence() override;
        void Click() override;
        void Idle(uint64_t now_ms) override;
        int UntilIdle_ms(uint64_t now_ms) const override;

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

} // namespace

SdlSpeaker::~SdlSpeaker()
{
    if (device != 0)
        SDL_CloseAudioDevice(device);
}

bool SdlSpeaker::EnsureOpen()
{
    if (tried)
        return device != 0;
    tried = true;
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlSpeaker::Fill;
    want.userdata = this;
    SDL_AudioSpec have {};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0)
        return false;
    sampleRate = have.freq;
    return true;
}

void SdlSpeaker::Tone(int hertz)
{
    if (hertz <= 0) {
        Silence();
        return;
    }
    if (!EnsureOpen())
        return;
    toneHertz = hertz;
    if (!running) {
        SDL_PauseAudioDevice(device, 0);
        running = true;
    }
}

void SdlSpeaker::Silence() { toneHertz = 0; }

void SdlSpeaker::Click()
{
    if (!EnsureOpen())
        return;
    clickRequested = sampleRate * kClick_ms / 1000;
    clickEnds_ms = SDL_GetTicks64() + 100;
    if (!running) {
        SDL_PauseAudioDevice(device, 0);
        running = true;
    }
}

void SdlSpeaker::Idle(uint64_t now_ms)
{
    if (running && toneHertz == 0 && now_ms >= clickEnds_ms) {
        SDL_PauseAudioDevice(device, 1);
        running = false;
    }
}

int SdlSpeaker::UntilIdle_ms(uint64_t now_ms) const
{
    if (!running || toneHertz != 0)
        return -1;
    return now_ms >= clickEnds_ms ? 0 : static_cast<int>(clickEnds_ms - now_ms);
}

void SdlSpeaker::Fill(void* self, Uint8* stream, int length)
{
    auto& s = *static_cast<SdlSpeaker*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    if (const int click = s.clickRequested.exchange(0); click > 0)
        s.clickSamplesLeft = click;
    const int hertz = s.toneHertz;
    const double step = s.sampleRate > 0 ? static_cast<double>(hertz) / s.sampleRate : 0;
    for (int i = 0; i < count; ++i) {
        int value = 0;
        if (hertz > 0) {
            value = s.phase < 0.5 ? kAmplitude : -kAmplitude;
            s.phase += step;
            if (s.phase >= 1)
                s.phase -= 1;
        }
        if (s.clickSamplesLeft > 0) {
            value += kAmplitude;
            --s.clickSamplesLeft;
        }
        out[i] = static_cast<int16_t>(value);
    }
}

std::unique_ptr<Speaker> MakeSdlSpeaker() { return std::make_unique<SdlSpeaker>(); }

} // namespace kivrel
