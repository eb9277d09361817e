// The window's title from the editor's state, and that it reaches the window when it changes.
#include "shell/window_title.h"

#include "platform/host.h"
#include "shell/tileset_fixture.h"

#include <gtest/gtest.h>

namespace kivrel {
namespace {

    TEST(WindowTitle, NamesTheSetAndTheTileAndMarksUnsavedChanges)
    {
        struct Case {
            const char* label; // the set the Image label names
            int tile; // and the position, 0 for none
            const char* displayed;
            bool dirty;
            const char* title;
        };
        const Case cases[] = {
            { "", 0, "", false, "Kivrel" },
            { "", 0, "", true, "*Kivrel" },
            { "SET1.TIL", 3, "SET1.TIL", false, "SET1.TIL (3) - Kivrel" },
            { "SET1.TIL", 42, "OTHER.TIL", true, "*SET1.TIL (42) - Kivrel" },
            { "", 0, "SET1.TIL", false, "SET1.TIL - Kivrel" },
        };
        for (const Case& c : cases) {
            EditorState state;
            state.labelSetName = c.label;
            state.labelTileNumber = c.tile;
            if (*c.displayed != '\0')
                state.displayedSetFile
                    = SetFileName { c.displayed, std::string("C:\\SETS\\") + c.displayed };
            // The set the dialogs offer and its number play no part.
            state.tileSetFile = { "OLD.TIL", "C:\\SETS\\OLD.TIL" };
            state.currentTileNumber = 5;
            state.tileDirty = c.dirty;
            EXPECT_EQ(WindowTitle(state), c.title);
        }
    }

    TEST(WindowTitle, NamesAColourVisionView)
    {
        EditorState state;
        state.labelSetName = "SET1.TIL";
        state.labelTileNumber = 3;
        state.tileDirty = true;
        EXPECT_EQ(WindowTitle(state, ColourVision::Tritanopia),
            "*SET1.TIL (3) - Kivrel [tritanopia view]");
        EXPECT_EQ(WindowTitle(EditorState {}, ColourVision::Greyscale), "Kivrel [greyscale view]");
        EXPECT_EQ(WindowTitle(state, ColourVision::Normal), "*SET1.TIL (3) - Kivrel");
    }

    // Through the whole editor: the title names what the Image label names, whatever the
    // commands did since.
    using WindowTitleRun = testing::TileSetCommandTest;

    TEST_F(WindowTitleRun, SaysWhatTheImageLabelSays)
    {
        MakeSet("ONE.TIL", 5);
        MakeSet("TWO.TIL", 5);
        struct Case {
            const char* name;
            std::string steps;
            const char* title;
        };
        const std::string readOne = "key R\ntype ONE\nkey Enter\n";
        const Case cases[] = {
            { "a tile taken", readOne + "click 440 30\n", "ONE.TIL (3) - Kivrel" },
            { "another set read", readOne + "click 440 30\nkey R\ntype TWO\nkey Enter\n",
                "ONE.TIL (3) - Kivrel" },
            { "new tile", readOne + "click 440 30\nkey X\nkey Y\n", "ONE.TIL - Kivrel" },
            { "changed", readOne + "click 440 30\nkey Space\n", "*ONE.TIL (3) - Kivrel" },
        };
        for (const Case& c : cases) {
            Run(c.steps);
            EXPECT_EQ(shell.windowTitle, c.title) << c.name;
        }
    }

    // The script runner has no window; a host that records captions stands in for one.
    std::vector<std::string> captions;
    class CaptionHost final : public Host {
    public:
        bool OpenDisplay() override { return true; }
        void CloseDisplay() override { }
        void Poll(PollKind) override { }
        void WaitForKey() override { }
        void Delay(int) override { }
        uint64_t Now_ms() override { return 0; }
        void Sound(int) override { }
        void NoSound() override { }
        void Click() override { }
        bool MouseAvailable() override { return false; }
        void WarpPointer(int, int) override { }
        void ConfinePointer(int, int, int, int) override { }
        void SetCaption(const std::string& text) override { captions.push_back(text); }
    };

    TEST(WindowTitle, OnlyAChangedTitleReachesTheWindow)
    {
        CaptionHost host;
        SetHost(&host);
        ResetEditorState();
        ResetShellState();
        captions.clear();
        UpdateWindowTitle();
        UpdateWindowTitle();
        editor.tileDirty = true;
        UpdateWindowTitle();
        SetHost(nullptr);
        EXPECT_EQ(captions, (std::vector<std::string> { "Kivrel", "*Kivrel" }));
    }

} // namespace
} // namespace kivrel
