// The screen around the dialog is the user's work: whatever the names, the keys and the clicks,
// nothing outside the window changes while it is open, and the window's place comes back exactly.
#include "file_dialog_test_support.h"

#include <cctype>
#include <fstream>
#include <random>

namespace kivrel {
namespace {

    using testing::DialogRun;
    using testing::InsideWindow;
    using testing::RunDialog;

    struct Place {
        int x, y;
    };

    // The first pixel outside the window that differs from `before`, leaving out the pointer's
    // 16 x 16 picture at `pointerAt`; empty text when there is none.
    std::string ChangedOutside(
        const std::vector<uint8_t>& shot, const std::vector<uint8_t>& before, Place pointerAt)
    {
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool underPointer = x >= pointerAt.x && x < pointerAt.x + 16
                    && y >= pointerAt.y && y < pointerAt.y + 16;
                const std::size_t i
                    = static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
                if (!InsideWindow(x, y) && !underPointer && shot[i] != before[i])
                    return '(' + std::to_string(x) + ", " + std::to_string(y) + ')';
            }
        }
        return "";
    }

    // A script whose every step is followed by a shot named after it, with the place where the
    // pointer is drawn at each shot.
    class ShotScript {
    public:
        void Step(const std::string& step, Place pointerAfter)
        {
            text += step + "\nshot " + std::to_string(places.size()) + "\n";
            places.push_back(pointerAfter);
            at = pointerAfter;
        }
        void Step(const std::string& step) { Step(step, at); }
        void Key(const std::string& key) { Step("key " + key); }
        void Click(int x, int y)
        {
            Step("click " + std::to_string(x) + " " + std::to_string(y),
                { std::clamp(x, 0, 624), std::clamp(y, 0, 334) });
        }
        void Move(int x, int y)
        {
            Step("move " + std::to_string(x) + " " + std::to_string(y),
                { std::clamp(x, 0, 624), std::clamp(y, 0, 334) });
        }
        std::string Text() const { return text + "key Esc\n"; }
        std::size_t Steps() const { return places.size(); }

        // Every shot the run took, checked against the screen before the dialog opened.
        void CheckShots(const DialogRun& run, const std::string& what) const
        {
            for (const ScriptShot& shot : run.report.shots) {
                const Place pointerAt = places[std::stoul(shot.name)];
                EXPECT_EQ(ChangedOutside(shot.pixels, run.screenBefore, pointerAt), "")
                    << what << ", after step " << shot.name;
            }
        }

    private:
        std::string text;
        std::vector<Place> places;
        Place at { 308, 139 }; // the dialog puts the pointer on OK
    };

    class SelectFileScreenTest : public testing::FileDialogTest { };

    TEST_F(SelectFileScreenTest, LongNamesAndADeepDirectoryStayInTheWindow)
    {
        std::string deep;
        for (int level = 1; level <= 6; ++level)
            deep += "directory-at-level-" + std::to_string(level) + "-of-the-tree/";
        const std::string name40 = std::string(36, 'm') + ".til";
        const std::string name200 = std::string(196, 'w') + ".til";
        MakeDir(deep + std::string(40, 'd'));
        MakeFile(deep + name40, "");
        MakeFile(deep + name200, "");
        MakeFile(deep + "A.TIL", "");
        std::filesystem::current_path(root_ / deep);

        // Rows: 0 ".", 1 "..", 2 the long directory, 3 A.TIL, 4 the 40, 5 the 200 (by codes).
        ShotScript script;
        script.Step("wait 1");
        for (int row = 0; row < 10; ++row)
            script.Click(150, 145 + 10 * row);
        script.Click(252, 245); // the arrows
        script.Click(252, 135);
        script.Click(300, 100); // on nothing
        script.Click(150, 175); // A.TIL, then edited past the field's end
        for (const char* key : { "Backspace", "x", "y" })
            script.Key(key);
        for (char c = 'a'; c <= 'z'; ++c)
            script.Key(std::string(1, c));
        script.Key("Backspace");
        script.Click(150, 195); // the 200-character name
        script.Key("Backspace");
        script.Key("Backspace");
        script.Click(150, 165); // the long directory, entered by OK
        script.Click(308, 139);
        script.Key("PgUp");
        script.Click(308, 191); // Close
        script.Key("Down");
        for (const char* typed : { "type *.x", "key Enter", "type \\", "key Enter", "key PgUp" })
            script.Step(typed);

        testing::DialogArgs args;
        args.defaultName = name200;
        const DialogRun run = RunDialog(script.Text(), args);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.choice, cancelChoice);
        EXPECT_EQ(run.report.shots.size(), script.Steps()); // it stayed open to the end
        script.CheckShots(run, "long names");
        EXPECT_TRUE(run.screenAfter == run.screenBefore);

        // A clipped name is taken whole.
        std::filesystem::current_path(root_ / deep);
        const DialogRun picked = RunDialog("click 150 195\nclick 150 195\n");
        std::string whole = name200;
        for (char& c : whole)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(picked.choice, (FileChoice { false, whole, name200 }));
    }

    // A small random tree whose names mix short ones, which random typing often hits, with long
    // ones and with names that sort before "." and "..".
    void MakeRandomTree(std::mt19937& rng, const std::filesystem::path& root)
    {
        const std::vector<std::string> names = { "a", "b", "t", "ab", "$x", "-y", "a.til", "b.til",
            "T.TIL", "p.pcx", std::string(40, 'l'), std::string(120, 'k') + ".til" };
        std::vector<std::filesystem::path> dirs = { root };
        for (int i = 0; i < 24; ++i) {
            const std::filesystem::path parent = dirs[rng() % dirs.size()];
            const std::filesystem::path path = parent / names[rng() % names.size()];
            if (std::filesystem::exists(path))
                continue;
            if (rng() % 3 == 0 && dirs.size() < 12) {
                std::filesystem::create_directory(path);
                dirs.push_back(path);
            } else {
                std::ofstream(path) << "x";
            }
        }
        std::filesystem::current_path(dirs[rng() % dirs.size()]);
    }

    TEST_F(SelectFileScreenTest, RandomKeysAndClicks)
    {
        const std::vector<std::string> keys
            = { "a", "b", "t", "l", ".", "\\", "*", "?", ":", "$", "Enter", "Backspace",
                  "Backspace", "Up", "Down", "PgUp", "Left", "F1", "Space", "Tab", "Del" };
        for (unsigned seed = 1; seed <= 24; ++seed) {
            std::mt19937 rng(seed);
            std::filesystem::current_path(root_);
            std::filesystem::remove_all(root_ / "tree");
            std::filesystem::create_directory(root_ / "tree");
            MakeRandomTree(rng, root_ / "tree");

            ShotScript script;
            for (int step = 0; step < 40; ++step) {
                const unsigned what = rng() % 20;
                if (what < 9)
                    script.Key(keys[rng() % keys.size()]);
                else if (what < 18) // mostly inside the window, sometimes around it
                    script.Click(
                        60 + static_cast<int>(rng() % 340), 60 + static_cast<int>(rng() % 260));
                else
                    script.Move(static_cast<int>(rng() % 640), static_cast<int>(rng() % 350));
            }
            const std::string what = "seed " + std::to_string(seed);
            const DialogRun run = RunDialog(script.Text(), {}, seed % 4 != 0);
            ASSERT_TRUE(run.finished) << what;
            script.CheckShots(run, what);
            EXPECT_TRUE(run.screenAfter == run.screenBefore) << what;
            // The working directory is a real one, and a name is a plain name in capitals.
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::current_path())) << what;
            if (run.dirAfter.rfind("C:", 0) == 0) {
                EXPECT_EQ(ChDir(run.dirAfter), kDosOk) << what << " " << run.dirAfter;
            }
            if (!run.choice.cancelled) {
                EXPECT_FALSE(run.choice.name.empty()) << what;
                EXPECT_EQ(run.choice.name.find_first_of("*?abcdefghijklmnopqrstuvwxyz"),
                    std::string::npos)
                    << what << " " << run.choice.name;
            }
        }
    }

} // namespace
} // namespace kivrel
