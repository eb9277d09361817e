#include "filedialog/file_list.h"

#include "filedialog/dialog_layout.h"
#include "platform/colours.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>

namespace kivrel {

FileDialogState fileDialog;

void ResetFileDialogState() { fileDialog = FileDialogState {}; }

namespace {

    using namespace dialog;

    int TotalRows()
    {
        return static_cast<int>(fileDialog.dirNames.size() + fileDialog.fileNames.size());
    }

    char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

    std::string DriveText(int drive)
    {
        return std::string(1, static_cast<char>('A' + drive)) + ":";
    }

    // A host name that a DOS path cannot name: "\" always separates, and a name whose second
    // character is ":" reads as a drive letter. Picking one would name another file.
    bool Addressable(const std::string& name)
    {
        return name.find('\\') == std::string::npos && (name.size() < 2 || name[1] != ':');
    }

    // The list row under the pointer, 0 being the window's first.
    int PointerRow() { return (pointer.pointerY - ScreenY(kRowBaseY)) / kRowHeight; }

    void DrawThumb(int total)
    {
        const int top = fileDialog.listTop * kThumbTrackLength / total;
        const int length = std::min(1000 / total, kThumbTrackLength);
        SetFillStyle(InterleaveFill, LightGrey);
        SetColor(Blue);
        Bar3D(ScreenX(kScrollTrack.x1), ScreenY(kThumbTrackY + top), ScreenX(kScrollTrack.x2),
            ScreenY(kThumbTrackY + top + length), 0, false);
    }

    // A small triangle pointing right marks a directory row.
    void DrawFolderMark(int row)
    {
        SetColor(Blue);
        MoveTo(ScreenX(kListWindow.x1), ScreenY(kRowBaseY - 2 + kRowHeight * row));
        LineRel(3, -3);
        LineRel(-3, -3);
        LineRel(0, 6);
    }

    void DrawRow(int row, int k)
    {
        const int y = kRowBaseY + kRowHeight * row;
        const int dirCount = static_cast<int>(fileDialog.dirNames.size());
        if (k <= dirCount) {
            const std::string& name = fileDialog.dirNames[static_cast<std::size_t>(k - 1)];
            DrawFolderMark(row);
            // "." and ".." carry no backslash; a long name keeps room for it.
            TextAt(kRowTextX, y, name[0] == '.' ? name : Clip(name, kRowChars - 1) + "\\");
        } else {
            TextAt(kRowTextX, y,
                Clip(fileDialog.fileNames[static_cast<std::size_t>(k - dirCount - 1)], kRowChars));
        }
    }

    // Re-reads both lists of the current directory and shows them from the top, with the path
    // line and an empty Name field.
    void Relist()
    {
        ListDirectory("*.*", true, fileDialog.dirNames);
        ListDirectory(fileDialog.fileMask, false, fileDialog.fileNames);
        fileDialog.listTop = 0;
        {
            const PointerHidden hidden(OpenHandPointer);
            ShowPathLine(PathCaption());
            ClearArea(kNameField);
        }
        fileDialog.nameField.clear();
        fileDialog.fieldOffered = false;
        DrawFileList();
    }

} // namespace

void ListDirectory(const std::string& mask, bool directoriesOnly, std::vector<std::string>& names)
{
    names.clear();
    SearchRec rec;
    DosResult result = FindFirst(mask, directoriesOnly ? kAttrDirectory : 0, rec);
    while (result.Ok() && static_cast<int>(names.size()) < kMaxListNames) {
        // Asked for directories, find also returns plain files.
        if ((!directoriesOnly || (rec.attr & kAttrDirectory)) && Addressable(rec.name))
            names.push_back(rec.name);
        result = FindNext(rec);
    }
    // Names sort as a person reads them, whatever the case of their letters: "a.til" before
    // "B.TIL". Names that differ only in case stay together, in byte order (capitals first).
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto upperLess = [](char x, char y) { return UpperAscii(x) < UpperAscii(y); };
        if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess))
            return true;
        if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess))
            return false;
        return a < b;
    });
}

std::string CurrentDirText()
{
    std::string dir;
    if (GetCurrentDir(fileDialog.currentDrive + 1, dir).Failed())
        return "";
    std::transform(dir.begin(), dir.end(), dir.begin(), UpperAscii);
    return dir;
}

std::string PathCaption()
{
    const std::string dir = CurrentDirText();
    std::string caption = DriveText(fileDialog.currentDrive) + "\\"
        + (dir.empty() ? "" : dir + "\\") + fileDialog.fileMask;
    const std::size_t room = static_cast<std::size_t>(kPathChars);
    if (caption.size() <= room)
        return caption;
    const std::string cut = "...";
    // Whole directories go from the left while they must; a last one too long to keep whole
    // with the mask loses its start.
    const std::size_t from = caption.size() - (room - cut.size());
    const std::size_t slash = caption.find('\\', from);
    const bool lastDirGoes = !dir.empty() && slash == caption.rfind('\\');
    return cut + caption.substr(slash == std::string::npos || lastDirGoes ? from : slash);
}

void DrawFileList()
{
    const PointerHidden hidden(PointingHandPointer);
    ClearArea(kListWindow);
    ClearArea(kScrollTrack);
    SetColor(Blue);
    if (fileDialog.showingDrives) {
        for (int d = 0; d < fileDialog.driveCount && d < kRowCount; ++d)
            TextAt(kRowTextX, kRowBaseY + kRowHeight * (d + 1), DriveText(d));
        return;
    }
    const int total = TotalRows();
    if (total > 0)
        DrawThumb(total);
    for (int i = 1; i <= kRowCount && fileDialog.listTop + i <= total; ++i)
        DrawRow(i, fileDialog.listTop + i);
}

void ListScrollUp()
{
    if (fileDialog.listTop > 0) {
        --fileDialog.listTop;
        DrawFileList();
    } else {
        Beep();
    }
}

void ListScrollDown()
{
    if (fileDialog.listTop < TotalRows() - kRowCount) {
        ++fileDialog.listTop;
        DrawFileList();
    } else {
        Beep();
    }
}

void ListScrollBy(int rows)
{
    if (fileDialog.showingDrives)
        return;
    const int lastTop = std::max(TotalRows() - kRowCount, 0);
    const int top = std::clamp(fileDialog.listTop + rows, 0, lastTop);
    if (top == fileDialog.listTop)
        return;
    fileDialog.listTop = top;
    DrawFileList();
}

void ListScrollTo()
{
    const int lastTop = TotalRows() - kRowCount;
    // The track's five pixels above and below the rows reach past both ends of the list.
    const int v = (pointer.pointerY - ScreenY(kThumbTrackY - 5)) * lastTop / kThumbTrackLength;
    if (v >= 0 && v <= lastTop)
        fileDialog.listTop = v;
    DrawFileList();
}

NameAction ActOnName()
{
    FileDialogState& fd = fileDialog;
    if (fd.showingDrives) {
        if (fd.nameField.empty())
            return NameAction::Ignored;
        const int drive = UpperAscii(fd.nameField[0]) - 'A';
        // Selecting the current drive again changes nothing and tells how many there are.
        if (drive < 0 || drive >= SelectDrive(GetCurrentDrive())) {
            Beep();
            return NameAction::Ignored;
        }
        SelectDrive(drive);
        fd.currentDrive = drive;
        fd.nameField = '\\'; // a drive is always entered at its root
        fd.showingDrives = false;
        fd.changeDirOnOk = true;
    }
    if (!fd.changeDirOnOk)
        return NameAction::Accepted;
    PointerShapeInPlace(OpenHandPointer);
    const bool entered = ChDir(fd.nameField).Ok();
    // A path with a drive letter may have changed the drive too.
    fd.currentDrive = GetCurrentDrive();
    Relist();
    return entered ? NameAction::Entered : NameAction::Missed;
}

void GoUp()
{
    FileDialogState& fd = fileDialog;
    fd.changeDirOnOk = true;
    // Below a root there is a parent, also when the directory could not be read and its list
    // lacks "..".
    if (std::find(fd.dirNames.begin(), fd.dirNames.end(), "..") != fd.dirNames.end()
        || !CurrentDirText().empty()) {
        fd.nameField = "..";
        ActOnName();
        return;
    }
    fd.driveCount = SelectDrive(fd.currentDrive);
    fd.listTop = 0;
    fd.showingDrives = true;
    fd.changeDirOnOk = false;
    {
        const PointerHidden hidden(PointingHandPointer);
        ClearArea(kNameField);
        ShowPathLine("Drives:");
    }
    fd.nameField.clear();
    fd.fieldOffered = false;
    DrawFileList();
}

bool PickRow()
{
    FileDialogState& fd = fileDialog;
    const std::string before = fd.nameField;
    const int row = PointerRow();
    fd.fieldOffered = false;
    if (fd.showingDrives) {
        fd.nameField = row >= 0 && row < fd.driveCount ? DriveText(row) : "";
    } else {
        const int k = fd.listTop + row + 1;
        const int dirCount = static_cast<int>(fd.dirNames.size());
        const int fileCount = static_cast<int>(fd.fileNames.size());
        if (k >= 1 && k <= dirCount) {
            fd.nameField = fd.dirNames[static_cast<std::size_t>(k - 1)];
            fd.changeDirOnOk = true;
        } else if (k > dirCount && k - dirCount <= fileCount) {
            fd.nameField = fd.fileNames[static_cast<std::size_t>(k - dirCount - 1)];
            fd.changeDirOnOk = false;
        } else {
            fd.nameField.clear();
            fd.changeDirOnOk = false;
        }
    }
    {
        const PointerHidden hidden(PointingHandPointer);
        ShowNameField(fd.nameField);
    }
    if (!fd.nameField.empty() && fd.nameField == before)
        return ApplyName();
    return false;
}

} // namespace kivrel
