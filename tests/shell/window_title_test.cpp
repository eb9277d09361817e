// The window's title from the editor's state, and that it reaches the window when it changes.
#include "shell/window_title.h"

#include "kivrel_run.h"
#include "platform/host.h"

#include <gtest/gtest.h>

namespace kivrel {
namespace {

    TEST(WindowTitle, NamesTheSetAndTheTileAndMarksUnsavedChanges)
    {
        struct Case {
            const char* tileSet;
            const char* displayed;
            int tile;
            bool dirty;
            const char* title;
        };
        const Case cases[] = {
            { "", "", 0, false, "Kivrel" },
            { "", "", 0, true, "*Kivrel" },
            { "SET1.TIL", "SET1.TIL", 3, false, "SET1.TIL (3) - Kivrel" },
            { "SET1.TIL", "OTHER.TIL", 42, true, "*SET1.TIL (42) - Kivrel" },
            { "", "SET1.TIL", 0, false, "SET1.TIL - Kivrel" },
            { "OLD.TIL", "SET1.TIL", 0, false, "SET1.TIL - Kivrel" },
        };
        for (const Case& c : cases) {
            EditorState state;
            auto held = [](const char* name) {
                return *name == '\0' ? SetFileName {}
                                     : SetFileName { name, std::string("C:\\SETS\\") + name };
            };
            state.tileSetFile = held(c.tileSet);
            state.displayedSetFile = held(c.displayed);
            state.currentTileNumber = c.tile;
            state.tileDirty = c.dirty;
            EXPECT_EQ(WindowTitle(state), c.title);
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
