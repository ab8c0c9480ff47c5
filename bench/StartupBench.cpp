// Opening the current data set the way Norvo does at start-up (records, file list, styles tree,
// the shown file's tree and its bookmark) on a generated data set of 100,000 notes in three
// files. Start-up to a shown data set must stay within a second; this is the data side of it.

#include "session/DataSetSession.h"
#include "settings/SystemParmsFile.h"
#include "support/FakeWindow.h"
#include "support/GeneratedInstallation.h"
#include "support/ScriptedUserPort.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace norvo;

namespace {

void BM_OpenGeneratedDataSet(benchmark::State& state)
{
    static bench::GeneratedInstallation installation(100000, 3, 7, "Generated");
    if (!installation.ok()) {
        state.SkipWithError("generating the data set failed");
        return;
    }
    ScriptedUserPort port;
    test::FakeWindow view;
    for (auto _ : state) {
        SystemParmsFile system(installation.appDir());
        if (!system.ReadSystemParms(port)) {
            state.SkipWithError("system parameter file unreadable");
            return;
        }
        DataSetSession session(port, system, view);
        if (!session.SwitchDataSet()) {
            state.SkipWithError("data set did not open");
            return;
        }
        benchmark::DoNotOptimize(session.noteTree().count());
        session.CloseForShutdown();
    }
}
BENCHMARK(BM_OpenGeneratedDataSet)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
