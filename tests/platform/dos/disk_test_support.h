// Real disk faults for the tests that change files: a snapshot of a directory tree to prove
// that nothing changed, and a full file system.
#pragma once

#include "platform/dos/dos_faults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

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
            description += ":" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        entries[relative.string()] = description;
    }
    return entries;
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
        mounted_ = geteuid() == 0 && PrivateMounts()
            && mount("kivrel-full", dir_.c_str(), "tmpfs", 0, "size=64k") == 0;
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
    // Mounts made from here on are seen by this process only and vanish with it.
    static bool PrivateMounts()
    {
        static const bool done = unshare(CLONE_NEWNS) == 0
            && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return done;
    }

    std::filesystem::path dir_;
    bool mounted_ = false;
};

} // namespace kivrel::testing
