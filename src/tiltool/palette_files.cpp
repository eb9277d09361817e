#include "tiltool/palette_files.h"

#include "tileset/palette.h"
#include "tiltool/files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kivrel {

namespace {

    const char* const kColourNames[16] = { "black", "blue", "dark green", "cyan", "red", "magenta",
        "brown", "light grey", "dark grey", "light blue", "green", "bright cyan", "bright red",
        "bright magenta", "yellow", "white" };

    std::string Ending(const std::string& path)
    {
        const size_t dot = path.rfind('.');
        const size_t slash = path.rfind('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return "";
        std::string ending = path.substr(dot);
        std::transform(ending.begin(), ending.end(), ending.begin(),
            [](unsigned char c) { return char(std::tolower(c)); });
        return ending;
    }

    std::string Gimp()
    {
        std::string text = "GIMP Palette\nName: Kivrel\nColumns: 16\n#\n";
        for (int i = 0; i < 16; ++i) {
            const Rgb c = EditorColour(i);
            char line[64];
            std::snprintf(line, sizeof line, "%3d %3d %3d\t%s\n", c.r, c.g, c.b, kColourNames[i]);
            text += line;
        }
        return text;
    }

    std::string Hex()
    {
        std::string text;
        for (int i = 0; i < 16; ++i) {
            const Rgb c = EditorColour(i);
            char line[16];
            std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.r, c.g, c.b);
            text += line;
        }
        return text;
    }

    // JASC's format, with the carriage returns its readers expect.
    std::string Jasc()
    {
        std::string text = "JASC-PAL\r\n0100\r\n16\r\n";
        for (int i = 0; i < 16; ++i) {
            const Rgb c = EditorColour(i);
            text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b)
                + "\r\n";
        }
        return text;
    }

    // 256 RGB triples, then the number of colours used and "no transparent colour", both
    // 16-bit big-endian.
    std::string AdobeTable()
    {
        std::string bytes(772, '\0');
        for (size_t i = 0; i < 16; ++i) {
            const Rgb c = EditorColour(int(i));
            bytes[3 * i] = char(c.r);
            bytes[3 * i + 1] = char(c.g);
            bytes[3 * i + 2] = char(c.b);
        }
        bytes[768] = 0;
        bytes[769] = 16;
        bytes[770] = char(0xFF);
        bytes[771] = char(0xFF);
        return bytes;
    }

} // namespace

bool KnownPaletteFormat(const std::string& path)
{
    const std::string ending = Ending(path);
    return ending == ".gpl" || ending == ".hex" || ending == ".pal" || ending == ".act"
        || ending == ".png";
}

TilOutcome WritePaletteFile(const std::string& path)
{
    const std::string ending = Ending(path);
    if (ending == ".png") {
        std::vector<uint8_t> swatch(16);
        for (int i = 0; i < 16; ++i)
            swatch[size_t(i)] = uint8_t(i);
        return WriteTilePicture(path, 16, 1, swatch);
    }
    std::string text;
    if (ending == ".gpl")
        text = Gimp();
    else if (ending == ".hex")
        text = Hex();
    else if (ending == ".pal")
        text = Jasc();
    else if (ending == ".act")
        text = AdobeTable();
    else
        return Failed(
            ShownArgument(path) + ": not a palette format (.gpl, .hex, .pal, .act, .png)");
    if (std::string problem = WriteWholeFile(path, text); !problem.empty())
        return Failed(problem);
    return {};
}

} // namespace kivrel
