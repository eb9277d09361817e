// kivrel in a web page: the editor with the browser as its machine. Drive C:'s folder C:\SETS
// (the page's /sets) and the editor's state folder (/.kivrel: the crash journal, the kept
// versions) are kept in the browser's storage by the page (web/storage.js); a flush of a file
// there (fsync) waits until its folder is stored. The rest of drive C: lives only as long as
// the page, so it is read-only: nothing is saved where it would not last.
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "platform/dos.h"
#include "platform/script/runtime.h"
#include "platform/web/browser.h"
#include "shell/startup.h"
#include "tileset/set_versions.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kSetsFolder = "/sets";
constexpr const char* kStateFolder = "/.kivrel";

// Mounts the kept folders and fills them with what an earlier visit stored; makes every other
// folder and file read-only; lets the page watch the writes. Answers whether the browser keeps
// the sets (it may refuse the page any storage).
// clang-format off
EM_ASYNC_JS(int, MountKeptFolders, (const char* sets, const char* state), {
    const folders = [UTF8ToString(sets), UTF8ToString(state)];
    for (const folder of folders)
        await Module.kivrelMountKept(FS, MEMFS, folder);
    const walk = path => {
        for (const name of FS.readdir(path)) {
            const inside = (path === "/" ? "" : path) + "/" + name;
            if (name === "." || name === ".." || folders.includes(inside) || inside === "/dev"
                || inside === "/proc")
                continue;
            const mode = FS.stat(inside).mode;
            if (FS.isDir(mode)) {
                walk(inside);
                FS.chmod(inside, 0o555);
            } else if (FS.isFile(mode)) {
                FS.chmod(inside, 0o444);
            }
        }
    };
    walk("/");
    FS.chmod("/", 0o555);
    if (Module.kivrelStorageReady)
        Module.kivrelStorageReady();
    return Module.kivrelStorageRefused(folders[0]) ? 0 : 1;
});

EM_JS(void, ProgramEnded, (int exitCode), {
    if (Module.kivrelEnded)
        Module.kivrelEnded(exitCode);
});

EM_JS(void, AnswerPage, (int request, int result), {
    if (Module.kivrelAnswered)
        Module.kivrelAnswered(request, result);
});
// clang-format on

void AppendJsonString(std::string& json, const std::string& text)
{
    json += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += c;
        }
    }
    json += '"';
}

} // namespace

// The page is being left: answers the journal that is no longer needed, as after a quit,
// because the tile has nothing unsaved (empty when it has, or when there is no journal). The
// page removes it at the next visit, which then offers nothing back as if the page had crashed;
// an unsaved tile's journal stays and is offered.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kivrel_page_left()
{
    static const std::string none;
    return kivrel::editor.tileDirty ? none.c_str() : kivrel::EditJournalPath().c_str();
}

// The kept versions of the set at `hostPath`, oldest first, for the page's list: JSON, an array
// of { "number", "kept" (seconds since 1970), "size", "path" }. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kivrel_set_versions(const char* hostPath)
{
    static std::string json;
    std::vector<kivrel::SetVersion> versions;
    json = "[";
    if (kivrel::ListSetVersions(hostPath, versions) == 0) {
        for (const kivrel::SetVersion& version : versions) {
            if (json.size() > 1)
                json += ",";
            json += "{\"number\":" + std::to_string(version.number)
                + ",\"kept\":" + std::to_string(version.kept)
                + ",\"size\":" + std::to_string(version.size) + ",\"path\":";
            AppendJsonString(json, version.path);
            json += "}";
        }
    }
    json += "]";
    return json.c_str();
}

// The page's requests that change sets run between two of the program's polls, as its own
// writes do; the page hears the result, a DOS code, through Module.kivrelAnswered(request,
// result).

// Puts version `number` of the set back, as kivrel-til restore does (what the set holds is kept
// as a version first).
extern "C" EMSCRIPTEN_KEEPALIVE void kivrel_restore_version(
    const char* hostPath, int number, int request)
{
    kivrel::RunBetweenPolls([path = std::string(hostPath), number, request] {
        std::vector<kivrel::SetVersion> versions;
        int result = kivrel::ListSetVersions(path, versions);
        const auto version = std::find_if(versions.begin(), versions.end(),
            [number](const kivrel::SetVersion& v) { return v.number == number; });
        if (result == 0)
            result = version == versions.end() ? kivrel::kFileNotFound
                                               : kivrel::RestoreSetVersion(path, *version);
        AnswerPage(request, result);
    });
}

// Replaces what the set holds with the `size` bytes at `bytes` (the page's allocation, taken
// over here): a file from the user's disk put over a set on drive C:, kept as a version first,
// as every write into a set is.
extern "C" EMSCRIPTEN_KEEPALIVE void kivrel_replace_set(
    const char* hostPath, uint8_t* bytes, int size, int request)
{
    std::vector<uint8_t> content(bytes, bytes + std::max(size, 0));
    std::free(bytes);
    kivrel::RunBetweenPolls([path = std::string(hostPath), content = std::move(content), request] {
        const uint64_t end = content.size();
        const int result = kivrel::UpdateKeepingVersion(path, kivrel::MissingFile::Create,
            [&content, end](
                const kivrel::LockedFileInfo&, std::vector<kivrel::FilePatch>& patches) {
                patches.push_back({ 0, content, false });
                patches.push_back({ end, {}, true });
                return 0;
            });
        AnswerPage(request, result);
    });
}

int main()
{
    // The browser's C library starts with a mask that takes every permission from new files;
    // a desktop's usual one leaves them readable, as files written here must be.
    umask(022);
    const bool kept = MountKeptFolders(kSetsFolder, kStateFolder) != 0;
    chdir(kSetsFolder);
    // "~" in the file dialog is the user's home: here the folder that is kept.
    setenv("HOME", kSetsFolder, 1);
    kivrel::SetHostKeepsFiles(kept);
    kivrel::KeepSetVersionsIn(kStateFolder);
    // Without storage a journal could never be offered back.
    kivrel::KeepJournalsIn(kept ? kStateFolder : "");
    // A trash in the page's memory would be gone at the next visit, and one beside the sets
    // would hide them where no file manager looks: a delete here is for good, and says so.
    kivrel::SetTrashAvailable(false);
    kivrel::RuntimeOptions options;
    const int exitCode = kivrel::RunInBrowser(options, kivrel::KivrelMain);
    ProgramEnded(exitCode);
    return exitCode;
}
