#include "help/help_lookup.h"

#include "help/help_file.h"
#include "platform/devices.h"

#include <algorithm>

namespace kivrel {

const char* const kHelpDataDirectory = KIVREL_DATA_DIR;

HelpState help;

void ResetHelpState() { help = HelpState {}; }

namespace {

    std::string InDirectory(const std::string& directory, const std::string& separator)
    {
        if (directory.empty())
            return kHelpFileBaseName;
        const char last = directory.back();
        return directory + (last == '/' || last == '\\' ? "" : separator) + kHelpFileBaseName;
    }

} // namespace

std::vector<std::string> HelpFilePlaces()
{
    std::vector<std::string> places { kHelpFileBaseName };
    const std::string programDirectory = ProgramDirectory();
    if (!programDirectory.empty()) {
        places.push_back(InDirectory(programDirectory, "/"));
        places.push_back(InDirectory(programDirectory + "/../share/kivrel", "/"));
    }
    places.push_back(InDirectory(kHelpDataDirectory, "/"));
    // An empty entry of PATH stands for the current directory, as the shell reads it.
    const std::string path = GetEnv("PATH");
    size_t start = 0;
    while (!path.empty() && start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        places.push_back(InDirectory(path.substr(start, end - start), "/"));
        start = end + 1;
    }
    if (!StartDirectory().empty())
        places.push_back(InDirectory(StartDirectory(), "\\"));

    std::vector<std::string> unique;
    for (const std::string& place : places)
        if (std::find(unique.begin(), unique.end(), place) == unique.end())
            unique.push_back(place);
    return unique;
}

DosResult OpenHelpFile(TextFile& file)
{
    if (help.helpFileName.empty())
        return kFileNotFound;
    std::vector<std::string> places { help.helpFileName };
    const std::vector<std::string> more = HelpFilePlaces();
    places.insert(places.end(), more.begin(), more.end());
    for (const std::string& place : places) {
        const DosResult result = OpenHelpText(file, place);
        if (result.Ok() || result == kHelpFileDamaged) {
            help.helpFileName = place;
            return result;
        }
    }
    help.helpFileName.clear();
    return kFileNotFound;
}

} // namespace kivrel
