// Measures a program in a real window from outside it, for scripts/measure-window.sh: the X
// server's own framebuffer file (Xvfb -fbdir) tells when pixels change, XTest makes the input.
//
//   window_probe first FBFILE TIMEOUT_MS
//       waits until any pixel of the screen is not black; prints the microseconds waited
//   window_probe keys FBFILE COUNT KEY1 KEY2
//       sends COUNT keys, KEY1 and KEY2 in turn, each after the screen settled, and prints the
//       median time from the key to the first changed pixel, in microseconds
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The pixel bytes of an XWD file as Xvfb keeps it: a header of big-endian 32-bit fields, the
// colour map, then the pixels.
struct Framebuffer {
    const uint8_t* pixels = nullptr;
    size_t bytes = 0;
};

uint32_t Field(const uint8_t* header, int index)
{
    const uint8_t* p = header + 4 * index;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

Framebuffer Map(const char* path)
{
    const int fd = open(path, O_RDONLY);
    struct stat info { };
    if (fd < 0 || fstat(fd, &info) != 0) {
        std::perror(path);
        std::exit(1);
    }
    auto* base = static_cast<const uint8_t*>(
        mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0));
    close(fd);
    if (base == MAP_FAILED) {
        std::perror("mmap");
        std::exit(1);
    }
    // header_size (0), pixmap_height (5), bytes_per_line (12), ncolors (19); an XWDColor is
    // 12 bytes.
    const uint32_t headerSize = Field(base, 0);
    const size_t offset = headerSize + size_t(Field(base, 19)) * 12;
    Framebuffer fb;
    fb.pixels = base + offset;
    fb.bytes = size_t(Field(base, 12)) * Field(base, 5);
    fb.bytes = std::min(fb.bytes, size_t(info.st_size) - offset);
    return fb;
}

long long Elapsed_us(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count();
}

int First(const Framebuffer& fb, int timeout_ms)
{
    const auto start = Clock::now();
    while (Elapsed_us(start) < timeout_ms * 1000LL) {
        for (size_t i = 0; i < fb.bytes; i += 4096) {
            const size_t n = std::min<size_t>(4096, fb.bytes - i);
            if (std::any_of(fb.pixels + i, fb.pixels + i + n, [](uint8_t b) { return b != 0; })) {
                std::printf("%lld\n", Elapsed_us(start));
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("timeout\n");
    return 1;
}

int Keys(const Framebuffer& fb, int count, const char* key1, const char* key2)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const KeyCode codes[2] = { XKeysymToKeycode(display, XStringToKeysym(key1)),
        XKeysymToKeycode(display, XStringToKeysym(key2)) };
    std::vector<uint8_t> before(fb.bytes);
    std::vector<long long> latencies;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::memcpy(before.data(), fb.pixels, fb.bytes);
        const KeyCode code = codes[i % 2];
        const auto sent = Clock::now();
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
        while (Elapsed_us(sent) < 1000000) {
            if (std::memcmp(before.data(), fb.pixels, fb.bytes) != 0) {
                latencies.push_back(Elapsed_us(sent));
                break;
            }
        }
    }
    XCloseDisplay(display);
    if (latencies.empty()) {
        std::printf("none\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("%lld %zu\n", latencies[latencies.size() / 2], latencies.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "first")
        return First(Map(argv[2]), std::atoi(argv[3]));
    if (argc == 6 && std::string(argv[1]) == "keys")
        return Keys(Map(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    std::fprintf(
        stderr, "usage: window_probe first FBFILE TIMEOUT_MS | keys FBFILE COUNT KEY1 KEY2\n");
    return 2;
}
