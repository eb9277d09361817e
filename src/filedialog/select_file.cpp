#include "filedialog/select_file.h"

#include "filedialog/dialog_layout.h"
#include "filedialog/file_list.h"
#include "platform/colours.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "ui/boxes.h"
#include "ui/panels.h"
#include "ui/pointer.h"

#include <algorithm>
#include <optional>

namespace kivrel {

namespace {

    using namespace dialog;

    constexpr HitRegion RegionOf(const Area& area)
    {
        return MakeHitRegion(
            ScreenX(area.x1), ScreenX(area.x2), ScreenY(area.y1), ScreenY(area.y2));
    }

} // namespace

const std::array<HitRegion, kFileDialogRegionCount> FileDialogRegions = {
    RegionOf(kOkButton),
    RegionOf(kCloseButton),
    RegionOf(kCancelButton),
    RegionOf(kUpArrow),
    RegionOf(kDownArrow),
    RegionOf(kListRegion),
    RegionOf(kTrackRegion),
};

namespace {

    using Outcome = std::optional<FileChoice>; // a value ends the dialog

    // Rows the list scrolls for each notch of the mouse wheel.
    constexpr int kWheelRows = 3;

    // The answer for a name taken from the Name field (or the file part of it): shown in
    // capitals, and standing for the offered file while the field still offers it.
    FileChoice Named(const std::string& text)
    {
        std::string shown = text;
        std::transform(shown.begin(), shown.end(), shown.begin(),
            [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
        return { false, shown, fileDialog.fieldOffered ? fileDialog.offeredFile : text };
    }

    // A name beginning with "." is hidden: the list never shows it, so a set made under it
    // could not be found again. DOS refuses such a name; so do we, with a beep.
    bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

    // Either separator may be typed; the rules below know only "\".
    void BackslashesForSlashes(std::string& text)
    {
        std::replace(text.begin(), text.end(), '/', '\\');
    }

    // "~" alone, or starting a path as "~\DIR\NAME", stands for the user's home folder, as in a
    // shell. The home is a host path; drive C: is the host's root.
    void HomeForTilde(std::string& text)
    {
        if (text != "~" && !text.starts_with("~\\"))
            return;
        std::string home = GetEnv("HOME");
        while (home.size() > 1 && home.back() == '/')
            home.pop_back();
        if (home.empty() || home[0] != '/')
            return;
        std::string dos = "C:";
        for (char c : home)
            dos += c == '/' ? '\\' : c;
        if (dos.back() != '\\')
            dos += '\\';
        text = dos + text.substr(std::min<size_t>(text.size(), 2));
    }

    bool HasWildcards(const std::string& text)
    {
        return text.find_first_of("*?") != std::string::npos;
    }

    void DrawButton(const Area& area, int labelColour, const char* label)
    {
        DrawBevel(ScreenX(area.x1), ScreenY(area.y1), ScreenX(area.x2), ScreenY(area.y2), LightGrey,
            DarkGrey, White);
        SetColor(labelColour);
        SetTextJustify(CenterText, CenterText);
        OutTextXY(ScreenX(area.x1 + kLabelDx), ScreenY(area.y1 + kLabelDy), label);
    }

    void DrawWindow(const std::string& title)
    {
        DrawFramedPanel(ScreenX(kWindow.x1), ScreenY(kWindow.y1), ScreenX(kWindow.x2),
            ScreenY(kWindow.y2), LightGrey, Blue);
        // The list box, with the scroll column cut off it and the arrow cells off the track.
        SetColor(Black);
        Rectangle(
            ScreenX(kListBox.x1), ScreenY(kListBox.y1), ScreenX(kListBox.x2), ScreenY(kListBox.y2));
        Line(ScreenX(kUpArrow.x1), ScreenY(kUpArrow.y1), ScreenX(kDownArrow.x1),
            ScreenY(kDownArrow.y2));
        Line(
            ScreenX(kUpArrow.x1), ScreenY(kUpArrow.y2), ScreenX(kUpArrow.x2), ScreenY(kUpArrow.y2));
        Line(ScreenX(kDownArrow.x1), ScreenY(kDownArrow.y1), ScreenX(kDownArrow.x2),
            ScreenY(kDownArrow.y1));

        DrawButton(kOkButton, DarkGreen, "OK");
        DrawButton(kCloseButton, DarkGrey, "Close");
        DrawButton(kCancelButton, DarkGrey, "Cancel");

        SetColor(Blue);
        TextAt(kMarginX, kNameField.y2, "Name:");
        if (!fileDialog.nameField.empty())
            TextAt(kNameField.x1, kNameField.y2, NameFieldView(fileDialog.nameField));
        Line(ScreenX(kNameField.x1), ScreenY(kNameField.y2 + 2), ScreenX(kNameField.x2),
            ScreenY(kNameField.y2 + 2));
        TextAt(kUpArrow.x1 + 5, kUpArrow.y2, "\x18");
        TextAt(kDownArrow.x1 + 5, kDownArrow.y2, "\x19");

        ShadowText(ScreenX(kMarginX), ScreenY(15), Green, DarkGrey, Clip(title, kTitleChars));
        SetColor(Blue);
        ShowPathLine(PathCaption());
    }

    void OpenFileDialog(const std::string& mask, const std::string& defaultName,
        const std::string& title, const std::string& offeredFile)
    {
        FileDialogState& fd = fileDialog;
        fd.currentDrive = GetCurrentDrive();
        fd.showingDrives = false;
        fd.changeDirOnOk = false;
        fd.typedYet = false;
        fd.fileMask = mask;
        PointerHide(pointer.pointerX, pointer.pointerY);
        fd.nameField = defaultName;
        fd.fieldOffered = !defaultName.empty();
        fd.offeredFile = offeredFile.empty() ? defaultName : offeredFile;

        const int x1 = ScreenX(kWindow.x1), y1 = ScreenY(kWindow.y1);
        const int x2 = ScreenX(kWindow.x2), y2 = ScreenY(kWindow.y2);
        fd.dialogSave.assign(ImageSize(x1, y1, x2, y2), 0);
        GetImage(x1, y1, x2, y2, fd.dialogSave.data());

        ListDirectory(mask, false, fd.fileNames);
        ListDirectory("*.*", true, fd.dirNames);
        SetTextStyle(DefaultFont, HorizDir, 1);
        DrawWindow(title);
        fd.listTop = 0;

        WaitRelease();
        pointer.pointerX = ScreenX(kOkButton.x1 + kLabelDx); // the middle of OK
        pointer.pointerY = ScreenY(kOkButton.y1 + kLabelDy);
        MouseMoveTo(pointer.pointerX, pointer.pointerY);
        PointerShow(pointer.pointerX, pointer.pointerY, PointingHandPointer);
        DrawFileList();
    }

    // Re-lists the directory the Name field names (or the same one again).
    NameAction ListNamed()
    {
        fileDialog.changeDirOnOk = true;
        // A typed path names a directory even while the drive letters are shown.
        fileDialog.showingDrives = false;
        return ActOnName();
    }

    // The Enter rules, one after the other on the Name field. A rule that acts consumes the
    // Enter; an Enter nothing consumed accepts the field (an empty one cancels).
    Outcome EnterRules()
    {
        std::string& field = fileDialog.nameField;
        BackslashesForSlashes(field);
        HomeForTilde(field);
        bool consumed = false;
        if (field == ".") {
            field.clear();
            const PointerHidden hidden(PointingHandPointer);
            ClearArea({ kNameField.x1, kNameField.y1, kNameField.x1 + 8, kNameField.y2 });
            consumed = true;
        }
        if (field == "..") {
            GoUp();
            consumed = true;
        }
        bool restUnconsumed = false;
        if (field.find(':') != std::string::npos) {
            // The first character names the drive; its root is listed, and the rest of the
            // field goes on through the rules.
            const std::string rest = field.size() > 2 ? field.substr(2) : "";
            const bool wasShowingDrives = fileDialog.showingDrives;
            fileDialog.showingDrives = true;
            if (ActOnName() == NameAction::Ignored) {
                fileDialog.showingDrives = wasShowingDrives;
                return std::nullopt;
            }
            field = rest;
            restUnconsumed = true;
            consumed = true;
        }
        if (field.find('\\') != std::string::npos) {
            restUnconsumed = false;
            consumed = true;
            if (field == "\\") {
                ListNamed();
            } else if (field.back() == '\\') {
                field.pop_back();
                ListNamed();
            } else {
                const std::size_t split = field.rfind('\\');
                const std::string tail = field.substr(split + 1);
                if (!HasWildcards(tail) && Hidden(tail)) {
                    Beep();
                    return std::nullopt;
                }
                // A leading "\" alone is the root of the drive.
                field = split == 0 ? "\\" : field.substr(0, split);
                if (HasWildcards(tail)) {
                    fileDialog.fileMask = tail;
                    ListNamed();
                } else if (ListNamed() == NameAction::Entered) {
                    return Named(tail);
                } else {
                    // The name belongs to a directory that is not there; the same name here
                    // would be another file.
                    Beep();
                }
            }
        }
        if (HasWildcards(field)) {
            restUnconsumed = false;
            fileDialog.fileMask = field;
            ListNamed();
            consumed = true;
        }
        if (!consumed) {
            if (Hidden(field)) {
                Beep();
                return std::nullopt;
            }
            return field.empty() ? cancelChoice : Named(field);
        }
        if (restUnconsumed && !field.empty()) {
            const PointerHidden hidden(PointingHandPointer);
            ShowNameField(field);
        }
        return std::nullopt;
    }

    Outcome PressOk()
    {
        BackslashesForSlashes(fileDialog.nameField);
        // A wildcard is a mask, never a file name: it goes through the Enter rules, which list
        // with it.
        if (HasWildcards(fileDialog.nameField))
            return EnterRules();
        if (ApplyName()) {
            const std::string& field = fileDialog.nameField;
            const std::size_t split = field.find_last_of("\\:");
            if (Hidden(split == std::string::npos ? field : field.substr(split + 1))) {
                Beep();
                return std::nullopt;
            }
            return field.empty() ? cancelChoice : Named(field);
        }
        return std::nullopt;
    }

    Outcome PressOn(int region)
    {
        switch (region) {
        case OkRegion:
            return PressOk();
        case CloseRegion:
            GoUp();
            break;
        case CancelRegion:
            return cancelChoice;
        case ScrollUpRegion:
            ListScrollUp();
            break;
        case ScrollDownRegion:
            ListScrollDown();
            break;
        case ListRegion:
            if (PickRow())
                return Named(fileDialog.nameField);
            break;
        case TrackRegion:
            ListScrollTo();
            break;
        default:
            Delay(1);
            break;
        }
        return std::nullopt;
    }

    void Backspace()
    {
        std::string& field = fileDialog.nameField;
        fileDialog.typedYet = true;
        fileDialog.fieldOffered = false;
        if (field.empty())
            return;
        field.pop_back();
        const int n = static_cast<int>(field.size());
        const PointerHidden hidden(PointingHandPointer);
        if (n >= kNameChars) { // the field was scrolled: it scrolls back by a character
            ShowNameField(field);
        } else {
            ClearArea({ kNameField.x1 + kCharWidth * n, kNameField.y1,
                kNameField.x1 + kCharWidth * (n + 1), kNameField.y2 });
        }
    }

    void Printable(char c)
    {
        std::string& field = fileDialog.nameField;
        fileDialog.fieldOffered = false;
        if (!fileDialog.typedYet) {
            fileDialog.typedYet = true;
            field.assign(1, c);
            const PointerHidden hidden(PointingHandPointer);
            ShowNameField(field);
        } else if (static_cast<int>(field.size()) < kMaxNameLength) {
            field.push_back(c);
            const int n = static_cast<int>(field.size());
            const PointerHidden hidden(PointingHandPointer);
            if (n > kNameChars) // past the field's end the text scrolls left
                ShowNameField(field);
            else
                TextAt(kNameField.x1 + kCharWidth * (n - 1), kNameField.y2, std::string(1, c));
        } else {
            Beep();
        }
    }

    Outcome PressKey(uint8_t key)
    {
        if (key == 0) {
            switch (ReadKey()) {
            case kScanUp:
                ListScrollUp();
                break;
            case kScanPgUp:
                GoUp();
                break;
            case kScanDown:
                ListScrollDown();
                break;
            default:
                break;
            }
            return std::nullopt;
        }
        if (key == kKeyEsc)
            return cancelChoice;
        if (key == kKeyEnter)
            return EnterRules();
        // The space bar does nothing here.
        if (key == kKeyBackspace)
            Backspace();
        else if (key > kKeySpace && key < kKeyCtrlBackspace)
            Printable(static_cast<char>(key));
        else if (IsStrayControlKey(key))
            Beep();
        return std::nullopt;
    }

    // The dialog's loop; endedByPress tells whether a mouse press ended it.
    FileChoice RunFileDialog(bool& endedByPress)
    {
        endedByPress = false;
        MouseWheelCounter(); // turns made before the dialog opened are not for it
        for (;;) {
            TrackPointer(PointingHandPointer);
            if (const int notches = MouseWheelCounter())
                ListScrollBy(kWheelRows * notches);
            if (pointer.mouseButtons != pointer.lastButtons) {
                if (pointer.mouseButtons > 0) {
                    Click();
                    const Outcome outcome = PressOn(HitTest(pointer.pointerX, pointer.pointerY,
                        kFileDialogRegionCount, FileDialogRegions.data()));
                    if (outcome) {
                        pointer.lastButtons = pointer.mouseButtons;
                        endedByPress = true;
                        return *outcome;
                    }
                }
                pointer.lastButtons = pointer.mouseButtons;
            }
            if (KeyPressed()) {
                if (const Outcome outcome = PressKey(ReadKey()))
                    return *outcome;
            }
        }
    }

} // namespace

FileChoice SelectFile(const std::string& mask, const std::string& defaultName,
    const std::string& title, const std::string& offeredFile)
{
    OpenFileDialog(mask, defaultName, title, offeredFile);
    bool endedByPress = false;
    FileChoice choice;
    {
        const TextEntryShown typing(ScreenX(kNameField.x1), ScreenY(kNameField.y1),
            ScreenX(kNameField.x2), ScreenY(kNameField.y2));
        choice = RunFileDialog(endedByPress);
    }
    CloseFileDialog();
    // The press is waited out, and the second press of a double click on the name that ended
    // the dialog goes nowhere: it would land on whatever the window covered.
    if (endedByPress)
        WaitClosingPress();
    return choice;
}

void CloseFileDialog()
{
    FileDialogState& fd = fileDialog;
    {
        const PointerHidden hidden(OpenHandPointer);
        if (!fd.dialogSave.empty())
            PutImage(ScreenX(kWindow.x1), ScreenY(kWindow.y1), fd.dialogSave.data(), CopyPut);
    }
    std::vector<uint8_t>().swap(fd.dialogSave);
}

} // namespace kivrel
