// The 16 colours as the README and the help file list them for people setting up other
// programs: every number once, with the RGB value the editor shows.
#include "tileset/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

using namespace kivrel;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Hex(Rgb colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.r, colour.g, colour.b);
    return text;
}

// Each entry found: colour number to the RGB digits it is listed with. A number listed twice
// shows as a count above one.
void ExpectEveryColourListed(
    const std::string& text, const std::regex& entry, const std::string& where)
{
    std::map<int, std::string> listed;
    std::map<int, int> times;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const int number = std::stoi((*it)[1]);
        listed[number] = (*it)[2];
        ++times[number];
    }
    EXPECT_EQ(listed.size(), 16u) << where;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(times[i], 1) << where << ": colour " << i;
        EXPECT_EQ(listed[i], Hex(EditorColour(i))) << where << ": colour " << i;
    }
}

TEST(PaletteWrittenDown, TheReadmeAndTheHelpListTheEditorsColours)
{
    const std::string readme = ReadText(KIVREL_SOURCE_DIR "/README.md");
    ASSERT_FALSE(readme.empty());
    ExpectEveryColourListed(
        readme, std::regex(R"(\| (\d+) \| [a-z ]+ \| `#([0-9A-F]{6})` \|)"), "README.md");

    const std::string help = ReadText(KIVREL_SOURCE_DIR "/data/kivrel.hlp");
    ASSERT_FALSE(help.empty());
    ExpectEveryColourListed(help, std::regex(R"(\b(\d+) [a-z ]+ #([0-9A-F]{6})\b)"), "kivrel.hlp");
}

} // namespace
