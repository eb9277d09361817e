// Tile set commands run in the whole editor under the script runner, in a fresh temporary
// directory: sets made to order, and what the screen and the files show afterwards.
#pragma once

#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "platform/colours.h"
#include "platform/dos/dos_test_support.h"
#include "platform/graphics.h"
#include "platform/hostfs/disk_test_support.h"
#include "shell/kivrel_run.h"
#include "tileset/tilerecord.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kivrel::testing {

// Steps that put the pointer where it covers nothing the tests look at.
inline const std::string kPointerAway = "move 0 340\n";

// The solid colour of record `position` in the sets made here: 1..14, never black.
inline int SetColour(int position) { return 1 + (position - 1) % 14; }

// `count` records, record p all in SetColour(p), then `extra` bytes of 0x55.
inline std::string SetBytes(int count, int extra = 0)
{
    std::string bytes;
    for (int p = 1; p <= count; ++p)
        bytes += std::string(kTileRecordBytes, char(SetColour(p) * 0x11));
    return bytes + std::string(size_t(extra), '\x55');
}

inline std::string RecordOf(const std::string& set, int position)
{
    return set.substr(size_t(position - 1) * kTileRecordBytes, kTileRecordBytes);
}

// Steps that read a set with R, typing its name into the dialog.
inline std::string ReadSteps(const std::string& name)
{
    return "key R\ntype " + name + "\nkey Enter\n";
}

// The centre pixel of a grid cell in a shot.
inline int CellCentre(const KivrelRun& run, const std::string& shot, int position)
{
    const CellOrigin cell = GridCellOrigin(position);
    return run.Pixel(shot, cell.x + 20, cell.y + 20);
}

// A cell drawn as holding no tile: black with a brown outline.
inline bool EmptyCell(const KivrelRun& run, const std::string& shot, int position)
{
    const CellOrigin cell = GridCellOrigin(position);
    return run.Pixel(shot, cell.x + 20, cell.y + 20) == 0 && run.Pixel(shot, cell.x, cell.y) == 6
        && run.Pixel(shot, cell.x + 39, cell.y + 39) == 6;
}

// The centre pixel of the edited tile.
inline int TileCentre(const KivrelRun& run, const std::string& shot)
{
    return run.Pixel(shot, kTileAreaX + 20, kTileAreaY + 20);
}

// The edited tile's record as the shot shows it.
inline TileRecord TileInShot(
    const KivrelRun& run, const std::string& shot, int x = kTileAreaX, int y = kTileAreaY)
{
    uint8_t pixels[kTileSide * kTileSide];
    for (int row = 0; row < kTileSide; ++row)
        for (int column = 0; column < kTileSide; ++column)
            pixels[row * kTileSide + column] = uint8_t(run.Pixel(shot, x + column, y + row));
    return PackPixels(pixels);
}

inline std::string AsText(const TileRecord& record)
{
    return std::string(record.begin(), record.end());
}

// Pixels of a colour in a rectangle of a shot.
inline int CountColour(
    const KivrelRun& run, const std::string& shot, int x1, int y1, int x2, int y2, int colour)
{
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            count += run.Pixel(shot, x, y) == colour ? 1 : 0;
    return count;
}

// The author line holds text (white) or is blank.
inline bool AuthorShown(const KivrelRun& run, const std::string& shot)
{
    return CountColour(run, shot, 360, 340, 639, 349, 15) > 0;
}

// The code the disk error box shows in a shot ("Error N."), or -1 when no box is there. The
// box's first line is told apart by drawing each candidate line on a page of our own.
inline int ErrorBoxCode(const KivrelRun& run, const std::string& shot)
{
    // The box's yellow inner frame, which nothing else on the main screen has there.
    if (run.Pixel(shot, 200, 103) != 14 || run.Pixel(shot, 104, 120) != 14)
        return -1;
    const auto redMask = [](auto pixelAt) {
        std::vector<bool> mask;
        for (int y = 105; y <= 116; ++y)
            for (int x = 105; x <= 240; ++x)
                mask.push_back(pixelAt(x, y) == 4);
        return mask;
    };
    const std::vector<bool> shown = redMask([&](int x, int y) { return run.Pixel(shot, x, y); });
    int found = -1;
    for (const int code : { kFileNotFound, kPathNotFound, kTooManyOpenFiles, kAccessDenied,
             kSharingViolation, kDiskReadError, kDiskWriteError, kFileNotOpen, kAmbiguousName }) {
        ResetGraphicsState();
        int driver = EGA, mode = EGAHi;
        InitGraph(driver, mode, "");
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetTextJustify(LeftText, BottomText);
        SetColor(4);
        OutTextXY(110, 115, "Error " + std::to_string(code) + ".");
        if (redMask([](int x, int y) { return GetPixel(x, y); }) == shown)
            found = code;
        CloseGraph();
    }
    ResetGraphicsState();
    return found;
}

// Whether the shot shows `text` in `colour` as the program draws it: bottom-justified at y, from
// x or centred on it, with a dark grey shadow when `shadowed`. The line is drawn again on a page
// of our own, and the pixels of its colour over the line's rows are compared.
inline bool TextShows(const KivrelRun& run, const std::string& shot, int x, int y, int colour,
    const std::string& text, bool centred = false, bool shadowed = false)
{
    const int width = int(text.size()) * 8;
    const int left = std::max(0, (centred ? x - width / 2 : x) - 2);
    const int right = std::min(kScreenWidth - 1, left + width + 4);
    const auto mask = [&](auto pixelAt) {
        std::vector<bool> found;
        for (int row = y - 8; row <= y; ++row)
            for (int column = left; column <= right; ++column)
                found.push_back(pixelAt(column, row) == colour);
        return found;
    };
    ResetGraphicsState();
    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(centred ? CenterText : LeftText, BottomText);
    if (shadowed) {
        SetColor(DarkGrey);
        OutTextXY(x + 1, y + 1, text);
    }
    SetColor(colour);
    OutTextXY(x, y, text);
    const std::vector<bool> expected = mask([](int px, int py) { return GetPixel(px, py); });
    CloseGraph();
    ResetGraphicsState();
    return mask([&](int px, int py) { return run.Pixel(shot, px, py); }) == expected;
}

// Line `line` (1..3) of the confirm boxes the tile set commands open at (90, 94): green,
// centred, shadowed.
inline bool ConfirmLineShows(
    const KivrelRun& run, const std::string& shot, int line, const std::string& text)
{
    return TextShows(run, shot, 90 + 65, 94 + 13 + 11 * line, Green, text, true, true);
}

// The text of the message box at (90, 94): red, centred in a box as wide as the text.
inline bool MessageShows(const KivrelRun& run, const std::string& shot, const std::string& text)
{
    const int centre = 90 + (int(text.size()) * 8 + 20) / 2;
    return TextShows(run, shot, centre, 94 + 24, Red, text, true, true);
}

class TileSetCommandTest : public DosTempDirTest {
protected:
    KivrelRun Run(const std::string& steps, const std::vector<std::string>& arguments = {},
        bool noMouse = false)
    {
        return RunKivrel(steps, noMouse, arguments);
    }

    void MakeSet(const std::string& name, int count, int extra = 0)
    {
        MakeFile(name, SetBytes(count, extra));
    }

    std::map<std::string, std::string> Files() const { return Snapshot(root_); }
};

} // namespace kivrel::testing
