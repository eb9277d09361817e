#include "shell/dropped_file.h"

#include "editor/canvas.h"
#include "editor/confirm_discard.h"
#include "editor/editor_state.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "shell/import_picture.h"
#include "shell/tileset_commands.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kivrel {

namespace {

    constexpr std::array<unsigned char, 8> kPngSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a,
        '\n' };
    constexpr int kHeadBytes = 8;

    bool EndsWithTil(const std::string& name)
    {
        if (name.size() < 4)
            return false;
        std::string end = name.substr(name.size() - 4);
        std::transform(end.begin(), end.end(), end.begin(),
            [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
        return end == ".TIL";
    }

    // A PCX header: its maker byte, a known version, run-length or no encoding and a pixel
    // depth a PCX can have. The reader itself decides whether it can show the picture.
    bool PcxHead(const unsigned char* head, int length)
    {
        if (length < 4 || head[0] != 0x0a)
            return false;
        const bool version = head[1] == 0 || (head[1] >= 2 && head[1] <= 5);
        const bool encoding = head[2] <= 1;
        const bool depth = head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8;
        return version && encoding && depth;
    }

    void Message(const std::string& text)
    {
        PointerHide(pointer.pointerX, pointer.pointerY);
        MessageBox(120, 42, Red, text);
        // A message box leaves its own pointer drawn; the main screen's shape comes back.
        PointerBackForRegion();
    }

    // R with the set named: the tile stays as it is.
    void ReadDroppedSet(const std::string& name)
    {
        SetFileName chosen;
        if (int result = HoldSetFile(name, chosen)) {
            ReportDiskError(result);
            return;
        }
        editor.chosenSetFile = chosen;
        ReadTileSet(chosen);
        PointerBackForRegion();
    }

    // P with the picture named: the unsaved tile is asked about first.
    void ImportDroppedPicture(const std::string& name)
    {
        const bool stop = [] {
            const PointerHidden hidden(PointerShowForRegion);
            return editor.tileDirty && ConfirmDiscard();
        }();
        if (!stop)
            ImportPictureFile(name);
    }

} // namespace

DroppedKind ClassifyDroppedFile(const std::string& name, const unsigned char* head, int length)
{
    if (EndsWithTil(name))
        return DroppedKind::TileSet;
    if (length >= kHeadBytes && std::memcmp(head, kPngSignature.data(), kPngSignature.size()) == 0)
        return DroppedKind::Picture;
    if (PcxHead(head, length))
        return DroppedKind::Picture;
    return DroppedKind::Other;
}

bool OpenDroppedFile()
{
    std::string name;
    if (!TakeDroppedFile(name))
        return false;
    // A host path names the same file as a DOS path from the root of C:, unless it holds a
    // backslash, which DOS always reads as a separator.
    if (name.find('\\') != std::string::npos) {
        Message("This file's name cannot be opened.");
        return true;
    }
    std::array<unsigned char, kHeadBytes> head {};
    int length = 0;
    if (!EndsWithTil(name)) {
        ByteFile file;
        int result = file.Reset(name);
        if (result == 0) {
            result = file.BlockRead(head.data(), kHeadBytes, length);
            const int closed = file.Close();
            if (result == 0)
                result = closed;
        }
        if (result != 0) {
            ReportDiskError(result);
            return true;
        }
    }
    switch (ClassifyDroppedFile(name, head.data(), length)) {
    case DroppedKind::TileSet:
        ReadDroppedSet(name);
        break;
    case DroppedKind::Picture:
        ImportDroppedPicture(name);
        break;
    case DroppedKind::Other:
        Message("Not a tile set or a picture.");
        break;
    }
    return true;
}

} // namespace kivrel
