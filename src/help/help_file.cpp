#include "help/help_file.h"

namespace kivrel {

namespace {

    // A count: one decimal number, from `least` on.
    DosResult ReadCount(TextFile& file, int least, int& value)
    {
        // Pascal's Read gives 0 at the end of the file; for us a count there means the file
        // was cut short.
        if (file.SeekEof())
            return kHelpFileDamaged;
        if (const DosResult result = file.ReadInt(value); result.Failed())
            return result;
        if (value < least)
            return kHelpFileDamaged;
        return file.NextLine();
    }

    void AddLine(HelpPage& page, const std::string& line)
    {
        constexpr size_t kRoom = kHelpParagraphLimit - 1; // the end marker takes the last place
        std::string& text = page.paragraph;
        text.append(line, 0, kRoom - std::min(kRoom, text.size()));
        if (!text.empty() && text.back() != ' ' && text.size() < kRoom)
            text += ' ';
    }

} // namespace

DosResult OpenHelpText(TextFile& file, const std::string& path)
{
    if (const DosResult result = file.Reset(path, TextLineEnds::DosOrUnix); result.Failed())
        return result;
    long bytes = 0;
    if (const DosResult result = file.FileSize(bytes); result.Failed() || bytes > kHelpFileLimit) {
        // Only read: the close can lose nothing, and the size is what is told.
        static_cast<void>(file.Close());
        return result.Failed() ? result : kHelpFileDamaged;
    }
    return kDosOk;
}

DosResult ReadHelpPageCount(TextFile& file, int& pages) { return ReadCount(file, 1, pages); }

DosResult ReadHelpPage(TextFile& file, HelpPage& page)
{
    page = HelpPage {};
    int lines = 0;
    if (const DosResult result = ReadCount(file, 0, lines); result.Failed())
        return result;
    std::string line;
    for (int i = 0; i < lines; ++i) {
        if (const DosResult result = file.ReadLine(line); result.Failed())
            return result;
        if (i == 0 && !line.empty() && line[0] == '!') {
            const auto code = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 64;
            page.titleColour = (code - 64) & 15;
            page.title = line.size() > 2 ? line.substr(2) : "";
            continue;
        }
        AddLine(page, line);
    }
    return kDosOk;
}

DosResult SkipHelpPage(TextFile& file)
{
    int lines = 0;
    if (const DosResult result = ReadCount(file, 0, lines); result.Failed())
        return result;
    for (int i = 0; i < lines; ++i)
        if (const DosResult result = file.NextLine(); result.Failed())
            return result;
    return kDosOk;
}

} // namespace kivrel
