// How a journal's appended bytes reach lasting storage while the editor goes on: a thread of
// the journal's own flushes them to the disk, and in the browser the page writes the folder
// into its storage. Either way the editor hands them over and never waits.
#pragma once

#include <memory>
#include <string>

namespace kivrel {

class JournalFlusher {
public:
    // Waits for the flush it was given, if any, to end.
    virtual ~JournalFlusher() = default;
    // Flushes what was appended so far, soon; with `directory`, that folder too (a new
    // journal's name must last as well as its bytes).
    virtual void FlushSoon(const std::string& directory) = 0;
    // The first failure of a flush since the last call (101 for a full disk); 0 when none.
    virtual int TakeError() = 0;
};

// The flusher of the journal open as `fd`.
std::unique_ptr<JournalFlusher> StartJournalFlusher(int fd);

namespace journal {

    // The journal's bytes to the disk (fdatasync): 0 or a DOS code.
    int FlushFile(int fd);
    // A folder's entries to the disk, as far as the file system allows.
    void FlushDirectory(const std::string& dir);

} // namespace journal

} // namespace kivrel
