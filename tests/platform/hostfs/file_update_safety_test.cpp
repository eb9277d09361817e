// What an update keeps besides the bytes it changes, whom it lets change a file, and what it
// leaves when it fails or is killed: owners, groups, ACLs and attributes, a file-size limit, a
// lock another program keeps, and the temporaries of killed updates.
#include "platform/dos.h"
#include "platform/hostfs/disk_test_support.h"
#include "platform/hostfs/file_update_test_support.h"

#include <sys/resource.h>

namespace kivrel {
namespace {

    using testing::Snapshot;

    class DosUpdateSafetyTest : public FileUpdateTestBase {
    protected:
        struct stat Stat(const std::string& relative) const
        {
            struct stat st { };
            lstat((root_ / relative).c_str(), &st);
            return st;
        }

        void Own(const std::string& relative, uid_t uid, gid_t gid, mode_t mode)
        {
            ASSERT_EQ(chown((root_ / relative).c_str(), uid, gid), 0);
            ASSERT_EQ(chmod((root_ / relative).c_str(), mode), 0);
        }
    };

    // The names of a snapshot, to tell that no file appeared or went.
    std::vector<std::string> Names(const std::map<std::string, std::string>& snapshot)
    {
        std::vector<std::string> names;
        for (const auto& [name, description] : snapshot)
            names.push_back(name);
        return names;
    }

    TEST_F(DosUpdateSafetyTest, AnotherUsersSetChangesOnlyWhereTheUserMayWriteIt)
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root";
        chmod(root_.c_str(), 0755);
        MakeDir("open");
        chmod((root_ / "open").c_str(), 0777);
        MakeFile("open/theirs.til", "0123456789");
        Own("open/theirs.til", testing::kOtherUser, testing::kOtherGroup, 0644);
        MakeFile("open/shared.til", "0123456789");
        Own("open/shared.til", testing::kOtherUser, testing::kOtherGroup, 0666);
        // A setgid folder would give a replacement its own group, one the set does not have.
        MakeDir("team");
        Own("team", testing::kSomeUser, testing::kTeamGroup, 02775);
        MakeFile("team/mine.til", "0123456789");
        Own("team/mine.til", testing::kSomeUser, testing::kOtherGroup, 0664);

        // Readable but not writable for the user: refused, though the folder would take a copy.
        const auto before = Snapshot(root_);
        EXPECT_EQ(testing::AsUser(testing::kSomeUser, testing::kSomeGroup,
                      [&] { return Put("open/theirs.til", 2, "ab").Code(); }),
            kAccessDenied);
        EXPECT_EQ(Snapshot(root_), before);
        EXPECT_EQ(Stat("open/theirs.til").st_uid, testing::kOtherUser);

        // Writable, but a replacement could not keep owner or group: changed in place, with the
        // steps that keep a copy of the old bytes until the new ones are on the disk.
        const std::vector<std::string> inPlace
            = { "create temporary", "flush temporary", "place backup", "flush folder",
                  "write in place", "flush set", "remove backup", "flush folder" };
        for (const char* name : { "open/shared.til", "team/mine.til" }) {
            const struct stat old = Stat(name);
            const int result = testing::AsUser(testing::kSomeUser, testing::kSomeGroup, [&] {
                std::vector<std::string> steps;
                WatchUpdateSteps([&](const std::string& step) { steps.push_back(step); });
                const int put = Put(name, 2, "ab").Code();
                return put != 0 ? put : steps == inPlace ? 0 : 99;
            });
            EXPECT_EQ(result, kDosOk) << name << " (99: other steps)";
            EXPECT_EQ(Contents(name), "01ab456789") << name;
            const struct stat now = Stat(name);
            EXPECT_EQ(now.st_uid, old.st_uid) << name;
            EXPECT_EQ(now.st_gid, old.st_gid) << name;
            EXPECT_EQ(now.st_mode, old.st_mode) << name;
        }
        EXPECT_EQ(Names(Snapshot(root_)), Names(before)) << "no temporary or backup left";
    }

    TEST_F(DosUpdateSafetyTest, AnAttributeTheUserCannotGiveACopyKeepsTheSetInPlace)
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root";
        chmod(root_.c_str(), 0777);
        MakeFile("mine.til", "0123456789");
        Own("mine.til", testing::kSomeUser, testing::kSomeGroup, 0644);
        // Only a privileged program may set an attribute of the security namespace.
        if (setxattr((root_ / "mine.til").c_str(), "security.kivrel-test", "x", 1, 0) != 0)
            GTEST_SKIP() << "no security attributes on this file system";
        const auto attributes = testing::Attributes(root_ / "mine.til");
        const ino_t inode = Stat("mine.til").st_ino;
        EXPECT_EQ(testing::AsUser(testing::kSomeUser, testing::kSomeGroup,
                      [&] { return Put("mine.til", 2, "ab").Code(); }),
            kDosOk);
        EXPECT_EQ(Contents("mine.til"), "01ab456789");
        EXPECT_EQ(testing::Attributes(root_ / "mine.til"), attributes);
        EXPECT_EQ(Stat("mine.til").st_ino, inode) << "changed in place";
        EXPECT_EQ(Snapshot(root_).size(), 1u) << "no temporary or backup left";
    }

    TEST_F(DosUpdateSafetyTest, AnInPlaceUpdateStoppedHalfWayIsUndoneByTheNextOne)
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root";
        chmod(root_.c_str(), 0777);
        MakeFile("shared.til", "0123456789");
        Own("shared.til", testing::kOtherUser, testing::kOtherGroup, 0666);
        // Killed after its new bytes went in, before they were flushed and the backup removed.
        const int killed = testing::AsUser(testing::kSomeUser, testing::kSomeGroup, [&] {
            WatchUpdateSteps([](const std::string& step) {
                if (step == "flush set")
                    raise(SIGKILL);
            });
            return Put("shared.til", 8, "KILLED").Code();
        });
        ASSERT_EQ(killed, 1000 + SIGKILL);
        ASSERT_EQ(Contents("shared.til"), "01234567KILLED");
        ASSERT_EQ(Snapshot(root_).size(), 2u) << "the backup";
        // The next update puts the old bytes back before it makes its own change.
        EXPECT_EQ(Put("shared.til", 0, "N"), kDosOk);
        EXPECT_EQ(Contents("shared.til"), "N123456789");
        EXPECT_EQ(Snapshot(root_).size(), 1u) << "no backup left";
        EXPECT_EQ(Stat("shared.til").st_uid, testing::kOtherUser);
    }

    TEST_F(DosUpdateSafetyTest, TheSetKeepsItsAclAttributesOwnerAndGroup)
    {
        if (!testing::HaveCommand("setfacl"))
            GTEST_SKIP() << "setfacl (Debian package acl) is not installed";
        MakeFile("set.til", "0123456789");
        chmod((root_ / "set.til").c_str(), 0640);
        ASSERT_EQ(std::system("setfacl -m u:54321:rw set.til"), 0);
        ASSERT_EQ(setxattr((root_ / "set.til").c_str(), "user.origin", "scanner", 7, 0), 0);
        if (geteuid() == 0)
            Own("set.til", testing::kOtherUser, testing::kOtherGroup, 0640);
        const auto attributes = testing::Attributes(root_ / "set.til");
        ASSERT_EQ(attributes.count("system.posix_acl_access"), 1u);
        const struct stat old = Stat("set.til");
        ASSERT_EQ(Put("set.til", 2, "ab"), kDosOk);
        EXPECT_EQ(Contents("set.til"), "01ab456789");
        EXPECT_EQ(testing::Attributes(root_ / "set.til"), attributes);
        EXPECT_EQ(Stat("set.til").st_uid, old.st_uid);
        EXPECT_EQ(Stat("set.til").st_gid, old.st_gid);
        EXPECT_EQ(Stat("set.til").st_mode, old.st_mode);

        // A folder's default ACL would give a new file access the set never granted.
        MakeDir("shared");
        ASSERT_EQ(std::system("setfacl -d -m u:54321:rwx shared"), 0);
        MakeFile("shared/set.til", "0123456789");
        ASSERT_EQ(std::system("setfacl -b shared/set.til"), 0);
        chmod((root_ / "shared/set.til").c_str(), 0600);
        ASSERT_TRUE(testing::Attributes(root_ / "shared/set.til").empty());
        ASSERT_EQ(Put("shared/set.til", 0, "X"), kDosOk);
        EXPECT_EQ(Contents("shared/set.til"), "X123456789");
        EXPECT_TRUE(testing::Attributes(root_ / "shared/set.til").empty());
        EXPECT_EQ(Stat("shared/set.til").st_mode & 07777, 0600u);
        EXPECT_EQ(Snapshot(root_).size(), 3u) << "no temporary left";
    }

    TEST_F(DosUpdateSafetyTest, AFileSizeLimitFailsTheUpdateAndEndsNothing)
    {
        MakeFile("set.til", std::string(3000, 'x'));
        const auto before = Snapshot(root_);
        const auto limited = [] {
            const rlimit limit { 1000, RLIM_INFINITY };
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        // The update fails as on a full disk; the program goes on and, the limit lifted,
        // updates the set.
        const int result = testing::InChild(limited, [&]() -> int {
            const int limitedPut = Put("set.til", 2990, "ab").Code();
            const int newPut = Put("new.til", 1500, "ab", MissingFile::Create).Code();
            const rlimit none { RLIM_INFINITY, RLIM_INFINITY };
            setrlimit(RLIMIT_FSIZE, &none);
            if (limitedPut != kDiskWriteError || newPut != kDiskWriteError)
                return limitedPut * 1000 + newPut;
            return Put("set.til", 0, "y").Code();
        });
        EXPECT_EQ(result, kDosOk) << "1025 when the file-size signal ended the program";
        auto expected = before;
        expected["set.til"] = before.at("set.til").substr(0, before.at("set.til").size() - 3000)
            + "y" + std::string(2999, 'x');
        EXPECT_EQ(Snapshot(root_), expected);
    }

    TEST_F(DosUpdateSafetyTest, ALockAnotherProgramKeepsIsASharingViolation)
    {
        MakeFile("set.til", "0123456789");
        const testing::LockHolder holder(root_ / "set.til");
        ASSERT_TRUE(holder.Holding());
        const auto before = Snapshot(root_);
        LimitLockWait(200);
        EXPECT_EQ(Put("set.til", 0, "x"), kSharingViolation);
        LimitLockWait(-1);
        EXPECT_EQ(Snapshot(root_), before);
    }

    TEST_F(DosUpdateSafetyTest, TemporariesOfKilledUpdatesGoAndThoseOfRunningOnesStay)
    {
        MakeFile("set.til", "0123456789");
        // A writer killed just before it flushes its copy leaves the copy behind.
        const int killed = testing::InChild([] {},
            [&] {
                WatchUpdateSteps([](const std::string& step) {
                    if (step == "flush temporary")
                        raise(SIGKILL);
                });
                return Put("set.til", 0, "K").Code();
            });
        ASSERT_EQ(killed, 1000 + SIGKILL);
        ASSERT_EQ(Snapshot(root_).size(), 2u) << "the killed writer's temporary";
        ASSERT_EQ(Put("set.til", 1, "N"), kDosOk);
        EXPECT_EQ(Snapshot(root_).size(), 1u) << "the next update removed it";
        EXPECT_EQ(Contents("set.til"), "0N23456789");

        // A writer making a new set, stopped at the same point, is still running.
        const pid_t live = fork();
        if (live == 0) {
            WatchUpdateSteps([stopped = false](const std::string& step) mutable {
                if (step == "flush temporary" && !stopped) {
                    stopped = true;
                    raise(SIGSTOP);
                }
            });
            _exit(Put("new.til", 0, "L", MissingFile::Create).Code());
        }
        int status = 0;
        ASSERT_EQ(waitpid(live, &status, WUNTRACED), live);
        ASSERT_TRUE(WIFSTOPPED(status));
        // Meanwhile the set is made and updated here: the running writer's copy stays.
        EXPECT_EQ(Put("new.til", 4, "P", MissingFile::Create), kDosOk);
        EXPECT_EQ(Put("new.til", 5, "Q"), kDosOk);
        EXPECT_EQ(Snapshot(root_).size(), 3u) << "the running writer's temporary is kept";
        // Going on, it finds the set made and writes into it.
        kill(live, SIGCONT);
        ASSERT_EQ(waitpid(live, &status, 0), live);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(Contents("new.til"), std::string("L\0\0\0PQ", 6));
        EXPECT_EQ(Snapshot(root_).size(), 2u) << "no temporary left";
    }

} // namespace
} // namespace kivrel
