// The files of the editor's state directory that keep work through a crash: one journal for each
// running editor, only ever appended to, held under an exclusive advisory lock (flock) for as long
// as that editor runs. The lock is what tells a journal in use from one left behind by an editor
// that died: the kernel drops it with the process, however it ends.
//
// Paths are host paths. Operations answer DOS result codes as those of dos.h do: 0 for success,
// 2/3 for a missing file or directory, 5 for a refusal (a journal locked by a running editor, a
// directory without write permission), 101 for a full disk, 100 for a failing read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kivrel {

class JournalFlusher;

// Where the program keeps its state: $XDG_STATE_HOME/kivrel, or ~/.local/state/kivrel when
// that is unset or not an absolute path. Empty when HOME is unset too.
std::string HostStateDirectory();

// Makes a directory and its missing parents, new ones readable by the user alone. 0 when it
// exists as a directory afterwards.
int MakeHostDirectories(const std::string& dir);

class JournalFile {
public:
    JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;
    // Closes the file and leaves it where it is, as a crash would.
    ~JournalFile();

    // Makes a new, empty, locked journal in `dir` (created if missing), named
    // "journal-<process id>-<n>.kjl" with the first n not taken.
    int Create(const std::string& dir);
    // Takes hold of a journal left behind, nothing changed in it: locked from now on, so that no
    // other editor offers it or takes it while this one reads it, asks about it and decides. 5
    // while another editor holds it, 2 when it is gone.
    int Hold(const std::string& path);
    // The whole of the journal held, read into `bytes`; 100 when it is longer than `maxBytes`
    // (such a file can only be damage).
    int ReadAll(std::vector<uint8_t>& bytes, size_t maxBytes = size_t(256) << 20);
    // Carries on with the journal held, cut to its first `length` bytes (the part that replayed
    // well), so that what is appended next follows the last good record. 100 when the file is
    // shorter than that: not the file that was read.
    int CutTo(uint64_t length);
    // Hold, then CutTo.
    int Adopt(const std::string& path, uint64_t length);
    // Renames the journal held to "<name>.damaged" beside it ("<name>-2.damaged" ... when taken)
    // and closes it: it is offered no more, and nothing of it is lost. `aside` gets the new name.
    int SetAside(std::string* aside = nullptr);
    // When the journal was last written to, in seconds since 1970; 0 when that is not known.
    int64_t LastWritten() const;

    // Writes the bytes at the end of the journal. They are in the kernel's hands when this
    // answers, so they survive the program being killed; Sync puts them on the disk. A write that
    // fails part way is cut back off, so no later record follows a torn one.
    int Append(const uint8_t* bytes, size_t count);
    int Append(const std::vector<uint8_t>& bytes) { return Append(bytes.data(), bytes.size()); }
    // Flushes the appended bytes to the disk (fdatasync), and the first time the directory entry
    // of a new journal too. Nothing to do when no bytes are waiting.
    int Sync();
    // Bytes were appended since the last Sync.
    bool SyncPending() const { return syncPending_; }
    // Sync, done by the journal's flusher (journal_flush.h) so that the editor never waits for
    // the disk: the flush starts at once. Its first failure is kept for TakeSyncError.
    void SyncSoon();
    // The first error a flush by SyncSoon met since the last call; 0 when none did.
    int TakeSyncError();

    // Deletes the journal and closes it: what a normal quit does.
    int Remove();
    int Close();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    uint64_t Length() const { return length_; }

private:
    // Waits for the flusher to finish what it was given, and ends it.
    void StopFlusher();

    std::unique_ptr<JournalFlusher> flusher_;
    int fd_ = -1;
    std::string path_;
    uint64_t length_ = 0;
    bool syncPending_ = false;
    bool directorySynced_ = false;
};

// The journals in `dir` that no running editor holds, sorted by name. A missing directory has
// none.
std::vector<std::string> FindLeftJournals(const std::string& dir);

// Reads a whole journal into `bytes`; at most `maxBytes` of it (a larger file is damage).
int ReadJournalFile(
    const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes = size_t(256) << 20);

// Renames a journal that could not be used to "<name>.damaged" beside it, so that it is offered
// no more and yet nothing is lost. 5 while a running editor holds it.
int SetJournalAside(const std::string& path);

// Whether a journal of `bytes` would find room in `dir` now: the folder (or, while it is not
// made yet, the nearest one above it) can be written, and its file system has that much free for
// this user. Cheap (a statvfs and an access), and only a hint: the write itself decides.
bool JournalRoomFor(const std::string& dir, uint64_t bytes);

} // namespace kivrel
