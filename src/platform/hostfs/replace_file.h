// Writing a file so that the one it replaces stays whole until the new one is complete.
//
// The new contents go to a temporary file beside the target, which is renamed over the target
// only once every byte is written and flushed to the disk. A failure at any step leaves the
// target as it was and removes only the temporary file: the caller's path is never removed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace kivrel {

class FileSizeSignalHeld;

class ReplacingFile {
public:
    ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile(); // removes the temporary file unless it was committed

    // Finds the file a write to `path` changes: `path` itself, or, when it is a symbolic link,
    // the file the chain of links ends at (which may not exist yet; it is then created). Refuses
    // a chain of links that loops or cannot be read and a target that exists and is not a
    // regular file (a directory, a FIFO, a device), and creates the temporary file. Answers
    // false with a one-line reason naming `path`.
    bool Open(const std::string& path, std::string& error);
    // A target that does not exist yet is made readable by the user alone (0600), as the
    // program's own state is, whatever the umask and the folder allow.
    void MakeNewFilePrivate() { privateNew = true; }
    // Where to write; valid between a successful Open and Commit.
    FILE* Stream() const { return stream; }
    // Flushes the temporary file to the disk, gives it the target's permissions (or those of a
    // newly created file) and renames it over the target. Answers false with a reason, the
    // target unchanged.
    bool Commit(std::string& error);

private:
    void Discard();

    std::string path; // as the caller gave it, for messages
    std::string target;
    std::string temporary;
    FILE* stream = nullptr;
    bool privateNew = false;
    // A file-size limit met while writing fails the write (the target unchanged) instead of
    // ending the program.
    std::unique_ptr<FileSizeSignalHeld> sizeLimit;
};

} // namespace kivrel
