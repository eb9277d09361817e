// The journal flushed by a thread of its own: the flush starts at once, and the thread then
// sleeps without any timer until the next one is asked for.
#include "platform/dos/journal_flush.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace kivrel {

namespace {

    class ThreadFlusher final : public JournalFlusher {
    public:
        explicit ThreadFlusher(int fd)
            : fd_(fd)
            , thread_([this] { Run(); })
        {
        }

        ~ThreadFlusher() override
        {
            {
                const std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }

        void FlushSoon(const std::string& directory) override
        {
            {
                const std::lock_guard lock(mutex_);
                due_ = true;
                if (!directory.empty())
                    directory_ = directory;
            }
            wake_.notify_one();
        }

        int TakeError() override
        {
            const std::lock_guard lock(mutex_);
            return std::exchange(error_, 0);
        }

    private:
        void Run()
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                wake_.wait(lock, [this] { return due_ || stop_; });
                if (!due_)
                    return;
                due_ = false;
                const std::string dir = std::exchange(directory_, std::string());
                lock.unlock();
                const int result = journal::FlushFile(fd_);
                if (!dir.empty())
                    journal::FlushDirectory(dir);
                lock.lock();
                if (error_ == 0)
                    error_ = result;
            }
        }

        std::mutex mutex_;
        std::condition_variable wake_;
        bool due_ = false;
        bool stop_ = false;
        int error_ = 0;
        const int fd_;
        std::string directory_; // flushed with the next flush when not empty
        std::thread thread_; // last: it starts once the rest is ready
    };

} // namespace

std::unique_ptr<JournalFlusher> StartJournalFlusher(int fd)
{
    return std::make_unique<ThreadFlusher>(fd);
}

} // namespace kivrel
