#include "shell/commands.h"

#include "editor/canvas.h"
#include "editor/canvas_click.h"
#include "editor/clipboard_commands.h"
#include "editor/cursor.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/fill.h"
#include "editor/fill_pattern.h"
#include "editor/lettering_command.h"
#include "editor/new_tile.h"
#include "editor/outline.h"
#include "editor/screen_layout.h"
#include "editor/selection.h"
#include "editor/tool_colour_panels.h"
#include "editor/tools.h"
#include "editor/transforms.h"
#include "editor/undo.h"
#include "help/about.h"
#include "help/help_viewer.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "shell/board_view.h"
#include "shell/import_picture.h"
#include "shell/menus.h"
#include "shell/shell_commands.h"
#include "shell/startup.h"
#include "shell/tileset_commands.h"

#include <iterator>

namespace kivrel {

namespace {

    using In = const CommandInput&;

    // "0".."9" and "A".."F" choose colours 0..15; the old colour becomes the other one.
    void ChooseColourCommand(In input)
    {
        editor.otherColour = editor.currentColour;
        editor.currentColour = input.key <= '9' ? input.key - '0' : input.key - 'A' + 10;
        ShowCurrentColour();
    }

    // A tool that keeps its undo copy when chosen (freehand, whose plots keep none) keeps it
    // here, also when it is already chosen. The pointer on the button covers neither tile nor
    // slots.
    void SelectToolCommand(In input)
    {
        const int tool = input.region - RegionToolFirst + 1;
        if (ToolRowOf(tool).undo == ToolUndo::WhenChosen)
            PushUndo();
        SelectTool(tool);
    }

    void NewTileCommand(In)
    {
        if (ConfirmClear()) {
            NewTile();
            RecordTileLoad();
        }
    }

    // Every way to quit asks first; Yes ends the program here, with exit code 0.
    void QuitCommand(In)
    {
        if (ConfirmQuit()) {
            RemoveEditJournal();
            Halt(0);
        }
    }

    // The pointer comes back after the help in the shape of the place it is on.
    void HelpOnMainScreen(In)
    {
        const PointerHidden hidden(PointerShowForRegion);
        HelpCommand();
    }

    // One row per command, in CommandId order.
    constexpr Command kCommands[] = {
        { CommandId::ChooseColour, "Choose colour", ChooseColourCommand },
        { CommandId::PickPaletteColour, "Pick colour", [](In) { PickPaletteColour(); } },
        { CommandId::Eyedropper, "Eyedropper", [](In) { PickColourUnderPointer(); } },
        { CommandId::SelectTool, "Select tool", SelectToolCommand },
        { CommandId::CanvasPress, "Use tool on canvas", [](In) { CanvasClick(); } },
        { CommandId::MoveCursor, "Move cursor", [](In input) { MoveCursorByKey(input.scanCode); } },
        { CommandId::PlotAndRepeat, "Plot and repeat move",
            [](In) { PlotAndRepeat(shell.lastScanCode); } },
        { CommandId::ToggleSnap, "Snap Cursor on/off",
            [](In) { editor.snapCursor = !editor.snapCursor; } },
        { CommandId::ToggleMirrorLeftRight, "Mirror left/right on/off",
            [](In) { editor.mirrorLeftRight = !editor.mirrorLeftRight; } },
        { CommandId::ToggleMirrorTopBottom, "Mirror top/bottom on/off",
            [](In) { editor.mirrorTopBottom = !editor.mirrorTopBottom; } },
        { CommandId::FillAtCursor, "Fill at cursor", [](In) { FloodFillFace(true); } },
        { CommandId::LetteringAtCursor, "Lettering at cursor", [](In) { LetteringCommand(true); } },
        { CommandId::CyclePattern, "Fill pattern", [](In) { CyclePatternCommand(); } },
        { CommandId::OutlineOutside, "Outline outside",
            [](In) { OutlineCommand(OutlineSide::Outside); } },
        { CommandId::OutlineInside, "Outline inside",
            [](In) { OutlineCommand(OutlineSide::Inside); } },
        { CommandId::TogglePixelPerfect, "Pixel-perfect on/off",
            [](In) { editor.pixelPerfect = !editor.pixelPerfect; } },
        { CommandId::Select, "Select", [](In) { SelectCommand(); } },
        { CommandId::DropSelection, "Drop selection", [](In) { DropSelectionCommand(); } },
        { CommandId::Copy, "Copy", [](In) { CopyCommand(); } },
        { CommandId::Cut, "Cut", [](In) { CutCommand(); } },
        { CommandId::Paste, "Paste", [](In) { PasteCommand(); } },
        { CommandId::Undo, "Undo", [](In) { RestoreUndo(1); } },
        { CommandId::RestoreUndoCopy, "Restore undo copy",
            [](In input) { RestoreUndo(input.region - RegionUndoSlot1 + 1); } },
        { CommandId::UndoStep, "Undo Step", [](In) { UndoTileStep(); } },
        { CommandId::RedoStep, "Redo Step", [](In) { RedoTileStep(); } },
        { CommandId::FlipLeftRight, "Flip left to right",
            [](In) { FlipRotate(FaceTransform::FlipLeftRight); } },
        { CommandId::FlipTopBottom, "Flip top to bottom",
            [](In) { FlipRotate(FaceTransform::FlipTopBottom); } },
        { CommandId::RotateClockwise, "Rotate clock-wise",
            [](In) { FlipRotate(FaceTransform::RotateClockwise); } },
        { CommandId::ShiftRight, "Shift Right", [](In) { ShiftFace(ShiftDirection::Right); } },
        { CommandId::ShiftLeft, "Shift Left", [](In) { ShiftFace(ShiftDirection::Left); } },
        { CommandId::ShiftUp, "Shift Up", [](In) { ShiftFace(ShiftDirection::Up); } },
        { CommandId::ShiftDown, "Shift Down", [](In) { ShiftFace(ShiftDirection::Down); } },
        { CommandId::NewTile, "New", NewTileCommand },
        { CommandId::SaveTile, "Save Tile", [](In) { SaveTileCommand(); } },
        { CommandId::ReadTileSet, "Read Tile Set", [](In) { ReadTileSetCommand(); } },
        { CommandId::LoadTile, "Load Tile", [](In) { LoadTileCommand(); } },
        { CommandId::LoadTileFromGrid, "Load tile from grid",
            [](In) { LoadTileFromGridAtPointer(); } },
        { CommandId::ImportPicture, "Import .PCX Picture", [](In) { ImportPictureCommand(); } },
        { CommandId::AddName, "Add Name To File", [](In) { AddNameCommand(); } },
        { CommandId::SwapTiles, "Swap Two Tiles", [](In) { SwapTilesCommand(); } },
        { CommandId::DeleteTileSet, "Delete Tile Set", [](In) { DeleteTileSetCommand(); } },
        { CommandId::JustifyLeft, "Left Justify", [](In) { editor.textJustify = JustifyLeft; } },
        { CommandId::JustifyRight, "Right Justify", [](In) { editor.textJustify = JustifyRight; } },
        { CommandId::JustifyCentre, "Centered", [](In) { editor.textJustify = JustifyCentred; } },
        { CommandId::SmallFont, "Small Font", [](In) { editor.textFont = SmallFont; } },
        { CommandId::LargeFont, "Large Font", [](In) { editor.textFont = LargeFont; } },
        { CommandId::ToggleTextBorder, "Border on text on/off",
            [](In) { editor.textBorder = !editor.textBorder; } },
        { CommandId::BoardView, "Board view", [](In) { BoardViewCommand(); } },
        { CommandId::ColourVisionView, "Colour vision view",
            [](In) { SetColourVision(NextColourVision(GetColourVision())); } },
        { CommandId::Help, "Help", HelpOnMainScreen },
        { CommandId::About, "Info", [](In) { AboutCommand(); } },
        { CommandId::FileMenu, "File menu", [](In) { FileMenuCommand(); } },
        { CommandId::EditMenu, "Edit menu", [](In) { EditMenuCommand(); } },
        { CommandId::OptionsMenu, "Options menu", [](In) { OptionsMenuCommand(); } },
        { CommandId::TextMenu, "Text menu", [](In) { TextOptionsCommand(); } },
        { CommandId::Quit, "Quit", QuitCommand },
    };

    constexpr bool RowsInIdOrder()
    {
        for (size_t i = 0; i < std::size(kCommands); ++i)
            if (kCommands[i].id != static_cast<CommandId>(i))
                return false;
        return true;
    }
    static_assert(std::size(kCommands) == kCommandCount, "one row per command");
    static_assert(RowsInIdOrder(), "rows in CommandId order");

    constexpr bool EveryRowHasAProcedure()
    {
        for (const Command& command : kCommands)
            if (command.procedure == nullptr)
                return false;
        return true;
    }
    static_assert(EveryRowHasAProcedure(), "every command does something");

} // namespace

std::span<const Command> Commands() { return kCommands; }

const Command& CommandOf(CommandId id) { return kCommands[static_cast<size_t>(id)]; }

void RunCommand(CommandId id, const CommandInput& input) { CommandOf(id).procedure(input); }

} // namespace kivrel
