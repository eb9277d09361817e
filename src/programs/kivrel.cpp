// kivrel: the tile set editor. Runs in a window, or under a script with --script.
#include "editor/edit_history.h"
#include "platform/hostfs.h"
#include "platform/script/runtime.h"
#include "platform/sdl/window.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "shell/user_keys.h"
#include "tileset/set_versions.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

namespace {

// A keep setting the versions do not use is said once, at the start: it keeps every version.
void SayUnusedVersionLimit()
{
    const std::optional<std::string> setting = kivrel::UnusedVersionLimit();
    if (!setting)
        return;
    std::string shown;
    for (const char c : *setting)
        shown += c >= 32 && c <= 126 ? c : '?';
    std::fprintf(stderr,
        "kivrel: KIVREL_KEEP_VERSIONS=\"%s\" is not a number from 0 to %d and is not used: a "
        "version is kept of every change and none is removed\n",
        shown.c_str(), kivrel::kMostKeptVersions);
}

int Run(int argc, char** argv)
{
    kivrel::RuntimeOptions options;
    std::string error;
    if (kivrel::ParseRuntimeOptions(argc, argv, options, error) != 0) {
        std::fprintf(stderr, "kivrel: %s\n%s", error.c_str(), kivrel::UsageText("kivrel").c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kivrel::UsageText("kivrel").c_str(), stdout);
        return 0;
    }
    // The user's own keys, for the listing and the run alike; what cannot be used is said here
    // and once more on the screen.
    kivrel::SetUserKeys(kivrel::ReadUserKeys(kivrel::UserKeysPath()));
    for (const std::string& problem : kivrel::CurrentUserKeys().problems)
        std::fprintf(stderr, "kivrel: %s: %s\n", kivrel::UserKeysPath().c_str(), problem.c_str());
    if (options.keys) {
        std::fputs(kivrel::BindingsListing().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kivrel %s\n", KIVREL_VERSION);
        return 0;
    }
    // A script run keeps nothing of the user's unless told where: runs stay independent. The
    // directory is made absolute now, as the file dialog moves the current directory.
    std::string state = options.stateDirectory;
    if (!state.empty())
        state = std::filesystem::absolute(state).lexically_normal().string();
    if (options.scriptFile.empty())
        state = kivrel::HostStateDirectory();
    kivrel::KeepSetVersionsIn(state);
    kivrel::KeepJournalsIn(state);
    if (!state.empty())
        SayUnusedVersionLimit();
    if (!options.scriptFile.empty())
        return kivrel::RunUnderScript(options, kivrel::KivrelMain);
    return kivrel::RunInWindow(options, kivrel::KivrelMain);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("kivrel: out of memory\n", stderr);
        return 1;
    }
}
