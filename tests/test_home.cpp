// Every test program keeps the editor's user state (kept versions, the trash, journals) in a
// folder of its own, made when the program starts and removed when it ends, however it is
// started: through ctest or by hand. No test touches the real home.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TestHome {
public:
    TestHome()
        : owner(getpid())
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::string pattern = (error ? std::filesystem::path("/tmp") : base) / "kivrel-home-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort(); // without a home of its own a test could write into the user's
        home = pattern;
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    }
    ~TestHome()
    {
        // A forked child that ends through exit() runs this too: only the program that made
        // the folder removes it.
        if (getpid() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        }
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    pid_t owner;
    std::filesystem::path home;
};

const TestHome testHome;

} // namespace
