#include "platform/present/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kivrel {

namespace {

    // As many links as the kernel itself follows before it gives up (ELOOP).
    constexpr int kMaxLinks = 40;

    std::string DirectoryOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    std::string Reason(const std::string& path, int error)
    {
        return path + ": " + std::strerror(error);
    }

    // The permissions a file created now gets: 0666 without the process's umask.
    mode_t NewFileMode()
    {
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }

} // namespace

bool ResolveWriteTarget(const std::string& path, std::string& target, std::string& error)
{
    target = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info { };
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(target.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
            // A link that changed while it was read is not followed on a guess.
            error = Reason(path, length < 0 ? errno : EAGAIN);
            return false;
        }
        const std::string link(buffer.data(), static_cast<size_t>(length));
        if (link.front() == '/') {
            target = link;
        } else {
            target = DirectoryOf(target);
            target.append("/").append(link);
        }
    }
    error = Reason(path, ELOOP);
    return false;
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard()
{
    if (stream != nullptr)
        std::fclose(stream);
    stream = nullptr;
    if (!temporary.empty())
        unlink(temporary.c_str());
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
    if (!ResolveWriteTarget(path, target, error))
        return false;
    struct stat info { };
    if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        error = path + ": not a regular file";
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
    stream = fdopen(fd, "wb");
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
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
        ok = false;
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
