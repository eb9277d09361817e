// kivrel in a web page: the editor with the browser as its machine. Drive C: is the page's own
// folder /sets, kept in the browser's storage (IndexedDB); the page's script saves it there
// after every write. Nothing is kept beside the sets: the crash journal and the kept versions
// need threads and a state directory, which a page does not have.
#include "editor/edit_history.h"
#include "platform/hostfs.h"
#include "platform/script/runtime.h"
#include "platform/web/browser.h"
#include "shell/startup.h"
#include "tileset/set_versions.h"

#include <emscripten.h>

namespace {

// Mounts the browser's storage at /sets and fills it with what an earlier visit saved, then
// lets the page watch the writes into it.
// clang-format off
EM_ASYNC_JS(void, MountSets, (), {
    FS.mkdir("/sets");
    FS.mount(IDBFS, {}, "/sets");
    await new Promise(resolve => FS.syncfs(true, error => {
        if (error)
            console.error("kivrel: the stored sets could not be read", error);
        resolve();
    }));
    if (Module.kivrelStorageReady)
        Module.kivrelStorageReady();
});
// clang-format on

// clang-format off
EM_JS(void, ProgramEnded, (int exitCode), {
    if (Module.kivrelEnded)
        Module.kivrelEnded(exitCode);
});
// clang-format on

} // namespace

int main()
{
    MountSets();
    kivrel::ChangeDirectory("/sets");
    kivrel::KeepSetVersionsIn("");
    kivrel::KeepJournalsIn("");
    // A trash in the page's memory would be gone at the next visit, and one beside the sets
    // would hide them where no file manager looks: a delete here is for good, and says so.
    kivrel::SetTrashAvailable(false);
    kivrel::RuntimeOptions options;
    const int exitCode = kivrel::RunInBrowser(options, kivrel::KivrelMain);
    ProgramEnded(exitCode);
    return exitCode;
}
