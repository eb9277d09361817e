#include "tiltool/versions.h"

#include "platform/dos_codes.h"
#include "platform/hostfs.h"
#include "tileset/set_versions.h"
#include "tileset/tilerecord.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace kivrel {

namespace {

    // The version's first 33600 bytes as the editor would read them.
    bool ReadVersion(const SetVersion& version, TileSetContents& contents)
    {
        std::vector<uint8_t> bytes;
        if (ReadHostFile(version.path, size_t(kMaxSetBytes), LongerFile::Cut, bytes) != 0)
            return false;
        contents = ParseTileSet(
            bytes.data(), bytes.size(), std::max<uint64_t>(bytes.size(), version.size));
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
    if (const DosResult result = ListSetVersions(setPath, versions); result.Failed())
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

TilOutcome RestoreVersion(
    const std::string& setPath, std::optional<int> number, Versioning versioning)
{
    if (SetVersionsStateDirectory().empty())
        return NoState(setPath);
    std::vector<SetVersion> versions;
    if (const DosResult result = ListSetVersions(setPath, versions); result.Failed())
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
    HostFileInfo held;
    const bool gone = InspectPath(setPath, held, Links::Describe) == ENOENT;
    VersionReport version;
    TilOutcome outcome
        = SetWritten(setPath, RestoreSetVersion(setPath, *chosen, versioning, &version), version);
    if (outcome.status == 0 && gone) {
        outcome.output = ShownArgument(setPath) + ": the set was gone; made again from version "
            + std::to_string(chosen->number) + ", kept " + LocalTime(chosen->kept) + "\n";
    }
    return outcome;
}

std::string SetWriteFailure(
    const std::string& setPath, DosResult code, const VersionReport& version)
{
    if (version.failure.Ok())
        return ShownArgument(setPath) + ": cannot write the set: " + SetUpdateReason(code);
    std::string why;
    switch (version.failure.Code()) {
    case kDiskWriteError:
        why = "the disk is full (or a file-size limit was reached)";
        break;
    case kAccessDenied:
        why = "access denied (a read-only folder, or not this user's)";
        break;
    case kFileNotFound:
    case kPathNotFound:
        why = "the folder cannot be made (something else is in its place)";
        break;
    default:
        why = version.failure.Text();
        break;
    }
    return ShownArgument(setPath) + ": no version of the set could be kept in "
        + ShownArgument(version.folder) + ": " + why
        + "; the set is unchanged (--no-version writes it without keeping one)";
}

TilOutcome SetWritten(const std::string& setPath, DosResult code, const VersionReport& version)
{
    if (code.Failed())
        return Failed(SetWriteFailure(setPath, code, version));
    TilOutcome outcome;
    if (version.removed > 0) {
        outcome.message = ShownArgument(setPath) + ": the disk of " + ShownArgument(version.folder)
            + " was full: its " + std::to_string(version.removed) + " oldest "
            + (version.removed == 1 ? "version was" : "versions were")
            + " removed to keep this one";
    }
    return outcome;
}

std::string UnusedVersionLimitNote()
{
    const std::optional<std::string> setting = UnusedVersionLimit();
    if (!setting)
        return "";
    return "KIVREL_KEEP_VERSIONS=\"" + ShownArgument(*setting) + "\" is not a number from 0 to "
        + std::to_string(kMostKeptVersions)
        + " and is not used: a version is kept of every change and none is removed";
}

} // namespace kivrel
