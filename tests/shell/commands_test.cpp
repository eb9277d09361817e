// The command table and its bindings: what every key and region runs, what beeps, the names a
// user sees, the key listing, and the README's key table checked against the bindings.
#include "shell/commands.h"

#include "editor/cursor.h"
#include "editor/screen_layout.h"
#include "platform/script/runtime.h"
#include "platform/script/script.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kivrel::testing {
namespace {

    using enum CommandId;

    struct KeyCase {
        int code;
        CommandId command;
    };

    // The main screen's keys and presses as they were before the table, and keys that mean
    // nothing on the main screen of the finished editor.
    TEST(Bindings, EveryKeyAndRegionRunsItsCommand)
    {
        std::vector<KeyCase> plain = { { ' ', PlotAndRepeat }, { '#', ToggleSnap },
            { 'M', ToggleMirrorLeftRight }, { 'Q', Quit }, { 'X', NewTile },
            { 'L', LetteringAtCursor }, { 'T', ToggleTextBorder } };
        for (int code = '0'; code <= '9'; ++code)
            plain.push_back({ code, ChooseColour });
        for (int code = 'A'; code <= 'F'; ++code)
            plain.push_back({ code, ChooseColour });
        for (const auto& c : plain)
            EXPECT_EQ(PlainKeyCommand(static_cast<uint8_t>(c.code)), c.command) << c.code;

        std::vector<KeyCase> extended = { { 68, Quit }, { 16, Quit }, { 50, ToggleMirrorTopBottom },
            { 61, FileMenu }, { 33, FileMenu }, { 62, EditMenu }, { 18, EditMenu },
            { 63, OptionsMenu }, { 24, OptionsMenu }, { 64, TextMenu }, { 20, TextMenu },
            { 59, Help }, { 35, Help }, { 60, About }, { 23, About } };
        for (int scanCode : { 71, 72, 73, 75, 76, 77, 79, 80, 81, 115, 116, 117, 118, 119, 132 })
            extended.push_back({ scanCode, MoveCursor });
        for (const auto& c : extended)
            EXPECT_EQ(ExtendedKeyCommand(static_cast<uint8_t>(c.code)), c.command) << c.code;

        std::vector<KeyCase> regions = { { RegionPalette, PickPaletteColour },
            { RegionCanvas, CanvasPress }, { RegionQuit, Quit }, { RegionFile, FileMenu },
            { RegionEdit, EditMenu }, { RegionOptions, OptionsMenu }, { RegionText, TextMenu },
            { RegionHelp, Help }, { RegionInfo, About } };
        for (int region = RegionToolFirst; region <= RegionToolLast; ++region)
            regions.push_back({ region, SelectTool });
        for (const auto& c : regions)
            EXPECT_EQ(RegionCommand(c.code), c.command) << "region " << c.code;
        EXPECT_EQ(RegionCommand(RegionNone), std::nullopt);

        // Enter, Backspace, Tab, letters and signs of no command; Ins, Del, F7..F9, Alt-A.
        for (int code : { 13, 8, 9, int('J'), int('Y'), int('!'), 0xE1 })
            EXPECT_EQ(PlainKeyCommand(static_cast<uint8_t>(code)), std::nullopt) << code;
        for (int scanCode : { 82, 83, 65, 66, 67, 30, 0 })
            EXPECT_EQ(ExtendedKeyCommand(static_cast<uint8_t>(scanCode)), std::nullopt) << scanCode;
    }

    // Keys of no command, and the same keys' neighbours that do have one, dispatched for real.
    void DispatchSomeKeys()
    {
        for (int code : { 13, 27, int('j'), int('J'), int('!') })
            Dispatch(CommandInput::PlainKey(static_cast<uint8_t>(code)));
        for (uint8_t scanCode : { 82, 83, 67 })
            Dispatch(CommandInput::ExtendedKey(scanCode));
        Dispatch(CommandInput::ExtendedKey(50)); // Alt-M: a toggle, silent
        Dispatch(CommandInput::PlainKey('#'));
        Dispatch(CommandInput::Press(RegionNone, 1)); // pauses, no beep
    }

    TEST(Bindings, UnboundKeysBeepAndExtendedKeysAreRemembered)
    {
        ScriptRunReport report;
        RunScriptText("", {}, DispatchSomeKeys, false, report);
        int beeps = 0;
        for (const auto& event : report.speaker)
            beeps += event.kind == SpeakerEvent::Kind::Sound && event.hertz == 440 ? 1 : 0;
        EXPECT_EQ(beeps, 8);
        EXPECT_EQ(shell.lastScanCode, 50) << "Space repeats the last extended key";
    }

    TEST(Bindings, EveryBindingNamesANamedCommandOnce)
    {
        std::set<std::string> places;
        for (const auto& binding : Bindings()) {
            const Command& command = CommandOf(binding.command);
            EXPECT_FALSE(std::string_view(command.name).empty()) << binding.place;
            EXPECT_TRUE(places.insert(binding.place).second) << binding.place << " bound twice";
        }
        std::set<std::string> names;
        for (const auto& command : Commands()) {
            EXPECT_FALSE(std::string_view(command.name).empty());
            EXPECT_TRUE(names.insert(command.name).second) << command.name << " named twice";
        }
    }

    // What --keys prints is what a script's `key` step accepts, and means the same key.
    TEST(Bindings, KeyNamesAreTheScriptsNames)
    {
        for (const auto& binding : Bindings()) {
            if (binding.place.starts_with("click ")
                || binding.place.find("..") != std::string::npos)
                continue;
            ScriptKey key;
            ASSERT_TRUE(LookUpKeyName(binding.place, key)) << binding.place;
            const auto command
                = key.extended ? ExtendedKeyCommand(key.code) : PlainKeyCommand(key.code);
            EXPECT_EQ(command, binding.command) << binding.place;
        }
        for (const auto& move : CursorMoves())
            EXPECT_EQ(ExtendedKeyCommand(static_cast<uint8_t>(move.scanCode)), MoveCursor)
                << KeyNameOf(ExtendedKey(static_cast<uint8_t>(move.scanCode)))
                << " is taken by another row";
    }

    TEST(Bindings, ListingHasOneLineABinding)
    {
        std::istringstream listing(BindingsListing());
        const auto bindings = Bindings();
        std::string line;
        size_t i = 0;
        for (; std::getline(listing, line); ++i) {
            ASSERT_LT(i, bindings.size());
            const std::string name(CommandName(bindings[i].command));
            EXPECT_TRUE(line.starts_with(bindings[i].place + " ")) << line;
            EXPECT_TRUE(line.ends_with(" " + name)) << line;
        }
        EXPECT_EQ(i, bindings.size());
    }

    struct MenuCase {
        Menu menu;
        int item;
        std::optional<CommandId> command;
    };

    TEST(Menus, ItemNumbersToCommands)
    {
        const MenuCase cases[] = {
            { Menu::File, 1, NewTile },
            { Menu::File, 5, ImportPicture },
            { Menu::File, 8, DeleteTileSet },
            { Menu::File, 9, std::nullopt }, // Abort
            { Menu::File, 0, std::nullopt },
            { Menu::Edit, 1, FlipLeftRight },
            { Menu::Edit, 4, ShiftRight },
            { Menu::Edit, 8, Undo },
            { Menu::Options, 1, ToggleSnap },
            { Menu::Options, 3, ToggleMirrorTopBottom },
            { Menu::Options, 4, std::nullopt },
            { Menu::Options, 7, std::nullopt },
            { Menu::Text, 3, JustifyCentre },
            { Menu::Text, 6, ToggleTextBorder },
            { Menu::Text, -1, std::nullopt },
        };
        for (const auto& c : cases)
            EXPECT_EQ(MenuItemCommand(c.menu, c.item), c.command)
                << static_cast<int>(c.menu) << " item " << c.item;
        // With "Abort", the lists have 9, 9, 4 and 7 items.
        EXPECT_EQ(MenuItems(Menu::File).size() + 1, 9U);
        EXPECT_EQ(MenuItems(Menu::Edit).size() + 1, 9U);
        EXPECT_EQ(MenuItems(Menu::Options).size() + 1, 4U);
        EXPECT_EQ(MenuItems(Menu::Text).size() + 1, 7U);
    }

    // --- The README's key table ------------------------------------------------------------------

    std::vector<std::string> SplitRow(const std::string& line)
    {
        std::vector<std::string> cells;
        std::string cell;
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cell += '|';
                ++i;
            } else if (line[i] == '|') {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += line[i];
            }
        }
        return cells;
    }

    std::string Trim(std::string text)
    {
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    // The key cell's items: comma-separated, without backticks or a trailing "(note)".
    std::set<std::string> KeyItems(const std::string& cell)
    {
        std::set<std::string> items;
        std::istringstream stream(cell);
        std::string item;
        while (std::getline(stream, item, ',')) {
            std::erase(item, '`');
            if (const size_t note = item.find(" ("); note != std::string::npos)
                item.erase(note);
            items.insert(Trim(item));
        }
        return items;
    }

    TEST(Readme, KeyTableMatchesTheBindings)
    {
        std::ifstream readme(KIVREL_SOURCE_DIR "/README.md");
        ASSERT_TRUE(readme) << "README.md";
        std::map<std::string, std::set<std::string>> placesByName;
        std::string line;
        while (std::getline(readme, line) && !line.starts_with("| Key or mouse |")) { }
        ASSERT_FALSE(readme.eof()) << "no key table in the README";
        std::getline(readme, line); // |---|
        while (std::getline(readme, line) && line.starts_with("|")) {
            const auto cells = SplitRow(line);
            ASSERT_EQ(cells.size(), 3U) << line;
            const std::string name = Trim(cells[1]);
            if (name.empty())
                continue; // the loop's own behaviour: the right button, freehand while held
            placesByName[name].merge(KeyItems(cells[0]));
        }

        std::set<std::string> boundNames;
        for (const auto& binding : Bindings()) {
            const std::string name(CommandName(binding.command));
            boundNames.insert(name);
            EXPECT_TRUE(placesByName[name].contains(binding.place))
                << "README key table: no row \"" << name << "\" with " << binding.place;
        }
        for (const auto& [name, places] : placesByName)
            EXPECT_TRUE(boundNames.contains(name))
                << "README names \"" << name << "\", which is no bound command";
    }

} // namespace
} // namespace kivrel::testing
