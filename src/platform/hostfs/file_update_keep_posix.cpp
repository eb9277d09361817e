// What a replaced set keeps besides its bytes, and clearing away what killed updates left.
#include "platform/hostfs.h"
#include "platform/hostfs/file_update_posix.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace kivrel::update {

namespace {

    // The names of a file's extended attributes; false when they cannot be listed. A file
    // system without them has none.
    bool AttributeNames(int fd, std::vector<std::string>& names)
    {
        names.clear();
        std::vector<char> list(1024);
        for (;;) {
            const ssize_t length = flistxattr(fd, list.data(), list.size());
            if (length >= 0) {
                for (ssize_t at = 0; at < length;) {
                    names.emplace_back(list.data() + at);
                    at += ssize_t(names.back().size()) + 1;
                }
                return true;
            }
            if (errno == ENOTSUP)
                return true;
            if (errno != ERANGE || list.size() >= (1u << 20))
                return false;
            list.resize(list.size() * 4);
        }
    }

    bool AttributeValue(int fd, const std::string& name, std::vector<char>& value)
    {
        value.resize(256);
        for (;;) {
            const ssize_t size = fgetxattr(fd, name.c_str(), value.data(), value.size());
            if (size >= 0) {
                value.resize(std::size_t(size));
                return true;
            }
            if (errno != ERANGE || value.size() >= (1u << 20))
                return false;
            value.resize(value.size() * 4);
        }
    }

    bool HexDigits(const std::string& text)
    {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c);
        });
    }

    bool Ends(const std::string& text, const std::string& ending)
    {
        return text.size() >= ending.size()
            && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    }

    // A hidden file that an update of this set made, by its name: its copy
    // ("." name "." hex ".new") or its backup ("." name "." hex "." inode ".old"). inode is
    // set for a backup.
    enum class Leftover { None, Copy, Backup };
    Leftover KindOf(const std::string& entry, const std::string& stemStart, std::string& inode)
    {
        if (entry.compare(0, stemStart.size(), stemStart) != 0)
            return Leftover::None;
        std::string rest = entry.substr(stemStart.size());
        if (Ends(rest, ".new")) {
            rest.resize(rest.size() - 4);
            return HexDigits(rest) ? Leftover::Copy : Leftover::None;
        }
        if (!Ends(rest, ".old"))
            return Leftover::None;
        rest.resize(rest.size() - 4);
        const std::size_t dot = rest.find('.');
        if (dot == std::string::npos || !HexDigits(rest.substr(0, dot)))
            return Leftover::None;
        inode = rest.substr(dot + 1);
        const bool digits = !inode.empty()
            && std::all_of(inode.begin(), inode.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digits ? Leftover::Backup : Leftover::None;
    }

} // namespace

bool TakeOwnerAndGroup(int copy, const struct stat& set)
{
    // Only root may give a file to another user, and a user may give it only a group of their
    // own; the copy tells whether it took both.
    if (fchown(copy, set.st_uid, set.st_gid) != 0 && errno != EPERM)
        return false;
    struct stat now;
    return fstat(copy, &now) == 0 && now.st_uid == set.st_uid && now.st_gid == set.st_gid;
}

bool TakeAttributes(int set, int copy)
{
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames(set, wanted) || !AttributeNames(copy, present))
        return false;
    // What the folder gave the new file (a default ACL) goes first.
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()
            && fremovexattr(copy, name.c_str()) != 0)
            return false;
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!AttributeValue(set, name, value)
            || fsetxattr(copy, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

std::string BackupName(const std::string& target, ino_t inode)
{
    return HiddenStem(target) + "." + std::to_string(inode) + ".old";
}

DosResult ClearLeftovers(const std::string& target, int setFd, const struct stat& set)
{
    const std::string dir = DirectoryOf(target);
    const std::string start = HiddenPrefix(target);
    std::vector<HostFolderEntry> entries;
    if (ListFolder(dir, entries) != 0)
        return kDosOk;
    std::vector<std::pair<std::string, Leftover>> found;
    std::vector<std::string> inodes;
    std::vector<std::string> present; // the inodes of every entry of the folder
    for (const HostFolderEntry& entry : entries) {
        present.push_back(std::to_string(entry.inode));
        std::string inode;
        const Leftover kind = KindOf(entry.name, start, inode);
        if (kind != Leftover::None) {
            found.emplace_back(entry.name, kind);
            inodes.push_back(inode);
        }
    }

    DosResult result;
    bool removed = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::string path = dir + "/" + found[i].first;
        int opened = -1;
        HostFileInfo leftover;
        OpenRegularFile(path, HostOpen::Read, opened, &leftover, Links::Describe);
        const Descriptor fd(opened);
        if (fd.Get() < 0)
            continue;
        // Its update still runs while it holds the lock.
        if (TryLockFile(fd.Get()) != 0)
            continue;
        // A backup of another file of the folder (one whose long name starts as this one's does)
        // is that file's to put back.
        const bool backup = found[i].second == Leftover::Backup;
        const bool ours = inodes[i] == std::to_string(set.st_ino);
        if (backup && !ours
            && std::find(present.begin(), present.end(), inodes[i]) != present.end())
            continue;
        if (backup && ours) {
            // An in-place update of this file stopped half way: its old bytes come back.
            NoteStep("restore backup");
            DosResult restored = RestoreContent(fd.Get(), setFd, leftover.size);
            if (restored.Ok())
                restored = Flush(setFd, "flush set");
            if (restored.Failed()) {
                result = restored;
                continue;
            }
        }
        NoteStep("remove leftover");
        removed = RemoveFile(path) == 0 || removed;
    }
    if (removed)
        FlushFolderStep(dir);
    return result;
}

} // namespace kivrel::update
