#include "shell/crash_recovery.h"

#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "history/history_journal.h"
#include "platform/colours.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "shell/tileset_commands.h"
#include "tileset/palette.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace kivrel {

namespace {

    std::string StateDirectoryOf(const std::string& journalDirectory)
    {
        const size_t slash = journalDirectory.rfind('/');
        return slash == std::string::npos ? "." : journalDirectory.substr(0, slash);
    }

    std::string TimeStamp()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
        return text;
    }

    bool WriteTilePicture(const std::string& path, const TilePixels& tile)
    {
        Rgb palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = EditorColour(i);
        std::string error;
        return WriteIndexedPng(
            path, kHistoryTileSide, kHistoryTileSide, tile.data(), palette, error);
    }

    // Deletes a journal left behind, taking it over first so that no other editor starting now
    // can be reading it.
    void RemoveLeftJournal(const std::string& path)
    {
        JournalFile file;
        if (file.Adopt(path, 0) == 0)
            file.Remove();
    }

    std::string WhereFrom(const TileContext& context)
    {
        if (context.position <= 0)
            return "(no set)";
        return context.setName + " #" + std::to_string(context.position);
    }

    bool AskToRecover(const TileContext& context)
    {
        PointerHide(pointer.pointerX, pointer.pointerY);
        const bool yes
            = ConfirmBox(255, 120, "Recover tile\rafter a crash?\r" + WhereFrom(context));
        PointerBackForRegion();
        return yes;
    }

    void ShowSetOf(const TileContext& context)
    {
        if (context.position <= 0 || context.setPath.empty() || !FileExists(context.setPath))
            return;
        ReadTileSet(SetFileName { context.setName, context.setPath });
        editor.currentTileNumber = context.position;
        PointerBackForRegion();
    }

    // "<dir>/crashed-tile-<stamp>.png", or with "-2", "-3" ... before ".png" when taken.
    std::string DeclinedTilePath(const std::string& dir, const std::string& stamp)
    {
        for (int n = 1;; ++n) {
            std::string path = dir;
            path.append("/crashed-tile-").append(stamp);
            if (n > 1)
                path.append("-").append(std::to_string(n));
            path.append(".png");
            struct stat st;
            if (lstat(path.c_str(), &st) != 0)
                return path;
        }
    }

} // namespace

void OfferLeftJournals()
{
    const std::string& dir = JournalDirectory();
    if (dir.empty())
        return;
    bool damageShown = false;
    for (const std::string& path : FindLeftJournals(dir)) {
        std::vector<uint8_t> bytes;
        JournalReplay replay;
        const int read = ReadJournalFile(path, bytes);
        if (read == 0)
            replay = ReplayJournal(bytes.data(), bytes.size());
        if (read == 0 && replay.status == JournalStatus::Empty) {
            RemoveLeftJournal(path);
            continue;
        }
        if (read != 0 || !replay.hasTile) {
            if (SetJournalAside(path) == 0 && !damageShown) {
                damageShown = true;
                PointerHide(pointer.pointerX, pointer.pointerY);
                MessageBox(150, 140, Yellow, "A damaged crash journal was set aside.");
                PointerBackForRegion();
            }
            continue;
        }
        const TileContext context = replay.history.Context();
        if (AskToRecover(context)) {
            if (ResumeEditHistory(path, replay.goodBytes, std::move(replay.history)) == 0) {
                // The set is read after the tile is shown: reading it makes it the set the
                // dialogs offer, as the tile's own set should be.
                ShowSetOf(context);
                return;
            }
            continue;
        }
        // Nothing vanishes without a trace: the tile stays as a picture, or the journal stays.
        const std::string picture = DeclinedTilePath(StateDirectoryOf(dir), TimeStamp());
        if (WriteTilePicture(picture, replay.history.Tile()))
            RemoveLeftJournal(path);
        else
            SetJournalAside(path);
    }
}

} // namespace kivrel
