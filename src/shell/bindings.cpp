// The main screen's keys, and the pop-up menus' items, bound to commands; its mouse places are
// bound by the main screen's rows (main_screen.h).
#include "shell/commands.h"

#include "editor/cursor.h"
#include "editor/screen_layout.h"
#include "platform/devices.h"
#include "platform/keys.h"
#include "shell/main_screen.h"
#include "shell/startup.h"
#include "shell/user_keys.h"
#include "ui/boxes.h"

#include <iterator>

namespace kivrel {

namespace {

    using enum CommandId;

    // Plain keys after upper-casing, so a lower-case letter acts as its capital.
    struct KeyBinding {
        uint8_t first;
        uint8_t last;
        CommandId command;
    };
    constexpr KeyBinding Key(char key, CommandId command)
    {
        return { static_cast<uint8_t>(key), static_cast<uint8_t>(key), command };
    }
    constexpr KeyBinding Keys(char first, char last, CommandId command)
    {
        return { static_cast<uint8_t>(first), static_cast<uint8_t>(last), command };
    }

    constexpr KeyBinding kPlainKeys[] = {
        Keys('0', '9', ChooseColour),
        Keys('A', 'F', ChooseColour),
        Key(' ', PlotAndRepeat),
        Key('#', ToggleSnap),
        Key('K', Eyedropper),
        Key('M', ToggleMirrorLeftRight),
        Key('N', AddName),
        Key('L', LetteringAtCursor),
        Key('P', ImportPicture),
        Key('Q', Quit),
        Key('R', ReadTileSet),
        Key('S', SaveTile),
        Key('T', ToggleTextBorder),
        Key('X', NewTile),
        Key('Z', FillAtCursor),
        Key('H', CyclePattern),
        Key('O', OutlineOutside),
        Key('I', OutlineInside),
        Key('G', Select),
        { kKeyEsc, kKeyEsc, DropSelection },
        { CtrlLetterKey('C'), CtrlLetterKey('C'), Copy },
        { CtrlLetterKey('X'), CtrlLetterKey('X'), Cut },
        { CtrlLetterKey('V'), CtrlLetterKey('V'), Paste },
        Key('U', Undo),
        Key('V', BoardView),
        Key('W', ColourVisionView),
        { CtrlLetterKey('Z'), CtrlLetterKey('Z'), UndoStep },
        { CtrlLetterKey('Y'), CtrlLetterKey('Y'), RedoStep },
        Key('<', FlipLeftRight),
        Key('>', FlipTopBottom),
        Key('@', RotateClockwise),
        Key('-', ShiftRight),
        Key('+', ShiftLeft),
        Key('^', ShiftUp),
        Key('|', ShiftDown),
    };

    // Extended keys by scan code. The cursor keys are not here: every key of the editor's
    // cursor movement table runs MoveCursor.
    struct ExtendedKeyBinding {
        uint8_t scanCode;
        CommandId command;
    };

    constexpr ExtendedKeyBinding kExtendedKeys[] = {
        { kScanF1, Help },
        { kScanAltH, Help },
        { kScanF2, About },
        { kScanAltI, About },
        { kScanF3, FileMenu },
        { kScanAltF, FileMenu },
        { kScanF4, EditMenu },
        { kScanAltE, EditMenu },
        { kScanF5, OptionsMenu },
        { kScanAltO, OptionsMenu },
        { kScanF6, TextMenu },
        { kScanAltT, TextMenu },
        { kScanF10, Quit },
        { kScanAltQ, Quit },
        { kScanAltM, ToggleMirrorTopBottom },
        { kScanAltP, TogglePixelPerfect },
        { kScanAltL, LoadTile },
        { kScanAltS, SwapTiles },
        { kScanAltD, DeleteTileSet },
    };

    // Item n of a menu is row n - 1; the "Abort" item that ends every menu has no row. The keys
    // shown are the bindings above; the menus' tests hold the two together.
    constexpr KeyCode Plain(char key) { return PlainKey(static_cast<uint8_t>(key)); }

    constexpr MenuItem kFileMenu[] = { { NewTile, Plain('X') }, { SaveTile, Plain('S') },
        { ReadTileSet, Plain('R') }, { LoadTile, ExtendedKey(kScanAltL) },
        { ImportPicture, Plain('P') }, { AddName, Plain('N') },
        { SwapTiles, ExtendedKey(kScanAltS) }, { DeleteTileSet, ExtendedKey(kScanAltD) } };
    constexpr MenuItem kEditMenu[] = { { FlipLeftRight, Plain('<') }, { FlipTopBottom, Plain('>') },
        { RotateClockwise, Plain('@') }, { ShiftRight, Plain('-') }, { ShiftLeft, Plain('+') },
        { ShiftUp, Plain('^') }, { ShiftDown, Plain('|') }, { Undo, Plain('U') } };
    constexpr MenuItem kOptionsMenu[] = { { ToggleSnap, Plain('#') },
        { ToggleMirrorLeftRight, Plain('M') }, { ToggleMirrorTopBottom, ExtendedKey(kScanAltM) } };
    constexpr MenuItem kTextMenu[]
        = { { JustifyLeft, std::nullopt }, { JustifyRight, std::nullopt },
              { JustifyCentre, std::nullopt }, { SmallFont, std::nullopt },
              { LargeFont, std::nullopt }, { ToggleTextBorder, std::nullopt } };

    uint8_t UpperCase(uint8_t code) { return code >= 'a' && code <= 'z' ? code - 32 : code; }

    std::string PlainKeyName(uint8_t key) { return KeyNameOf(PlainKey(key)); }

} // namespace

std::optional<CommandId> PlainKeyCommand(uint8_t key)
{
    for (const auto& row : kPlainKeys)
        if (key >= row.first && key <= row.last)
            return row.command;
    return std::nullopt;
}

std::optional<CommandId> ExtendedKeyCommand(uint8_t scanCode)
{
    for (const auto& row : kExtendedKeys)
        if (row.scanCode == scanCode)
            return row.command;
    if (IsCursorMoveKey(scanCode))
        return MoveCursor;
    return std::nullopt;
}

std::optional<CommandId> RegionCommand(int region)
{
    // A press of the right button alone never comes here.
    for (const auto& row : MainScreenRows())
        if (row.command && region >= row.first && region <= row.last)
            return row.command;
    return std::nullopt;
}

void Dispatch(CommandInput input)
{
    if (input.IsPress()) {
        if (input.region == RegionNone)
            Delay(1);
        else if (const auto command = RegionCommand(input.region))
            RunCommand(*command, input);
        return;
    }
    std::optional<CommandId> command;
    if (input.key != 0) {
        input.key = UpperCase(input.key);
        command = PlainKeyCommand(input.key);
    } else {
        shell.lastScanCode = input.scanCode;
        command = ExtendedKeyCommand(input.scanCode);
    }
    // The user's own keys come only where the editor binds nothing.
    if (!command)
        command
            = UserKeyCommand(input.key != 0 ? PlainKey(input.key) : ExtendedKey(input.scanCode));
    if (command)
        RunCommand(*command, input);
    else
        Beep();
}

std::vector<Binding> Bindings()
{
    std::vector<Binding> bindings;
    for (const auto& row : kPlainKeys) {
        const std::string first = PlainKeyName(row.first);
        bindings.push_back(
            { row.first == row.last ? first : first + ".." + PlainKeyName(row.last), row.command });
    }
    for (const auto& row : kExtendedKeys)
        bindings.push_back({ KeyNameOf(ExtendedKey(row.scanCode)), row.command });
    for (const auto& move : CursorMoves())
        bindings.push_back(
            { KeyNameOf(ExtendedKey(static_cast<uint8_t>(move.scanCode))), MoveCursor });
    for (const auto& row : MainScreenRows())
        if (row.command)
            bindings.push_back({ std::string("click ") + row.name, *row.command });
    return bindings;
}

std::string BindingsListing()
{
    constexpr size_t kPlaceWidth = 32;
    std::string listing;
    for (const auto& binding : Bindings()) {
        listing += binding.place;
        listing.append(
            binding.place.size() < kPlaceWidth ? kPlaceWidth - binding.place.size() : 1, ' ');
        listing += CommandName(binding.command);
        listing += '\n';
    }
    for (const UserKey& own : CurrentUserKeys().keys) {
        const std::string place = KeyNameOf(own.key);
        listing += place;
        listing.append(place.size() < kPlaceWidth ? kPlaceWidth - place.size() : 1, ' ');
        listing += std::string(CommandName(own.command)) + "  (keys file)\n";
    }
    return listing;
}

std::span<const MenuItem> MenuItems(Menu menu)
{
    switch (menu) {
    case Menu::File:
        return kFileMenu;
    case Menu::Edit:
        return kEditMenu;
    case Menu::Options:
        return kOptionsMenu;
    case Menu::Text:
        return kTextMenu;
    }
    return {};
}

std::optional<CommandId> MenuItemCommand(Menu menu, int item)
{
    const auto items = MenuItems(menu);
    if (item < 1 || static_cast<size_t>(item) > items.size())
        return std::nullopt;
    return items[static_cast<size_t>(item - 1)].command;
}

std::string MenuItemKeyName(const MenuItem& item)
{
    return item.key ? KeyNameOf(*item.key) : std::string();
}

std::string MenuItemText(const MenuItem& item)
{
    std::string text(CommandName(item.command));
    if (item.key)
        text = text + " (" + MenuItemKeyName(item) + ")";
    return text;
}

} // namespace kivrel
