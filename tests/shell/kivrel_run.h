// Runs the whole editor in-process under the script runner and reads its screenshots.
#pragma once

#include "platform/graphics.h"
#include "platform/script/runtime.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kivrel::testing {

struct KivrelRun {
    int exitCode = -1;
    ScriptRunReport report;

    const ScriptShot& Shot(const std::string& name) const
    {
        for (const auto& shot : report.shots)
            if (shot.name == name)
                return shot;
        ADD_FAILURE() << "no shot named " << name;
        static const ScriptShot empty { "", std::vector<uint8_t>(kPageBytes, 0xFF), {} };
        return empty;
    }

    int Pixel(const std::string& shot, int x, int y) const
    {
        return Shot(shot).pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }

    int Beeps() const
    {
        int count = 0;
        for (const auto& event : report.speaker)
            if (event.kind == SpeakerEvent::Kind::Sound && event.hertz == 440)
                ++count;
        return count;
    }
};

// The script's steps follow the key that dismisses the title screen.
inline KivrelRun RunKivrel(
    const std::string& steps, bool noMouse = false, const std::vector<std::string>& arguments = {})
{
    KivrelRun run;
    run.exitCode = RunScriptText("key Enter\n" + steps, arguments, KivrelMain, noMouse, run.report);
    EXPECT_TRUE(run.report.error.empty()) << run.report.error;
    return run;
}

// Screen pixel of the centre of canvas cell (x, y).
inline int CellX(int tileX) { return 53 + 5 * tileX; }
inline int CellY(int tileY) { return 23 + 5 * tileY; }

// A step repeated, one a line.
inline std::string Repeat(const std::string& step, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += step + "\n";
    return out;
}

// Steps that put the keyboard cursor at tile pixel (x, y) from anywhere.
inline std::string CursorTo(int x, int y)
{
    return "key Ctrl-Home\n" + Repeat("key Right", x) + Repeat("key Down", y);
}

// Tile pixels as (x, y) pairs.
using Pixels = std::set<std::pair<int, int>>;

// A pixel of the edited tile in a shot.
inline int TilePixel(const KivrelRun& run, const std::string& shot, int x, int y)
{
    return run.Pixel(shot, 2 + x, 21 + y);
}

// The tile pixels that differ between two shots.
inline Pixels ChangedTilePixels(
    const KivrelRun& run, const std::string& before, const std::string& after)
{
    Pixels changed;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (TilePixel(run, before, x, y) != TilePixel(run, after, x, y))
                changed.insert({ x, y });
    return changed;
}

} // namespace kivrel::testing
