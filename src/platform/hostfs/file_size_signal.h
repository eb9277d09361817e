// Writes that meet a file-size limit (ulimit -f) fail with EFBIG, reported as a full disk,
// instead of ending the program with SIGXFSZ. Private to platform/hostfs's POSIX files.
#pragma once

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace kivrel {

// Held for as long as it lives: the signal is held back, and taken away before the old signal
// mask comes back.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &signal_, &old_);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;
    ~FileSizeSignalHeld()
    {
        if (!sigismember(&old_, SIGXFSZ)) {
            const timespec none { 0, 0 };
            while (sigtimedwait(&signal_, nullptr, &none) > 0) { }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t signal_;
    sigset_t old_;
};

} // namespace kivrel
