// The window's size remembered between starts: the file written, read back and ignored when
// damaged, where it lives, and how the size at start is chosen.
#include "platform/present/window_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace kivrel {
namespace {

    class WindowStateTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "kivrel-ws-XXXXXX");
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            root = pattern;
        }
        void TearDown() override { std::filesystem::remove_all(root); }

        void WriteText(const std::filesystem::path& path, const std::string& text)
        {
            std::ofstream(path, std::ios::binary) << text;
        }

        std::filesystem::path root;
    };

    TEST_F(WindowStateTest, WrittenThenReadBackIntoAFolderMadeForIt)
    {
        const std::string path = (root / "config/kivrel/window").string();
        for (const WindowState& state : { WindowState { 1280, 960, false },
                 WindowState { 640, 480, true }, WindowState { 1, kMaxRememberedSide, false } }) {
            std::string error;
            ASSERT_TRUE(WriteWindowState(path, state, error)) << error;
            WindowState read { 7, 7, false };
            ASSERT_TRUE(ReadWindowState(path, read));
            EXPECT_EQ(read, state);
        }
        // Only the file itself is left: no temporary file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "config/kivrel"),
                      std::filesystem::directory_iterator()),
            1);
    }

    TEST_F(WindowStateTest, AFileThatCannotBeWrittenLeavesTheOneBeforeWhole)
    {
        const std::string path = (root / "window").string();
        std::string error;
        ASSERT_TRUE(WriteWindowState(path, { 800, 600, false }, error)) << error;
        ASSERT_EQ(chmod(root.c_str(), 0500), 0);
        const bool written = WriteWindowState(path, { 1600, 1200, true }, error);
        chmod(root.c_str(), 0700);
        if (geteuid() != 0) { // root writes into read-only folders regardless
            EXPECT_FALSE(written);
            EXPECT_FALSE(error.empty());
            WindowState read;
            ASSERT_TRUE(ReadWindowState(path, read));
            EXPECT_EQ(read, (WindowState { 800, 600, false }));
        }
        // A folder that cannot be made (a file stands in its way) is a failure, not a crash.
        WriteText(root / "plain", "x");
        EXPECT_FALSE(WriteWindowState((root / "plain/kivrel/window").string(), {}, error));
    }

    TEST_F(WindowStateTest, DamagedOrMissingFilesAreIgnored)
    {
        const std::string good = WindowStateText({ 1280, 960, true });
        EXPECT_EQ(good, "kivrel-window 1\nsize 1280 960\nfullscreen 1\n");
        const std::string damaged[] = {
            "",
            "kivrel-window 1\nsize 1280 960\nfullscreen 1", // cut short
            "kivrel-window 1\nsize 1280 960\n", "kivrel-window 2\nsize 1280 960\nfullscreen 0\n",
            "kivrel-window 1\nsize 1280\nfullscreen 0\n",
            "kivrel-window 1\nsize 1280 960 3\nfullscreen 0\n",
            "kivrel-window 1\nsize -1280 960\nfullscreen 0\n",
            "kivrel-window 1\nsize 0 960\nfullscreen 0\n",
            "kivrel-window 1\nsize 01280 960\nfullscreen 0\n",
            "kivrel-window 1\nsize 1280 99999\nfullscreen 0\n",
            "kivrel-window 1\nsize 1280 32769\nfullscreen 0\n",
            "kivrel-window 1\nsize 12x0 960\nfullscreen 0\n",
            "kivrel-window 1\nsize 1280 960\nfullscreen yes\n",
            "kivrel-window 1\nsize 1280 960\nfullscreen 0\nmore\n",
            std::string("kivrel-window 1\nsize 1280 960\0\nfullscreen 0\n", 44),
            good + std::string(300, ' '), // far too long to be ours
        };
        const std::string path = (root / "window").string();
        for (const std::string& text : damaged) {
            WriteText(path, text);
            WindowState state { 5, 6, false };
            EXPECT_FALSE(ReadWindowState(path, state)) << text;
            EXPECT_EQ(state, (WindowState { 5, 6, false })) << text;
        }
        WindowState state;
        EXPECT_FALSE(ReadWindowState((root / "missing").string(), state));
        EXPECT_FALSE(ReadWindowState(root.string(), state)) << "a folder";
    }

    // Another program may have put a FIFO where the file belongs. Read as it stands, its writer
    // would hand over a state (or, with none, the start would wait for ever); it is not a file
    // of ours and is refused at once, whatever comes through it.
    TEST_F(WindowStateTest, AFifoInItsPlaceIsRefusedWithoutWaiting)
    {
        const std::string path = (root / "window").string();
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        std::thread writer([&] {
            // A reader gone before the write must not end the test with SIGPIPE.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC); // waits for a reader
            if (fd < 0)
                return;
            const std::string text = WindowStateText({ 800, 600, false });
            [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
            close(fd);
        });
        WindowState state { 5, 6, false };
        EXPECT_FALSE(ReadWindowState(path, state));
        EXPECT_EQ(state, (WindowState { 5, 6, false }));
        // A reader of the test's own lets the writer finish.
        const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        close(reader);
    }

    TEST_F(WindowStateTest, KeptInTheUsersConfigFolder)
    {
        const char* homeSet = std::getenv("HOME");
        const std::string home = homeSet != nullptr ? homeSet : "";
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const std::string savedConfig = config != nullptr ? config : "";
        setenv("XDG_CONFIG_HOME", "/cfg", 1);
        EXPECT_EQ(WindowStatePath(), "/cfg/kivrel/window");
        setenv("XDG_CONFIG_HOME", "relative", 1);
        setenv("HOME", "/home/ann", 1);
        EXPECT_EQ(WindowStatePath(), "/home/ann/.config/kivrel/window");
        unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(WindowStatePath(), "/home/ann/.config/kivrel/window");
        unsetenv("HOME");
        EXPECT_EQ(WindowStatePath(), "");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }

    TEST(StartWindowSize, ScaleWinsThenTheRememberedSizeWhenItFits)
    {
        const WindowState big { 2000, 1500, false };
        const WindowState small { 900, 700, true };
        const WindowState tiny { 100, 50, false };
        const WindowState narrow { 159, 700, false };
        const WindowState shallow { 900, 86, false };
        struct Case {
            int scale;
            int usableW, usableH;
            const WindowState* remembered;
            int w, h;
            bool taken;
        };
        const Case cases[] = {
            { 0, 1920, 1080, nullptr, 1280, 960, false }, // nothing remembered: largest scale
            { 0, 3840, 2160, nullptr, 2560, 1920, false }, // a 4K desktop: scale 4
            { 0, 1366, 768, nullptr, 640, 480, false }, // a small laptop: scale 1
            { 0, 1920, 1080, &small, 900, 700, true },
            { 2, 1920, 1080, &small, 1280, 960, false }, // --scale wins
            { 0, 1920, 1080, &big, 1280, 960, false }, // no longer fits the desktop
            { 0, 3840, 2160, &big, 2000, 1500, true },
            { 0, 1920, 1080, &tiny, 1280, 960, false }, // below the smallest window
            // Each side on its own: too tall or too wide, too short or too narrow.
            { 0, 2100, 1080, &big, 1280, 960, false }, { 0, 1920, 1600, &big, 1920, 1440, false },
            { 0, 1920, 1080, &narrow, 1280, 960, false },
            { 0, 1920, 1080, &shallow, 1280, 960, false },
            { 0, 2000, 1500, &big, 2000, 1500, true }, // exactly the usable area
        };
        for (const Case& c : cases) {
            int w = 0;
            int h = 0;
            EXPECT_EQ(
                StartWindowSize(c.scale, false, c.usableW, c.usableH, c.remembered, 160, 87, w, h),
                c.taken)
                << c.usableW << " " << c.scale;
            EXPECT_EQ(w, c.w) << c.usableW << " " << c.scale;
            EXPECT_EQ(h, c.h) << c.usableW << " " << c.scale;
        }
    }

} // namespace
} // namespace kivrel
