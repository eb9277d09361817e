// Journal files: one per editor, locked while it runs, found when it died, taken over, cut back
// after a failed write, set aside, and the state directory they live in.
#include "platform/hostfs.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivrel {
namespace {

    namespace fs = std::filesystem;

    std::vector<uint8_t> Bytes(const std::string& text) { return { text.begin(), text.end() }; }

    std::string Contents(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ReadJournalFile(path, bytes), kDosOk) << path;
        return { bytes.begin(), bytes.end() };
    }

    class JournalFileTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/kivrel-journal-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            root_ = pattern;
            dir_ = root_ + "/state/kivrel";
        }
        void TearDown() override { fs::remove_all(root_); }

        // Runs `body` in a child process and answers its exit status, or -signal when killed.
        static int InChild(const std::function<int()>& body)
        {
            const pid_t pid = fork();
            if (pid == 0)
                _exit(body());
            int status = 0;
            waitpid(pid, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }

        // `body` in a child process running as a user who does not own the files made here and
        // may only read them; kNoOtherUser when this process cannot change its user.
        static constexpr int kNoOtherUser = 77;
        int AsOtherUser(const std::function<int()>& body)
        {
            if (geteuid() != 0)
                return kNoOtherUser;
            chmod(root_.c_str(), 0755);
            for (const auto& entry : fs::recursive_directory_iterator(root_))
                chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
            return InChild([&] {
                if (setgid(54321) != 0 || setuid(54321) != 0)
                    return kNoOtherUser;
                return body();
            });
        }

        std::string root_;
        std::string dir_;
    };

    TEST_F(JournalFileTest, ANewJournalIsMadeWithItsDirectoryAndTakesAppends)
    {
        JournalFile journal;
        ASSERT_EQ(journal.Create(dir_), kDosOk);
        EXPECT_TRUE(fs::is_regular_file(journal.Path()));
        EXPECT_EQ(fs::path(journal.Path()).parent_path(), fs::path(dir_));
        EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::directory_iterator(dir_)->path(), fs::path(journal.Path()))
            << "nothing but the journal is left in the directory";
        EXPECT_FALSE(journal.SyncPending());
        ASSERT_EQ(journal.Append(Bytes("header")), kDosOk);
        ASSERT_EQ(journal.Append(Bytes("record")), kDosOk);
        EXPECT_TRUE(journal.SyncPending());
        EXPECT_EQ(journal.Sync(), kDosOk);
        EXPECT_FALSE(journal.SyncPending());
        EXPECT_EQ(journal.Length(), 12u);
        EXPECT_EQ(Contents(journal.Path()), "headerrecord");

        // Two editors at once each keep their own.
        JournalFile second;
        ASSERT_EQ(second.Create(dir_), kDosOk);
        EXPECT_NE(second.Path(), journal.Path());
        ASSERT_EQ(second.Append(Bytes("other")), kDosOk);
        EXPECT_EQ(Contents(journal.Path()), "headerrecord");

        const std::string path = journal.Path();
        EXPECT_EQ(journal.Remove(), kDosOk);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(journal.IsOpen());
        EXPECT_EQ(journal.Append(Bytes("late")), kFileNotOpen);
    }

    TEST_F(JournalFileTest, AJournalInUseIsNeitherFoundNorTakenOver)
    {
        JournalFile running;
        ASSERT_EQ(running.Create(dir_), kDosOk);
        ASSERT_EQ(running.Append(Bytes("abc")), kDosOk);
        EXPECT_TRUE(FindLeftJournals(dir_).empty());
        JournalFile other;
        EXPECT_EQ(other.Adopt(running.Path(), 3), kAccessDenied);
        EXPECT_EQ(SetJournalAside(running.Path()), kAccessDenied);
        EXPECT_EQ(Contents(running.Path()), "abc");
    }

    // The kernel lets go of the lock however the editor ends; kill -9 included.
    TEST_F(JournalFileTest, AJournalOfAKilledEditorIsFoundWithEveryAppendedByte)
    {
        const int status = InChild([&] {
            JournalFile journal;
            if (journal.Create(dir_).Failed() || journal.Append(Bytes("tile+steps")).Failed())
                return 1;
            raise(SIGKILL);
            return 2;
        });
        ASSERT_EQ(status, -SIGKILL);
        const std::vector<std::string> left = FindLeftJournals(dir_);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(Contents(left[0]), "tile+steps");
    }

    // An editor killed while making its journal leaves a hidden file that holds nothing: the
    // next search removes it, unless its maker still runs.
    TEST_F(JournalFileTest, AJournalLeftHalfMadeIsRemovedOnceItsEditorIsGone)
    {
        fs::create_directories(dir_);
        const std::string halfMade = dir_ + "/.journal-99999.new";
        std::ofstream(halfMade) << "";
        const std::string another = dir_ + "/.journal-99998.new";
        std::ofstream(another) << "";
        const int held = open(another.c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        EXPECT_TRUE(FindLeftJournals(dir_).empty());
        EXPECT_FALSE(fs::exists(halfMade));
        EXPECT_TRUE(fs::exists(another));
        close(held);
    }

    // Flushes handed to the journal's thread report a failure; a working one reports none, and
    // closing waits for the thread.
    TEST_F(JournalFileTest, FlushesByTheJournalsOwnThread)
    {
        JournalFile journal;
        ASSERT_EQ(journal.Create(dir_), kDosOk);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(journal.Append(Bytes("step")), kDosOk);
            journal.SyncSoon();
            EXPECT_FALSE(journal.SyncPending());
        }
        EXPECT_EQ(journal.TakeSyncError(), kDosOk);
        const std::string path = journal.Path();
        EXPECT_EQ(journal.Close(), kDosOk);
        EXPECT_EQ(fs::file_size(path), 400u);
    }

    TEST_F(JournalFileTest, ATakenOverJournalIsCutToItsGoodPartAndGoesOn)
    {
        std::string path;
        {
            JournalFile crashed;
            ASSERT_EQ(crashed.Create(dir_), kDosOk);
            ASSERT_EQ(crashed.Append(Bytes("goodgood-torn")), kDosOk);
            path = crashed.Path();
        } // left behind, as a crash leaves it
        ASSERT_EQ(FindLeftJournals(dir_), std::vector<std::string> { path });
        JournalFile journal;
        EXPECT_EQ(journal.Adopt(path, 100), kDiskReadError)
            << "longer than the file: not the file replayed";
        ASSERT_EQ(journal.Adopt(path, 8), kDosOk);
        EXPECT_TRUE(FindLeftJournals(dir_).empty());
        ASSERT_EQ(journal.Append(Bytes("+next")), kDosOk);
        EXPECT_EQ(journal.Sync(), kDosOk);
        EXPECT_EQ(Contents(path), "goodgood+next");
        JournalFile another;
        EXPECT_EQ(another.Adopt(path, 8), kAccessDenied);
    }

    // An editor offering a journal holds it from before it reads it until it decides: no other
    // editor starting meanwhile finds it or takes it. Let go, it is offered again as it was.
    TEST_F(JournalFileTest, AJournalHeldWhileOfferedIsNotOfferedElsewhere)
    {
        std::string path;
        {
            JournalFile crashed;
            ASSERT_EQ(crashed.Create(dir_), kDosOk);
            ASSERT_EQ(crashed.Append(Bytes("tile+steps")), kDosOk);
            path = crashed.Path();
        }
        utimensat(AT_FDCWD, path.c_str(),
            std::array<timespec, 2> { timespec { 0, UTIME_OMIT }, timespec { 1700000000, 0 } }
                .data(),
            0);
        {
            JournalFile offering;
            ASSERT_EQ(offering.Hold(path), kDosOk);
            EXPECT_EQ(offering.Length(), 10u);
            EXPECT_EQ(offering.LastWritten(), 1700000000);
            std::vector<uint8_t> bytes;
            ASSERT_EQ(offering.ReadAll(bytes), kDosOk);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "tile+steps");
            EXPECT_TRUE(FindLeftJournals(dir_).empty());
            JournalFile other;
            EXPECT_EQ(other.Hold(path), kAccessDenied);
            EXPECT_EQ(InChild([&] { return FindLeftJournals(dir_).size() == 0 ? 0 : 1; }), 0)
                << "another process finds it held too";
            EXPECT_EQ(offering.ReadAll(bytes, 9), kDiskReadError) << "over the size allowed";
        }
        EXPECT_EQ(FindLeftJournals(dir_), std::vector<std::string> { path });
        EXPECT_EQ(Contents(path), "tile+steps");

        // Held, then set aside whole, under a name not taken.
        std::ofstream(path + ".damaged") << "earlier";
        JournalFile held;
        ASSERT_EQ(held.Hold(path), kDosOk);
        std::string aside;
        ASSERT_EQ(held.SetAside(&aside), kDosOk);
        EXPECT_FALSE(held.IsOpen());
        EXPECT_EQ(aside, path + "-2.damaged");
        EXPECT_EQ(Contents(aside), "tile+steps");
        EXPECT_EQ(Contents(path + ".damaged"), "earlier");
        EXPECT_EQ(held.Hold(path), kFileNotFound);
    }

    // A journal that may only be read (a read-only state folder, say) is still offered: it can
    // be read and held, only not carried on.
    TEST_F(JournalFileTest, AJournalThatMayOnlyBeReadIsStillHeld)
    {
        std::string path;
        {
            JournalFile crashed;
            ASSERT_EQ(crashed.Create(dir_), kDosOk);
            ASSERT_EQ(crashed.Append(Bytes("tile")), kDosOk);
            path = crashed.Path();
        }
        const int status = AsOtherUser([&] {
            JournalFile journal;
            std::vector<uint8_t> bytes;
            if (journal.Hold(path).Failed() || journal.ReadAll(bytes).Failed() || bytes.size() != 4)
                return 1;
            return journal.CutTo(2).Ok() ? 2 : kDosOk;
        });
        if (status == kNoOtherUser)
            GTEST_SKIP() << "no other user to be (needs root)";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Contents(path), "tile");
    }

    TEST_F(JournalFileTest, RoomForAJournalIsLookedAtCheaply)
    {
        EXPECT_TRUE(JournalRoomFor(dir_, 4096)) << "made later in the nearest folder there";
        EXPECT_FALSE(JournalRoomFor(dir_, uint64_t(1) << 62));
        std::ofstream(root_ + "/file") << "x";
        EXPECT_FALSE(JournalRoomFor(root_ + "/file/journals", 1));
        fs::create_directories(dir_);
        chmod(dir_.c_str(), 0500);
        const int status
            = AsOtherUser([&] { return JournalRoomFor(dir_ + "/journals", 1) ? 1 : 0; });
        chmod(dir_.c_str(), 0700);
        if (status != kNoOtherUser) {
            EXPECT_EQ(status, 0) << "a folder that cannot be written has no room";
        }
    }

    TEST_F(JournalFileTest, AWriteThatFailsPartWayIsCutBackOff)
    {
        JournalFile journal;
        ASSERT_EQ(journal.Create(dir_), kDosOk);
        ASSERT_EQ(journal.Append(Bytes("0123456789")), kDosOk);
        // A file size limit fails writes as a full disk does (EFBIG), in a child so that the
        // limit stays there.
        const int status = InChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { 16, 16 };
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 10;
            if (journal.Append(Bytes("abcdefghij")) != kDiskWriteError)
                return 11;
            if (journal.Length() != 10)
                return 12;
            return journal.Append(Bytes("abc")).Ok() ? kDosOk : 13;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Contents(journal.Path()), "0123456789abc");
    }

    TEST_F(JournalFileTest, AJournalSetAsideIsKeptButOfferedNoMore)
    {
        std::string path;
        {
            JournalFile crashed;
            ASSERT_EQ(crashed.Create(dir_), kDosOk);
            ASSERT_EQ(crashed.Append(Bytes("garbage")), kDosOk);
            path = crashed.Path();
        }
        ASSERT_EQ(SetJournalAside(path), kDosOk);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Contents(path + ".damaged"), "garbage");
        EXPECT_TRUE(FindLeftJournals(dir_).empty());
        EXPECT_EQ(SetJournalAside(path), kFileNotFound);
        EXPECT_TRUE(FindLeftJournals(root_ + "/missing").empty());

        std::vector<uint8_t> bytes;
        EXPECT_EQ(ReadJournalFile(path + ".damaged", bytes, 3), kDiskReadError)
            << "over the size allowed";
        EXPECT_EQ(ReadJournalFile(root_, bytes), kAccessDenied) << "a directory";
    }

} // namespace
} // namespace kivrel
