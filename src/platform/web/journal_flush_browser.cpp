// The journal flushed in the browser: the page writes the folder the journal lies in into the
// browser's storage, at once or, while a store of that folder runs, right after it. A store that
// fails comes back to the journal as a full disk (101), and is tried again by the page.
#include "platform/dos/journal_flush.h"

#include <emscripten.h>

namespace kivrel {

namespace {

    // clang-format off
    EM_JS(void, StoreFolderOf, (int fd), {
        const stream = FS.getStream(fd);
        if (stream && Module.kivrelStoreSoon)
            Module.kivrelStoreSoon(stream.node.mount.mountpoint);
    });

    EM_JS(int, TakeStoreFailure, (int fd), {
        const stream = FS.getStream(fd);
        if (!stream || !Module.kivrelTakeStoreFailure)
            return 0;
        return Module.kivrelTakeStoreFailure(stream.node.mount.mountpoint);
    });
    // clang-format on

    class BrowserFlusher final : public JournalFlusher {
    public:
        explicit BrowserFlusher(int fd)
            : fd_(fd)
        {
        }

        // The store holds the folder's entries with the bytes: the name needs nothing more.
        void FlushSoon(const std::string&) override { StoreFolderOf(fd_); }

        int TakeError() override { return TakeStoreFailure(fd_); }

    private:
        const int fd_;
    };

} // namespace

std::unique_ptr<JournalFlusher> StartJournalFlusher(int fd)
{
    return std::make_unique<BrowserFlusher>(fd);
}

} // namespace kivrel
