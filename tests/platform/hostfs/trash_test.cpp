// Deleting into the desktop's trash: the entry and its .trashinfo, names taken twice, trashes on
// other file systems, and files no trash can take.
#include "platform/hostfs.h"

#include "platform/dos/dos_test_support.h"
#include "platform/hostfs/disk_test_support.h"
#include "platform/hostfs/host_faults.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace kivrel {
namespace {

    namespace fs = std::filesystem;

    std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A .trashinfo read back as a file manager reads it: the group, Path= unescaped, the date.
    struct TrashInfo {
        bool header = false;
        std::string path;
        std::time_t deleted = -1;
    };

    TrashInfo ParseTrashInfo(const std::string& text)
    {
        TrashInfo info;
        std::istringstream lines(text);
        std::string line;
        info.header = std::getline(lines, line) && line == "[Trash Info]";
        while (std::getline(lines, line)) {
            if (line.rfind("Path=", 0) == 0) {
                const std::string escaped = line.substr(5);
                for (size_t i = 0; i < escaped.size(); ++i) {
                    if (escaped[i] == '%' && i + 2 < escaped.size()) {
                        info.path += char(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
                        i += 2;
                    } else {
                        info.path += escaped[i];
                    }
                }
            } else if (line.rfind("DeletionDate=", 0) == 0) {
                std::tm parts {};
                const char* end = strptime(line.c_str() + 13, "%Y-%m-%dT%H:%M:%S", &parts);
                if (end != nullptr && *end == '\0') {
                    parts.tm_isdst = -1;
                    info.deleted = std::mktime(&parts);
                }
            }
        }
        return info;
    }

    class TrashTest : public DosTempDirTest {
    protected:
        void SetUp() override
        {
            DosTempDirTest::SetUp();
            for (const char* name : { "HOME", "XDG_DATA_HOME" }) {
                const char* value = std::getenv(name);
                saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            }
            setenv("HOME", (root_ / "home").c_str(), 1);
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            MakeDir("home");
            MakeDir("sets");
        }
        void TearDown() override
        {
            for (const auto& [name, value] : saved_) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
            DosTempDirTest::TearDown();
        }

        fs::path HomeTrash() const { return root_ / "data/Trash"; }

        // Checks an entry of a trash: its bytes, and a .trashinfo naming `recorded`.
        void ExpectEntry(const fs::path& trash, const std::string& name, const std::string& bytes,
            const std::string& recorded)
        {
            EXPECT_EQ(ReadFile(trash / "files" / name), bytes) << name;
            const TrashInfo info = ParseTrashInfo(ReadFile(trash / "info" / (name + ".trashinfo")));
            EXPECT_TRUE(info.header) << name;
            EXPECT_EQ(info.path, recorded) << name;
            EXPECT_LE(std::abs(std::difftime(std::time(nullptr), info.deleted)), 60.0) << name;
        }

        std::map<std::string, std::optional<std::string>> saved_;
    };

    TEST_F(TrashTest, PathsAreEscapedAsTheInfoFileWantsThem)
    {
        const struct {
            const char* path;
            const char* escaped;
        } cases[] = {
            { "/home/ann/SET.TIL", "/home/ann/SET.TIL" },
            { "/a b/100%.til", "/a%20b/100%25.til" },
            { "/x/caf\xc3\xa9#?&=+", "/x/caf%C3%A9%23%3F%26%3D%2B" },
            { "rel/-_.!~*'()", "rel/-_.!~*'()" },
            { "/new\nline", "/new%0Aline" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(TrashInfoEscape(c.path), c.escaped) << c.path;
    }

    TEST_F(TrashTest, TheHomeTrashTakesTheFileWithItsInfo)
    {
        const std::string odd = "sets/my set 100%.TIL";
        MakeFile(odd, "tiles\0bytes");
        MakeFile("sets/KEEP.TIL", "keep");
        std::string name;
        ASSERT_EQ(MoveToTrash((root_ / odd).string(), &name), kDosOk);
        EXPECT_EQ(name, "my set 100%.TIL");
        EXPECT_FALSE(fs::exists(root_ / odd));
        ExpectEntry(HomeTrash(), name, "tiles\0bytes", (root_ / odd).string());
        EXPECT_EQ(ReadFile(root_ / "sets/KEEP.TIL"), "keep");
        // The trash folder every desktop looks for, made private to the user.
        EXPECT_EQ(fs::status(HomeTrash()).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(testing::Snapshot(HomeTrash()).size(), 4u);

        // Without XDG_DATA_HOME the home's ~/.local/share is used.
        unsetenv("XDG_DATA_HOME");
        MakeFile("sets/SET.TIL", "set");
        ASSERT_EQ(MoveToTrash((root_ / "sets/SET.TIL").string()), kDosOk);
        ExpectEntry(
            root_ / "home/.local/share/Trash", "SET.TIL", "set", (root_ / "sets/SET.TIL").string());
    }

    TEST_F(TrashTest, ANameTakenInTheTrashGetsAnotherAndNothingIsOverwritten)
    {
        MakeDir("sets/a");
        MakeDir("sets/b");
        MakeDir("sets/c");
        MakeFile("sets/a/SET.TIL", "a");
        MakeFile("sets/b/SET.TIL", "b");
        MakeFile("sets/c/SET.TIL", "c");
        ASSERT_EQ(MoveToTrash((root_ / "sets/a/SET.TIL").string()), kDosOk);
        // Another program left an entry without its info under the next name: it stays.
        fs::create_directories(HomeTrash() / "files");
        std::ofstream(HomeTrash() / "files/SET.2.TIL") << "stray";
        std::string second;
        std::string third;
        ASSERT_EQ(MoveToTrash((root_ / "sets/b/SET.TIL").string(), &second), kDosOk);
        ASSERT_EQ(MoveToTrash((root_ / "sets/c/SET.TIL").string(), &third), kDosOk);
        EXPECT_EQ(second, "SET.3.TIL");
        EXPECT_EQ(third, "SET.4.TIL");
        ExpectEntry(HomeTrash(), "SET.TIL", "a", (root_ / "sets/a/SET.TIL").string());
        ExpectEntry(HomeTrash(), second, "b", (root_ / "sets/b/SET.TIL").string());
        ExpectEntry(HomeTrash(), third, "c", (root_ / "sets/c/SET.TIL").string());
        EXPECT_EQ(ReadFile(HomeTrash() / "files/SET.2.TIL"), "stray");
        EXPECT_FALSE(fs::exists(HomeTrash() / "info/SET.2.TIL.trashinfo"));
    }

    TEST_F(TrashTest, WhereNoTrashCanTakeTheFileNothingMoves)
    {
        MakeFile("sets/SET.TIL", "set");
        MakeFile("sets/RO.TIL", "read-only");
        MakeReadOnly("sets/RO.TIL");
        const std::string set = (root_ / "sets/SET.TIL").string();
        // A read-only set is refused as its erase would be; a missing one is not found.
        EXPECT_EQ(MoveToTrash((root_ / "sets/RO.TIL").string()), kAccessDenied);
        EXPECT_EQ(MoveToTrash((root_ / "sets/GONE.TIL").string()), kFileNotFound);
        // Neither refusal leaves a .trashinfo naming a file the trash does not hold.
        EXPECT_TRUE(!fs::exists(HomeTrash() / "info") || fs::is_empty(HomeTrash() / "info"));
        EXPECT_EQ(ReadFile(root_ / "sets/RO.TIL"), "read-only");
        // The home trash's place is taken by a file: the set's file system has no trash.
        MakeDir("data");
        MakeFile("data/Trash", "not a folder");
        const auto before = testing::Snapshot(root_);
        TrashPlace place;
        EXPECT_FALSE(FindTrashFor(set, place));
        EXPECT_EQ(MoveToTrash(set), kAccessDenied);
        EXPECT_EQ(testing::Snapshot(root_), before);
    }

    // Both ways a file goes wait for the lock every writer of the file takes; what they do under
    // it first sees the file as it is then, and its failure stops the delete.
    TEST_F(TrashTest, DeletesTakeTheFilesLock)
    {
        MakeFile("sets/SET.TIL", "tiles");
        const std::string set = (root_ / "sets/SET.TIL").string();
        {
            const testing::LockHolder holder(root_ / "sets/SET.TIL");
            ASSERT_TRUE(holder.Holding());
            LimitLockWait(100);
            EXPECT_EQ(MoveToTrash(set), kSharingViolation);
            EXPECT_EQ(EraseHostFile(set), kSharingViolation);
            LimitLockWait(-1);
        }
        std::string seen;
        bool lockHeld = false;
        const BeforeDelete refuse = [&](const LockedFileInfo& file) {
            std::vector<uint8_t> bytes;
            EXPECT_EQ(file.read(0, 100, bytes), kDosOk);
            seen.assign(bytes.begin(), bytes.end());
            const int other = open(set.c_str(), O_RDONLY | O_CLOEXEC);
            lockHeld = flock(other, LOCK_EX | LOCK_NB) != 0;
            close(other);
            return kDiskWriteError;
        };
        EXPECT_EQ(MoveToTrash(set, nullptr, refuse), kDiskWriteError);
        EXPECT_EQ(seen, "tiles");
        EXPECT_TRUE(lockHeld);
        lockHeld = false;
        EXPECT_EQ(EraseHostFile(set, refuse), kDiskWriteError);
        EXPECT_TRUE(lockHeld);
        EXPECT_EQ(ReadFile(root_ / "sets/SET.TIL"), "tiles");
        EXPECT_FALSE(fs::exists(HomeTrash()));
        ASSERT_EQ(EraseHostFile(set), kDosOk);
        EXPECT_FALSE(fs::exists(root_ / "sets/SET.TIL"));
    }

    // While a delete waits for the lock, the writer holding it may replace the file (the delete
    // then takes the file as it now is) or remove it (nothing is left to delete).
    TEST_F(TrashTest, ADeleteThatWaitedTakesTheFileAsItIsNow)
    {
        const std::string set = (root_ / "sets/SET.TIL").string();
        for (const bool replaced : { true, false }) {
            MakeFile("sets/SET.TIL", "old");
            std::optional<DosResult> result;
            {
                auto holder = std::make_unique<testing::LockHolder>(root_ / "sets/SET.TIL");
                ASSERT_TRUE(holder->Holding());
                std::thread deleting([&] { result = MoveToTrash(set); });
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (replaced) {
                    MakeFile("sets/new", "new");
                    fs::rename(root_ / "sets/new", root_ / "sets/SET.TIL");
                } else {
                    fs::remove(root_ / "sets/SET.TIL");
                }
                holder.reset();
                deleting.join();
            }
            EXPECT_EQ(result, replaced ? kDosOk : kFileNotFound) << replaced;
            EXPECT_FALSE(fs::exists(root_ / "sets/SET.TIL")) << replaced;
        }
        EXPECT_EQ(ReadFile(HomeTrash() / "files/SET.TIL"), "new");
        EXPECT_FALSE(fs::exists(HomeTrash() / "files/SET.2.TIL"));
    }

    // Where no trash is wanted at all (the web page), a file with a good trash has none either.
    TEST_F(TrashTest, TurnedOffThereIsNoTrash)
    {
        MakeFile("sets/SET.TIL", "set");
        const std::string set = (root_ / "sets/SET.TIL").string();
        TrashPlace place;
        ASSERT_TRUE(FindTrashFor(set, place));
        SetTrashAvailable(false);
        EXPECT_FALSE(FindTrashFor(set, place));
        EXPECT_EQ(MoveToTrash(set), kAccessDenied);
        SetTrashAvailable(true);
        EXPECT_EQ(ReadFile(root_ / "sets/SET.TIL"), "set");
        EXPECT_TRUE(FindTrashFor(set, place));
    }

    // A set on another file system goes to the trash at its top, with a path below it. A
    // tmpfs is mounted for it when the tests may mount; otherwise there is nothing to show.
    TEST_F(TrashTest, ASetOnAnotherFileSystemUsesTheTrashAtItsTop)
    {
        const fs::path top = root_ / "mnt";
        MakeDir("mnt");
        if (geteuid() != 0 || mount("kivrel-test", top.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
        const std::string uid = std::to_string(getuid());
        struct Case {
            const char* name;
            const char* shared; // how a shared ".Trash" is made: "" none, "sticky", "plain"
            std::string trash; // where the set must go, below the top
        } cases[] = {
            { "no shared trash", "", ".Trash-" + uid },
            { "a sticky shared trash", "sticky", ".Trash/" + uid },
            { "a shared trash without the sticky bit is not trusted", "plain", ".Trash-" + uid },
        };
        for (const Case& c : cases) {
            fs::remove_all(top / ".Trash");
            fs::remove_all(top / (".Trash-" + uid));
            if (std::string(c.shared) != "") {
                fs::create_directory(top / ".Trash");
                chmod((top / ".Trash").c_str(), std::string(c.shared) == "sticky" ? 01777 : 0777);
            }
            fs::create_directories(top / "art");
            std::ofstream(top / "art/SET.TIL") << c.name;
            TrashPlace place;
            ASSERT_TRUE(FindTrashFor((top / "art/SET.TIL").string(), place)) << c.name;
            EXPECT_EQ(place.trash, (top / c.trash).string()) << c.name;
            ASSERT_EQ(MoveToTrash((top / "art/SET.TIL").string()), kDosOk) << c.name;
            ExpectEntry(top / c.trash, "SET.TIL", c.name, "art/SET.TIL");
            EXPECT_FALSE(fs::exists(HomeTrash())) << c.name << ": never copied home";
        }
        umount(top.c_str());
    }

} // namespace
} // namespace kivrel
