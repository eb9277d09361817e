// The crash journal in a whole editor run: a session of changes (a plot each, in ever other
// colours) under the script runner, with the journal working, with no journal at all, and with
// a journal that cannot be written for most of the session (a file-size limit of 16 KiB, met
// after about 1,100 changes, stands for a state folder that fills up). A journal that fails is
// tried again now and then, so the session costs about what it costs with a working one; written
// anew at every change, a long history made each key cost more as it grew.
#include "editor/edit_history.h"
#include "platform/script/runtime.h"
#include "shell/startup.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace kivrel;

enum Journal { Working, Failing, None };

std::string Session(int changes, bool failing)
{
    std::string script = "key Enter\nkey 1\nkey Space\n";
    // The report that the journal is not kept, once, whenever it comes.
    for (int i = 1; i < changes; ++i) {
        script += "key " + std::string(1, "123456789ABCDEF"[i % 15]) + "\nkey Space\n";
        if (failing && i % 100 == 0)
            script += "key Enter\n";
    }
    return script;
}

void BM_SessionOfChanges(benchmark::State& state)
{
    const int changes = int(state.range(0));
    const Journal journal = Journal(state.range(1));
    const std::string script = Session(changes, journal == Failing);
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("kivrel-bench-" + std::to_string(getpid()));
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        KeepJournalsIn(journal == None ? "" : dir.string());
        rlimit limit = saved;
        if (journal == Failing)
            limit.rlim_cur = 16 << 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        ScriptRunReport report;
        RunScriptText(script, {}, KivrelMain, false, report);
        setrlimit(RLIMIT_FSIZE, &saved);
        ResetEditHistory();
        if (!report.error.empty())
            state.SkipWithError(report.error.c_str());
    }
    KeepJournalsIn("");
    std::filesystem::remove_all(dir);
    state.counters["per_change"] = benchmark::Counter(double(changes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(journal == Working ? "journal working"
            : journal == Failing      ? "journal failing"
                                      : "no journal");
}
BENCHMARK(BM_SessionOfChanges)
    ->ArgsProduct({ { 4000 }, { Working, Failing, None } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
