#include "help/help_file.h"

namespace kivrel {

namespace {

    // A count: one decimal number, from `least` on.
    int ReadCount(TextFile& file, int least, int& value)
    {
        // Pascal's Read gives 0 at the end of the file; for us a count there means the file
        // was cut short.
        if (file.SeekEof())
            return kHelpFileDamaged;
        if (const int result = file.ReadInt(value); result != 0)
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

int OpenHelpText(TextFile& file, const std::string& path)
{
    if (const int result = file.Reset(path, TextLineEnds::DosOrUnix); result != 0)
        return result;
    long bytes = 0;
    if (const int result = file.FileSize(bytes); result != 0 || bytes > kHelpFileLimit) {
        file.Close();
        return result != 0 ? result : kHelpFileDamaged;
    }
    return 0;
}

int ReadHelpPageCount(TextFile& file, int& pages) { return ReadCount(file, 1, pages); }

int ReadHelpPage(TextFile& file, HelpPage& page)
{
    page = HelpPage {};
    int lines = 0;
    if (const int result = ReadCount(file, 0, lines); result != 0)
        return result;
    std::string line;
    for (int i = 0; i < lines; ++i) {
        if (const int result = file.ReadLine(line); result != 0)
            return result;
        if (i == 0 && !line.empty() && line[0] == '!') {
            const auto code = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 64;
            page.titleColour = (code - 64) & 15;
            page.title = line.size() > 2 ? line.substr(2) : "";
            continue;
        }
        AddLine(page, line);
    }
    return 0;
}

int SkipHelpPage(TextFile& file)
{
    int lines = 0;
    if (const int result = ReadCount(file, 0, lines); result != 0)
        return result;
    for (int i = 0; i < lines; ++i)
        if (const int result = file.NextLine(); result != 0)
            return result;
    return 0;
}

} // namespace kivrel
