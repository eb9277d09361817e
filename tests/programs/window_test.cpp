// The editor in a real window: a virtual X server, the desktop's input tools and screenshots.
#include <gtest/gtest.h>

#ifdef KIVREL_WINDOW_TEST

#include "platform/graphics.h"
#include "platform/present/png.h"
#include "tileset/palette.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
    const std::string& stateHome = "")
{
    // Each run keeps its state (crash journal, versions) apart, unless it is given one to share:
    // one that ends by being killed must not have its tile offered back to the next.
    static int runs = 0;
    const char* home = std::getenv("HOME");
    const std::string state = !stateHome.empty()
        ? stateHome
        : std::string(home ? home : "/tmp") + "/window-state-" + std::to_string(++runs);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Waits for the process to end; answers its exit code, or -1 on timeout.
int WaitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Screenshot TakeScreenshot(const std::string& display)
{
    const std::string data = Capture("xwd -root -display " + display + " | xwdtopnm 2>/dev/null");
    Screenshot shot;
    // Binary PPM: "P6", width, height, maximum value, one white-space byte, samples.
    size_t pos = 2;
    int fields[3] = { 0, 0, 0 };
    if (data.compare(0, 2, "P6") != 0)
        return shot;
    for (int& field : fields) {
        while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos])))
            ++pos;
        while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])))
            field = field * 10 + (data[pos++] - '0');
    }
    ++pos;
    const int bytes = fields[2] > 255 ? 2 : 1;
    const size_t count = static_cast<size_t>(fields[0]) * fields[1];
    if (data.size() < pos + count * 3 * bytes)
        return shot;
    shot.width = fields[0];
    shot.height = fields[1];
    shot.pixels.resize(count);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + pos);
    for (size_t i = 0; i < count; ++i) {
        int c[3];
        for (int& v : c) {
            v = p[0]; // of a 16-bit sample, the high byte is the 8-bit value
            p += bytes;
        }
        shot.pixels[i] = Rgb { c[0], c[1], c[2] };
    }
    return shot;
}

// The colours the editor's palette shows, by colour index.
const std::vector<Rgb> kColours = [] {
    std::vector<Rgb> colours;
    for (const int value : kivrel::EditorPalette) {
        const kivrel::Rgb c = kivrel::EgaValueToRgb(value);
        colours.push_back(Rgb { c.r, c.g, c.b });
    }
    return colours;
}();

bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

// One editor in a window on its own virtual X server.
class WindowSession {
public:
    // `stateHome`, when given, is the XDG_STATE_HOME the editor shares with other runs.
    explicit WindowSession(
        const std::vector<std::string>& options, const std::string& stateHome = "")
    {
        display = StartXvfb();
        if (display.empty())
            return;
        std::vector<std::string> argv { KIVREL_BINARY_DIR "/src/kivrel" };
        argv.insert(argv.end(), options.begin(), options.end());
        kivrel = Spawn(argv, display, stateHome);
        window = Capture("DISPLAY=" + display + " timeout 10 xdotool search --sync --name 'Kivrel$'"
            + " | head -n 1");
        while (!window.empty() && std::isspace(static_cast<unsigned char>(window.back())))
            window.pop_back();
        const std::string geometry = Xdotool("getwindowgeometry --shell " + window);
        Field(geometry, "X=", x);
        Field(geometry, "Y=", y);
        Field(geometry, "WIDTH=", width);
        Field(geometry, "HEIGHT=", height);
        // Keys go where the pointer is: with no window manager, focus follows the pointer.
        Xdotool("mousemove --window " + window + " 630 5");
    }

    ~WindowSession()
    {
        if (kivrel > 0 && WaitForExit(kivrel, 0ms) == -1) {
            kill(kivrel, SIGKILL);
            WaitForExit(kivrel, 2000ms);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            WaitForExit(xvfb, 5000ms);
        }
    }

    std::string Xdotool(const std::string& arguments) const
    {
        return Capture("DISPLAY=" + display + " xdotool " + arguments);
    }

    // Polls screenshots until the condition holds; answers the last screenshot.
    Screenshot WaitFor(const std::function<bool(const Screenshot&)>& condition) const
    {
        Screenshot shot;
        for (int i = 0; i < 40; ++i) {
            shot = TakeScreenshot(display);
            if (shot.width > 0 && condition(shot))
                return shot;
            std::this_thread::sleep_for(50ms);
        }
        return shot;
    }

    // Whether the window shows anything but black (the title screen is up).
    bool AnyLit(const Screenshot& shot) const
    {
        for (int py = y; py < y + height && py < shot.height; ++py)
            for (int px = x; px < x + width && px < shot.width; ++px)
                if (shot.At(px, py) != Rgb {})
                    return true;
        return false;
    }

    // A pixel of the page, for a window at scale 1 with square pixels.
    Rgb PagePixel(const Screenshot& shot, int px, int py) const { return shot.At(x + px, y + py); }

    // Waits for the title, dismisses it with Space and waits for the main screen's menu bar;
    // false when it did not come (scale 1, square pixels).
    bool ToMainScreen() const
    {
        auto mainScreen
            = [&](const Screenshot& shot) { return PagePixel(shot, 500, 3) == kColours[1]; };
        WaitFor([&](const Screenshot& shot) { return AnyLit(shot); });
        Xdotool("key space");
        return mainScreen(WaitFor(mainScreen));
    }

    std::string Title() const
    {
        std::string name = Xdotool("getwindowname " + window);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        return name;
    }

    // Asks the window to close as a desktop's close button does.
    void RequestClose() const
    {
        Display* connection = XOpenDisplay(display.c_str());
        ASSERT_NE(connection, nullptr);
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(window);
        event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0]
            = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(connection, event.xclient.window, False, NoEventMask, &event);
        XFlush(connection);
        XCloseDisplay(connection);
    }

    std::string display;
    std::string window;
    pid_t kivrel = -1;
    int x = 0, y = 0, width = 0, height = 0;

private:
    static void Field(const std::string& text, const std::string& name, int& value)
    {
        const size_t at = text.find(name);
        if (at != std::string::npos)
            value = std::atoi(text.c_str() + at + name.size());
    }

    // Xvfb takes a display number no other server holds (its lock files decide, so tests and
    // worktrees running at once never share one) and writes it to a pipe once it accepts
    // clients. Answers ":N", or nothing when no server came up.
    std::string StartXvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return "";
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        xvfb = Spawn({ "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                         "-nolisten", "tcp" },
            "");
        close(fds[1]);
        std::string number;
        pollfd ready { fds[0], POLLIN, 0 };
        char c = 0;
        while (poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        return number.empty() ? "" : ":" + number;
    }

    pid_t xvfb = -1;
};

// The open hand (pointer shape 1), one hex digit per colour index, '.' transparent.
const char* const kOpenHand[16]
    = { "...88888........", "..8F8F8F8.......", "..87878788......", "..8F8F8F8F8.....",
          "..878787878.....", ".88F8F8F8F8.....", "8F878787878.....", "878FF7FFF78.....",
          "87887777778.....", "877FF777F78.....", "8777FFFFF78.....", ".8777F8F778.....",
          "..87778778......", "...8888788......", "..87FFFFFF......", "...8888888......" };

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef KIVREL_SANITIZED
        GTEST_SKIP() << "a real window says nothing more under the sanitizers";
#endif
    }
};

// The page pixels of an inclusive rectangle, row by row.
std::vector<Rgb> Area(
    const Screenshot& shot, int originX, int originY, int x1, int y1, int x2, int y2)
{
    std::vector<Rgb> pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            pixels.push_back(shot.At(originX + x, originY + y));
    return pixels;
}

// With square pixels at scale 1 the window shows the page pixel for pixel: one session takes the
// editor through keys, pointer, a click, drawing with keys and with a drag, and both ways to quit.
TEST_F(WindowTest, SquarePixelsKeysMouseAndClose)
{
    WindowSession session({ "--scale", "1", "--square-pixels" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    EXPECT_EQ(session.width, 640);
    EXPECT_EQ(session.height, 350);
    auto page = [&](const Screenshot& shot, int px, int py) {
        return shot.At(session.x + px, session.y + py);
    };
    auto area = [&](const Screenshot& shot, int x1, int y1, int x2, int y2) {
        return Area(shot, session.x, session.y, x1, y1, x2, y2);
    };
    auto mainScreen = [&](const Screenshot& shot) { return page(shot, 500, 3) == kColours[1]; };
    const std::string moveTo = "mousemove --window " + session.window + " ";

    // The title screen waits for a key; the key brings up the main screen.
    session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });
    session.Xdotool("key space");
    Screenshot shot = session.WaitFor(mainScreen);
    ASSERT_TRUE(mainScreen(shot)) << "the main screen did not appear after a key";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(page(shot, 314, 31 + 14 * i), kColours[i]) << "swatch " << i;

    // The pointer follows the mouse and shows the open hand outside every region.
    session.Xdotool(moveTo + "300 290");
    auto handAt = [&](const Screenshot& s, int px, int py) {
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                const char digit = kOpenHand[r][c];
                const Rgb want = digit == '.'
                    ? kColours[0]
                    : kColours[std::stoi(std::string(1, digit), nullptr, 16)];
                if (page(s, px + c, py + r) != want)
                    return false;
            }
        }
        return true;
    };
    shot = session.WaitFor([&](const Screenshot& s) { return handAt(s, 300, 290); });
    EXPECT_TRUE(handAt(shot, 300, 290)) << "no open hand at the mouse position";

    // A click on swatch 12 changes the current colour display.
    const std::vector<Rgb> colourBefore = area(shot, 275, 256, 331, 264);
    session.Xdotool(moveTo + "314 199 click 1");
    shot = session.WaitFor(
        [&](const Screenshot& s) { return area(s, 275, 256, 331, 264) != colourBefore; });
    EXPECT_NE(area(shot, 275, 256, 331, 264), colourBefore)
        << "the click on a swatch changed nothing";

    // Typing 5 makes magenta current: "Color=5" is written in it.
    auto hasColour = [](const std::vector<Rgb>& pixels, const Rgb& colour) {
        return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
    };
    session.Xdotool("key 5");
    shot = session.WaitFor(
        [&](const Screenshot& s) { return hasColour(area(s, 275, 256, 331, 264), kColours[5]); });
    EXPECT_TRUE(hasColour(area(shot, 275, 256, 331, 264), kColours[5]))
        << "the colour display is not in magenta after the key 5";

    // Arrow keys move the cursor to (2, 1) and Space plots there: the tile pixel and its canvas
    // cell turn magenta.
    auto allColour = [](const std::vector<Rgb>& pixels, const Rgb& colour) {
        return std::all_of(pixels.begin(), pixels.end(), [&](const Rgb& p) { return p == colour; });
    };
    auto plotted = [&](const Screenshot& s) {
        return page(s, 4, 22) == kColours[5] && allColour(area(s, 62, 27, 65, 30), kColours[5]);
    };
    session.Xdotool("key Right Right Down space");
    shot = session.WaitFor(plotted);
    EXPECT_EQ(page(shot, 4, 22), kColours[5]) << "tile pixel (2, 1) not plotted";
    EXPECT_TRUE(allColour(area(shot, 62, 27, 65, 30), kColours[5])) << "canvas cell (2, 1)";

    // A drag on the canvas draws freehand along the row: cells 10 to 12 of row 3.
    session.Xdotool(moveTo + "105 40 mousedown 1 sleep 0.05 " + moveTo + "108 40 sleep 0.05 "
        + moveTo + "111 40 sleep 0.05 " + moveTo + "115 40 sleep 0.05 mouseup 1");
    auto dragged
        = [&](const Screenshot& s) { return allColour(area(s, 12, 24, 14, 24), kColours[5]); };
    shot = session.WaitFor(dragged);
    EXPECT_TRUE(dragged(shot)) << "the drag did not draw tile pixels (10..12, 3)";
    EXPECT_NE(page(shot, 11, 24), kColours[5]) << "the drag drew left of where it started";
    EXPECT_NE(page(shot, 15, 24), kColours[5]) << "the drag drew beyond where it ended";
    EXPECT_TRUE(plotted(shot)) << "the plotted pixel was lost";

    // Closing the window is the Quit key: the program asks first; N keeps it running and the box
    // goes away again. The box spans (356, 12)-(486, 82); its right part is checked, as the
    // pointer is left on the Yes button at the left.
    const std::vector<Rgb> boxPlace = area(shot, 410, 12, 486, 82);
    auto boxShown = [&](const Screenshot& s) { return area(s, 410, 12, 486, 82) != boxPlace; };
    session.RequestClose();
    shot = session.WaitFor(boxShown);
    EXPECT_TRUE(boxShown(shot)) << "no question after the close request";
    session.Xdotool("key n");
    shot = session.WaitFor([&](const Screenshot& s) { return !boxShown(s); });
    EXPECT_FALSE(boxShown(shot)) << "the box stayed after N";
    EXPECT_TRUE(dragged(shot) && plotted(shot)) << "the drawing was not put back";

    // A click on File opens its list (108, 12)-(336, 222); Up eight times goes from "Abort" to
    // "New (X)", Enter takes it, and Y answers the question: the tile is blank again.
    auto fileList = [&](const Screenshot& s) {
        return page(s, 108, 12) == kColours[8] && page(s, 336, 222) == kColours[8];
    };
    session.Xdotool(moveTo + "130 5 click 1");
    shot = session.WaitFor(fileList);
    EXPECT_TRUE(fileList(shot)) << "no File list after a click on File";
    session.Xdotool("key Up Up Up Up Up Up Up Up Return");
    session.Xdotool("sleep 0.3 key y");
    auto blank = [&](const Screenshot& s) {
        return !fileList(s) && page(s, 4, 22) == kColours[0] && page(s, 12, 24) == kColours[7];
    };
    shot = session.WaitFor(blank);
    EXPECT_TRUE(blank(shot)) << "New from the File list did not clear the tile";

    // L with the cursor at (20, 20) letters HI in magenta: H's top-left pixel at tile (20, 20),
    // on the tile and on the canvas.
    session.Xdotool(
        "key ctrl+Home key --repeat 20 --delay 15 Right key --repeat 20 --delay 15 Down");
    session.Xdotool("sleep 0.2 key l");
    session.Xdotool("sleep 0.3 type HI");
    session.Xdotool("key Return");
    auto lettered = [&](const Screenshot& s) {
        return page(s, 22, 41) == kColours[5] && page(s, 26, 41) == kColours[5]
            && allColour(area(s, 152, 122, 155, 125), kColours[5]);
    };
    shot = session.WaitFor(lettered);
    EXPECT_TRUE(lettered(shot)) << "L did not letter HI at the cursor";
    EXPECT_NE(page(shot, 23, 41), kColours[5]) << "H's top row is set only at its sides";

    // The line tool: a drag from cell (3, 4) to cell (30, 20) shows a white rubber band in XOR
    // while the button is held (light grey cells turn dark grey under it), and on release the
    // line lies on the tile and the canvas once the pointer has left it.
    session.Xdotool(moveTo + "46 262 click 1");
    session.Xdotool(moveTo + "70 45 mousedown 1 sleep 0.05 " + moveTo + "140 90 sleep 0.05 "
        + moveTo + "205 125 sleep 0.1");
    // The band from the snapped press (68, 43) to the snapped pointer (203, 123) passes (135, 83)
    // in cell (16, 12) and ends on (203, 123) in cell (30, 20).
    auto band = [&](const Screenshot& s) {
        return page(s, 135, 83) == kColours[8] && page(s, 203, 123) == kColours[8];
    };
    shot = session.WaitFor(band);
    EXPECT_TRUE(band(shot)) << "no rubber band while the button is held";
    EXPECT_EQ(page(shot, 136, 83), kColours[7]) << "the band is one pixel wide";
    session.Xdotool("mouseup 1 sleep 0.1 " + moveTo + "600 330");
    auto line = [&](const Screenshot& s) {
        return page(s, 2 + 3, 21 + 4) == kColours[5] && page(s, 2 + 30, 21 + 20) == kColours[5]
            && allColour(area(s, 202, 122, 205, 125), kColours[5]) && !band(s);
    };
    shot = session.WaitFor(line);
    EXPECT_TRUE(line(shot)) << "the line was not drawn from (3, 4) to (30, 20)";
    EXPECT_EQ(page(shot, 2 + 30, 21 + 4), kColours[7]) << "the line drew off its way";

    // Z with the cursor at (10, 30) fills the light grey face in dark green, up to the line, the
    // letters and the face's edge.
    session.Xdotool("key 2 ctrl+Home key --repeat 10 --delay 15 Right key --repeat 30 --delay 15 "
                    "Down sleep 0.2 key z");
    auto filled = [&](const Screenshot& s) {
        return page(s, 2 + 10, 21 + 30) == kColours[2] && page(s, 2 + 38, 21 + 1) == kColours[2]
            && allColour(area(s, 102, 172, 105, 175), kColours[2]);
    };
    shot = session.WaitFor(filled);
    EXPECT_TRUE(filled(shot)) << "Z did not fill the face";
    EXPECT_EQ(page(shot, 2 + 3, 21 + 30), kColours[8]) << "the fill left the face";
    EXPECT_TRUE(line(shot)) << "the fill painted over the line";
    EXPECT_TRUE(lettered(shot)) << "the fill painted over the letters";

    // Q asks the same below the word Quit, in two lines as the tile is not saved: the box reaches
    // down to row 82 (one line would end at row 72). Y ends the program with exit code 0.
    session.Xdotool("key q");
    const std::vector<Rgb> lowRows(boxPlace.end() - 77 * 9, boxPlace.end());
    auto twoLineBox = [&](const Screenshot& s) { return area(s, 410, 74, 486, 82) != lowRows; };
    shot = session.WaitFor(twoLineBox);
    EXPECT_TRUE(twoLineBox(shot)) << "no two-line question after Q";
    session.Xdotool("key y");
    EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 0);
}

// A set named on the command line is shown; a tile taken from it, drawn on and saved back with
// S, Enter, Enter changes exactly that tile's bytes in the file.
TEST_F(WindowTest, ASetFromTheCommandLineIsEditedAndSavedBack)
{
    // Records 1..12, record p all in colour p; the editor starts in the set's directory.
    char pattern[] = "/tmp/kivrel-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::string set;
    for (int p = 1; p <= 12; ++p)
        set += std::string(800, static_cast<char>(p * 0x11));
    const std::string path = dir + "/SET.TIL";
    auto contents = [&] {
        std::string bytes;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                bytes.append(buffer, n);
            std::fclose(file);
        }
        return bytes;
    };
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(set.data(), 1, set.size(), file);
        std::fclose(file);
    }
    char startDir[4096];
    ASSERT_NE(getcwd(startDir, sizeof startDir), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    {
        WindowSession session({ "--scale", "1", "--square-pixels", "set" });
        ASSERT_EQ(chdir(startDir), 0);
        ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
        auto page = [&](const Screenshot& shot, int px, int py) {
            return shot.At(session.x + px, session.y + py);
        };
        const std::string moveTo = "mousemove --window " + session.window + " ";
        session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });
        session.Xdotool("key space");

        // Cell 5 (354 + 4 * 41, 20) shows record 5; a click takes it into the editor.
        auto cellFive = [&](const Screenshot& s) { return page(s, 538, 40) == kColours[5]; };
        Screenshot shot = session.WaitFor(cellFive);
        ASSERT_TRUE(cellFive(shot)) << "the set was not shown";
        // Cell 12: the fifth column of the second row.
        EXPECT_EQ(page(shot, 354 + 41 * 4 + 20, 20 + 51 + 20), kColours[12]) << "cell 12";
        session.Xdotool(moveTo + "538 40 click 1");
        auto taken = [&](const Screenshot& s) { return page(s, 22, 41) == kColours[5]; };
        shot = session.WaitFor(taken);
        EXPECT_TRUE(taken(shot)) << "cell 5 was not taken into the editor";

        // Colour 4 plotted at tile pixel (2, 1), then S, Enter in the dialog, Enter in the
        // position box: saved over tile 5.
        session.Xdotool(moveTo + "600 340");
        session.Xdotool("key 4 Right Right Down space");
        auto plotted = [&](const Screenshot& s) { return page(s, 4, 22) == kColours[4]; };
        shot = session.WaitFor(plotted);
        EXPECT_TRUE(plotted(shot));
        session.Xdotool("key s");
        auto dialog = [&](const Screenshot& s) { return page(s, 350, 150) == kColours[7]; };
        shot = session.WaitFor(dialog);
        EXPECT_TRUE(dialog(shot)) << "no file dialog after S";
        session.Xdotool("key Return");
        auto positionBox = [&](const Screenshot& s) { return page(s, 345, 70) == kColours[7]; };
        shot = session.WaitFor(positionBox);
        EXPECT_TRUE(positionBox(shot)) << "no position box";
        session.Xdotool("key Return");

        std::string expected = set;
        expected[4 * 800 + 21] = '\x45';
        for (int i = 0; i < 100 && contents() != expected; ++i)
            std::this_thread::sleep_for(50ms);
        EXPECT_EQ(contents(), expected) << "tile 5 was not saved back, or more changed";

        // Nothing is unsaved now: Q asks the one-line question, Y ends the program.
        session.Xdotool("sleep 0.2 key q");
        session.Xdotool("sleep 0.3 key y");
        EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 0);
    }
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

// The window's own key and title: F12 writes the screen as a PNG without the program seeing
// the key (the title screen stays), and the title marks unsaved changes.
TEST_F(WindowTest, ScreenshotKeyAndTitle)
{
    const std::string shotDir = "/tmp/kivrel-window-shot-" + std::to_string(getpid());
    std::filesystem::remove_all(shotDir);
    std::filesystem::create_directories(shotDir);
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(shotDir); // the editor starts here and writes its shots here
    WindowSession session({ "--scale", "1", "--square-pixels" });
    std::filesystem::current_path(previous);
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    auto page = [&](const Screenshot& shot, int px, int py) {
        return shot.At(session.x + px, session.y + py);
    };
    auto mainScreen = [&](const Screenshot& shot) { return page(shot, 500, 3) == kColours[1]; };
    session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });

    session.Xdotool("key F12");
    std::vector<std::filesystem::path> shots;
    for (int i = 0; i < 100 && shots.empty(); ++i) {
        std::this_thread::sleep_for(50ms);
        for (const auto& entry : std::filesystem::directory_iterator(shotDir))
            if (entry.path().filename().string().rfind("kivrel-", 0) == 0
                && entry.path().extension() == ".png")
                shots.push_back(entry.path());
    }
    ASSERT_EQ(shots.size(), 1u) << "F12 wrote no kivrel-YYYYMMDD-HHMMSS.png";
    EXPECT_EQ(
        shots[0].filename().string().size(), std::string("kivrel-20260101-120000.png").size());
    EXPECT_FALSE(mainScreen(TakeScreenshot(session.display))) << "F12 reached the title screen";

    session.Xdotool("key space");
    ASSERT_TRUE(mainScreen(session.WaitFor(mainScreen)));
    auto title = [&] {
        std::string name = session.Xdotool("getwindowname " + session.window);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        return name;
    };
    EXPECT_EQ(title(), "Kivrel");
    session.Xdotool("key space");
    std::string marked;
    for (int i = 0; i < 40 && marked != "*Kivrel"; ++i) {
        std::this_thread::sleep_for(50ms);
        marked = title();
    }
    EXPECT_EQ(marked, "*Kivrel") << "a plotted pixel is an unsaved change";

    std::filesystem::remove_all(shotDir);
}

// A scale the screen cannot hold is reduced to the largest that fits (800 x 600 holds 1).
TEST_F(WindowTest, ScaleTooLargeForTheScreenIsReduced)
{
    WindowSession session({ "--scale", "8" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    EXPECT_EQ(session.width, 640);
    EXPECT_EQ(session.height, 480);
}

// By default the page fills a 4:3 area: 640 x 480 at scale 1, rows stretched.
TEST_F(WindowTest, AspectCorrectByDefault)
{
    WindowSession session({ "--scale", "1" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    EXPECT_EQ(session.width, 640);
    EXPECT_EQ(session.height, 480);
    // The centre of page pixel (px, py) in the window.
    auto page = [&](const Screenshot& shot, int px, int py) {
        return shot.At(session.x + px, session.y + static_cast<int>((py + 0.5) * 480 / 350));
    };
    auto mainScreen = [&](const Screenshot& shot) { return Near(page(shot, 500, 3), kColours[1]); };
    session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });
    session.Xdotool("key Return");
    const Screenshot shot = session.WaitFor(mainScreen);
    ASSERT_TRUE(mainScreen(shot));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(Near(page(shot, 314, 31 + 14 * i), kColours[i])) << "swatch " << i;
    // The bottom swatch ends at page row 248, window row 340.
    EXPECT_TRUE(Near(shot.At(session.x + 314, session.y + 339), kColours[15]));
    EXPECT_FALSE(Near(shot.At(session.x + 314, session.y + 344), kColours[15]));
}

// A key typed while a beep sounds is acted on as soon as the beep ends, with no further input:
// J beeps for a quarter of a second, and Space typed 0.1 s into it plots at the cursor.
TEST_F(WindowTest, AKeyTypedDuringABeepIsActedOnWhenItEnds)
{
    WindowSession session({ "--scale", "1", "--square-pixels" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    auto page
        = [&](const Screenshot& shot, int px, int py) { return session.PagePixel(shot, px, py); };
    ASSERT_TRUE(session.ToMainScreen());
    session.Xdotool("key 5");
    auto magenta = [&](const Screenshot& s) {
        const std::vector<Rgb> display = Area(s, session.x, session.y, 275, 256, 331, 264);
        return std::find(display.begin(), display.end(), kColours[5]) != display.end();
    };
    ASSERT_TRUE(magenta(session.WaitFor(magenta))) << "5 did not make magenta current";
    // The program has gone idle before the beep.
    std::this_thread::sleep_for(300ms);

    // Tile pixel (0, 0) is at page (2, 21).
    auto plotted = [&](const Screenshot& s) { return page(s, 2, 21) == kColours[5]; };
    ASSERT_FALSE(plotted(TakeScreenshot(session.display)));
    const auto typed = std::chrono::steady_clock::now();
    session.Xdotool("key j sleep 0.1 key space");
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() - typed < 3s)
        seen = plotted(TakeScreenshot(session.display));
    const auto took = std::chrono::steady_clock::now() - typed;
    ASSERT_TRUE(seen) << "the key typed during the beep was not acted on";
    // The beep ends 0.25 s after J; the key is acted on within a second of that, not at the
    // next mouse event.
    EXPECT_LT(took, 1250ms) << "the key waited "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                            << " ms";
}

// K, the eyedropper, in the window: the colour of the small tile's pixel under the desktop's
// pointer becomes the current colour, the one the next plot uses.
TEST_F(WindowTest, TheEyedropperTakesTheColourUnderThePointer)
{
    WindowSession session({ "--scale", "1", "--square-pixels" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    auto page
        = [&](const Screenshot& shot, int px, int py) { return session.PagePixel(shot, px, py); };
    ASSERT_TRUE(session.ToMainScreen());
    // Magenta at tile pixel (0, 0), page (2, 21); then green is current.
    session.Xdotool("key 5 key space key 2");
    auto display = [&](const Screenshot& s, int colour) {
        const std::vector<Rgb> shown = Area(s, session.x, session.y, 275, 256, 331, 264);
        return std::find(shown.begin(), shown.end(), kColours[colour]) != shown.end();
    };
    ASSERT_TRUE(display(session.WaitFor([&](const Screenshot& s) { return display(s, 2); }), 2));
    ASSERT_EQ(page(TakeScreenshot(session.display), 2, 21), kColours[5]);
    session.Xdotool("mousemove --window " + session.window + " 2 21 sleep 0.3 key k");
    EXPECT_TRUE(display(session.WaitFor([&](const Screenshot& s) { return display(s, 5); }), 5))
        << "K over the magenta pixel did not make magenta current";
}

// W changes what the window shows at once, though no colour index of the page changes: the menu
// bar's blue turns into protanopia's and back, and the title says which view is on.
TEST_F(WindowTest, ColourVisionViewsReachTheWindow)
{
    WindowSession session({ "--scale", "1", "--square-pixels" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    ASSERT_TRUE(session.ToMainScreen());
    const kivrel::Rgb seen = kivrel::SeenColour(
        kivrel::EgaValueToRgb(kivrel::EditorPalette[1]), kivrel::ColourVision::Protanopia);
    const Rgb protan { seen.r, seen.g, seen.b };
    ASSERT_NE(protan, kColours[1]);
    auto bar = [&](const Rgb& colour) {
        return [&session, colour](
                   const Screenshot& s) { return session.PagePixel(s, 500, 3) == colour; };
    };
    session.Xdotool("key w");
    EXPECT_EQ(session.PagePixel(session.WaitFor(bar(protan)), 500, 3), protan)
        << "the window still shows normal colours";
    std::string title = session.Xdotool("getwindowname " + session.window);
    EXPECT_EQ(title, "Kivrel [protanopia view]\n");
    session.Xdotool("key w key w key w key w");
    EXPECT_EQ(session.PagePixel(session.WaitFor(bar(kColours[1])), 500, 3), kColours[1]);
}

// F11 on an X server without a window manager: the window covers the screen and shows the whole
// page, scaled to it (800 x 600 is 4:3, so no bars), and F11 again puts the window back.
TEST_F(WindowTest, FullScreenWithoutAWindowManagerShowsTheWholePage)
{
    WindowSession session({ "--scale", "1" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    ASSERT_EQ(session.width, 640);
    // Page pixel (px, py) shown in a 4:3 area at (left, top) of the given size.
    auto shown = [](const Screenshot& shot, int left, int top, int w, int h, int px, int py) {
        return shot.At(left + static_cast<int>((px + 0.5) * w / 640),
            top + static_cast<int>((py + 0.5) * h / 350));
    };
    // The swatches in the middle and the menu bar's right end.
    auto wholePage = [&](const Screenshot& shot, int left, int top, int w, int h) {
        for (int i = 0; i < 16; ++i)
            if (!Near(shown(shot, left, top, w, h, 314, 31 + 14 * i), kColours[i]))
                return false;
        return Near(shown(shot, left, top, w, h, 637, 3), kColours[1]);
    };
    auto windowed
        = [&](const Screenshot& s) { return wholePage(s, session.x, session.y, 640, 480); };
    auto fullScreen = [&](const Screenshot& s) { return wholePage(s, 0, 0, 800, 600); };
    session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });
    session.Xdotool("key Return");
    ASSERT_TRUE(windowed(session.WaitFor(windowed)));

    session.Xdotool("key F11");
    EXPECT_TRUE(fullScreen(session.WaitFor(fullScreen))) << "the page does not fill the screen";
    session.Xdotool("key F11");
    EXPECT_TRUE(windowed(session.WaitFor(windowed))) << "the window did not come back";
    const std::string geometry = session.Xdotool("getwindowgeometry " + session.window);
    EXPECT_NE(geometry.find("Geometry: 640x480"), std::string::npos) << geometry;
}

// A double click on the name the file dialog offers: the first press takes the set and closes
// the dialog, and the second, at the same place over the canvas, draws nothing there.
TEST_F(WindowTest, DoubleClickOnTheOfferedNameLeavesTheTileAlone)
{
    const std::filesystem::path dir = "/tmp/kivrel-window-double-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string set;
    for (int p = 1; p <= 12; ++p)
        set += std::string(800, static_cast<char>(p * 0x11));
    if (FILE* file = std::fopen((dir / "SET.TIL").c_str(), "wb")) {
        std::fwrite(set.data(), 1, set.size(), file);
        std::fclose(file);
    }
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        WindowSession session({ "--scale", "1", "--square-pixels", "SET" });
        std::filesystem::current_path(previous);
        ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
        auto page = [&](const Screenshot& shot, int px, int py) {
            return shot.At(session.x + px, session.y + py);
        };
        // The edited tile at actual size and the canvas round the place clicked.
        auto tileAndCanvas = [&](const Screenshot& shot) {
            std::vector<Rgb> pixels = Area(shot, session.x, session.y, 2, 21, 41, 60);
            const std::vector<Rgb> canvas = Area(shot, session.x, session.y, 130, 145, 170, 185);
            pixels.insert(pixels.end(), canvas.begin(), canvas.end());
            return pixels;
        };
        session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });
        session.Xdotool("key space");
        auto shown = [&](const Screenshot& s) { return page(s, 538, 40) == kColours[5]; };
        ASSERT_TRUE(shown(session.WaitFor(shown))) << "the set was not shown";
        session.Xdotool("mousemove --window " + session.window + " 600 340");
        const std::vector<Rgb> before = tileAndCanvas(session.WaitFor(shown));

        // R offers SET.TIL on the list's third row, which lies over the canvas.
        session.Xdotool("key r");
        auto dialog = [&](const Screenshot& s) { return page(s, 350, 150) == kColours[7]; };
        ASSERT_TRUE(dialog(session.WaitFor(dialog))) << "no file dialog after R";
        // The dialog put the pointer on OK; the window takes the move once that has settled.
        session.Xdotool("sleep 0.5 mousemove --window " + session.window + " 150 165 sleep 0.3");
        session.Xdotool("click --repeat 2 --delay 80 1");
        auto closed = [&](const Screenshot& s) { return !dialog(s); };
        ASSERT_TRUE(closed(session.WaitFor(closed))) << "the first click did not take the set";
        std::this_thread::sleep_for(300ms);
        session.Xdotool("mousemove --window " + session.window + " 600 340 sleep 0.2");
        EXPECT_TRUE(tileAndCanvas(TakeScreenshot(session.display)) == before)
            << "the double click drew on the tile";

        // Nothing is unsaved: Q asks the one-line question, Y ends the program.
        session.Xdotool("key q");
        session.Xdotool("sleep 0.3 key y");
        EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 0);
    }
    std::ifstream saved(dir / "SET.TIL", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(saved), {}) == set) << "the set changed";
    std::filesystem::remove_all(dir);
}

// The mouse wheel over the file dialog, as the desktop sends it (buttons 4 and 5): a notch down
// scrolls the list three rows, as three Down keys do, and a notch up scrolls it back.
TEST_F(WindowTest, TheWheelScrollsTheFileDialogsList)
{
    const std::filesystem::path dir = "/tmp/kivrel-window-wheel-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 10; i < 30; ++i)
        std::ofstream(dir / ('F' + std::to_string(i) + ".TIL"));
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        WindowSession session({ "--scale", "1", "--square-pixels" });
        std::filesystem::current_path(previous);
        ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
        auto page = [&](const Screenshot& shot, int px, int py) {
            return shot.At(session.x + px, session.y + py);
        };
        // The list window and its scroll track; the wheel is turned with the pointer beside them.
        auto list = [&](const Screenshot& shot) {
            return Area(shot, session.x, session.y, 124, 140, 258, 240);
        };
        session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });
        session.Xdotool("key space");
        auto mainScreen = [&](const Screenshot& s) { return page(s, 500, 3) == kColours[1]; };
        ASSERT_TRUE(mainScreen(session.WaitFor(mainScreen)));
        session.Xdotool("key r");
        auto dialog = [&](const Screenshot& s) { return page(s, 350, 150) == kColours[7]; };
        ASSERT_TRUE(dialog(session.WaitFor(dialog))) << "no file dialog after R";
        std::this_thread::sleep_for(300ms);
        const std::vector<Rgb> top = list(TakeScreenshot(session.display));

        session.Xdotool("mousemove --window " + session.window + " 280 200 sleep 0.3 click 5");
        const std::vector<Rgb> scrolled
            = list(session.WaitFor([&](const Screenshot& s) { return list(s) != top; }));
        ASSERT_TRUE(scrolled != top) << "the wheel did not scroll the list";
        session.Xdotool("click 4");
        EXPECT_TRUE(
            list(session.WaitFor([&](const Screenshot& s) { return list(s) == top; })) == top)
            << "a notch up did not scroll back";
        session.Xdotool("key Down key Down key Down");
        EXPECT_TRUE(list(session.WaitFor([&](const Screenshot& s) { return list(s) == scrolled; }))
            == scrolled)
            << "a notch is not three rows";
        session.Xdotool("key Escape");
        ASSERT_TRUE(mainScreen(session.WaitFor(mainScreen)));
        session.Xdotool("key q");
        session.Xdotool("sleep 0.3 key y");
        EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 0);
    }
    std::filesystem::remove_all(dir);
}

// Without --scale the window opens at the size it was left at: the state is written when the
// program ends, read at the next start, and ignored when damaged; --scale wins over it.
TEST_F(WindowTest, TheWindowOpensAtTheSizeItWasLeftAt)
{
    const std::filesystem::path config = "/tmp/kivrel-window-config-" + std::to_string(getpid());
    std::filesystem::remove_all(config);
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = before != nullptr ? before : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::filesystem::path file = config / "kivrel" / "window";
    auto quit = [](WindowSession& session) {
        session.WaitFor([&](const Screenshot& shot) { return session.AnyLit(shot); });
        session.Xdotool("key space sleep 0.5 key q sleep 0.3 key y");
        EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 0);
    };
    {
        // 800 x 600 holds scale 1 only.
        WindowSession session({});
        ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
        EXPECT_EQ(session.width, 640);
        EXPECT_EQ(session.height, 480);
        session.Xdotool("windowsize " + session.window + " 700 520 sleep 0.3");
        quit(session);
    }
    std::ifstream written(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
        "kivrel-window 1\nsize 700 520\nfullscreen 0\n");
    {
        WindowSession session({});
        ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
        EXPECT_EQ(session.width, 700);
        EXPECT_EQ(session.height, 520);
        quit(session);
    }
    {
        WindowSession session({ "--scale", "1" });
        EXPECT_EQ(session.width, 640) << "--scale wins";
        quit(session);
    }
    std::ofstream(file) << "kivrel-window 1\nsize 700 52";
    {
        WindowSession session({});
        EXPECT_EQ(session.width, 640) << "a damaged state is ignored";
        EXPECT_EQ(session.height, 480);
        quit(session);
    }
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    std::filesystem::remove_all(config);
}

// A folder of its own with GONE.TIL (tiles 1..12, tile p all in colour p), the state folder the
// editors there share, and the editor's crash journals in it.
class CrashFolder {
public:
    CrashFolder()
    {
        dir = "/tmp/kivrel-window-crash-" + std::to_string(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string set;
        for (int p = 1; p <= 12; ++p)
            set += std::string(800, static_cast<char>(p * 0x11));
        std::ofstream(dir + "/GONE.TIL", std::ios::binary) << set;
        state = dir + "/state";
    }
    ~CrashFolder() { std::filesystem::remove_all(dir); }

    // A session started in the folder, sharing its state.
    std::unique_ptr<WindowSession> Start(std::vector<std::string> options) const
    {
        options.insert(options.begin(), { "--scale", "1", "--square-pixels" });
        const std::string previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        auto session = std::make_unique<WindowSession>(options, state);
        std::filesystem::current_path(previous);
        return session;
    }

    std::vector<std::filesystem::path> Journals() const
    {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::exists(state + "/kivrel/journals"))
            for (const auto& entry :
                std::filesystem::directory_iterator(state + "/kivrel/journals"))
                if (entry.path().extension() == ".kjl")
                    found.push_back(entry.path());
        return found;
    }

    std::string dir, state;
};

// Green lettering where the question about a crashed tile stands; the main screen has none there.
bool RecoveryAsked(const WindowSession& session, const Screenshot& shot)
{
    const std::vector<Rgb> lines = Area(shot, session.x, session.y, 335, 124, 380, 147);
    return std::find(lines.begin(), lines.end(), kColours[10]) != lines.end();
}

// The tile pixels shown in `colour`, as (x, y).
std::vector<std::pair<int, int>> TileInColour(
    const WindowSession& session, const Screenshot& shot, int colour)
{
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (session.PagePixel(shot, 2 + x, 21 + y) == kColours[colour])
                found.push_back({ x, y });
    return found;
}

// Tile 3 of GONE.TIL is taken into the editor and a red stroke begins on it; the editor is killed
// with the button still down. Before it starts again, GONE.TIL is deleted. The stroke so far
// comes back, one step; taking it back shows tile 3, which no set holds any more: unsaved, so
// Quit asks about it.
TEST_F(WindowTest, AKilledStrokeAndAGoneSetsTileComeBackUnsaved)
{
    const CrashFolder folder;
    std::vector<std::pair<int, int>> drawn;
    {
        const auto first = folder.Start({ "GONE" });
        const WindowSession& session = *first;
        ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
        ASSERT_TRUE(session.ToMainScreen());
        auto page
            = [&](const Screenshot& s, int px, int py) { return session.PagePixel(s, px, py); };
        auto shown = [&](const Screenshot& s) { return page(s, 538, 40) == kColours[5]; };
        ASSERT_TRUE(shown(session.WaitFor(shown))) << "GONE.TIL was not shown";
        // Cell 3 of the grid is at (436, 20).
        const std::string moveTo = "mousemove --window " + session.window + " ";
        session.Xdotool(moveTo + "456 40 click 1");
        auto loaded = [&](const Screenshot& s) { return page(s, 2 + 20, 21 + 20) == kColours[3]; };
        ASSERT_TRUE(loaded(session.WaitFor(loaded))) << "tile 3 was not taken";
        // Red, then a stroke from canvas cell (10, 10) right to (20, 10) and down to (20, 16),
        // at a person's pace; the button stays down. Cell (x, y) is taken by a press 2 pixels
        // right of and below its snapping point, (57 + 5x, 27 + 5y).
        session.Xdotool("key 4");
        session.Xdotool(moveTo + "107 77 sleep 0.2 mousedown 1 sleep 0.1");
        for (int x = 112; x <= 157; x += 5)
            session.Xdotool(moveTo + std::to_string(x) + " 77 sleep 0.03");
        for (int y = 82; y <= 107; y += 5)
            session.Xdotool(moveTo + "157 " + std::to_string(y) + " sleep 0.03");
        auto stroked = [&](const Screenshot& s) { return page(s, 2 + 20, 21 + 16) == kColours[4]; };
        const Screenshot before = session.WaitFor(stroked);
        ASSERT_TRUE(stroked(before)) << "the stroke did not reach (20, 16)";
        drawn = TileInColour(session, before, 4);
        EXPECT_EQ(drawn.size(), 17u);
        kill(session.kivrel, SIGKILL);
        EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 128 + SIGKILL);
        session.Xdotool("mouseup 1");
    }
    ASSERT_EQ(folder.Journals().size(), 1u);
    std::filesystem::remove(folder.dir + "/GONE.TIL");

    const auto second = folder.Start({});
    const WindowSession& session = *second;
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    session.WaitFor([&](const Screenshot& s) { return session.AnyLit(s); });
    session.Xdotool("key space");
    auto asked = [&](const Screenshot& s) { return RecoveryAsked(session, s); };
    const Screenshot question = session.WaitFor(asked);
    ASSERT_TRUE(asked(question)) << "no offer of the killed editor's tile";
    EXPECT_EQ(TileInColour(session, question, 4), drawn) << "the offered tile is not behind it";
    session.Xdotool("key y");
    auto back
        = [&](const Screenshot& s) { return !asked(s) && TileInColour(session, s, 4) == drawn; };
    ASSERT_TRUE(back(session.WaitFor(back))) << "the stroke so far did not come back";
    auto titled = [&](const std::string& want) {
        std::string title;
        for (int i = 0; i < 40 && title != want; ++i) {
            std::this_thread::sleep_for(50ms);
            title = session.Title();
        }
        return title;
    };
    EXPECT_EQ(titled("*Kivrel"), "*Kivrel");

    session.Xdotool("key ctrl+z");
    auto tile3 = [&](const Screenshot& s) {
        return TileInColour(session, s, 4).empty() && session.PagePixel(s, 22, 41) == kColours[3];
    };
    ASSERT_TRUE(tile3(session.WaitFor(tile3))) << "Ctrl-Z did not take the stroke back as one step";
    EXPECT_EQ(titled("*Kivrel"), "*Kivrel") << "tile 3 of a set that is gone counts as saved";

    // Quit asks in two lines, as for any unsaved tile (see SquarePixelsKeysMouseAndClose).
    const std::vector<Rgb> lowRows
        = Area(TakeScreenshot(session.display), session.x, session.y, 410, 74, 486, 82);
    session.Xdotool("key q");
    auto twoLines = [&](const Screenshot& s) {
        return Area(s, session.x, session.y, 410, 74, 486, 82) != lowRows;
    };
    EXPECT_TRUE(twoLines(session.WaitFor(twoLines))) << "Quit did not ask about the unsaved tile";
    session.Xdotool("key y");
    EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 0);
    EXPECT_TRUE(folder.Journals().empty());
}

// Two editors started after one crash: the first asks about the journal and holds it while the
// question is open; the second, run by a script meanwhile, does not ask and leaves the journal
// alone. Yes in the first then brings the tile back.
TEST_F(WindowTest, AJournalIsOfferedByOneEditorAtATime)
{
    const CrashFolder folder;
    {
        const auto crashed = folder.Start({});
        const WindowSession& session = *crashed;
        ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
        ASSERT_TRUE(session.ToMainScreen());
        session.Xdotool("key 4 key space");
        auto plotted
            = [&](const Screenshot& s) { return session.PagePixel(s, 2, 21) == kColours[4]; };
        ASSERT_TRUE(plotted(session.WaitFor(plotted)));
        std::this_thread::sleep_for(200ms);
        kill(session.kivrel, SIGKILL);
        WaitForExit(session.kivrel, 5000ms);
    }
    const std::vector<std::filesystem::path> journals = folder.Journals();
    ASSERT_EQ(journals.size(), 1u);
    auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string journal = bytes(journals[0]);

    const auto first = folder.Start({});
    const WindowSession& session = *first;
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    session.WaitFor([&](const Screenshot& s) { return session.AnyLit(s); });
    session.Xdotool("key space");
    auto asked = [&](const Screenshot& s) { return RecoveryAsked(session, s); };
    ASSERT_TRUE(asked(session.WaitFor(asked))) << "the first editor did not ask";

    // The second editor's first picture, beside that of an editor with nothing to offer.
    auto scriptShot = [&](const std::string& state, const std::string& name) {
        const std::string script = folder.dir + "/" + name + ".txt";
        const std::string shot = folder.dir + "/" + name + ".png";
        std::ofstream(script) << "key Enter\nmove 600 340\nshot " << shot << "\n";
        const std::string command = std::string(KIVREL_BINARY_DIR "/src/kivrel --script ") + script
            + " --state " + state + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
        return bytes(shot);
    };
    const std::string second = scriptShot(folder.state + "/kivrel", "second");
    const std::string nothing = scriptShot(folder.dir + "/empty-state", "nothing");
    EXPECT_FALSE(second.empty());
    EXPECT_TRUE(second == nothing) << "the second editor offered the journal too";
    EXPECT_EQ(bytes(journals[0]), journal) << "the second editor touched the journal";

    session.Xdotool("key y");
    auto back = [&](const Screenshot& s) {
        return !asked(s) && session.PagePixel(s, 2, 21) == kColours[4];
    };
    EXPECT_TRUE(back(session.WaitFor(back))) << "Yes did not bring the tile back";
    session.Xdotool("key q sleep 0.3 key y");
    EXPECT_EQ(WaitForExit(session.kivrel, 5000ms), 0);
}

} // namespace

// The desktop's clipboard with xclip as the other program: a piece copied in the editor is
// an image/png xclip reads, and a picture xclip offers is pasted into the tile, both ways.
TEST_F(WindowTest, TheClipboardBothWaysWithXclip)
{
    if (Capture("command -v xclip").empty())
        GTEST_SKIP() << "xclip is not installed";
    WindowSession session({ "--scale", "1", "--square-pixels" });
    ASSERT_FALSE(session.window.empty()) << "no window titled Kivrel";
    ASSERT_TRUE(session.ToMainScreen());
    const std::string clip
        = "DISPLAY=" + session.display + " timeout 5 xclip -selection clipboard ";
    const std::string dir = "/tmp/kivrel-window-clip-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);

    // Magenta at tile pixel (0, 0); the 2 x 2 piece from there copied.
    session.Xdotool("key ctrl+Home key 5 key space key g key Right key Down key g key ctrl+c");
    std::string targets;
    for (int i = 0; i < 40 && targets.find("image/png") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        targets = Capture(clip + "-t TARGETS -o 2>/dev/null");
    }
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    Capture(clip + "-t image/png -o > " + dir + "/copied.png");
    kivrel::PngRgba copied;
    std::string error;
    ASSERT_TRUE(kivrel::ReadPngRgba(dir + "/copied.png", copied, error)) << error;
    ASSERT_EQ(copied.width, 2);
    ASSERT_EQ(copied.height, 2);
    const auto magenta = kColours[5];
    EXPECT_EQ(copied.samples[0] / 257, magenta.r);
    EXPECT_EQ(copied.samples[1] / 257, magenta.g);
    EXPECT_EQ(copied.samples[2] / 257, magenta.b);

    // Yellow, three pixels wide, offered by xclip for one request, pasted at the cursor.
    const std::vector<uint8_t> yellow(3, 14);
    std::array<kivrel::Rgb, 16> palette {};
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = kivrel::EgaValueToRgb(kivrel::EditorPalette[size_t(i)]);
    ASSERT_TRUE(
        kivrel::WriteIndexedPng(dir + "/yellow.png", 3, 1, yellow.data(), palette.data(), error))
        << error;
    Capture(clip + "-loops 1 -t image/png -i " + dir + "/yellow.png >/dev/null 2>&1 &");
    std::this_thread::sleep_for(300ms);
    session.Xdotool("key ctrl+Home key ctrl+v sleep 0.3 key Return");
    const Screenshot pasted = session.WaitFor(
        [&](const Screenshot& s) { return session.PagePixel(s, 2 + 2, 21) == kColours[14]; });
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(session.PagePixel(pasted, 2 + x, 21), kColours[14]) << "tile pixel " << x;
    EXPECT_EQ(session.PagePixel(pasted, 2 + 3, 21), kColours[0]) << "only the picture's width";
    std::filesystem::remove_all(dir);
}

#endif
