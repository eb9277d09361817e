// Changing host files through a temporary copy: what the copy keeps, links, holes, refusals and
// writers racing each other.
#include "platform/dos.h"
#include "platform/hostfs/disk_test_support.h"
#include "platform/hostfs/file_update_test_support.h"
#include "platform/hostfs/host_faults.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <random>
#include <thread>
#include <vector>

namespace kivrel {
namespace {

    using testing::Snapshot;

    class DosUpdateTest : public FileUpdateTestBase {
    protected:
        mode_t Mode(const std::string& relative) const
        {
            struct stat st;
            lstat((root_ / relative).c_str(), &st);
            return st.st_mode;
        }
    };

    TEST_F(DosUpdateTest, CopiesEverythingButThePatchesAndKeepsTheMode)
    {
        // Several copy chunks of bytes that are never zero, so none is mistaken for a hole.
        std::string original(200000, 0);
        std::mt19937 random(7);
        for (char& c : original)
            c = char(1 + random() % 255);
        MakeFile("set.til", original);
        chmod((root_ / "set.til").c_str(), 0640);

        std::string seen;
        ASSERT_EQ(UpdateHostFile(Host("set.til"), MissingFile::Refuse,
                      [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) {
                          seen = std::to_string(file.existed) + " " + std::to_string(file.length);
                          patches.push_back({ 70000, { 'a', 'b' } });
                          patches.push_back({ 200003, { 'z' } });
                          return kDosOk;
                      }),
            kDosOk);
        EXPECT_EQ(seen, "1 200000");
        std::string expected = original;
        expected.replace(70000, 2, "ab");
        expected += std::string(3, '\0') + "z";
        EXPECT_EQ(Contents("set.til"), expected);
        EXPECT_EQ(Mode("set.til") & 07777, 0640u);
        EXPECT_EQ(Snapshot(root_).size(), 1u) << "no temporary file left";
    }

    TEST_F(DosUpdateTest, TheCopyIsOnTheDiskBeforeTheRenameAndTheRenameAfterIt)
    {
        std::vector<std::string> steps;
        WatchUpdateSteps([&](const std::string& step) { steps.push_back(step); });
        MakeFile("set.til", "0123");
        EXPECT_EQ(Put("set.til", 0, "x"), kDosOk);
        const std::vector<std::string> replaced
            = { "create temporary", "flush temporary", "rename", "flush folder" };
        EXPECT_EQ(steps, replaced);
        steps.clear();
        EXPECT_EQ(Put("new.til", 0, "x", MissingFile::Create), kDosOk);
        const std::vector<std::string> created
            = { "create temporary", "flush temporary", "place", "flush folder" };
        EXPECT_EQ(steps, created);
        WatchUpdateSteps({});
    }

    TEST_F(DosUpdateTest, HolesStayHoles)
    {
        // 1 GiB with data only at both ends; copied whole it would take that much disk.
        constexpr off_t kLength = off_t(1) << 30;
        MakeFile("big.til", "head");
        ASSERT_EQ(truncate((root_ / "big.til").c_str(), kLength), 0);
        ASSERT_EQ(Put("big.til", uint64_t(kLength) - 4, "tail"), kDosOk);
        ASSERT_EQ(Put("big.til", 2, "AD"), kDosOk);

        struct stat st;
        ASSERT_EQ(stat((root_ / "big.til").c_str(), &st), 0);
        EXPECT_EQ(st.st_size, kLength);
        EXPECT_LT(st.st_blocks * 512, 1 << 20);
        std::ifstream in(root_ / "big.til", std::ios::binary);
        char head[4], middle[4], tail[4];
        in.read(head, 4);
        in.seekg(kLength / 2);
        in.read(middle, 4);
        in.seekg(kLength - 4);
        in.read(tail, 4);
        EXPECT_EQ(std::string(head, 4), "heAD");
        EXPECT_EQ(std::string(middle, 4), std::string(4, '\0'));
        EXPECT_EQ(std::string(tail, 4), "tail");
    }

    TEST_F(DosUpdateTest, LinksAreFollowedAndStayLinks)
    {
        MakeDir("real");
        MakeFile("real/set.til", "0123");
        ASSERT_EQ(symlink("real/set.til", (root_ / "link.til").c_str()), 0);
        ASSERT_EQ(symlink("../link.til", (root_ / "real/chain.til").c_str()), 0);
        ASSERT_EQ(Put("real/chain.til", 1, "x"), kDosOk);
        EXPECT_EQ(Contents("real/set.til"), "0x23");
        EXPECT_TRUE(S_ISLNK(Mode("link.til")));
        EXPECT_TRUE(S_ISLNK(Mode("real/chain.til")));

        // A dangling link: its target is made, the link stays.
        ASSERT_EQ(symlink("real/new.til", (root_ / "dangling.til").c_str()), 0);
        ASSERT_EQ(Put("dangling.til", 0, "new", MissingFile::Create), kDosOk);
        EXPECT_TRUE(S_ISLNK(Mode("dangling.til")));
        EXPECT_EQ(Contents("real/new.til"), "new");

        ASSERT_EQ(symlink("loop.til", (root_ / "loop.til").c_str()), 0);
        EXPECT_EQ(Put("loop.til", 0, "x", MissingFile::Create), kPathNotFound);
    }

    TEST_F(DosUpdateTest, CreatingMakesOnlyANewFile)
    {
        const mode_t mask = umask(022);
        EXPECT_EQ(Put("new.til", 2, "ab", MissingFile::Create), kDosOk);
        umask(mask);
        EXPECT_EQ(Contents("new.til"), std::string("\0\0ab", 4));
        EXPECT_EQ(Mode("new.til") & 0777, 0644u);

        // A file that appears while the new content is being built is updated instead.
        int plans = 0;
        ASSERT_EQ(UpdateHostFile(Host("late.til"), MissingFile::Create,
                      [&](const LockedFileInfo& file, std::vector<FilePatch>& patches) {
                          if (++plans == 1)
                              MakeFile("late.til", "someone else's");
                          EXPECT_EQ(file.existed, plans > 1);
                          patches.push_back({ 0, { 'S' } });
                          return kDosOk;
                      }),
            kDosOk);
        EXPECT_EQ(Contents("late.til"), "Someone else's");
        EXPECT_EQ(Snapshot(root_).size(), 2u);
    }

    TEST_F(DosUpdateTest, RefusalsChangeNothing)
    {
        MakeFile("set.til", "content");
        MakeFile("locked.til", "content");
        MakeReadOnly("locked.til");
        MakeDir("folder.til");
        MakeDir("shut");
        MakeFile("shut/set.til", "content");
        chmod((root_ / "shut").c_str(), 0555);
        ASSERT_EQ(mkfifo((root_ / "pipe.til").c_str(), 0644), 0);

        struct Case {
            const char* name;
            MissingFile missing;
            DosCode planResult;
            DosCode expected;
        };
        const Case cases[] = {
            { "missing.til", MissingFile::Refuse, kDosOk, kFileNotFound },
            { "nodir/set.til", MissingFile::Create, kDosOk, kPathNotFound },
            { "set.til/set.til", MissingFile::Create, kDosOk, kPathNotFound },
            { "locked.til", MissingFile::Refuse, kDosOk, kAccessDenied },
            { "folder.til", MissingFile::Create, kDosOk, kAccessDenied },
            { "pipe.til", MissingFile::Refuse, kDosOk, kAccessDenied }, // and no wait for a writer
            { "shut/set.til", MissingFile::Refuse, kDosOk, kAccessDenied },
            { "shut/new.til", MissingFile::Create, kDosOk, kAccessDenied },
            // The plan's own refusal.
            { "set.til", MissingFile::Refuse, kDiskReadError, kDiskReadError },
        };
        const auto before = Snapshot(root_);
        for (const Case& c : cases) {
            const DosResult result = UpdateHostFile(Host(c.name), c.missing,
                [&](const LockedFileInfo&, std::vector<FilePatch>& patches) -> DosResult {
                    patches.push_back({ 0, { 'X' } });
                    return c.planResult;
                });
            EXPECT_EQ(result, c.expected) << c.name;
            EXPECT_EQ(Snapshot(root_), before) << c.name;
        }
        chmod((root_ / "shut").c_str(), 0755);
    }

    TEST_F(DosUpdateTest, AFileDeletedOrReplacedMeanwhile)
    {
        // Deleted while it is being updated: it is not brought back.
        MakeFile("set.til", "old");
        EXPECT_EQ(UpdateHostFile(Host("set.til"), MissingFile::Create,
                      [&](const LockedFileInfo&, std::vector<FilePatch>& patches) {
                          std::filesystem::remove(root_ / "set.til");
                          patches.push_back({ 0, { 'X' } });
                          return kDosOk;
                      }),
            kFileNotFound);
        EXPECT_TRUE(Snapshot(root_).empty());

        // Replaced by another program's new version: the update starts over on that one.
        MakeFile("set.til", "old");
        int plans = 0;
        ASSERT_EQ(UpdateHostFile(Host("set.til"), MissingFile::Refuse,
                      [&](const LockedFileInfo&, std::vector<FilePatch>& patches) {
                          if (++plans == 1) {
                              MakeFile("other", "new");
                              std::filesystem::rename(root_ / "other", root_ / "set.til");
                          }
                          patches.push_back({ 0, { 'N' } });
                          return kDosOk;
                      }),
            kDosOk);
        EXPECT_EQ(plans, 2);
        EXPECT_EQ(Contents("set.til"), "New");
    }

    TEST_F(DosUpdateTest, TheLockKeepsConcurrentWritersApart)
    {
        // Eight writers put five one-byte marks each at their own offsets of one file.
        MakeFile("set.til", std::string(40, '.'));
        std::vector<std::thread> writers;
        writers.reserve(8);
        for (int w = 0; w < 8; ++w) {
            writers.emplace_back([this, w] {
                for (int i = 0; i < 5; ++i) {
                    const int offset = w * 5 + i;
                    EXPECT_EQ(
                        Put("set.til", uint64_t(offset), std::string(1, char('A' + w))), kDosOk);
                }
            });
        }
        for (auto& writer : writers)
            writer.join();
        std::string expected;
        for (int w = 0; w < 8; ++w)
            expected += std::string(5, char('A' + w));
        EXPECT_EQ(Contents("set.til"), expected);
    }

    TEST_F(DosUpdateTest, AFullDiskLeavesTheFileAsItWas)
    {
        testing::FullDisk disk;
        const std::filesystem::path set = disk.Dir() / "set.til";
        {
            std::ofstream out(set, std::ios::binary);
            out << std::string(20000, 'x');
        }
        disk.Fill();
        RecordProperty("disk", disk.Real() ? "tmpfs" : "simulated");
        const auto before = Snapshot(disk.Dir());
        EXPECT_EQ(UpdateHostFile(set.string(), MissingFile::Refuse,
                      [](const LockedFileInfo&, std::vector<FilePatch>& patches) {
                          patches.push_back({ 30000, std::vector<uint8_t>(800, 1) });
                          return kDosOk;
                      }),
            kDiskWriteError)
            << (disk.Real() ? "tmpfs" : "simulated");
        EXPECT_EQ(Snapshot(disk.Dir()), before);
    }

} // namespace
} // namespace kivrel
