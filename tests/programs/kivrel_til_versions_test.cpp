// kivrel-til versions and restore: what each change kept, put back byte for byte.
#include "kivrel_til_fixture.h"

#include "platform/dos/disk_test_support.h"
#include "tiltool/command_table.h"

#include <sys/mount.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

namespace kivrel_til_test {
namespace {

    using KivrelTilVersions = KivrelTil;
    constexpr auto npos = std::string::npos;

    // A state directory whose versions can be shut after some were kept: a tmpfs of its own,
    // made read-only, where the tests may mount; elsewhere its folders lose their write
    // permission, which holds for any user but root.
    class StateToShut {
    public:
        explicit StateToShut(const fs::path& dir)
            : dir_(dir)
        {
            fs::create_directories(dir_);
            mounted_ = kivrel::testing::PrivateMounts()
                && mount("kivrel-state", dir_.c_str(), "tmpfs", 0, "size=1m") == 0;
        }
        StateToShut(const StateToShut&) = delete;
        StateToShut& operator=(const StateToShut&) = delete;
        ~StateToShut()
        {
            if (mounted_)
                umount2(dir_.c_str(), MNT_DETACH);
            else
                Modes(0755);
        }
        void Shut()
        {
            if (!mounted_
                || mount("kivrel-state", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m")
                    != 0)
                Modes(0555);
        }
        // Whether a shut state directory refuses this process, root included.
        bool Holds() const { return mounted_ || geteuid() != 0; }

    private:
        void Modes(mode_t mode)
        {
            chmod(dir_.c_str(), mode);
            for (const auto& entry : fs::recursive_directory_iterator(dir_))
                if (entry.is_directory())
                    chmod(entry.path().c_str(), mode);
        }
        fs::path dir_;
        bool mounted_ = false;
    };

    // Each record of `set` as it stands at the positions `order` names.
    Bytes Arranged(const Bytes& set, std::initializer_list<int> order)
    {
        Bytes arranged;
        for (int position : order)
            arranged.insert(
                arranged.end(), set.begin() + (position - 1) * 800, set.begin() + position * 800);
        return arranged;
    }

    TEST_F(KivrelTilVersions, ChangesKeepVersionsThatRestoreBringsBack)
    {
        const Bytes first = PatternedSet(3);
        WriteBytes(At("SET.TIL"), first);
        ASSERT_EQ(Run({ "author", "SET.TIL", "Ann" }).status, 0);
        ASSERT_EQ(Run({ "swap", "SET.TIL", "2", "3" }).status, 0);
        const Bytes swapped = ReadBytes(At("SET.TIL"));

        const Outcome listed = Run({ "versions", "SET.TIL" });
        ASSERT_EQ(listed.status, 0) << listed.err;
        // Oldest first: number, date, time, size, tiles; the second was named by then.
        std::istringstream lines(listed.out);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(line.find("   1  20") == 0 && line.find("2400 bytes  3 tiles") != npos) << line;
        EXPECT_EQ(line.find("Ann"), npos) << line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_TRUE(line.find("   2  20") == 0 && line.find("3 tiles  Ann") != npos) << line;
        EXPECT_FALSE(std::getline(lines, line)) << line;

        // --version N names one; without it the newest comes back.
        ASSERT_EQ(Run({ "restore", "SET.TIL", "--version", "1" }).status, 0);
        EXPECT_EQ(ReadBytes(At("SET.TIL")), first);
        ASSERT_EQ(Run({ "restore", "SET.TIL" }).status, 0);
        EXPECT_EQ(ReadBytes(At("SET.TIL")), swapped) << "the restore itself was kept";
        EXPECT_EQ(Snapshot().size(), 1u) << "nothing left beside the set";

        const Outcome missing = Run({ "restore", "SET.TIL", "--version", "9" });
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(missing.err.find("no version 9"), npos) << missing.err;
        EXPECT_EQ(ReadBytes(At("SET.TIL")), swapped);
    }

    TEST_F(KivrelTilVersions, ALimitOfZeroKeepsNoneAndAFullDiskChangesNothing)
    {
        WriteBytes(At("SET.TIL"), PatternedSet(2));
        ASSERT_EQ(Run({ "clear", "SET.TIL", "1" }, "KIVREL_KEEP_VERSIONS=0 ").status, 0);
        EXPECT_EQ(Run({ "versions", "SET.TIL" }).out, "SET.TIL: no versions kept\n");
        EXPECT_FALSE(fs::exists(base_ / "state/kivrel/versions"));

        // A file-size limit below the set's size: the version cannot be written, so the set is
        // not either, and the line says where the version was to go.
        const Bytes before = ReadBytes(At("SET.TIL"));
        const Outcome full = Run({ "clear", "SET.TIL", "2" }, "ulimit -f 1 && ");
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("SET.TIL: no version of the set could be kept in "
                      + (base_ / "state/kivrel/versions/").string()),
            npos)
            << full.err;
        EXPECT_NE(full.err.find("the disk is full"), npos) << full.err;
        EXPECT_EQ(ReadBytes(At("SET.TIL")), before);
        EXPECT_EQ(Snapshot().size(), 1u);
        EXPECT_EQ(Run({ "versions", "SET.TIL" }).out, "SET.TIL: no versions kept\n");
    }

    TEST_F(KivrelTilVersions, NamesakesInOtherFoldersAreKeptApart)
    {
        fs::create_directories(At("a"));
        fs::create_directories(At("b"));
        WriteBytes(At("a/SET.TIL"), PatternedSet(1));
        WriteBytes(At("b/SET.TIL"), PatternedSet(2));
        ASSERT_EQ(Run({ "clear", "a/SET.TIL", "1" }).status, 0);
        ASSERT_EQ(Run({ "clear", "b/SET.TIL", "1" }).status, 0);
        ASSERT_EQ(Run({ "restore", "a/SET.TIL" }).status, 0);
        ASSERT_EQ(Run({ "restore", "b/SET.TIL" }).status, 0);
        EXPECT_EQ(ReadBytes(At("a/SET.TIL")), PatternedSet(1));
        EXPECT_EQ(ReadBytes(At("b/SET.TIL")), PatternedSet(2));
    }

    // Where no version can be kept, every command that changes a set says which folder would
    // not take it and why, and changes nothing; --no-version makes the change without one.
    TEST_F(KivrelTilVersions, ACommandThatCannotKeepAVersionSaysWhereAndNoVersionGoesOn)
    {
        StateToShut state(base_ / "state");
        if (!state.Holds())
            GTEST_SKIP() << "root writes into folders without write permission";
        const Bytes set = PatternedSet(3);
        WriteBytes(At("SET.TIL"), set);
        ASSERT_EQ(Run({ "clear", "SET.TIL", "3" }).status, 0);
        const Bytes cleared = ReadBytes(At("SET.TIL"));
        WriteTilePng("magenta.png", Bytes(1600, 5));
        state.Shut();
        Bytes named = cleared;
        std::copy_n("Ann\0\0", 5, named.begin());
        std::fill(named.begin() + 5, named.begin() + 21, 0);
        Bytes imported = cleared;
        std::fill(imported.begin() + 800, imported.begin() + 1600, 0x55);
        const struct {
            std::vector<std::string> arguments;
            Bytes after;
        } cases[] = {
            { { "swap", "SET.TIL", "1", "2" }, Arranged(cleared, { 2, 1, 3 }) },
            { { "move", "SET.TIL", "1", "3" }, Arranged(cleared, { 2, 3, 1 }) },
            { { "author", "SET.TIL", "Ann" }, named },
            { { "import", "magenta.png", "SET.TIL", "--at", "2" }, imported },
            { { "restore", "SET.TIL" }, set },
        };
        for (const auto& c : cases) {
            const std::string shown = c.arguments[0];
            WriteBytes(At("SET.TIL"), cleared);
            const auto before = Snapshot();
            const Outcome refused = Run(c.arguments);
            EXPECT_EQ(refused.status, 1) << shown;
            EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
            EXPECT_NE(refused.err.find("SET.TIL: no version of the set could be kept in "
                          + (base_ / "state/kivrel/versions/").string()),
                npos)
                << refused.err;
            EXPECT_NE(refused.err.find("access denied"), npos) << refused.err;
            EXPECT_NE(refused.err.find("--no-version"), npos) << refused.err;
            EXPECT_EQ(Snapshot(), before) << shown;

            std::vector<std::string> anyway = c.arguments;
            anyway.push_back("--no-version");
            const Outcome done = Run(anyway);
            EXPECT_EQ(done.status, 0) << shown << ": " << done.err;
            EXPECT_EQ(done.err, "") << shown;
            EXPECT_EQ(ReadBytes(At("SET.TIL")), c.after) << shown;
        }
        const Outcome listed = Run({ "versions", "SET.TIL" });
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
        // Showing the name writes nothing: --no-version has nothing to do there.
        EXPECT_EQ(Run({ "author", "SET.TIL", "--no-version" }).status, 2);
    }

    // On a full state disk the set's oldest versions make room for the new one, and a line
    // says so; the change is made.
    TEST_F(KivrelTilVersions, AFullStateDiskGivesUpTheSetsOldestVersion)
    {
        kivrel::testing::FullDisk disk;
        if (!disk.Real())
            GTEST_SKIP() << "needs a real full file system (a tmpfs, as root)";
        const std::string state = "XDG_STATE_HOME=" + ShellQuoted(disk.Dir().string()) + " ";
        WriteBytes(At("SET.TIL"), PatternedSet(3));
        for (const char* position : { "1", "2", "3" })
            ASSERT_EQ(Run({ "clear", "SET.TIL", position }, state).status, 0);
        disk.Fill();
        const Bytes before = ReadBytes(At("SET.TIL"));
        const Outcome done = Run({ "swap", "SET.TIL", "1", "3" }, state);
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_NE(
            done.err.find("was full: its 1 oldest version was removed to keep this one"), npos)
            << done.err;
        EXPECT_EQ(ReadBytes(At("SET.TIL")), Arranged(before, { 3, 2, 1 }));
        const Outcome listed = Run({ "versions", "SET.TIL" }, state);
        EXPECT_EQ(listed.out.substr(0, 4), "   2") << listed.out;
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
    }

    TEST_F(KivrelTilVersions, RestoringASetThatIsGoneSaysSoAndNamesTheVersion)
    {
        WriteBytes(At("SET.TIL"), PatternedSet(2));
        ASSERT_EQ(Run({ "clear", "SET.TIL", "1" }).status, 0);
        ASSERT_EQ(Run({ "clear", "SET.TIL", "2" }).status, 0);
        fs::remove(At("SET.TIL"));
        const Outcome restored = Run({ "restore", "SET.TIL", "--version", "1" });
        EXPECT_EQ(restored.status, 0) << restored.err;
        EXPECT_EQ(
            restored.out.rfind("SET.TIL: the set was gone; made again from version 1, kept 20", 0),
            0u)
            << restored.out;
        EXPECT_EQ(ReadBytes(At("SET.TIL")), PatternedSet(2));
        // A set that is there is put back without a word, as before.
        EXPECT_EQ(Run({ "restore", "SET.TIL" }).out, "");
    }

    // A setting that is not understood is said once, and removes none of the versions a larger
    // setting kept.
    TEST_F(KivrelTilVersions, AKeepSettingNotUnderstoodIsSaidAndRemovesNothing)
    {
        WriteBytes(At("SET.TIL"), PatternedSet(2));
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(Run({ "swap", "SET.TIL", "1", "2" }, "KIVREL_KEEP_VERSIONS=20 ").status, 0);
        for (const char* setting : { "-1", "abc", "' 3'", "1001", "5000" }) {
            const Outcome done = Run({ "swap", "SET.TIL", "1", "2" },
                std::string("KIVREL_KEEP_VERSIONS=") + setting + " ");
            EXPECT_EQ(done.status, 0) << setting;
            EXPECT_EQ(std::count(done.err.begin(), done.err.end(), '\n'), 1) << done.err;
            EXPECT_NE(done.err.find("is not a number from 0 to 1000 and is not used"), npos)
                << done.err;
        }
        const Outcome listed = Run({ "versions", "SET.TIL" }, "KIVREL_KEEP_VERSIONS=abc ");
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 17) << listed.out;
        EXPECT_NE(listed.err.find("KIVREL_KEEP_VERSIONS=\"abc\""), npos) << listed.err;
        // Commands that keep no versions say nothing of it.
        EXPECT_EQ(Run({ "info", "SET.TIL" }, "KIVREL_KEEP_VERSIONS=abc ").err, "");
    }

    // Every command that can write without a version keeps one otherwise, and so says that the
    // setting is not used, even before its command line is found wrong.
    TEST_F(KivrelTilVersions, EveryWritingCommandSaysAKeepSettingIsNotUsed)
    {
        int writing = 0;
        for (const TilCommand& command : TilCommands()) {
            if (!FindTilOption(command, "--no-version"))
                continue;
            ++writing;
            const Outcome done = Run({ command.name }, "KIVREL_KEEP_VERSIONS=abc ");
            EXPECT_EQ(done.status, 2) << command.name;
            EXPECT_TRUE(done.err.starts_with(
                "kivrel-til: KIVREL_KEEP_VERSIONS=\"abc\" is not a number from 0 to 1000"))
                << command.name << ": " << done.err;
        }
        EXPECT_GE(writing, 7);
    }

#if KIVREL_WINDOW_TEST
    // The editor's Delete and kivrel-til's swap race for one set: the delete waits for the lock
    // as every writer does, so the swap either comes first and is deleted with the set, or finds
    // the set gone and says so. Nothing is lost either way, and the deleted set is a version.
    TEST_F(KivrelTilVersions, TheEditorsDeleteAndAWritingCommandTakeTurnsOnTheLock)
    {
        const Bytes set = PatternedSet(3);
        WriteBytes(At("SET.TIL"), set);
        std::ofstream(base_ / "delete.txt")
            << "key Enter\nkey Alt-D\ntype SET\nkey Enter\nkey y\nkey Enter\n";
        Outcome swap;
        int editor = -1;
        bool waited = false;
        {
            auto holder = std::make_unique<kivrel::testing::LockHolder>(At("SET.TIL"));
            ASSERT_TRUE(holder->Holding());
            std::thread writer([&] { swap = Run({ "swap", "SET.TIL", "1", "2" }); });
            std::thread deleter([&] {
                const std::string command = "cd " + ShellQuoted(dir_.string())
                    + " && HOME=" + ShellQuoted(Home().string())
                    + " XDG_DATA_HOME=" + ShellQuoted((base_ / "data").string()) + " "
                    + ShellQuoted(KIVREL_BINARY_DIR "/src/kivrel") + " --script "
                    + ShellQuoted((base_ / "delete.txt").string()) + " --state "
                    + ShellQuoted((base_ / "state/kivrel").string()) + " >/dev/null 2>&1";
                const int raw = std::system(command.c_str());
                editor = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            waited = fs::exists(At("SET.TIL"));
            // Both wait for the lock until its holder lets go.
            holder.reset();
            writer.join();
            deleter.join();
        }
        EXPECT_TRUE(waited) << "the delete did not wait for the lock";
        EXPECT_EQ(editor, 0);
        EXPECT_FALSE(fs::exists(At("SET.TIL")));
        const Bytes trashed = ReadBytes(base_ / "data/Trash/files/SET.TIL");
        if (swap.status == 0) {
            EXPECT_EQ(swap.err, "");
            EXPECT_EQ(trashed, Arranged(set, { 2, 1, 3 })) << "the swap came first";
        } else {
            EXPECT_EQ(swap.status, 1);
            EXPECT_EQ(
                swap.err, "kivrel-til: SET.TIL: cannot write the set: the set no longer exists\n");
            EXPECT_EQ(trashed, set) << "the delete came first";
        }
        const Outcome listed = Run({ "versions", "SET.TIL" });
        ASSERT_EQ(Run({ "restore", "SET.TIL" }).status, 0) << listed.out;
        EXPECT_EQ(ReadBytes(At("SET.TIL")), trashed) << "the newest version is the deleted set";
    }
#endif

} // namespace
} // namespace kivrel_til_test
