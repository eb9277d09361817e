// Work left by a crash, for the tests of its offer at the next start: sessions that end without
// quitting, the state folder's files, and what the screen shows of the tile.
#pragma once

#include "editor/edit_history.h"
#include "platform/colours.h"
#include "shell/tileset_fixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kivrel::testing {

namespace fs = std::filesystem;

// Two red plots at the tile's top-left corner: two steps.
inline const std::string kTwoPlots = "key 4\nkey Space\nkey Right\nkey Space\n";

inline std::vector<int> TileOf(const KivrelRun& run, const std::string& shot)
{
    std::vector<int> pixels;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x)
            pixels.push_back(TilePixel(run, shot, x, y));
    return pixels;
}

// Yellow pixels where the editor's message boxes stand; the main screen has none there.
inline int MessageInk(const KivrelRun& run, const std::string& shot)
{
    return CountColour(run, shot, 160, 140, 480, 195, Yellow);
}

class CrashRecovery : public TileSetCommandTest {
protected:
    void SetUp() override
    {
        TileSetCommandTest::SetUp();
        KeepJournalsIn((root_ / "state").string());
    }
    void TearDown() override
    {
        ResetEditHistory();
        KeepJournalsIn("");
        TileSetCommandTest::TearDown();
    }

    // A session that ends without quitting: its journal is let go as a killed editor's is.
    KivrelRun Crash(const std::string& steps, const std::vector<std::string>& arguments = {})
    {
        KivrelRun run = Run(steps, arguments);
        ResetEditHistory();
        return run;
    }

    std::vector<fs::path> StateFiles(const std::string& extension) const
    {
        std::vector<fs::path> found;
        if (fs::exists(root_ / "state"))
            for (const auto& entry : fs::recursive_directory_iterator(root_ / "state"))
                if (entry.path().extension() == extension)
                    found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }
};

} // namespace kivrel::testing
