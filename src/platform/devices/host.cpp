// The host in force, and the silent host used when nothing else drives the machine.
#include "platform/host.h"

#include "platform/devices.h"

namespace kivrel {

namespace {

    // No window and no input: a program that waits for a key has nothing more to come, so it
    // ends as if it had stopped normally. Time passes only through Delay.
    class SilentHost final : public Host {
    public:
        bool OpenDisplay() override { return true; }
        void CloseDisplay() override { }
        void Poll(PollKind) override { }
        void WaitForKey() override { Halt(0); }
        void Delay(int ms) override
        {
            if (ms > 0)
                clock_ms += static_cast<uint64_t>(ms);
        }
        uint64_t Now_ms() override { return clock_ms; }
        void Sound(int) override { }
        void NoSound() override { }
        void Click() override { }
        bool MouseAvailable() override { return false; }
        void WarpPointer(int, int) override { }
        void ConfinePointer(int, int, int, int) override { }

    private:
        uint64_t clock_ms = 0;
    };

    SilentHost silentHost;
    Host* currentHost = &silentHost;

} // namespace

Host& CurrentHost() { return *currentHost; }

void SetHost(Host* host) { currentHost = host != nullptr ? host : &silentHost; }

} // namespace kivrel
