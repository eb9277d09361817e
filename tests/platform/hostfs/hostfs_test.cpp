// The host's files: error codes, paths and links, the desktop's folders, reading regular files
// safely, opening, renaming without replacing and listing folders.
#include "platform/hostfs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kivrel {
namespace {

    namespace fs = std::filesystem;

    class HostFilesTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/kivrel-hostfs-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            root_ = pattern;
        }
        void TearDown() override { fs::remove_all(root_); }

        std::string At(const std::string& name) const { return root_ + "/" + name; }
        std::string Write(const std::string& name, const std::string& bytes) const
        {
            std::ofstream(At(name), std::ios::binary) << bytes;
            return At(name);
        }

        std::string root_;
    };

    TEST(HostErrorTest, ErrorsMapToDosCodesAndWords)
    {
        const std::pair<int, int> cases[] = {
            { ENOENT, 2 },
            { ENOTDIR, 3 },
            { ELOOP, 3 },
            { EMFILE, 4 },
            { ENFILE, 4 },
            { EACCES, 5 },
            { EPERM, 5 },
            { EROFS, 5 },
            { EISDIR, 5 },
            { kNotRegularFile, 5 },
            { EBADF, 6 },
            { ENOSPC, 101 },
            { EFBIG, 101 },
            { EIO, 100 },
        };
        for (auto [err, code] : cases)
            EXPECT_EQ(DosErrorFromErrno(err), code) << "errno " << err;
        // A quota met counts as a full disk; a file too big for its file system does not.
        for (int err : { ENOSPC, EDQUOT })
            EXPECT_TRUE(IsNoRoomError(err)) << "errno " << err;
        for (int err : { 0, EFBIG, EACCES, ENOENT })
            EXPECT_FALSE(IsNoRoomError(err)) << "errno " << err;
        EXPECT_EQ(HostErrorText(kNotRegularFile), "not a regular file");
        EXPECT_EQ(HostErrorText(ENOENT), "No such file or directory");
    }

    TEST(HostPathTest, DirectoryAndNameOfAPath)
    {
        const struct {
            const char* path;
            const char* directory;
            const char* name;
        } cases[] = {
            { "/home/ann/set1.til", "/home/ann", "set1.til" },
            { "set1.til", ".", "set1.til" },
            { "/set1.til", "/", "set1.til" },
            { "tiles/", "tiles", "" },
            { "", ".", "" },
        };
        for (const auto& c : cases) {
            EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
            EXPECT_EQ(BaseNameOf(c.path), c.name) << c.path;
        }
    }

    // Each of the desktop's folders, from its variable or from HOME.
    TEST(HostFolderTest, TheDesktopsFoldersFollowTheXdgVariables)
    {
        auto saved = [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        };
        auto set = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        struct Case {
            const char* variable;
            std::string (*folder)();
            const char* value;
            const char* home;
            std::string expected;
        };
        const Case cases[] = {
            { "XDG_STATE_HOME", HostStateDirectory, "/s", "/h", "/s/kivrel" },
            { "XDG_STATE_HOME", HostStateDirectory, "relative", "/h", "/h/.local/state/kivrel" },
            { "XDG_STATE_HOME", HostStateDirectory, "", "/h", "/h/.local/state/kivrel" },
            { "XDG_STATE_HOME", HostStateDirectory, nullptr, "/h", "/h/.local/state/kivrel" },
            { "XDG_STATE_HOME", HostStateDirectory, nullptr, nullptr, "" },
            { "XDG_STATE_HOME", HostStateDirectory, nullptr, "", "" },
            { "XDG_CONFIG_HOME", HostConfigDirectory, "/c", "/h", "/c/kivrel" },
            { "XDG_CONFIG_HOME", HostConfigDirectory, "c", "/h", "/h/.config/kivrel" },
            { "XDG_CONFIG_HOME", HostConfigDirectory, nullptr, "", "" },
            // The trash's folder: a relative HOME names no place to put files back from.
            { "XDG_DATA_HOME", HostDataHome, "/d", "/h", "/d" },
            { "XDG_DATA_HOME", HostDataHome, "d", "/h", "/h/.local/share" },
            { "XDG_DATA_HOME", HostDataHome, nullptr, "h", "" },
            { "XDG_CONFIG_HOME", HostConfigDirectory, nullptr, "h", "h/.config/kivrel" },
        };
        const auto home = saved("HOME");
        for (const Case& c : cases) {
            const auto before = saved(c.variable);
            set(c.variable, c.value);
            set("HOME", c.home);
            EXPECT_EQ(c.folder(), c.expected)
                << c.variable << "=" << (c.value ? c.value : "(unset)")
                << " HOME=" << (c.home ? c.home : "(unset)");
            set(c.variable, before ? before->c_str() : nullptr);
        }
        set("HOME", home ? home->c_str() : nullptr);
    }

    TEST_F(HostFilesTest, FoldersAreMadeWithTheirParents)
    {
        Write("file", "x");
        EXPECT_EQ(MakeHostDirectories(At("file")), ENOTDIR);
        EXPECT_NE(MakeHostDirectories(At("file/below")), 0);
        EXPECT_EQ(MakeHostDirectories(""), ENOTDIR);
        EXPECT_EQ(MakeHostDirectories(At("a/b/c")), 0);
        EXPECT_TRUE(fs::is_directory(At("a/b/c")));
        EXPECT_EQ(fs::status(At("a/b")).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(MakeHostDirectories(At("a/b/c")), 0) << "made already";
    }

    TEST_F(HostFilesTest, LinksAreFollowedAsFarAsTheSystemFollowsThem)
    {
        std::string target;
        Write("set.til", "x");
        EXPECT_EQ(FollowLinks(At("set.til"), target), 0);
        EXPECT_EQ(target, At("set.til")) << "a file names itself";

        // A relative link is read from its own folder; a dangling one leads to its target.
        fs::create_directory(At("sub"));
        fs::create_symlink("../set.til", At("sub/up"));
        fs::create_symlink("gone.til", At("dangling"));
        EXPECT_EQ(FollowLinks(At("sub/up"), target), 0);
        EXPECT_EQ(target, At("sub/../set.til"));
        EXPECT_EQ(FollowLinks(At("dangling"), target), 0);
        EXPECT_EQ(target, At("gone.til"));

        // Forty links in a row are followed, as the kernel follows them; one more is too many.
        fs::create_symlink(At("set.til"), At("link0"));
        for (int n = 1; n <= 40; ++n)
            fs::create_symlink(At("link" + std::to_string(n - 1)), At("link" + std::to_string(n)));
        EXPECT_EQ(FollowLinks(At("link39"), target), 0);
        EXPECT_EQ(target, At("set.til"));
        EXPECT_EQ(FollowLinks(At("link40"), target), ELOOP);
        struct stat st;
        EXPECT_EQ(stat(At("link39").c_str(), &st), 0) << "the kernel agrees";
        EXPECT_NE(stat(At("link40").c_str(), &st), 0);
        EXPECT_EQ(errno, ELOOP);

        fs::create_symlink("loop-b", At("loop-a"));
        fs::create_symlink("loop-a", At("loop-b"));
        EXPECT_EQ(FollowLinks(At("loop-a"), target), ELOOP);
    }

    TEST_F(HostFilesTest, RegularFilesAreReadWithinTheirLimit)
    {
        Write("six", "abcdef");
        fs::create_symlink("six", At("link"));
        ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
        fs::create_directory(At("folder"));
        struct Case {
            const char* name;
            std::size_t limit;
            LongerFile longer;
            int error;
            const char* bytes;
        };
        const Case cases[] = {
            { "six", 6, LongerFile::Refused, 0, "abcdef" },
            { "six", 5, LongerFile::Refused, EFBIG, "" },
            { "six", 4, LongerFile::Cut, 0, "abcd" },
            { "six", 100, LongerFile::Cut, 0, "abcdef" },
            { "link", 6, LongerFile::Refused, 0, "abcdef" },
            // A FIFO with no writer is refused at once, never waited on.
            { "fifo", 6, LongerFile::Refused, kNotRegularFile, "" },
            { "folder", 6, LongerFile::Refused, kNotRegularFile, "" },
            { "missing", 6, LongerFile::Refused, ENOENT, "" },
        };
        for (const Case& c : cases) {
            std::string text = "old";
            HostFileInfo info;
            EXPECT_EQ(ReadHostFile(At(c.name), c.limit, c.longer, text, &info), c.error) << c.name;
            EXPECT_EQ(text, c.bytes) << c.name << " " << c.limit;
        }
        std::vector<uint8_t> bytes;
        HostFileInfo info;
        ASSERT_EQ(ReadHostFile(At("link"), 2, LongerFile::Cut, bytes, &info), 0);
        EXPECT_EQ(bytes, (std::vector<uint8_t> { 'a', 'b' }));
        EXPECT_EQ(info.size, 6u);
        EXPECT_EQ(info.kind, HostFileKind::Regular);
        HostFileInfo file;
        ASSERT_EQ(InspectPath(At("six"), file), 0);
        EXPECT_EQ(info.identity, file.identity) << "the link's file";
    }

    TEST_F(HostFilesTest, OpeningTakesRegularFilesOnly)
    {
        const std::string set = Write("set.til", "abc");
        fs::create_symlink("set.til", At("link"));
        ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
        int fd = 7;
        EXPECT_EQ(OpenRegularFile(At("fifo"), HostOpen::ReadWrite, fd), kNotRegularFile);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(OpenRegularFile(At("link"), HostOpen::Read, fd, nullptr, Links::Describe), ELOOP);
        EXPECT_EQ(OpenRegularFile(At("missing"), HostOpen::Read, fd), ENOENT);

        HostFileInfo info;
        ASSERT_EQ(OpenRegularFile(At("link"), HostOpen::ReadWrite, fd, &info), 0);
        EXPECT_EQ(info.size, 3u);
        EXPECT_TRUE(info.writable);
        EXPECT_EQ(WriteAt(fd, 5, "xy", 2), 0);
        char read[8] = {};
        std::size_t got = 0;
        EXPECT_EQ(ReadAt(fd, 0, read, sizeof read, got), 0);
        EXPECT_EQ(std::string(read, got), std::string("abc\0\0xy", 7)) << "zeros between";
        EXPECT_EQ(CloseHostFile(fd), 0);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(CloseHostFile(fd), EBADF);

        ASSERT_EQ(OpenRegularFile(set, HostOpen::Create, fd), 0);
        EXPECT_EQ(CloseHostFile(fd), 0);
        EXPECT_EQ(fs::file_size(set), 0u) << "emptied";
        EXPECT_EQ(CreateNewFile(set, fd), EEXIST);
        ASSERT_EQ(CreateNewFile(At("new"), fd), 0);
        CloseHostFile(fd);
        EXPECT_EQ(fs::status(At("new")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
    }

    TEST_F(HostFilesTest, ARenameWithoutReplacingLeavesATakenNameAlone)
    {
        for (const NoReplaceFallback fallback :
            { NoReplaceFallback::Link, NoReplaceFallback::Check }) {
            const std::string from = Write("from", "new");
            const std::string to = Write("to", "old");
            EXPECT_EQ(RenameWithoutReplacing(from, to, fallback), EEXIST);
            std::string text;
            ASSERT_EQ(ReadHostFile(to, 10, LongerFile::Refused, text), 0);
            EXPECT_EQ(text, "old");
            ASSERT_EQ(RemoveFile(to), 0);
            EXPECT_EQ(RenameWithoutReplacing(from, to, fallback), 0);
            EXPECT_FALSE(PathExists(from));
            ASSERT_EQ(ReadHostFile(to, 10, LongerFile::Refused, text), 0);
            EXPECT_EQ(text, "new");
            RemoveFile(to);
        }
        EXPECT_EQ(RemoveFile(At("to")), ENOENT);
    }

    TEST_F(HostFilesTest, AFolderListsItsNamesAndNothingElse)
    {
        Write("a", "");
        fs::create_directory(At("b"));
        fs::create_symlink("nowhere", At(".c"));
        std::vector<HostFolderEntry> entries;
        ASSERT_EQ(ListFolder(root_, entries), 0);
        std::vector<std::string> names;
        for (const HostFolderEntry& entry : entries)
            names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string> { ".c", "a", "b" }));
        EXPECT_EQ(ListFolder(At("missing"), entries), ENOENT);
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(ListFolder(At("a"), entries), ENOTDIR);

        HostFileInfo info;
        EXPECT_EQ(InspectPath(At(".c"), info), ENOENT) << "followed to nothing";
        ASSERT_EQ(InspectPath(At(".c"), info, Links::Describe), 0);
        EXPECT_EQ(info.kind, HostFileKind::Link);
        EXPECT_TRUE(PathExists(At(".c")));
        EXPECT_TRUE(IsRootDirectory("/"));
        EXPECT_TRUE(IsRootDirectory("/tmp/.."));
        EXPECT_FALSE(IsRootDirectory(root_));
    }

} // namespace
} // namespace kivrel
