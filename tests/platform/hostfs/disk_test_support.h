// Real disk faults for the tests that change files: a snapshot of a directory tree to prove
// that nothing changed, and a full file system.
#pragma once

#include "platform/hostfs/host_faults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kivrel::testing {

// Every entry under a directory with its kind, permission bits and bytes: two equal snapshots
// mean that no file changed, none appeared (a temporary one left behind) and none went.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const fs::path relative = fs::relative(entry.path(), dir);
        struct stat st;
        lstat(entry.path().c_str(), &st);
        std::string description = std::to_string(st.st_mode);
        if (S_ISREG(st.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            description += ':' + std::string(std::istreambuf_iterator<char>(in), {});
        }
        entries[relative.string()] = description;
    }
    return entries;
}

// Mounts made from here on are seen by this process (and the programs it starts) only, and
// vanish with it. False where this process may not have mounts of its own.
inline bool PrivateMounts()
{
    static const bool done = geteuid() == 0 && unshare(CLONE_NEWNS) == 0
        && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
}

// A file system with no room left, at a fresh directory: a tmpfs mounted in a mount namespace
// of this test program's own when it runs as root (as CI does), filled up with a filler file.
// Elsewhere the directory is an ordinary one and file updates are made to fail as on a full
// disk (SimulateFullDiskAfter), which is what the test looks at either way.
class FullDisk {
public:
    FullDisk()
    {
        char pattern[] = "/tmp/kivrel-full-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            ADD_FAILURE() << "no temporary directory";
        dir_ = pattern;
        mounted_
            = PrivateMounts() && mount("kivrel-full", dir_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk()
    {
        SimulateFullDiskAfter(-1);
        if (mounted_)
            umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::filesystem::path& Dir() const { return dir_; }
    bool Real() const { return mounted_; }

    // Takes the remaining room: on the tmpfs a filler file grows until the disk refuses more;
    // elsewhere updates fail from their first byte on.
    void Fill()
    {
        if (!mounted_) {
            SimulateFullDiskAfter(0);
            return;
        }
        const int fd = open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) { }
        // A last partial page may still take a few bytes.
        while (write(fd, block.data(), 1) > 0) { }
        close(fd);
    }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
};

// A folder nothing may be written into, not even by root: a read-only tmpfs where this test
// program may mount, else a folder without write permission (which holds for other users).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& dir)
        : dir_(dir)
    {
        std::filesystem::create_directories(dir_);
        mounted_ = PrivateMounts()
            && mount("kivrel-read-only", dir_.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
        if (!mounted_)
            chmod(dir_.c_str(), 0555);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder()
    {
        if (mounted_)
            umount2(dir_.c_str(), MNT_DETACH);
        else
            chmod(dir_.c_str(), 0755);
    }
    // Whether writing into it fails for this process, root included.
    bool Holds() const { return mounted_ || geteuid() != 0; }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
};

// Runs `work` in a child process after `prepare` and answers the child's exit code, or 1000 plus
// the signal that ended it. The child ends without running the test program's exit code.
inline int InChild(const std::function<void()>& prepare, const std::function<int()>& work)
{
    const pid_t pid = fork();
    if (pid == 0) {
        prepare();
        _exit(work());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// `work` in a child process running as another user, with no supplementary groups.
inline int AsUser(uid_t uid, gid_t gid, const std::function<int()>& work)
{
    return InChild(
        [&] {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(250);
        },
        work);
}

// Users and groups no account has, for tests that run as root.
constexpr uid_t kSomeUser = 54321;
constexpr uid_t kOtherUser = 54322;
constexpr gid_t kSomeGroup = 54321;
constexpr gid_t kOtherGroup = 54322;
constexpr gid_t kTeamGroup = 54323;

// Another program holding the advisory lock of a file: a stopped child process, killed when this
// goes.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file)
    {
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX) != 0)
                _exit(1);
            raise(SIGSTOP);
            _exit(0);
        }
        int status = 0;
        stopped_ = pid_ > 0 && waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The child took the lock and stopped holding it.
    bool Holding() const { return stopped_; }

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
};

// A file's extended attributes (ACLs among them) with their values, without following a link.
inline std::map<std::string, std::string> Attributes(const std::filesystem::path& path)
{
    std::map<std::string, std::string> attributes;
    std::vector<char> names(65536);
    const ssize_t length = llistxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < length;) {
        const std::string name(names.data() + at);
        std::vector<char> value(65536);
        const ssize_t size = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        attributes[name] = size < 0 ? "?" : std::string(value.data(), size_t(size));
        at += ssize_t(name.size()) + 1;
    }
    return attributes;
}

// Whether a command can be run from PATH.
inline bool HaveCommand(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace kivrel::testing
