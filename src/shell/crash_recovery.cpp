#include "shell/crash_recovery.h"

#include "editor/canvas.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "history/history_journal.h"
#include "platform/colours.h"
#include "platform/dos.h"
#include "platform/dos_codes.h"
#include "platform/graphics.h"
#include "platform/hostfs.h"
#include "shell/tileset_commands.h"
#include "tileset/palette.h"
#include "tileset/tilerecord.h"
#include "ui/boxes.h"
#include "ui/pointer.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kivrel {

namespace {

    std::string LocalTime(std::time_t when, const char* format)
    {
        std::tm local {};
        localtime_r(&when, &local);
        char text[32];
        std::strftime(text, sizeof text, format, &local);
        return text;
    }

    bool WriteTilePicture(const std::string& path, const TilePixels& tile)
    {
        Rgb palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = EditorColour(i);
        std::string error;
        // As private as the journal it comes from, whatever the state folder allows.
        return WriteIndexedPng(path, kHistoryTileSide, kHistoryTileSide, tile.data(), palette,
            error, NewPngReaders::OwnerOnly);
    }

    // One line in a message box in the middle of the screen.
    void Tell(const std::string& text)
    {
        const PointerHidden hidden(PointerShowForRegion);
        MessageBox(std::max(0, (kScreenWidth - TextWidth(text) - 20) / 2), 140, Yellow, text);
        // The box leaves its own pointer drawn; the guard puts the main screen's in its place.
        PointerHide(pointer.pointerX, pointer.pointerY);
    }

    std::string WhereFrom(const TileContext& context)
    {
        if (context.position <= 0)
            return "(no set)";
        return context.setName + " #" + std::to_string(context.position);
    }

    // The question, with the tile behind it and when it was last changed, so that two tiles
    // left by crashes can be told apart. The edited tile is back on the screen after a No.
    bool AskToRecover(const TilePixels& tile, const TileContext& context, int64_t written)
    {
        ShowOfferedTile(tile);
        std::string text = "Recover tile\rafter a crash?\r" + WhereFrom(context);
        if (written > 0)
            text += '\r' + LocalTime(std::time_t(written), "%d %b %H:%M:%S");
        const PointerHidden hidden(PointerShowForRegion);
        const bool yes = ConfirmBox(255, 120, text);
        if (!yes)
            ShowEditedTile();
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

    // The sets a recovered history names, each read once: whole, or nothing when it cannot be
    // read, with the reason.
    class SetsOnDisk {
    public:
        struct Read {
            DosResult result;
            std::vector<uint8_t> bytes;
        };
        const Read& Of(const std::string& path)
        {
            auto [at, added] = sets_.try_emplace(path);
            if (added) {
                ByteFile file;
                at->second.result = file.Reset(path);
                if (at->second.result.Ok()) {
                    at->second.bytes.resize(kMaxSetBytes);
                    int actual = 0;
                    at->second.result
                        = file.BlockRead(at->second.bytes.data(), int(kMaxSetBytes), actual);
                    at->second.bytes.resize(size_t(actual));
                }
            }
            return at->second;
        }
        bool Gone(const std::string& path)
        {
            const DosResult result = Of(path).result;
            return result == kFileNotFound || result == kPathNotFound;
        }
        // The set holds `tile` at the context's position.
        bool Holds(const TileContext& context, const TilePixels& tile)
        {
            const Read& set = Of(context.setPath);
            if (set.result.Failed() || context.position > TileCount(long(set.bytes.size())))
                return false;
            const TileRecord record = PackPixels(tile.data());
            return std::equal(record.begin(), record.end(),
                set.bytes.begin() + long(context.position - 1) * kTileRecordBytes);
        }

    private:
        std::map<std::string, Read> sets_;
    };

    // The sets may have changed since the crash: a save that the set no longer bears out is
    // forgotten, and a tile whose set is gone belongs to no set, as after deleting the set. The
    // tile is then unsaved, and Quit asks before it is lost. Answers whether anything changed.
    bool BearOutSaves(TileHistory& history)
    {
        SetsOnDisk sets;
        bool changed = history.ForgetSaves([&](const TileContext& context, const TilePixels& tile) {
            // A tile of no set counts as saved when nothing was drawn on it yet.
            return context.position <= 0 || context.setPath.empty() || sets.Holds(context, tile);
        });
        const TileContext& now = history.Context();
        if (now.position > 0 && !now.setPath.empty() && sets.Gone(now.setPath)) {
            history.Relocate(TileContext {}, false);
            changed = true;
        }
        return changed;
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
            if (!PathExists(path))
                return path;
        }
    }

    // Nothing vanishes without a trace: the tile stays as a picture, or the journal stays.
    void KeepDeclinedTile(JournalFile* held, const TilePixels& tile)
    {
        const std::string picture = DeclinedTilePath(
            DirectoryOf(JournalDirectory()), LocalTime(std::time(nullptr), "%Y%m%d-%H%M%S"));
        // A journal that cannot be removed or renamed stays where it is, to be offered again:
        // either way nothing is lost.
        if (WriteTilePicture(picture, tile)) {
            if (held != nullptr)
                static_cast<void>(held->Remove());
        } else if (held != nullptr) {
            static_cast<void>(held->SetAside());
        }
    }

    // Damage inside a journal: what follows it cannot be replayed, so the whole file is set
    // aside as it is, and the work up to the damage is offered from memory. `held` is let go
    // either way; a file that cannot be renamed stays where it is, to be offered again.
    void SetDamagedAside(std::unique_ptr<JournalFile>& held, size_t records)
    {
        std::string aside;
        // The first record is the tile as it was at the start; the steps come after it.
        const std::string step = "Crash journal damaged after step " + std::to_string(records - 1);
        if (held->SetAside(&aside).Ok())
            Tell(step + "; kept whole as " + BaseNameOf(aside));
        else
            Tell(step + "; left as it is");
        held.reset();
    }

    // Reports of journals that are offered not at all, each kind once a start.
    struct Reports {
        bool damage = false;
        bool otherVersion = false;
    };

    // A journal no other editor holds, taken hold of: asked about, or dealt with. True when it
    // was recovered and is this editor's now.
    bool OfferJournal(std::unique_ptr<JournalFile> held, Reports& reports)
    {
        std::vector<uint8_t> bytes;
        const DosResult read = held->ReadAll(bytes);
        JournalReplay replay;
        if (read.Ok())
            replay = ReplayJournal(bytes.data(), bytes.size());
        if (read.Ok() && replay.status == JournalStatus::Empty) {
            // One that cannot be removed holds nothing to lose, and is met again next start.
            static_cast<void>(held->Remove());
            return false;
        }
        // Another version's work waits for it, untouched.
        if (read.Ok() && replay.status == JournalStatus::OtherVersion) {
            if (!std::exchange(reports.otherVersion, true))
                Tell("Crash journal of "
                    + (replay.writer.empty() ? std::string("a later Kivrel") : replay.writer)
                    + " (format " + std::to_string(replay.version) + ") is left for that version");
            return false;
        }
        if (read.Failed() || !replay.hasTile) {
            if (held->SetAside().Ok() && !std::exchange(reports.damage, true))
                Tell("A damaged crash journal was set aside.");
            return false;
        }
        const int64_t written = held->LastWritten();
        bool writeAnew = false;
        if (replay.status == JournalStatus::DamagedInside) {
            SetDamagedAside(held, replay.records);
            writeAnew = true;
        }
        const TileContext context = replay.history.Context();
        if (!AskToRecover(replay.history.Tile(), context, written)) {
            KeepDeclinedTile(held.get(), replay.history.Tile());
            return false;
        }
        writeAnew = BearOutSaves(replay.history) || writeAnew;
        ResumeEditHistory(std::move(held), replay.goodBytes, replay.carryOn,
            std::move(replay.history), writeAnew);
        // The set is read after the tile is shown: reading it makes it the set the dialogs
        // offer, as the tile's own set should be.
        ShowSetOf(context);
        return true;
    }

} // namespace

void OfferLeftJournals()
{
    const std::string& dir = JournalDirectory();
    if (dir.empty())
        return;
    Reports reports;
    for (const std::string& path : FindLeftJournals(dir)) {
        auto held = std::make_unique<JournalFile>();
        // Another editor starting now may have taken it since it was found.
        if (held->Hold(path).Failed())
            continue;
        if (OfferJournal(std::move(held), reports))
            return;
    }
}

} // namespace kivrel
