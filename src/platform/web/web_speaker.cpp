// The PC speaker through Web Audio. The audio context is made on first use; browsers start it
// only after the user pressed a key or a button on the page (the page resumes it then), so
// earlier sounds stay silent.
#include "platform/web/browser.h"

#include <emscripten.h>

namespace kivrel {

namespace {

    constexpr uint64_t kClickLength_ms = 4;

    // clang-format off
    EM_JS(void, AudioTone, (int hertz), {
        const AudioContext = window.AudioContext || window.webkitAudioContext;
        if (!AudioContext)
            return;
        if (!Module.kivrelAudio)
            Module.kivrelAudio = new AudioContext();
        const audio = Module.kivrelAudio;
        if (!Module.kivrelTone) {
            const oscillator = audio.createOscillator();
            const gain = audio.createGain();
            oscillator.type = "square";
            gain.gain.value = 0.08;
            oscillator.connect(gain).connect(audio.destination);
            oscillator.start();
            Module.kivrelTone = oscillator;
        }
        Module.kivrelTone.frequency.setValueAtTime(hertz, audio.currentTime);
    });
    // clang-format on

    // clang-format off
    EM_JS(void, AudioSilence, (), {
        if (Module.kivrelTone) {
            Module.kivrelTone.stop();
            Module.kivrelTone.disconnect();
            Module.kivrelTone = null;
        }
    });
    // clang-format on

    // clang-format off
    EM_JS(void, AudioClick, (int length_ms), {
        const AudioContext = window.AudioContext || window.webkitAudioContext;
        if (!AudioContext)
            return;
        if (!Module.kivrelAudio)
            Module.kivrelAudio = new AudioContext();
        const audio = Module.kivrelAudio;
        const samples = Math.max(1, Math.floor(audio.sampleRate * length_ms / 1000));
        const buffer = audio.createBuffer(1, samples, audio.sampleRate);
        buffer.getChannelData(0).fill(0.08);
        const source = audio.createBufferSource();
        source.buffer = buffer;
        source.connect(audio.destination);
        source.start();
    });
    // clang-format on

    // Lets the audio context sleep while nothing plays: a running one keeps the browser's
    // audio thread busy.
    // clang-format off
    EM_JS(void, AudioSuspend, (), {
        if (Module.kivrelAudio && !Module.kivrelTone && Module.kivrelAudio.state == "running")
            Module.kivrelAudio.suspend();
    });
    // clang-format on

    // clang-format off
    EM_JS(void, AudioResume, (), {
        if (Module.kivrelAudio && Module.kivrelAudio.state == "suspended")
            Module.kivrelAudio.resume();
    });
    // clang-format on

    // A square wave while a tone is on, a short pulse for a click; the audio graph is closed
    // once a click has played, so an idle page wakes nobody.
    class WebSpeaker final : public Speaker {
    public:
        ~WebSpeaker() override { Silence(); }
        void Tone(int hertz) override;
        void Silence() override;
        void Click() override;
        void Idle(uint64_t now_ms) override;
        int UntilIdle_ms(uint64_t now_ms) const override;

    private:
        int toneHertz = 0;
        uint64_t clickEnds_ms = 0;
        bool clickPlaying = false;
    };

} // namespace

void WebSpeaker::Tone(int hertz)
{
    if (hertz <= 0) {
        Silence();
        return;
    }
    AudioResume();
    AudioTone(hertz);
    toneHertz = hertz;
}

void WebSpeaker::Silence()
{
    if (toneHertz == 0)
        return;
    AudioSilence();
    toneHertz = 0;
    if (!clickPlaying)
        AudioSuspend();
}

void WebSpeaker::Click()
{
    AudioResume();
    AudioClick(int(kClickLength_ms));
    clickPlaying = true;
    clickEnds_ms = 0; // set at the next Idle, on the host's clock
}

void WebSpeaker::Idle(uint64_t now_ms)
{
    if (!clickPlaying)
        return;
    if (clickEnds_ms == 0) {
        clickEnds_ms = now_ms + kClickLength_ms + 50;
        return;
    }
    if (now_ms < clickEnds_ms)
        return;
    clickPlaying = false;
    if (toneHertz == 0)
        AudioSuspend();
}

int WebSpeaker::UntilIdle_ms(uint64_t now_ms) const
{
    if (!clickPlaying)
        return -1;
    if (clickEnds_ms == 0)
        return 0;
    return now_ms >= clickEnds_ms ? 0 : int(clickEnds_ms - now_ms);
}

std::unique_ptr<Speaker> MakeWebSpeaker() { return std::make_unique<WebSpeaker>(); }

} // namespace kivrel
