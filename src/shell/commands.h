// The editor's commands, each named once, and what binds keys, mouse places and menu items to
// them.
//
// To add a command:
//   1. Add its identity to CommandId and its row to kCommands (commands.cpp) in the same place:
//      its name and its procedure. The procedure takes the CommandInput that ran it and reads
//      nothing else about the key or press.
//   2. Bind it in bindings.cpp: a plain key (or range), an extended key (by its name in
//      platform/keys.h), a menu item; a press on the main screen is bound by its element's row
//      (main_screen.cpp).
// The README's key table and `kivrel --keys` follow these tables; the tests check both.
#pragma once

#include "platform/keys.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivrel {

enum class CommandId : uint8_t {
    // Colours and tools
    ChooseColour,
    PickPaletteColour,
    Eyedropper,
    SelectTool,
    CanvasPress,
    // Cursor, drawing modes, fill and lettering
    MoveCursor,
    PlotAndRepeat,
    ToggleSnap,
    ToggleMirrorLeftRight,
    ToggleMirrorTopBottom,
    FillAtCursor,
    LetteringAtCursor,
    CyclePattern,
    OutlineOutside,
    OutlineInside,
    TogglePixelPerfect,
    // Selection, copy and paste
    Select,
    DropSelection,
    Copy,
    Cut,
    Paste,
    // Undo and transforms
    Undo,
    RestoreUndoCopy,
    UndoStep,
    RedoStep,
    FlipLeftRight,
    FlipTopBottom,
    RotateClockwise,
    ShiftRight,
    ShiftLeft,
    ShiftUp,
    ShiftDown,
    // The tile and tile sets
    NewTile,
    SaveTile,
    ReadTileSet,
    LoadTile,
    LoadTileFromGrid,
    ImportPicture,
    AddName,
    SwapTiles,
    DeleteTileSet,
    // Lettering options
    JustifyLeft,
    JustifyRight,
    JustifyCentre,
    SmallFont,
    LargeFont,
    ToggleTextBorder,
    // Seeing the set as players will
    BoardView,
    ColourVisionView,
    // The menu bar
    Help,
    About,
    FileMenu,
    EditMenu,
    OptionsMenu,
    TextMenu,
    Quit, // stays last: kCommandCount counts up to it
};
constexpr size_t kCommandCount = static_cast<size_t>(CommandId::Quit) + 1;

// What ran a command: one key or one press on the main screen.
struct CommandInput {
    uint8_t key = 0; // a plain key, upper-cased; 0 for an extended key or a press
    uint8_t scanCode = 0; // an extended key's scan code
    int region = 0; // the MainRegions entry pressed; 0 for a key
    int buttons = 0; // the button bits of a press; 0 for a key

    static CommandInput PlainKey(uint8_t key) { return { key, 0, 0, 0 }; }
    static CommandInput ExtendedKey(uint8_t scanCode) { return { 0, scanCode, 0, 0 }; }
    static CommandInput Press(int region, int buttons) { return { 0, 0, region, buttons }; }
    bool IsPress() const { return buttons > 0; }
};

using CommandProcedure = void (*)(const CommandInput& input);

struct Command {
    CommandId id;
    const char* name; // as the user sees it: menus, README, help, `kivrel --keys`
    CommandProcedure procedure;
};

// Every command, in CommandId order.
std::span<const Command> Commands();
const Command& CommandOf(CommandId id);
inline std::string_view CommandName(CommandId id) { return CommandOf(id).name; }

// Runs a command's procedure with the input that chose it.
void RunCommand(CommandId id, const CommandInput& input);

// --- Bindings (bindings.cpp) ----------------------------------------------------------------

// The command of a plain key (upper-cased), an extended key's scan code, or a region.
std::optional<CommandId> PlainKeyCommand(uint8_t key);
std::optional<CommandId> ExtendedKeyCommand(uint8_t scanCode);
std::optional<CommandId> RegionCommand(int region);

// What the main screen does with one key or press. A plain key is upper-cased first; an
// extended key's scan code becomes the one Space repeats. A key the editor binds to nothing runs
// the user's own binding for it (user_keys.h), and beeps without one; a press on no region
// pauses 1 ms.
void Dispatch(CommandInput input);

// One binding for listings: the key, key range or mouse place, and its command.
struct Binding {
    std::string place;
    CommandId command;
};
// Every binding: plain keys, extended keys, then mouse places, each in table order.
std::vector<Binding> Bindings();
// One line a binding: the place, padded, then the command's name; the keys of the user's keys
// file follow the editor's own, marked "(keys file)".
std::string BindingsListing();

// The pop-up menus' items. Item n (from 1) runs MenuItems(menu)[n - 1]; the last item of every
// menu, "Abort", and any answer without an item run nothing.
enum class Menu { File, Edit, Options, Text };
struct MenuItem {
    CommandId command;
    std::optional<KeyCode> key; // the main screen's key for it, shown in brackets
};
std::span<const MenuItem> MenuItems(Menu menu);
std::optional<CommandId> MenuItemCommand(Menu menu, int item);
// The item's text: the command's name, then its key in brackets, as "Save Tile (S)".
std::string MenuItemText(const MenuItem& item);
// The name of the item's key in the key table; empty for an item without a key.
std::string MenuItemKeyName(const MenuItem& item);

} // namespace kivrel
