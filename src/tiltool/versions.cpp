#include "tiltool/versions.h"

#include "tileset/set_versions.h"
#include "tileset/tilerecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace kivrel {

namespace {

    // The version's first 33600 bytes as the editor would read them.
    bool ReadVersion(const SetVersion& version, TileSetContents& contents)
    {
        const int fd = open(version.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        std::vector<uint8_t> bytes(static_cast<size_t>(kMaxSetBytes));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        close(fd);
        contents = ParseTileSet(bytes.data(), got, std::max<uint64_t>(got, version.size));
        return true;
    }

    std::string LocalTime(std::time_t time)
    {
        std::tm parts {};
        localtime_r(&time, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
        return text;
    }

    TilOutcome NoState(const std::string& setPath)
    {
        return Failed(ShownArgument(setPath)
            + ": no state directory (set XDG_STATE_HOME or HOME) to keep versions in");
    }

} // namespace

TilOutcome ListVersions(const std::string& setPath)
{
    if (SetVersionsStateDirectory().empty())
        return NoState(setPath);
    std::vector<SetVersion> versions;
    if (int result = ListSetVersions(setPath, versions))
        return Failed(
            ShownArgument(setPath) + ": cannot list its versions: " + SetUpdateReason(result));
    TilOutcome outcome;
    if (versions.empty()) {
        outcome.output = ShownArgument(setPath) + ": no versions kept\n";
        return outcome;
    }
    for (const SetVersion& version : versions) {
        TileSetContents contents;
        if (!ReadVersion(version, contents))
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "%4d  %s  %7llu bytes  %s", version.number,
            LocalTime(version.kept).c_str(), static_cast<unsigned long long>(version.size),
            TileCountText(contents.tileCount).c_str());
        outcome.output += line;
        if (!contents.authorName.empty())
            outcome.output += "  " + ShownArgument(contents.authorName);
        outcome.output += '\n';
    }
    return outcome;
}

TilOutcome RestoreVersion(const std::string& setPath, std::optional<int> number)
{
    if (SetVersionsStateDirectory().empty())
        return NoState(setPath);
    std::vector<SetVersion> versions;
    if (int result = ListSetVersions(setPath, versions))
        return Failed(
            ShownArgument(setPath) + ": cannot list its versions: " + SetUpdateReason(result));
    if (versions.empty())
        return Failed(ShownArgument(setPath) + ": no versions kept");
    auto chosen = versions.end() - 1;
    if (number) {
        chosen = std::find_if(versions.begin(), versions.end(),
            [&](const SetVersion& version) { return version.number == *number; });
        if (chosen == versions.end())
            return Failed(ShownArgument(setPath) + ": no version " + std::to_string(*number)
                + " (see kivrel-til versions)");
    }
    if (int result = RestoreSetVersion(setPath, *chosen))
        return Failed(
            ShownArgument(setPath) + ": cannot write the set: " + SetUpdateReason(result));
    return {};
}

} // namespace kivrel
