// Replacing files on POSIX: a unique temporary name beside the target, its permissions set before
// the rename.
#include "platform/hostfs/replace_file.h"

#include "platform/hostfs.h"
#include "platform/hostfs/file_size_signal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kivrel {

namespace {

    std::string Reason(const std::string& path, int error)
    {
        return path + ": " + HostErrorText(error);
    }

    // The permissions a file created now gets: 0666 without the process's umask.
    mode_t NewFileMode()
    {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }

} // namespace

ReplacingFile::ReplacingFile()
    : sizeLimit(std::make_unique<FileSizeSignalHeld>())
{
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard()
{
    if (stream != nullptr)
        std::fclose(stream);
    stream = nullptr;
    if (!temporary.empty())
        RemoveFile(temporary);
    temporary.clear();
}

bool ReplacingFile::Open(const std::string& requested, std::string& error)
{
    Discard();
    path = requested;
    if (path.empty()) {
        error = "empty file name";
        return false;
    }
    if (int failed = FollowLinks(path, target)) {
        error = Reason(path, failed);
        return false;
    }
    HostFileInfo info;
    if (InspectPath(target, info) == 0 && info.kind != HostFileKind::Regular) {
        error = Reason(path, kNotRegularFile);
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        error = Reason(path, kNotRegularFile);
        return false;
    }
    std::string pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1))
        + "." + name + ".XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = Reason(path, errno);
        return false;
    }
    temporary = pattern;
    stream = StreamOf(fd, "wb");
    if (stream == nullptr) {
        error = Reason(path, errno);
        close(fd);
        Discard();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit(std::string& error)
{
    if (stream == nullptr) {
        error = path + ": not open";
        return false;
    }
    struct stat old { };
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777)
        : privateNew                                    ? mode_t(0600)
                                                        : NewFileMode();
    const int fd = fileno(stream);
    bool ok = std::fflush(stream) == 0 && fsync(fd) == 0 && fchmod(fd, mode) == 0;
    int failure = ok ? 0 : errno;
    if (std::fclose(stream) != 0 && ok) {
        failure = errno;
        ok = false;
    }
    stream = nullptr;
    if (ok) {
        failure = RenameFile(temporary, target);
        ok = failure == 0;
    }
    if (!ok) {
        error = Reason(path, failure);
        Discard();
        return false;
    }
    temporary.clear();
    return true;
}

} // namespace kivrel
